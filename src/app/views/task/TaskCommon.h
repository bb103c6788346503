#pragma once

#include <memory>

#include "app/cfg/StringRes.h"
#include "app/data/TableFile.h"
#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/Animation.h"
#include "app/util/JsonRecord.h"
#include "app/views/buildings/Buildings.h"
#include "engine/Button.h"
#include "engine/Types.h"

// What the task window, its reward panels, the router and the power guide share.
namespace TaskCommon {

inline constexpr long long kHighlightEffect = 9;
inline constexpr float kHighlightMargin = 15;

// The text lookup of the tables' text rules.
inline const TableFile::TextLookup& texts() {
    static const TableFile::TextLookup lookup = [](std::string_view key) { return StringRes::get(key); };
    return lookup;
}

// The task data of the player state; null when there is none.
inline engine::Json* taskData() {
    if (!PlayerData::hasInstance()) return nullptr;
    engine::Json& task = PlayerData::getInstanse()->task;
    return task.is_object() ? &task : nullptr;
}

// A reply's playerInfoVO replaces the player record (when it is one).
inline void applyPlayerRecord(const engine::Json& reply) {
    const engine::Json& info = JsonRecord::field(reply, "playerInfoVO");
    if (PlayerData::hasInstance() && info.is_object()) PlayerData::getInstanse()->applyPlayerInfo(info);
}

// A main-base building that is built, being built or buildable.
inline bool enterable(int buildingId) {
    if (!PlayerData::hasInstance()) return false;
    return Buildings::isCanEnter(PlayerDataBuild::getBaseBuildData(*PlayerData::getInstanse(), buildingId));
}

// The rotating highlight of a claim button, fitted with its margin; or its removal.
inline void setHighlight(const std::shared_ptr<engine::Button>& button, bool on) {
    if (!button) return;
    const std::string effect(gUIeffect::effect(kHighlightEffect));
    if (on) {
        Animation::playAnimation(button, effect, true, kHighlightMargin);
    } else {
        Animation::stopAnimation(button, effect);
    }
}

}  // namespace TaskCommon
