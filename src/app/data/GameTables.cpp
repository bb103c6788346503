/*
 * Loads, clears and looks up the game tables as one group, through a single list of pointers to
 * the table objects that their own headers define. Loading walks the list in order and hands each
 * table a text lookup; clearing walks the same list. A single table can also be filled from text
 * in memory, picked by its file name. A table missing from the list is reached by none of these
 * functions, so a new one has to be added there.
 */
#include "app/data/GameTables.h"

#include "app/cfg/StringRes.h"
#include "app/data/Build.h"
#include "app/data/CommonData.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gBlock.h"
#include "app/data/gActivity.h"
#include "app/data/gActivityNO1guildreward.h"
#include "app/data/activityguildPayReward.h"
#include "app/data/gActivityGuildLvReward.h"
#include "app/data/gActivitygather.h"
#include "app/data/gKingofguid.h"
#include "app/data/gBuff.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gDataResourse.h"
#include "app/data/gGeneral.h"
#include "app/data/gGeneralbreachcost.h"
#include "app/data/gGeneralskill.h"
#include "app/data/gGeneralskillup.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/data/gGuildstore.h"
#include "app/data/gItem.h"
#include "app/data/gItemcreat.h"
#include "app/data/gMaterialCoordinate.h"
#include "app/data/gMilitaryAcademy.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gPve_buf.h"
#include "app/data/gRecruit.h"
#include "app/data/gResources.h"
#include "app/data/gStore.h"
#include "app/data/gStrongpoint.h"
#include "app/data/gTerritory.h"
#include "app/data/gGuildwarbuffshop.h"
#include "app/data/gHappyTime.h"
#include "app/data/gZldbp.h"
#include "app/data/WheelTables.h"
#include "app/data/militaryforum.h"
#include "app/data/NewYearTask.h"
#include "app/data/gTankskill.h"
#include "app/data/gTask.h"
#include "app/data/gDailyReward.h"
#include "app/data/gDailyTask.h"
#include "app/data/gVIP.h"
#include "app/data/gRecharge.h"
#include "app/data/VIPPackage.h"
#include "app/data/draw.h"
#include "app/data/parts.h"
#include "app/data/pve_mission.h"
#include "engine/Log.h"

namespace {

// Every game table once, in load order.
TableFile::AnyTable* const kTables[] = {
    &gBuilding::table,    &gTask::table,       &Tank::table,           &gVIP::table,
    &gGuildtech::table,   &gGuildFb::table,    &gGuildFbReward::table, &gBuilding_Consumption::table,
    &gGeneral::table,     &gTankskill::table,  &gPve_buf::table,       &CommonData::table,
    &gItem::table,        &gStore::table,      &gMilitary_rank::table, &parts::table,
    &gStrongpoint::table, &pve_mission::table, &gBlock::table,         &gDataResourse::table,
    &Build::table,        &gItemcreat::table,  &ScienceStudyCfg::table, &gBuff::table,
    &gResources::table,   &gMaterialCoordinate::table,
    &gMilitaryAcademy::table, &gRecruit::table, &gGeneralskill::table, &gGeneralbreachcost::table, &gGeneralskillup::table,
    &gDailyTask::table,   &gDailyReward::table,
    &gRecharge::table,    &gVIPPackage::table,
    &draw::table,
    &everydayroulette::table1, &everydayroulette::table2, &gActivityroulettereward::table, &gActivityroulettereward::table2,
    &gActivity::table,    &gActivityNO1guildreward::table, &gHappyTime::table, &gZldbp::table,
    &gTerritory::table,   &gGuildwarbuffshop::table,
    &gGuildstore::table,
    &activityguildPayReward::table,
    &militaryforum::table, &blessing_task::table, &lucky_task::table,
    &gActivityGuildLvReward::table, &gKingofguid::table, &gActivitygatherReward1::table, &gActivitygatherReward2::table,
    &gActivitygathertargetreward1::table, &gActivitygathertargetreward2::table,
};

// Says that a full load has run since the last clear, not that every table was filled.
bool gLoaded = false;

}  // namespace

// The ordinary entry: texts come from StringRes. The overload below takes any other lookup, for
// instance one that returns fixed strings.
bool loadGameTables() {
    return loadGameTables([](std::string_view key) { return StringRes::get(key); });
}

bool loadGameTables(const TableFile::TextLookup& text) {
    // The &= does not short-circuit as && would, so a failure in the third table still lets the
    // fourth and all later ones load, and the result stays false to the end.
    bool ok = true;
    // Each load runs even when one before it failed.
    for (auto table : kTables) ok &= table->load(text);
    if (!ok) engine::log("game tables: some tables are empty; see the lines above");
    // Set even when ok is false, so a caller that needs to know whether all tables loaded must use
    // the return value and not gameTablesLoaded().
    gLoaded = true;
    return ok;
}

// Clears every table whether or not a load came before, including those filled one by one through
// loadText().
void clearGameTables() {
    for (auto table : kTables) table->clear();
    gLoaded = false;
}

bool gameTablesLoaded() { return gLoaded; }

namespace GameTables {

// The names are collected once, on the first call, in load order and with one element per table;
// they do not depend on whether anything is loaded.
const std::vector<std::string_view>& files() {
    static const std::vector<std::string_view> list = [] {
        std::vector<std::string_view> out;
        for (auto table : kTables) out.push_back(table->file());
        return out;
    }();
    return list;
}

// Fills just the table whose file name equals the given one exactly, and returns that table's own
// result. The loaded flag is left alone, so after filling tables only this way gameTablesLoaded()
// still reports false.
bool loadText(std::string_view file, std::string_view content, const TableFile::TextLookup& text) {
    for (auto table : kTables) {
        // The first match ends the search, so if two tables shared a file name, only the earlier
        // one in the list would be filled.
        if (table->file() == file) return table->loadText(content, text);
    }
    // Reached when no name matched; by then no table has been touched.
    engine::logf("game tables: {} is no game table; nothing loaded", file);
    return false;
}

}  // namespace GameTables
