#include "app/views/Field/ManyDialogInfo.h"

#include "app/cfg/StringRes.h"
#include "app/data/gVIP.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

engine::NodePtr parentScene() {
    if (auto city = gWorldScene.lock()) return city;
    return engine::Director::getInstance().getRunningScene();
}

void onTap(const std::shared_ptr<engine::Button>& button, std::function<void()> fn) {
    if (!button) return;
    button->addClickEventListener([fn = std::move(fn)](engine::Widget*) {
        MyAudio::playButtonEffect();
        fn();
    });
}

}  // namespace

std::optional<int> ManyDialogInfo::nextQueueVipLevel(int vipLv) {
    return gVIP::levelLifting(gVIP::Limit::troopsNum, vipLv);
}

engine::NodePtr ManyDialogInfo::create_more_produce_queues() {
    auto parent = parentScene();
    if (!parent) {
        engine::log("ManyDialogInfo: no scene to show the march-queue dialog on");
        return nullptr;
    }
    auto page = engine::LayoutLoader::load(kMoreQueuesLayout);
    if (!page.root) return nullptr;
    auto root = page.root;
    parent->addChild(root, kDialogZOrder);
    std::weak_ptr<engine::Node> weak = root;
    auto close = [weak] {
        if (auto r = weak.lock()) r->removeFromParent();
    };

    const BasicData player = PlayerData::getInstanse()->basic();
    const auto target = nextQueueVipLevel(static_cast<int>(player.vipLv));
    auto content = page.find<engine::Text>("text_content");
    auto rechargePart = page.find("panel_recharge");
    if (target && *target < kMaxOfferedVip) {
        const int missing = gVIP::expToReach(*target, static_cast<int>(player.vipExp)).value_or(0);
        if (content) content->setString(StringRes::format("vip_upgrade_needgold", player.vipLv, missing, *target));
        if (auto vip = page.find<engine::Text>("text_vip")) vip->setString("VIP" + std::to_string(*target));
        onTap(page.find<engine::Button>("btn_recharge"), [close] {
            close();
            Recharge::show(gWorldScene.lock());
        });
    } else {
        if (content) content->setString(StringRes::text("build_notice1"));
        if (rechargePart) rechargePart->setVisible(false);
    }
    onTap(page.find<engine::Button>("btn_go"), [close] {
        close();
        // The troops window comes with the troops screens; it opens at its task tab.
        engine::log("ManyDialogInfo: the troops window is not part of this client yet");
    });
    onTap(page.find<engine::Button>("btn_close"), close);
    return root;
}
