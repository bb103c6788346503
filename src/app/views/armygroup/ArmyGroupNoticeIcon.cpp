#include "app/views/armygroup/ArmyGroupNoticeIcon.h"

#include "app/views/activity/TopbarUtils.h"
#include "engine/Log.h"

std::shared_ptr<ArmyGroupNoticeIcon> ArmyGroupNoticeIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("ArmyGroupNoticeIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<ArmyGroupNoticeIcon> icon(new ArmyGroupNoticeIcon());
    icon->node_ = node;
    icon->check();
    return icon;
}

void ArmyGroupNoticeIcon::check() {
    auto node = node_.lock();
    if (!node) return;
    if (node->isVisible())
        engine::log("ArmyGroupNoticeIcon: the army-group notice is not offered yet; the icon is hidden");
    TopbarUtils::setVisible(node, false);
}
