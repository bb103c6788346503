#include "app/views/activity/OnlineRewardIcon.h"

#include "app/views/activity/TopbarUtils.h"
#include "engine/Log.h"

std::shared_ptr<OnlineRewardIcon> OnlineRewardIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("OnlineRewardIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<OnlineRewardIcon> icon(new OnlineRewardIcon());
    icon->node_ = node;
    icon->check();
    return icon;
}

void OnlineRewardIcon::check() {
    auto node = node_.lock();
    if (!node) return;
    if (node->isVisible()) engine::log("OnlineRewardIcon: no online gift is offered yet; the icon is hidden");
    TopbarUtils::setVisible(node, false);
}
