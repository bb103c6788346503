/*
 * Drives the box-opening window through recorded requests: it opens on a plain hub, gets its box
 * kinds from the reply, and then sends one request for each box opened. The count a box shows
 * follows the remainNum of accepted replies, and at zero its button stops opening boxes and leads
 * to the campaign instead. The tests also cover a refused opening, a reply that arrives after the
 * window has closed, and a box that was empty from the start.
 */
#include "app/views/activity/SupplyInterceptView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Does nothing but count the reloads asked of it, so a test can tell leaving for the campaign,
// which must ask for none, from other ways out.
class PlainHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<PlainHub> make() { return std::shared_ptr<PlainHub>(new PlainHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// The lookup result is dereferenced unchecked, so pass ids that exist in the item table.
std::string itemName(int id) { return StringRes::text(gItem::get(id)->name); }

class SupplyInterceptViewTest : public ActivityFixture {
protected:
    std::shared_ptr<SupplyInterceptView> open(const Json& kinds) {
        hub = PlainHub::make();
        scene()->addChild(hub);
        SupplyInterceptView::open(hub, "12-26～01-09", 78);
        // The qualified call gives a pointer to the recorded request, or null, unlike the
        // unqualified lastSent in the sign-in tests, which gives an index.
        const auto* req = UiKitFixture::lastSent("open");
        EXPECT_TRUE(req && req->action == "ActivitySupplyInterceptAction" && req->data.is_null());
        answer("open", Json{{"rewards", kinds}});
        return std::dynamic_pointer_cast<SupplyInterceptView>(hub->getChildByName(SupplyInterceptView::kName));
    }
    // Slots count from 1 and the name has a fixed leading zero, so this works for slots 1 to 9.
    std::string count(const std::shared_ptr<SupplyInterceptView>& v, int slot) {
        return textNamed(v->page().find("panel_item_0" + std::to_string(slot)), "text_count");
    }
    std::shared_ptr<PlainHub> hub;
};

TEST_F(SupplyInterceptViewTest, ThreeBoxesOpenedOneByOneThenTheButtonGoesToTheCampaign) {
    // The first kind leaves out its type and the second holds none. Nothing is sent for a third,
    // so its panel must be hidden.
    auto v = open(Json::array({{{"baseId", 57}, {"num", 3}}, {{"baseId", 58}, {"num", 0}, {"type", 1}}}));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->list()->getItemCount(), 3u) << "header, boxes and rules in one list";
    EXPECT_EQ(textNamed(v->page().find("panel_header"), "text_time"), "12-26～01-09");
    EXPECT_EQ(textNamed(v->page().find("panel_item_01"), "text_name"), itemName(57))
        << "a kind without type is an item";
    EXPECT_EQ(count(v, 1), "3");
    EXPECT_EQ(v->boxButton(1)->getTitleText(), StringRes::text("use"));
    EXPECT_EQ(v->boxButton(2)->getTitleText(), StringRes::text("get"));
    EXPECT_FALSE(v->page().find("panel_item_03")->isVisible());

    // Both arrays are read with the same index: opening i is answered with remain[i] and gifts[i].
    const int remain[] = {2, 1, 0};
    const Json gifts[] = {{{"type", 8}, {"baseId", 0}, {"num", 5000}},
                          {{"type", 1}, {"baseId", 42}, {"num", 1}},
                          {{"type", 4}, {"baseId", 0}, {"num", 100}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tap(v->boxButton(1));
        ASSERT_TRUE(UiKitFixture::lastSent("useBox"));
        EXPECT_EQ(UiKitFixture::lastSent("useBox")->data, (Json{{"baseId", 57}}));
        answer("useBox", Json{{"state", 1}, {"remainNum", remain[i]}, {"gift", gifts[i]}});
        EXPECT_EQ(count(v, 1), std::to_string(remain[i]));
        auto confirm = node("btn_confirm");  // the reward pop-up
        ASSERT_TRUE(confirm);
        tap(confirm);
        // The pointer keeps the button alive after the pop-up closes, so its chain of parents can
        // still be read; a broken chain means the pop-up is off the stage.
        EXPECT_FALSE(confirm->getParent() && confirm->getParent()->getParent());
        // boxes() counts from 0 while boxButton() counts from 1, so both refer to the same box
        // here.
        EXPECT_EQ(v->boxes()[0].info.count, remain[i]);
    }
    EXPECT_EQ(v->boxButton(1)->getTitleText(), StringRes::text("get"));
    // Drops the three useBox requests from the loop, otherwise the check that no further one is
    // sent would fail.
    sent.clear();
    tap(v->boxButton(1));
    EXPECT_FALSE(UiKitFixture::lastSent("useBox"));
    EXPECT_TRUE(UiKitFixture::lastSent("openPve"));
    advance(0.5);
    EXPECT_FALSE(v->getParent());
    EXPECT_TRUE(hub->getParent()) << "the hub stays beneath the campaign";
    EXPECT_EQ(hub->reloads, 0);
}

TEST_F(SupplyInterceptViewTest, ARefusedOpeningKeepsTheCountAndALateReplyTouchesNothing) {
    auto v = open(Json::array({{{"baseId", 59}, {"num", 2}}}));
    ASSERT_TRUE(v);
    tap(v->boxButton(1));
    // The refused reply carries a remainNum of 0, so a window that copied it without looking at
    // state would show 0 instead of 2.
    answer("useBox", Json{{"state", 0}, {"remainNum", 0}});
    EXPECT_EQ(count(v, 1), "2");
    // This second request is still unanswered when the window closes. Its reply would lower the
    // count to 1, but the closed window, kept alive by v, must still say 2.
    tap(v->boxButton(1));
    v->close();
    advance(0.5);
    answer("useBox", Json{{"state", 1}, {"remainNum", 1}, {"gift", {{"type", 4}, {"num", 1}}}});
    EXPECT_EQ(v->boxes()[0].info.count, 2);
}

TEST_F(SupplyInterceptViewTest, ABoxHeldNoneFromTheStartGoesStraightToTheCampaign) {
    auto v = open(Json::array({{{"baseId", 58}, {"num", 0}}}));
    ASSERT_TRUE(v);
    tap(v->boxButton(1));
    EXPECT_FALSE(UiKitFixture::lastSent("useBox"));
    EXPECT_TRUE(UiKitFixture::lastSent("openPve"));
}

}  // namespace
