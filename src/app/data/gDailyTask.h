#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The small daily tasks of the task window's four daily pages, keyed by id.
// Names and descriptions are language keys; the server's records give the
// page, progress and target.
namespace gDailyTask {

// A reward of a daily task or chest; `item` is "ITEM:COUNT", "0:1" for none.
struct Reward {
    int exp = 0, guildcap = 0, prestige = 0, medal = 0, ferrum = 0, oil = 0, lead = 0, titan = 0, crystal = 0;
    std::string item = "0:1";

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("exp", s.exp);
        v("guildcap", s.guildcap, 0);
        v("prestige", s.prestige);
        v("medal", s.medal);
        v("ferrum", s.ferrum);
        v("oil", s.oil);
        v("lead", s.lead);
        v("titan", s.titan);
        v("crystal", s.crystal);
        v("item", s.item);
    }
};

struct Row {
    int id = 0;
    std::string name;
    std::string desc;
    int type = 0;  // the page, 1 to 4
    double iconzoom = 1;
    std::string icon;
    std::string gotothere;  // jump code
    std::string jumptip;    // key of the refusal toast; "0" where the jump cannot be refused
    std::string cond;       // the target, "count:N"
    Reward reward;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("name", s.name);
        v("desc", s.desc);
        v("type", s.type);
        v("iconzoom", s.iconzoom, 1);
        v("icon", s.icon);
        v("gotothere", s.gotothere);
        v("jumptip", s.jumptip);
        v("cond", s.cond);
        v("reward", s.reward);
    }
};

// One shown reward: a number key ("exp", "guildcap", ...) with its amount, or
// kind "item" with the item id and the count.
struct ShownReward {
    std::string kind;
    int amount = 0;
    int itemId = 0;
};

inline constexpr std::string_view kFile = "DailyTask.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The rewards in the order exp, (guildcap when asked), prestige, medal,
// ferrum, oil, lead, titan, crystal, item: numbers above 0, and the item when
// its id (before the ":") is a number other than 0 with a count after it.
std::vector<ShownReward> shownRewards(const Reward& reward, bool withGuildcap);

}  // namespace gDailyTask
