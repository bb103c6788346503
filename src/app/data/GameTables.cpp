#include "app/data/GameTables.h"

#include "app/cfg/StringRes.h"
#include "app/data/CommonData.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/data/gGeneral.h"
#include "app/data/gGuildFb.h"
#include "app/data/gGuildFbReward.h"
#include "app/data/gGuildtech.h"
#include "app/data/gItem.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gStore.h"
#include "app/data/gStrongpoint.h"
#include "app/data/gTankskill.h"
#include "app/data/gTask.h"
#include "app/data/gVIP.h"
#include "app/data/parts.h"
#include "app/data/pve_mission.h"
#include "engine/Log.h"

namespace {

bool gLoaded = false;

}  // namespace

bool loadGameTables() {
    return loadGameTables([](std::string_view key) { return StringRes::get(key); });
}

bool loadGameTables(const TableFile::TextLookup& text) {
    bool ok = true;
    // Each load runs even when one before it failed.
    ok &= gBuilding::load();
    ok &= gTask::load();
    ok &= Tank::load();
    ok &= gVIP::load();
    ok &= gGuildtech::load(text);
    ok &= gGuildFb::load(text);
    ok &= gGuildFbReward::load(text);
    ok &= gBuilding_Consumption::load();
    ok &= gGeneral::load(text);
    ok &= gTankskill::load(text);
    ok &= CommonData::load();
    ok &= gItem::load();
    ok &= gStore::load();
    ok &= gMilitary_rank::load();
    ok &= parts::load(text);
    ok &= gStrongpoint::load(text);
    ok &= pve_mission::load();
    if (!ok) engine::log("game tables: some tables are empty; see the lines above");
    gLoaded = true;
    return ok;
}

void clearGameTables() {
    gBuilding::clear();
    gTask::clear();
    Tank::clear();
    gVIP::clear();
    gGuildtech::clear();
    gGuildFb::clear();
    gGuildFbReward::clear();
    gBuilding_Consumption::clear();
    gGeneral::clear();
    gTankskill::clear();
    CommonData::clear();
    gItem::clear();
    gStore::clear();
    gMilitary_rank::clear();
    parts::clear();
    gStrongpoint::clear();
    pve_mission::clear();
    gLoaded = false;
}

bool gameTablesLoaded() { return gLoaded; }

namespace GameTables {

const std::vector<std::string_view>& files() {
    static const std::vector<std::string_view> list = {
        gBuilding::kFile,   gTask::kFile,          Tank::kFile,           gVIP::kFile,
        gGuildtech::kFile,  gGuildFb::kFile,       gGuildFbReward::kFile, gBuilding_Consumption::kFile,
        gGeneral::kFile,    gTankskill::kFile,     CommonData::kFile,     gItem::kFile,
        gStore::kFile,      gMilitary_rank::kFile, parts::kFile,          gStrongpoint::kFile,
        pve_mission::kFile,
    };
    return list;
}

}  // namespace GameTables
