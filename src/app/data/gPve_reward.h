#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/data/TableFile.h"
#include "engine/Types.h"

// The campaign's chapters, keyed by chapter number 1 to 21: the three star
// chests (contents and star conditions), the badge and the name's text key.
namespace gPve_reward {

struct Row {
    int id = 0;
    std::string reward1;  // "id:43,count:1": an item and how many
    std::string reward2;
    std::string reward3;  // "pvebuff:1": a campaign buff
    std::string get1;     // "star:16"
    std::string get2;
    std::string get3;
    std::string smallpic;  // the chapter badge
    std::string charname;  // text key of the chapter's name

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("reward1", s.reward1);
        v("reward2", s.reward2);
        v("reward3", s.reward3);
        v("get1", s.get1);
        v("get2", s.get2);
        v("get3", s.get3);
        v("smallpic", s.smallpic);
        v("charname", s.charname);
    }
};

inline constexpr std::string_view kFile = "pve_reward.json";
inline constexpr int kChests = 3;

// The table is read on first use, outside the shared load order.
bool load();
void clear();
const Row* get(int chapter);
const TableFile::IdRows<Row>& rows();

// A chest's content: with two parts ("id:43,count:1") an entry of `key` with
// a count; with one part ("pvebuff:1") an entry without one.
struct Chest {
    std::string key;  // "id" (an item) or "pvebuff"
    int id = 0;
    bool twoParts = false;
    std::optional<long long> count;  // when the second part's key is "count"
};
std::optional<Chest> parseChest(std::string_view text);
// The stars a condition asks ("star:16" gives 16); 0 for any other shape.
int starsNeeded(std::string_view condition);
// The content and condition of chest 1 to 3 of a row (empty outside).
std::string_view rewardOf(const Row& row, int chest);
std::string_view conditionOf(const Row& row, int chest);

// Campaign progress as the player record (charId, missionId, stars) holds it.
inline constexpr int kChapters = 21;
inline constexpr int kStages = 16;
inline constexpr int kChapterStars = 48;
// The last open chapter: charId within 1 to 21 (all once the campaign is complete).
int openChapters(const engine::Json& basicData);
// Stage m of chapter c is open: c below charId, or c = charId and m <= missionId.
bool stageOpen(const engine::Json& basicData, int chapter, int stage);
// The stage the player has reached: its chapter and stage; none once every stage is won.
std::optional<std::pair<int, int>> currentStage(const engine::Json& basicData);
// The stars won in a chapter (entry n of `stars`; 0 when missing).
long long chapterStars(const engine::Json& basicData, int chapter);

}  // namespace gPve_reward
