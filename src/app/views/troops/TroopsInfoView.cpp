/*
 * Shows one march record in a window. open builds the window, loads the layout, fills the status
 * panel through setOther and the unit slots through setTroops, and only then adds the window to
 * the parent. setStatus and setTroops work on the layout they are given and keep no state, so
 * another window with the same widget names can use them. A layout that fails to load leaves a
 * window without this content.
 */
#include "app/views/troops/TroopsInfoView.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/util/StringTemp.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

std::shared_ptr<TroopsInfoView> TroopsInfoView::open(const engine::NodePtr& parent, const WorldTroopInfo& march) {
    if (!parent) {
        engine::log("TroopsInfoView: no parent to open the march detail on");
        return nullptr;
    }
    auto view = PanelTabLayer::create<TroopsInfoView>(parent, {StringRes::text("march_descript"), std::nullopt});
    view->setName("TroopsInfoView");
    view->content_ = engine::LayoutLoader::load(kLayout);
    if (view->content_) {
        view->addChild(view->content_.root);
        view->setOther(march);
        setTroops(view->content_, march.arms);
    }
    parent->addChild(view);
    return view;
}

void TroopsInfoView::setOther(const WorldTroopInfo& march) {
    // For a gathering march the record works out the seconds left; every other state shows its
    // plain `time`.
    const double seconds = march.type == MarchState::kGathering ? march.gatherSecondsLeft() : march.time;
    setStatus(content_, march.type, seconds, march.maxRes);
}

void TroopsInfoView::setStatus(const engine::LayoutResult& layout, int64_t state, double seconds, double load) {
    for (const auto& [name, key] :
         {std::pair{"text_status_title", "march_status_title"}, std::pair{"text_time_title", "march_time_title"},
          std::pair{"text_load_title", "march_load_title"}, std::pair{"text_units_title", "march_units_title"}}) {
        CardUtil::setText(layout.find(name), StringRes::text(key));
    }
    CardUtil::setText(layout.find("panel_troops_status/text_status"), StringRes::text(marchStateKey(state)));
    // A time already past would be negative: -5 is shown as 0.
    CardUtil::setText(layout.find("panel_troops_status/text_time"), StringTemp::toTime(std::max(seconds, 0.0)));
    CardUtil::setText(layout.find("panel_troops_status/num_capability"), StringTemp::toNumText(load));
}

void TroopsInfoView::setTroops(const engine::LayoutResult& layout, const std::vector<MarchArmVO>& arms) {
    for (const MarchArmVO& arm : arms) {
        if (arm.id <= 0) continue;  // an empty slot keeps the layout's look
        // The index becomes part of the widget names below: slot 3 fills icon_troop_3 and
        // text_troops_3, while slot 7 is skipped.
        if (arm.index < 1 || arm.index > kSlots) {
            engine::logf("TroopsInfoView: unit {} stands in slot {}, outside 1..{}", arm.id, arm.index, kSlots);
            continue;
        }
        const std::string slot = std::to_string(arm.index);
        // The bound keeps the cast to int lossless; a larger id counts as unknown instead of
        // turning into another unit's id.
        const Tank::Row* unit = arm.id <= 1000000000 ? Tank::get(static_cast<int>(arm.id)) : nullptr;
        if (!unit) {
            engine::logf("TroopsInfoView: unit {} is not in the unit table; slot {} stays empty", arm.id, arm.index);
            continue;
        }
        CardUtil::changePic(layout.find("panel_troops_info/icon_troop_" + slot), unit->icon);
        // A unit named Tank with a count of 25 reads "Tank(25)".
        CardUtil::setText(layout.find("panel_troops_info/text_troops_" + slot),
                          StringRes::text(unit->name) + "(" + std::to_string(arm.count) + ")");
    }
}
