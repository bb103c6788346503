// The buttons of the city's head-up display and the icon row of the middle layer.

#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/activity/FirstRechargeIcon.h"
#include "app/views/activity/MainActivity.h"
#include "app/views/activity/MilitaryExerciseAward.h"
#include "app/views/activity/OnlineRewardIcon.h"
#include "app/views/activity/Sign30Days.h"
#include "app/views/activity/Sign7Days.h"
#include "app/views/activity/TopbarUtils.h"
#include "app/views/armygroup/ArmyGroupNoticeIcon.h"
#include "app/views/buff/BuffInfo.h"
#include "app/views/buff/ResInfo.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/lottery/LotteryMainView.h"
#include "app/views/task/ForceUpgrade.h"
#include "app/views/vip/Recharge.h"
#include "app/views/vip/VipInfo.h"
#include "engine/Actions.h"

namespace {

// The reward-centre button's endless wobble: 2.08 s a cycle.
void wobble(const engine::NodePtr& button) {
    // A layout without this button passes null here and goes without the wobble; the wiring that
    // follows is not affected.
    if (!button) return;
    using namespace engine;
    // The four wide swings take 0.2 + 0.4 + 0.15 + 0.15 = 0.9 s.
    std::vector<std::shared_ptr<FiniteTimeAction>> steps = {RotateTo::create(0.2f, -30), RotateTo::create(0.4f, 30),
                                                            RotateTo::create(0.15f, -15), RotateTo::create(0.15f, 15)};
    // Six short swings of 0.1 s follow, dying away from 8 to 3 degrees: 0.6 s in all.
    for (float angle : {-8.f, 8.f, -5.f, 5.f, -3.f, 3.f}) steps.push_back(RotateTo::create(0.1f, angle));
    // The button must be back at 0 degrees before the pause, or it would rest tilted for half a
    // second; 0.9 + 0.6 + 0.08 + 0.5 gives the cycle of 2.08 s.
    steps.push_back(RotateTo::create(0.08f, 0));
    steps.push_back(DelayTime::create(0.5f));
    button->runAction(RepeatForever::create(Sequence::create(steps)));
}

}  // namespace

void WorldScene::wireHud() {
    // The handlers get the city through a weak pointer and lock it at the tap. A strong one would
    // let a button's handler keep the scene alive after it was left.
    std::weak_ptr<engine::Node> weak = ptr();
    auto city = [weak] { return std::dynamic_pointer_cast<WorldScene>(weak.lock()); };
    // A button that the layout lacks is passed over, so the remaining ones still get their
    // handlers.
    auto wire = [](const engine::NodePtr& node, DialogUtil::Fn fn) {
        if (node) DialogUtil::onTouchEnded(node, std::move(fn));
    };

    auto reward = middleUI_.find("Buttonjiangli_10");
    wobble(reward);
    wire(reward, [city] {
        if (auto c = city()) MilitaryExerciseAward::show(c);
    });
    wire(middleUI_.find("Button_L1"), [city] {
        if (auto c = city()) BuffInfo::show(c);
    });
    wire(middleUI_.find("Button_L5"), [city] {
        auto c = city();
        // The window is made only while the city stands, and a failed creation leaves the city
        // untouched.
        auto window = c ? MainActivity::create() : nullptr;
        if (!window) return;
        c->addChild(window);
        NodeTranslator::transUpBefore(window);
    });
    wire(middleUI_.find("Button_L2"), [city] {
        if (auto c = city()) LotteryMainView::open(c);
    });
    wire(middleUI_.find("panel_women"), [] { AssistantGuide::start(); });
    wire(bottomUI_.find("ListView_1/Button_task"), [city] {
        if (auto c = city()) c->TaskQuest();
    });
    wire(middleUI_.find("Button_L3"), [city] {
        auto c = city();
        if (!c || !PlayerData::hasInstance()) return;
        // Read at the tap, not at wiring time, so a value that a later base reload brings counts.
        // An absent value becomes 0 and opens nothing; 1 opens the seven-day window, 2 the
        // thirty-day one.
        const auto state = PlayerData::getInstanse()->signOr7day.value_or(0);
        if (state == 1) Sign7Days::show(c);
        if (state == 2) Sign30Days::show(c);
    });
    wire(topUI_.find("Button_1"), [city] {
        auto c = city();
        auto window = c ? ResInfo::create() : nullptr;
        if (!window) return;
        c->addChild(window);
        NodeTranslator::transUp(window);
    });
    wire(topUI_.find("Button_2"), [city] {
        auto c = city();
        // The leading :: is needed because the scene has a member of the same name, which hides
        // the class inside its methods.
        auto window = c ? ::PlayerInfo::create(c) : nullptr;
        if (!window) return;
        c->addChild(window);
        // Besides becoming a child, the window is kept in the city's own member.
        c->PlayerInfo = window;
    });
    wire(topUI_.find("Button_3"), [city] {
        if (auto c = city()) VipInfo::showWithTab(c);
    });
    wire(topUI_.find("Button_5"), [city] {
        if (auto c = city()) Recharge::show(c);
    });
    wire(topUI_.find("Button_4"), [city] {
        auto c = city();
        auto window = c ? ForceUpgrade::create() : nullptr;
        if (c && window) c->addChild(window);
    });
}

// The icons are registered in the order of the blocks below. The list is cleared first, so that
// building the row again starts from none, and updated once after the last icon is in. A button
// missing from the layout gets neither controller nor entry.
void WorldScene::buildTopbarIcons() {
    TopbarUtils::clear();
    // Each controller checks its icon once while it is made, before the icon is registered.
    if (auto node = middleUI_.find("btn_time_reward")) {
        onlineRewardIcon_ = OnlineRewardIcon::create(node);
        TopbarUtils::addIcon(node);
    }
    if (auto node = middleUI_.find("btn_first_recharge")) {
        // The member on the left and the global class on the right share one name, hence the ::.
        FirstRechargeIcon = ::FirstRechargeIcon::create(node);
        TopbarUtils::addIcon(node);
    }
    if (auto node = middleUI_.find("Button_06")) {
        armyGroupNoticeIcon_ = ArmyGroupNoticeIcon::create(node);
        TopbarUtils::addIcon(node);
    }
    TopbarUtils::update();
}

// Does nothing while there is no controller, as when the layout has no first-recharge button.
void WorldScene::replayFirstRecharge() {
    if (FirstRechargeIcon) FirstRechargeIcon->playAnimation();
}

