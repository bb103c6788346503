#include "app/views/activity/FirstRechargeIcon.h"

#include "app/views/activity/TopbarUtils.h"
#include "engine/Log.h"

std::shared_ptr<FirstRechargeIcon> FirstRechargeIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("FirstRechargeIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<FirstRechargeIcon> icon(new FirstRechargeIcon());
    icon->node_ = node;
    icon->check();
    return icon;
}

void FirstRechargeIcon::check() {
    auto node = node_.lock();
    if (!node) return;
    if (node->isVisible())
        engine::log("FirstRechargeIcon: the first-recharge window is not offered yet; the icon is hidden");
    TopbarUtils::setVisible(node, false);
}

void FirstRechargeIcon::playAnimation() {
    // Nothing to animate while the icon stays hidden.
    engine::log("FirstRechargeIcon: no effect to replay; the icon is hidden");
}
