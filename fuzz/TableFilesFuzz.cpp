// Feeds arbitrary table files to the readers of the game tables, through the
// registry's in-memory entry point, then runs the tables' rules over the rows
// read. Nothing may throw or crash, and every row must be found again under
// its key.
//
// The first byte picks the table: 'a' the first in load order, 'b' the
// second, and so on round the list; the rest is the file's content. The text
// lookup gives a text (which may hold placeholders) for every key that does
// not start with "x", so that rows copy texts and miss them both.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data/Build.h"
#include "app/data/CommonData.h"
#include "app/data/GameTables.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gBuff.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gDataResourse.h"
#include "app/data/gGeneral.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/data/gItem.h"
#include "app/data/gItemcreat.h"
#include "app/data/gMaterialCoordinate.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gResources.h"
#include "app/data/gStore.h"
#include "app/data/gStrongpoint.h"
#include "app/data/gTankskill.h"
#include "app/data/gTask.h"
#include "app/data/gVIP.h"
#include "app/data/parts.h"
#include "app/data/pve_mission.h"
#include "engine/Log.h"

namespace {

// Traps instead of using assert, so a broken rule stops the run even in a build with NDEBUG, and
// the fuzzer keeps the input as a crash.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The empty test has to come first, as key[0] on an empty view is undefined. "x1" gives no text,
// "ab" gives "ab %d %s %0.2f", and the empty key gives just the placeholders.
std::optional<std::string> lookup(std::string_view key) {
    if (!key.empty() && key[0] == 'x') return std::nullopt;
    return std::string(key) + " %d %s %0.2f";
}

// Loading and the row rules share this one lookup, so a key that misses while rows are read also
// misses when a rule asks for it later.
const TableFile::TextLookup kText = lookup;

// Compares addresses, not contents: get must hand back the stored row itself, so a copy or an
// equal row under another key fails. An empty table passes without a single call.
template <typename Rows, typename Get>
void everyRowUnderItsKey(const Rows& rows, Get get) {
    for (const auto& [key, row] : rows) check(get(key) == &row);
}

void buildings() {
    everyRowUnderItsKey(gBuilding::rows(), [](int id) { return gBuilding::get(id); });
    for (const auto& [id, r] : gBuilding::rows()) {
        (void)gBuilding::hasLevels(r);
        (void)gBuilding::parsePoint(r.lvposition);
        (void)gBuilding::positionOffset(r);
        (void)gBuilding::outskirtsPicture(r);
        (void)gBuilding::animations(r.art);
        (void)gBuilding::animations(r.c_art);
        // A missing time becomes 0 and fails too, so each row must yield a time for its own level
        // and id, and one of at least 1.
        check(gBuilding::upgradeTime(r.lv, id, 0.5).value_or(0) >= 1);
        (void)gBuilding::lockedNotice(r, kText);
    }
    // The lambda also picks the overload: get takes either the text key or a building and a level.
    everyRowUnderItsKey(gBuilding_Consumption::rows(),
                        [](const std::string& key) { return gBuilding_Consumption::get(key); });
    for (const auto& [key, r] : gBuilding_Consumption::rows()) {
        // The row's own building and level must lead back to the row found by its text key, so key
        // and fields cannot disagree.
        check(gBuilding_Consumption::get(r.buildingId, r.level) == &r);
        // This building has at least the current row, so a negative "no level" answer would be
        // wrong here.
        check(gBuilding_Consumption::highestLevel(r.buildingId) >= 0);
        (void)gBuilding_Consumption::isAtMaximum(r.buildingId, r.level, r.fe);
    }
}

void tasks() {
    everyRowUnderItsKey(gTask::rows(), [](int id) { return gTask::get(id); });
    for (const auto& [id, r] : gTask::rows()) {
        (void)gTask::amount(r.cond);
        (void)gTask::condValue(r.cond, "build");
        for (auto list : {gTask::List::main, gTask::List::player, gTask::List::building, gTask::List::resource})
            (void)gTask::title(r, list, kText);
        (void)gTask::description(r, kText);
        (void)gTask::progress(r, 0, r.type, kText);
        for (const auto& reward : gTask::shownRewards(r.reward)) (void)gTask::rewardLabelKey(reward.kind);
        (void)gTask::jump(r);
    }
}

void units() {
    everyRowUnderItsKey(Tank::rows(), [](int id) { return Tank::get(id); });
    // A unit may stand in both lists, hence twice the row count: 3 rows allow up to 6 entries in
    // the two lists together.
    check(Tank::factoryList().size() + Tank::refitList().size() <= 2 * Tank::rows().size());
    for (const auto& [id, r] : Tank::rows()) {
        (void)Tank::hasShell(r);
        (void)Tank::kindKey(r.type);
        (void)Tank::attackTypeKey(r.type);
        (void)Tank::attackTypeIcon(r.type);
        (void)Tank::titleColorName(r);
        (void)Tank::nameText(r, kText);
        (void)Tank::description(r, kText);
    }
    everyRowUnderItsKey(gTankskill::rows(), [](int id) { return gTankskill::get(id); });
    for (const auto& [id, r] : gTankskill::rows()) {
        (void)gTankskill::ofUnit(id);
        (void)gTankskill::effects(r);
        (void)gTankskill::anchors(r);
        (void)gTankskill::layers(r);
        (void)gTankskill::hasBuffIcon(r);
        (void)gTankskill::showsBuffValue(r);
    }
}

void vip() {
    everyRowUnderItsKey(gVIP::rows(), [](int lv) { return gVIP::get(lv); });
    for (const auto& [lv, r] : gVIP::rows()) {
        for (auto limit : {gVIP::Limit::troopsNum, gVIP::Limit::queueNum, gVIP::Limit::buildQueue})
            (void)gVIP::levelLifting(limit, lv);
        (void)gVIP::expToReach(lv, r.troopsNum);
        (void)gVIP::researchLimit(lv);
        (void)gVIP::strengthBonus(lv);
        const gVIP::Progress p = gVIP::progress(lv, r.exp);
        // The experience comes straight from the fed file and may be negative or huge; the
        // percentage must stay within its range all the same.
        check(p.percent >= 0 && p.percent <= 100);
    }
}

void armyGroup() {
    everyRowUnderItsKey(gGuildtech::rows(), [](int id) { return gGuildtech::get(id); });
    for (const auto& [id, r] : gGuildtech::rows()) (void)gGuildtech::isUnlocked(r, r.type);
    everyRowUnderItsKey(gGuildFb::rows(), [](const std::string& key) { return gGuildFb::get(key); });
    for (const auto& [key, r] : gGuildFb::rows()) {
        auto pair = TableFile::parsePairKey(key);
        // The pair is tested before it is dereferenced, so a key that does not parse as a pair
        // fails the check instead of reading an empty optional. The lookup by the two numbers must
        // then reach the same row as the text key.
        check(pair && gGuildFb::get(pair->first, pair->second) == &r);
        (void)gGuildFb::pictures(r);
    }
    everyRowUnderItsKey(gGuildFbReward::rows(), [](const std::string& key) { return gGuildFbReward::get(key); });
}

void generals() {
    everyRowUnderItsKey(gGeneral::rows(), [](int id) { return gGeneral::get(id); });
    for (const auto& [id, r] : gGeneral::rows()) {
        for (const auto& slot : r.skills) (void)gGeneral::slotUnlocked(r.que, slot.slot);
        for (const auto& line : gGeneral::attributeLines(r)) (void)gGeneral::attributeText(line.value);
        (void)gGeneral::nextAttributeValue(r.basehit, r.uppirace, r.que);
        (void)gGeneral::canRecruit(r, r.que);
        (void)gGeneral::recruitProgress(r, r.que);
    }
}

void settings() {
    // Walks no rows: both draws are asked for whatever settings are loaded, including none at all.
    for (int draw : {1, 2}) {
        (void)CommonData::coinsPerDraw(draw);
        (void)CommonData::drawLocked(draw, 10);
        (void)CommonData::goldForMissingCoins(draw, 1);
    }
}

void itemsAndRanks() {
    everyRowUnderItsKey(gItem::rows(), [](int id) { return gItem::get(id); });
    std::vector<int> ids;
    for (const auto& [id, r] : gItem::rows()) {
        ids.push_back(id);
        (void)gItem::showsUseButton(r);
        (void)gItem::showsManyUseButton(r, 2);
        (void)gItem::playsHighlight(r);
    }
    // The guard is needed because begin() of an empty table must not be dereferenced. Taking the
    // first row's own btype asks for a tab that occurs in the table; filtering may drop ids but
    // never add any.
    if (!gItem::rows().empty()) check(gItem::bagTab(ids, gItem::rows().begin()->second.btype).size() <= ids.size());
    everyRowUnderItsKey(gStore::rows(), [](int id) { return gStore::get(id); });
    for (const auto& [id, r] : gStore::rows()) check(gStore::price(id) == r.price);
    everyRowUnderItsKey(gMilitary_rank::rows(), [](int id) { return gMilitary_rank::get(id); });
    for (const auto& [id, r] : gMilitary_rank::rows()) {
        (void)gMilitary_rank::contributionMet(r, r.lv);
        (void)gMilitary_rank::levelMet(r, r.exp);
        (void)gMilitary_rank::holdersText(r, kText);
        (void)gMilitary_rank::troopsText(r);
        (void)gMilitary_rank::attackText(r);
        (void)gMilitary_rank::hpText(r);
        (void)gMilitary_rank::prestigeText(r);
    }
}

void partsAndPoints() {
    everyRowUnderItsKey(parts::rows(), [](int id) { return parts::get(id); });
    // Collects three of each part, so that the batch count below works on a stock covering the
    // whole table.
    std::vector<std::pair<int, int>> owned;
    for (const auto& [id, r] : parts::rows()) {
        for (const auto& bonus : parts::bonusAt(r, r.reformlv, r.strengthlv)) (void)parts::bonusText(bonus, kText);
        (void)parts::canReform(r, r.pos);
        (void)parts::canStrengthen(r, r.pos);
        (void)parts::isImprovement(r, &r);
        (void)parts::compose(r, r.que, r.pos);
        owned.emplace_back(id, 3);
    }
    check(parts::batchComposeCount(owned) >= 0);
    check(parts::materials().size() <= parts::rows().size());
    everyRowUnderItsKey(gStrongpoint::rows(), [](int id) { return gStrongpoint::get(id); });
    for (const auto& [id, r] : gStrongpoint::rows()) {
        // Each row handed back for a territory must really belong to it, whatever territory number
        // the file gave.
        for (const auto* same : gStrongpoint::territory(r.terrid)) check(same->terrid == r.terrid);
        (void)gStrongpoint::marchLabel(r, kText);
        // The record starts with nothing but the id, so a matching name afterwards can only have
        // come from the merge. The && matters: the name is read only once the merge reports
        // success.
        engine::Json record = {{"id", id}};
        check(gStrongpoint::mergeInto(record) && record["name"] == r.name);
    }
}

void stages() {
    everyRowUnderItsKey(pve_mission::rows(), [](const std::string& key) { return pve_mission::get(key); });
    for (const auto& [key, r] : pve_mission::rows()) {
        check(pve_mission::get(r.charId, r.missionId) == &r);
        // These caps hold for the stored row however many drops or units the file lists.
        check(r.drops.size() <= 2 && r.formation.size() <= 6);
        (void)pve_mission::preview(r, 0.1);
    }
}

void outskirts() {
    everyRowUnderItsKey(gDataResourse::rows(), [](int lv) { return gDataResourse::get(lv); });
    const int top = gDataResourse::highestLevel();
    // -1 stands for a table without levels; any level from 0 up must have a row behind it.
    check(top >= -1 && (top < 0 || gDataResourse::get(top)));
    for (const auto& entry : gDataResourse::rows()) {
        const int lv = entry.first;
        // 1, 10 and 14 to 17 are the ids in the sample outputs that research() loads; 0 and 18 are
        // not among them.
        for (int id : {0, 1, 10, 14, 15, 16, 17, 18}) (void)gDataResourse::output(lv, id);
    }
    everyRowUnderItsKey(Build::rows(), [](int id) { return Build::get(id); });
}

void devices() {
    everyRowUnderItsKey(gItemcreat::rows(), [](int id) { return gItemcreat::get(id); });
    check(gItemcreat::keys().size() == gItemcreat::rows().size());
    for (const auto& [id, r] : gItemcreat::rows()) {
        check(gItemcreat::find(id) == &r);
        // Stocks at the edges: negative, none, one, and the largest 64-bit value, where adding to
        // it or multiplying it would overflow. The batch must still land between 0 and kMaxBatch.
        for (long long stock : {-1LL, 0LL, 1LL, 9223372036854775807LL}) {
            const int64_t most = gItemcreat::maxBatch(r, stock, stock);
            check(most >= 0 && most <= gItemcreat::kMaxBatch);
        }
        for (int64_t vip : {-1, 0, 2, 10}) check(gItemcreat::listed(vip).size() <= gItemcreat::rows().size());
    }
}

void research() {
    // May load sample outputs into another table, so it has to run after outskirts(), which would
    // otherwise check the sample rather than the input.
    everyRowUnderItsKey(ScienceStudyCfg::rows(), [](int id) { return ScienceStudyCfg::get(id); });
    // The figures of a level scale with the outputs: two levels of them when none were fed.
    if (!ScienceStudyCfg::rows().empty() && gDataResourse::rows().empty()) {
        (void)GameTables::loadText(gDataResourse::kFile,
                                   R"({"1": {"1": 300, "10": 60, "14": 240, "15": 180, "16": 120, "17": 60},)"
                                   R"( "2": {"1": 600, "10": 220, "14": 860, "15": 650, "16": 430, "17": 220}})",
                                   kText);
    }
    for (const auto& [id, r] : ScienceStudyCfg::rows()) {
        // With the sample outputs the highest level is 2, so 18 asks for a level beyond them and 0
        // for one below the first.
        for (int lv : {0, 1, 2, 18, gDataResourse::highestLevel()}) {
            // 1e308 is close to the largest double, so doubling it already gives infinity; -1.0
            // tries a negative bonus.
            for (double techAdd : {0.0, -1.0, 1e308}) {
                const auto info = ScienceStudyCfg::levelInfo(r, lv, 5, techAdd);
                if (!info) continue;
                // Two costs are always present and each cost of the row adds at most one more: a
                // row with 3 costs gives 2 to 5 entries.
                check(info->cost.size() >= 2 && info->cost.size() <= 2 + r.cost.size() && info->time >= 0);
                for (const auto& need : info->cost) check(need.count >= 0);
                (void)ScienceStudyCfg::met(*info, [](std::string_view) { return 0LL; });
            }
        }
    }
}

void airdropSpots() {
    everyRowUnderItsKey(gMaterialCoordinate::rows(), [](int id) { return gMaterialCoordinate::get(id); });
    const int spots = gMaterialCoordinate::count();
    check(spots >= 0 && static_cast<size_t>(spots) <= gMaterialCoordinate::rows().size());
    // Positions before the start, at the count itself and far past the end must all be answered
    // without reading outside the table.
    for (long long index : {-1LL, 0LL, 1LL, static_cast<long long>(spots), 9223372036854775807LL}) {
        (void)gMaterialCoordinate::pos(index);
    }
}

void buffsAndWarehouse() {
    everyRowUnderItsKey(gBuff::rows(), [](int id) { return gBuff::get(id); });
    for (const auto& [id, r] : gBuff::rows()) {
        check(gBuff::find(id) == &r);
        // Items are bounded by the comma-separated pieces of the row's text; pieces may be
        // dropped, but none may be made up.
        check(r.items.size() <= TableFile::pieceCount(r.item, ','));
    }
    everyRowUnderItsKey(gResources::rows(), [](int id) { return gResources::get(id); });
    for (const auto& [id, r] : gResources::rows()) check(r.items.size() <= TableFile::pieceCount(r.item, ','));
}

}  // namespace

// Called once by libFuzzer before the first input. The empty sink discards log lines, which would
// otherwise pile up over a great many runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    return 0;
}

// Loads one table per run, then runs the rules of every group, since rules may look into other
// tables and must cope with those being empty. The result of the load is ignored: after a refused
// file the rules run on whatever the tables then hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without this, data[0] would read past the input and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const auto& files = GameTables::files();
    // The cast wraps bytes below 'a' to the top of the range: '`' becomes 255, and the remainder
    // then brings it into the list. Any first byte thus picks a valid table.
    const auto file = files[static_cast<uint8_t>(data[0] - 'a') % files.size()];
    // A view into the fuzzer's buffer with no terminating NUL, valid only during this call.
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    (void)GameTables::loadText(file, content, kText);
    buildings();
    tasks();
    units();
    vip();
    armyGroup();
    generals();
    settings();
    itemsAndRanks();
    partsAndPoints();
    stages();
    outskirts();
    devices();
    research();
    airdropSpots();
    buffsAndWarehouse();
    // The tables are global and outlive the call. Left filled, they would make a result depend on
    // earlier inputs, so a crash might not repeat from its input alone, and research() would find
    // its sample outputs still loaded.
    clearGameTables();
    return 0;
}
