#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/unit/PlayerState.h"

// The building and unit queries every screen asks of the player state, and
// the appliers that fold building replies into it. Lists that are absent
// count as empty; a reply naming no existing record changes no building but
// still copies the resources or caps it carries (while a player record exists).
//
// The records returned point into the state's lists: valid until the next
// change of that list.
namespace PlayerDataBuild {

using Json = engine::Json;

// buildLv of the first base record of the building id; -1 when none.
long long getBaseBuildLv(const PlayerState& s, long long templateId);
const BaseBuildVO* getBaseBuildData(const PlayerState& s, long long templateId);
// A base record of the id with buildLv above 0.
bool getBuildingEnable(const PlayerState& s, long long templateId);
// Among the ids ("2,3"), the record of the highest level; on equal levels
// the id written first.
const BaseBuildVO* getBaseBuildMaxLvData(const PlayerState& s, std::string_view ids);
const BaseBuildVO* getBaseBuildMaxLvData(const PlayerState& s, long long templateId);
const OutsideBlockVO* getResBuildData(const PlayerState& s, long long blockId);
// Among the plots of the building id, the highest level; the earlier on equal levels.
const OutsideBlockVO* getResBuildMaxLvData(const PlayerState& s, long long templateId);
// The first empty plot (templateId 0).
const OutsideBlockVO* getSpaceOutSide(const PlayerState& s);
// Base and plot records with time above 0 (builds under way).
int getBuildingNum(const PlayerState& s);

// A base record or a plot record (at most one of them set).
struct BuildRef {
    const BaseBuildVO* base = nullptr;
    const OutsideBlockVO* plot = nullptr;
    explicit operator bool() const { return base || plot; }
};
// The record with the least time above 0: base records before plots, the
// earlier on equal times.
BuildRef getNearestBuildOver(const PlayerState& s);
BuildRef getMinTimeLevelUpBld(const PlayerState& s);
// num of the first unit-stock entry of the unit id; 0 when none.
long long getUnitCountById(const PlayerState& s, long long baseId);

// After buildinglvup: the matching records take time and allTime; the five resources are copied.
void BuildFresh(PlayerState& s, const Json& reply);
// After cancelBuildLvup: the matching records stop at the reply's lv; the resources are copied.
void cancelBuildFresh(PlayerState& s, const Json& reply);
// After a finished upgrade: the matching records take the reply's lv; the
// caps (feMax, titanMax, ... stored as ferrumMax, titaniumMax, ...) and gold are copied.
void BuildTimeOverFresh(PlayerState& s, const Json& reply);
// After a finished new outskirts building: the reply's playerInfoVO becomes
// the record; the plot takes outskirtsBlockVO's level.
void resBuildTimeOverFresh(PlayerState& s, const Json& reply);
// After a demolition: as above, the plot taking outskirtsBlockVO's fields.
void removeResBuilding(PlayerState& s, const Json& reply);
// Replaces the plot of the record's blockId by the record, in place; nothing
// is added when no plot matches.
void changeOutSideBuild(PlayerState& s, const Json& record);
// Stores the campaign buffs with their level and realId.
void SetPveBuff(PlayerState& s, const Json& list);

// The rename flow: the rename dialog, PlayerAction rename with the wait
// layer; on state 1 the record takes the cards left and the name, the
// confirmation shows, then the callback gets the name.
void changeName(std::function<void(const std::string& name)> onSuccess);

}  // namespace PlayerDataBuild
