/*
 * Serves the campaign's chapter rows, parses their chest and condition texts, and reads progress
 * out of the player record. The table loads itself on the first get() or rows(), while the parsing
 * and progress functions keep no state.
 */
#include "app/data/gPve_reward.h"

#include <algorithm>

#include "app/util/JsonRecord.h"

namespace gPve_reward {

namespace {

TableFile::Table<Row> gTable(kFile);
bool gTried = false;

void ensure() {
    if (gTried) return;
    // Set before loading, so a failed load is not repeated on each lookup; an explicit load() or a
    // clear() is needed for another try.
    gTried = true;
    gTable.load();
}

// "key:number" as its two parts; absent for another shape.
std::optional<std::pair<std::string_view, int>> keyed(std::string_view part) {
    auto kv = TableFile::split(part, ':');
    if (kv.size() != 2) return std::nullopt;
    auto n = TableFile::wholeNumber(kv[1]);
    if (!n) return std::nullopt;
    return std::pair{kv[0], *n};
}

}  // namespace

bool load() {
    gTried = true;
    return gTable.load();
}
void clear() {
    gTable.clear();
    // Lets the next lookup read the table again.
    gTried = false;
}
const Row* get(int chapter) {
    ensure();
    return gTable.get(chapter);
}
const TableFile::IdRows<Row>& rows() {
    ensure();
    return gTable.rows();
}

std::optional<Chest> parseChest(std::string_view text) {
    auto parts = TableFile::split(text, ',');
    if (parts.empty() || parts.size() > 2) return std::nullopt;
    auto first = keyed(parts[0]);
    if (!first) return std::nullopt;
    Chest c;
    c.key = std::string(first->first);
    c.id = first->second;
    c.twoParts = parts.size() == 2;
    if (c.twoParts) {
        // "id:43,count:1" gives key "id", id 43 and count 1. A second part that is malformed or
        // has another key leaves count empty, but twoParts stays true.
        if (auto second = keyed(parts[1]); second && second->first == "count") c.count = second->second;
    }
    return c;
}

int starsNeeded(std::string_view condition) {
    // A star count of zero or below also ends as 0, the same result as an unreadable condition.
    auto kv = keyed(condition);
    return kv && kv->first == "star" && kv->second > 0 ? kv->second : 0;
}

std::string_view rewardOf(const Row& row, int chest) {
    switch (chest) {
        case 1:
            return row.reward1;
        case 2:
            return row.reward2;
        case 3:
            return row.reward3;
        default:
            return {};
    }
}

std::string_view conditionOf(const Row& row, int chest) {
    switch (chest) {
        case 1:
            return row.get1;
        case 2:
            return row.get2;
        case 3:
            return row.get3;
        default:
            return {};
    }
}

int openChapters(const engine::Json& basicData) {
    // Clamped in 64 bits before narrowing, so a huge charId cannot wrap. A charId of 22 gives 21,
    // and a missing one gives 1.
    return static_cast<int>(std::clamp<int64_t>(JsonRecord::getInt(basicData, "charId", 1), 1, kChapters));
}

bool stageOpen(const engine::Json& basicData, int chapter, int stage) {
    const int64_t reached = JsonRecord::getInt(basicData, "charId", 1);
    // With charId 3 and missionId 5, chapters 1 and 2 are open throughout and chapter 3 up to
    // stage 5. The stage itself is not range-checked.
    return chapter < reached || (chapter == reached && stage <= JsonRecord::getInt(basicData, "missionId", 1));
}

std::optional<std::pair<int, int>> currentStage(const engine::Json& basicData) {
    const int64_t chapter = JsonRecord::getInt(basicData, "charId", 1);
    const int64_t stage = JsonRecord::getInt(basicData, "missionId", 1);
    // Unlike openChapters, this does not clamp: a charId of 22 means no current stage.
    if (chapter < 1 || chapter > kChapters || stage < 1 || stage > kStages) return std::nullopt;
    return std::pair{static_cast<int>(chapter), static_cast<int>(stage)};
}

long long chapterStars(const engine::Json& basicData, int chapter) {
    const engine::Json& stars = JsonRecord::field(basicData, "stars");
    // Chapters count from 1 and the array from 0, so chapter 1 reads entry 0. The lower bound is
    // tested before the cast to an unsigned size.
    if (!stars.is_array() || chapter < 1 || static_cast<size_t>(chapter) > stars.size()) return 0;
    return JsonRecord::getInt(stars[static_cast<size_t>(chapter - 1)], "count");
}

}  // namespace gPve_reward
