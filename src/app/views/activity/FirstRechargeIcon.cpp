/*
 * Keeps a top-bar button's visibility in step with the player record and opens a window when it is
 * tapped. create binds the node, checks once and schedules the repeat. The timer and tap closures
 * hold weak pointers, so the caller must keep the returned pointer: once it goes, the timer finds
 * nothing to check.
 */
#include "app/views/activity/FirstRechargeIcon.h"

#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/TopbarUtils.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/vip/FirstRecharge.h"
#include "engine/Director.h"
#include "engine/Log.h"

std::shared_ptr<FirstRechargeIcon> FirstRechargeIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("FirstRechargeIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<FirstRechargeIcon> icon(new FirstRechargeIcon());
    icon->node_ = node;
    icon->check();
    std::weak_ptr<FirstRechargeIcon> weak = icon;
    // The timer lives on the button, so it stops when the button leaves the scene.
    node->schedule(
        [weak](float) {
            if (auto s = weak.lock()) s->check();
        },
        kCheckSeconds, kTimerKey);
    std::weak_ptr<engine::Node> weakNode = node;
    DialogUtil::addClickEvent(node, [weakNode] {
        auto n = weakNode.lock();
        // The tap stops the effect; it comes back only through another playAnimation call.
        if (n) Animation::stopAnimation(n, gUIeffect::effect(kEffect));
        engine::NodePtr city = CityView::scene();
        // Without a city scene the window goes on the running scene; with neither, none is
        // created.
        if (!city) city = engine::Director::getInstance().getRunningScene();
        auto window = city ? FirstRecharge::create() : nullptr;
        if (window) city->addChild(window);
    });
    icon->playAnimation();
    return icon;
}

void FirstRechargeIcon::check() {
    auto node = node_.lock();
    if (!node) return;
    auto pd = PlayerData::getInstanse();
    const bool shown = pd && pd->hasBasicData() && JsonRecord::getInt(pd->basicData, "firstPay") != 2;
    // Acting only on a change spares the setVisible call on ticks where nothing moved.
    if (shown != node->isVisible()) TopbarUtils::setVisible(node, shown);
}

void FirstRechargeIcon::playAnimation() {
    if (auto node = node_.lock()) Animation::playAnimation2(node, gUIeffect::effect(kEffect), 1.0f);
}
