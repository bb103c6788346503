#pragma once

#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The shared game tables, loaded together in one fixed order: gBuilding,
// gTask, Tank, gVIP, gGuildtech, gGuildFb, gGuildFbReward,
// gBuilding_Consumption, gGeneral, gTankskill, gPve_buf, CommonData, gItem,
// gStore, gMilitary_rank, parts, gStrongpoint, pve_mission, gBlock,
// gDataResourse, Build, gItemcreat, ScienceStudyCfg. The tables that
// copy texts (generals, skills, parts, strongpoints, army-group tables) copy
// them from the text lookup at this moment, so it must already have its
// language.
//
// Loading again replaces every table (tests, a reload after a patch); a
// table whose file is missing or broken is left empty with a log line and the
// others load all the same. Each table is listed once, in GameTables.cpp.

// Texts from StringRes. True when every table file was read.
bool loadGameTables();
// Texts from the given lookup.
bool loadGameTables(const TableFile::TextLookup& text);
// Empties every table.
void clearGameTables();
bool gameTablesLoaded();

namespace GameTables {
// The table files in load order, relative to src/app/data/.
const std::vector<std::string_view>& files();
// Loads the one table of `file` from its content in memory, as loading it
// from the file would: a broken content leaves the table empty, logged.
// False then, and for a file that is no game table.
bool loadText(std::string_view file, std::string_view content, const TableFile::TextLookup& text);
}  // namespace GameTables
