/*
 * Drives the first-recharge icon and its window through a stubbed server. The player's firstPay
 * value decides the outcome: creating the window reads it, may send getFirstPayGift, and sets the
 * recharge button to match. The tests set that value first, then create or tap, then feed a reply
 * through answer() and check the pop-up, the button and the player data.
 */
#include "app/views/activity/FirstRechargeIcon.h"

#include <gtest/gtest.h>

#include <functional>
#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/activity/TopbarUtils.h"
#include "app/views/public/DescriptView.h"
#include "app/views/vip/FirstRecharge.h"
#include "engine/Button.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

class FirstRechargeTest : public ActivityFixture {};

TEST_F(FirstRechargeTest, OpeningWithTheGiftWaitingTakesItAndTheIconHidesWithinASecond) {
    pd()->basicData = Json{{"firstPay", 1}, {"gold", 10}};
    auto button = engine::Widget::create();
    scene()->addChild(button);
    // The top bar keeps its icons behind static functions, so it is emptied before the icon is
    // registered and again at the end, to leave nothing behind.
    TopbarUtils::clear();
    auto icon = FirstRechargeIcon::create(button);
    TopbarUtils::addIcon(button);
    EXPECT_TRUE(button->isVisible());
    tap(button);
    ASSERT_GE(lastSent("getFirstPayGift"), 0);
    EXPECT_EQ(countSent("getFirstPayGift"), 1u) << "the window the tap added asks once";
    answer("getFirstPayGift", Json{{"getGold", 600}});
    // The gift pop-up: the two items, the five units and the bonus gold of the reply, one line each.
    std::shared_ptr<DescriptView> popup;
    // The pop-up is recognised by type among the scene's direct children.
    for (const auto& c : scene()->getChildren())
        if (auto d = std::dynamic_pointer_cast<DescriptView>(c)) popup = d;
    ASSERT_TRUE(popup);
    std::string lines;
    // Joins the texts of the whole pop-up depth first, so the checks do not depend on which node
    // holds a line or on their order.
    std::function<void(const engine::NodePtr&)> walk = [&](const engine::NodePtr& n) {
        if (auto t = n->textContent()) lines += *t + "|";
        for (const auto& c : n->getChildren()) walk(c);
    };
    walk(popup);
    EXPECT_NE(lines.find(FirstRecharge::getName(2) + "x1"), std::string::npos) << lines;
    EXPECT_NE(lines.find(FirstRecharge::getName(4) + "x5"), std::string::npos) << lines;
    EXPECT_NE(lines.find(StringRes::text("gold") + "x600"), std::string::npos) << lines;
    EXPECT_EQ(pd()->basicData["firstPay"], 2);
    EXPECT_EQ(pd()->basicData["gold"], 10) << "the bonus gold is only shown";
    advance(1.05);
    EXPECT_FALSE(button->isVisible());
    TopbarUtils::clear();
}

TEST_F(FirstRechargeTest, TheButtonByFirstPay) {
    struct Case {
        int firstPay;
        bool request, enabled;
    };
    // With 0 the button is live and nothing is asked; 1 asks for the gift at creation; 2 and the
    // out-of-range 7 both leave it disabled without a request.
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, false}, Case{7, false, false}}) {
        SCOPED_TRACE(c.firstPay);
        // lastSent() searches this list, so a request left from the case with 1 would make the
        // case with 2 look as if it had asked.
        sent.clear();
        pd()->basicData = Json{{"firstPay", c.firstPay}};
        auto w = FirstRecharge::create();
        ASSERT_TRUE(w);
        scene()->addChild(w);
        EXPECT_EQ(lastSent("getFirstPayGift") >= 0, c.request);
        EXPECT_EQ(w->rechargeButton()->isEnabled(), c.enabled);
        if (c.request) {
            answer("getFirstPayGift", Json{{"getGold", 100}});
            EXPECT_FALSE(w->rechargeButton()->isEnabled());
            EXPECT_EQ(w->rechargeButton()->getTitleText(), StringRes::text("already_attach"));
        }
        w->removeFromParent();
    }
}

}  // namespace
