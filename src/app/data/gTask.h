#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The task catalogue. Names, descriptions and progress are language keys.
namespace gTask {

struct Reward {
    int exp = 0, prestige = 0, medal = 0, ferrum = 0, oil = 0, lead = 0, titan = 0, crystal = 0;
    std::string tank;  // "id:UNIT,count:N"
    std::optional<int> guildcap;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("exp", s.exp);
        v("prestige", s.prestige);
        v("medal", s.medal);
        v("ferrum", s.ferrum);
        v("oil", s.oil);
        v("lead", s.lead);
        v("titan", s.titan);
        v("crystal", s.crystal);
        v("tank", s.tank);
        v("guildcap", s.guildcap);
    }
};

struct Row {
    int id = 0;
    std::string name;  // key "Task_Name_" id
    std::string desc;  // key "Task_Description_" id
    int type = 0;      // 3: title and description take the amount of `cond`
    double iconzoom = 1;
    std::string icon;
    std::string gotothere;  // "target:parameter"
    std::string cond;       // "key:value" pairs separated by ","
    std::string pro;        // key of the progress format
    Reward reward;
    std::optional<std::string> jumptip;  // key of the toast when the target is locked

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("name", s.name);
        v("desc", s.desc);
        v("type", s.type);
        v("iconzoom", s.iconzoom, 1);
        v("icon", s.icon);
        v("gotothere", s.gotothere);
        v("cond", s.cond);
        v("pro", s.pro);
        v("reward", s.reward);
        v("jumptip", s.jumptip);
    }
};

// The task window's lists; the title rule depends on the list.
enum class List { main, player, building, resource };

// One reward of the pop-up: its kind ("exp", "prestige", "medal", "ferrum",
// "oil", "lead", "titan", "crystal" or "tank"), the amount, and for "tank"
// the unit.
struct ShownReward {
    std::string kind;
    int amount = 0;
    int unitId = 0;
};

struct Jump {
    int target = 0;
    int parameter = 0;
};

inline constexpr std::string_view kFile = "task.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The amount of a task: the text between the first and the second ":" of
// `cond` (for one pair, its value), read as a number; absent otherwise.
std::optional<double> amount(std::string_view cond);
// The value of a key of `cond` as a whole number; absent when missing.
std::optional<int> condValue(std::string_view cond, std::string_view key);

// The title as the list shows it: resource tasks and main tasks of type 3
// filled with the amount; building tasks and other main tasks filled with the
// name of the unit `id` of `cond` when it has one, else plain; player tasks
// plain. Empty when the language table has no text.
std::string title(const Row& row, List list, const TableFile::TextLookup& text);
// The reward pop-up's description, by the main task's rule.
std::string description(const Row& row, const TableFile::TextLookup& text);
// The progress text: `task_finish` for a finished record (state other than
// 0), else the text of `pro` filled with the figure.
std::string progress(const Row& row, int state, int figure, const TableFile::TextLookup& text);
// The record's progress figure: the first above 0 of its unit count,
// building count, level and gathered amount, or 0.
int progressFigure(int unitCount, int buildCount, int level, int gathered);
// The rewards shown, in the order exp, prestige, medal, ferrum, oil, lead,
// titan, crystal, tank: numbers above 0, and the unit when `tank` splits at
// "," into at least two pieces.
std::vector<ShownReward> shownRewards(const Reward& reward);
// The label key of a reward kind (`titan` is labelled `titanium`, `medal` by
// the honour medal's name).
std::string rewardLabelKey(std::string_view kind);
// The jump code of `gotothere`; absent when it is not two whole numbers.
std::optional<Jump> jump(const Row& row);

}  // namespace gTask
