/*
 * Drives the VIP screen in a test scene: a test sets the role's data, opens the screen, feeds it
 * the server's reply by hand, lets time pass, then reads the widgets, the messages sent and the
 * toasts. The screen has a privileges-only form that needs no reply and a tabbed form whose
 * packages come from getVipPackagesInfo. Role data is set before opening, and an old screen is
 * removed before a new one is looked up, as the lookup takes the first it finds.
 */
#include "app/views/vip/VipInfo.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/task/TaskInfo.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

class VipInfoTest : public ActivityFixture {
protected:
    // Replaces basicData as a whole, so gold or levels changed by an earlier step are gone after a
    // second call.
    void player(int vipLv, int vipExp, int gold) {
        pd()->basicData = Json{{"vipLv", vipLv}, {"vipExp", vipExp}, {"gold", gold}, {"firstPay", 2}};
    }
    // The reply listing packages 1 to 22 in order; package for sale n costs 20 × n.
    static Json allPackages() {
        // Odd ids have zero prices and even ids sell at a fifth of the original: id 4 gives 400
        // and 80, id 3 gives 0 and 0.
        Json list = Json::array();
        for (int id = 1; id <= 22; ++id)
            list.push_back({{"id", id}, {"orgprice", id % 2 ? 0 : 100 * id}, {"discprice", id % 2 ? 0 : 20 * id}});
        return list;
    }
    std::shared_ptr<VipInfo> openTabbed(const Json& packages, bool packagesTab = true) {
        packagesTab ? VipInfo::showPackageTab(scene()) : VipInfo::showWithTab(scene());
        // The request has to be the newest message here: opening the screen asks for the packages
        // at once and sends nothing after that.
        EXPECT_EQ(lastSent("getVipPackagesInfo"), static_cast<long>(sent.size()) - 1);
        answer("getVipPackagesInfo", Json{{"packages", packages}});
        advance(0.5);
        return view();
    }
    // Returns the first VipInfo directly under the scene, or null. A screen still attached from
    // before would be found instead of the new one.
    std::shared_ptr<VipInfo> view() {
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<VipInfo>(c)) return v;
        return nullptr;
    }
    // Tells a grey button by the name of its normal texture. A row without a btn_buy button counts
    // as not grey.
    static bool negative(const engine::NodePtr& row) {
        auto b = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_buy"));
        return b && b->getNormalTextureName().find("btn_negative") != std::string::npos;
    }
    // A row's tag is its package id, so this gives the shown ids in list order.
    std::vector<int> rowIds(const std::shared_ptr<VipInfo>& v) {
        std::vector<int> ids;
        for (const auto& item : v->packageList()->getItems()) ids.push_back(item->getTag());
        return ids;
    }
};

TEST_F(VipInfoTest, TheHeaderShowsTheExperienceStillNeededAndTheBar) {
    struct Case {
        int lv, exp;
        std::string desc1;
        bool desc2;
        float percent;
    };
    const std::string vip = StringRes::text("vip");
    // Level 3 begins at 960 experience and level 4 at 3000: 1000 leaves 2000 to go and fills 40 of
    // the 2040 between them, about 1.96 percent. At level 0 the span is 50, so 25 is half. At the
    // top level the bar is full and the second line is hidden.
    for (const Case& c : {Case{3, 1000, StringRes::format("vip_info", vip + "4", 2000), true, 40.0f / 2040 * 100},
                          Case{0, 25, StringRes::format("vip_info", vip + "1", 25), true, 50.0f},
                          Case{10, 800000, StringRes::text("vip_max"), false, 100.0f}}) {
        SCOPED_TRACE(c.lv);
        player(c.lv, c.exp, 0);
        auto v = VipInfo::show(scene());
        ASSERT_TRUE(v);
        EXPECT_EQ(textNamed(v, "text_vip"), vip + std::to_string(c.lv));
        EXPECT_EQ(textNamed(v, "text_desc_1"), c.desc1);
        EXPECT_EQ(v->layout().find("text_desc_2")->isVisible(), c.desc2);
        EXPECT_NEAR(v->layout().find<engine::LoadingBar>("progress_bar_vip")->getPercent(), c.percent, 0.01);
        // The privileges-only form: no tabs, eleven level rows.
        EXPECT_FALSE(v->layout().find("btn_tab_1"));
        ASSERT_TRUE(v->privilegesList());
        EXPECT_EQ(v->privilegesList()->getItemCount(), 11u);
        EXPECT_FALSE(v->packageList());
        v->removeFromParent();
    }
}

TEST_F(VipInfoTest, ALevelRowOpensItsPrivilegesAndTheOwnLevelIsSelected) {
    player(3, 1000, 0);
    auto v = VipInfo::show(scene());
    ASSERT_TRUE(v);
    advance(0.35);
    auto list = v->privilegesList();
    // Rows start at level 0, so index 3 is level 3, the role's own.
    auto own = list->getItem(3);
    EXPECT_EQ(own->getName(), "vip3");
    EXPECT_NE(own->getColor().b, 255) << "the own level is marked once 0.3 s have passed";
    auto row = list->getItem(1);
    tap(row);
    advance(0.3);
    ASSERT_EQ(list->getItemCount(), 12u) << "the detail row goes in below the level";
    EXPECT_EQ(list->getIndex(row), 1);
    auto check = engine::nodeCast<engine::CheckBox>(row->seekNodeByName("check_detail"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isSelected());
    // A tap is a toggle: the second one takes the detail row out and clears the box.
    tap(row);
    advance(0.3);
    EXPECT_EQ(list->getItemCount(), 11u);
    EXPECT_FALSE(check->isSelected());
}

TEST_F(VipInfoTest, VipZeroSeesPackagesUpToTwoLevelsAheadWithTheirLooks) {
    player(0, 0, 40);
    auto v = openTabbed(allPackages());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->selectedTab(), VipInfo::kPackagesTab);
    // Packages come in pairs per VIP level, an odd one to claim and an even one for sale: level 0
    // has 1 and 2, level 1 has 3 and 4, level 2 has 5 and 6. Two levels ahead of level 0 therefore
    // ends at 6.
    EXPECT_EQ(rowIds(v), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    struct Look {
        int id;
        bool textGet, negative, prices;
    };
    // Rows above the level show text_get and a grey button, while the price widgets follow the
    // even ids. Package 2 costs exactly the 40 gold held, so it is not grey.
    for (const Look& l : {Look{1, false, false, false}, Look{2, false, false, true}, Look{3, true, true, false},
                          Look{4, true, true, true}, Look{5, true, true, false}, Look{6, true, true, true}}) {
        SCOPED_TRACE(l.id);
        auto row = v->packageRow(l.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->seekNodeByName("text_get")->isVisible(), l.textGet);
        EXPECT_EQ(negative(row), l.negative);
        EXPECT_EQ(row->seekNodeByName("text_discount")->isVisible(), l.prices);
        EXPECT_EQ(row->seekNodeByName("icon_redline")->isVisible(), l.prices);
    }
    EXPECT_EQ(textNamed(v->packageRow(2), "text_discount"), StringRes::format("discount", 40));
    // Counted before the tap, to show that the client refuses by itself and no message goes out.
    const size_t before = sent.size();
    tap(v->packageRow(3)->seekNodeByName("btn_buy"));
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(toasts().back(), StringRes::text("vip_not_enough"));
}

TEST_F(VipInfoTest, BuyingWithGoldEqualToThePriceSendsAndTheReplyTakesThePrice) {
    player(0, 0, 40);  // package 2 costs 40
    auto v = openTabbed(allPackages());
    ASSERT_TRUE(v);
    tap(v->packageRow(2)->seekNodeByName("btn_buy"));
    ASSERT_GE(lastSent("buyVipPackage"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"id", 2}}));
    // The reply has no gold field, so the 0 below comes from the client subtracting the 40 itself.
    answer(
        "buyVipPackage",
        Json{{"state", 2}, {"items", Json::array({Json{{"baseId", 43}, {"num", 1}}})}, {"commanders", Json::array()}});
    EXPECT_EQ(pd()->basicData["gold"], 0);
    EXPECT_FALSE(v->packageRow(2));
    EXPECT_EQ(v->packageList()->getItemCount(), 5u);
    EXPECT_NE(toasts().back().find("x1"), std::string::npos);

    // Now short of gold for package 2's neighbour for sale: refused on the client.
    player(1, 50, 79);  // package 4 costs 80
    // The old screen has to go first, or view() would return it with the rows of the level 0 role.
    v->removeFromParent();
    v = openTabbed(allPackages());
    const size_t before = sent.size();
    tap(v->packageRow(4)->seekNodeByName("btn_buy"));
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(toasts().back(), StringRes::text("gold_not_enough2"));
    // A claim answered with another state changes nothing.
    tap(v->packageRow(3)->seekNodeByName("btn_buy"));
    // A package without a price is claimed through its own method, and the lack of gold that
    // stopped package 4 plays no part.
    EXPECT_EQ(sent.back().method, "getVipPackage");
    answer("getVipPackage", Json{{"state", 0}});
    EXPECT_TRUE(v->packageRow(3));
    EXPECT_EQ(pd()->basicData["gold"], 79);
}

TEST_F(VipInfoTest, PooledRowsAreDrawnAfreshWhateverTheyShowedBefore) {
    player(2, 460, 0);
    auto v = openTabbed(allPackages());
    ASSERT_TRUE(v);
    // Level 2: rows 1 to 10; for sale 2, 4, 6 too dear (grey), 7 to 10 above the level.
    EXPECT_EQ(rowIds(v).size(), 10u);
    v->removeFromParent();
    advance(0.1);
    // Level 4 covers packages 1 to 10, and the gold covers the dearest of them, 10 at 200, so none
    // of the grey looks of the first screen may remain.
    player(4, 3000, 100000);
    v = openTabbed(allPackages());
    ASSERT_TRUE(v);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(v->packageRow(id)->seekNodeByName("text_get")->isVisible());
        EXPECT_FALSE(negative(v->packageRow(id)));
        EXPECT_EQ(v->packageRow(id)->seekNodeByName("icon_coin")->isVisible(), id % 2 == 0);
    }
    // 11 opens the pair of level 5, one above the role.
    EXPECT_TRUE(negative(v->packageRow(11)));
}

TEST_F(VipInfoTest, AnEmptyListOrAnUnknownIdEndsThePackages) {
    player(10, 800000, 0);
    auto v = openTabbed(Json::array());
    ASSERT_TRUE(v);
    // With no packages the list is not built at all: it is null, not empty.
    EXPECT_FALSE(v->packageList());
    v->removeFromParent();
    v = openTabbed(Json::array({Json{{"id", 1}}, Json{{"id", 999}}, Json{{"id", 3}}}));
    // Building stops at the first unknown id, so 999 keeps out package 3 as well.
    EXPECT_EQ(rowIds(v), (std::vector<int>{1}));
    v->selectTab(VipInfo::kPrivilegesTab);
    EXPECT_TRUE(v->privilegesList()->isVisible());
    EXPECT_FALSE(v->packageList()->isVisible());
}

TEST_F(VipInfoTest, TheRechargeScreensVipButtonOpensThePrivilegesAndRunsTheExitOnce) {
    player(1, 60, 0);
    auto recharge = Recharge::show(scene());
    ASSERT_TRUE(recharge);
    std::vector<std::string> events;
    // A vector of events also shows an exit that runs twice, which a flag would miss.
    recharge->setRemoveNoticeParent([&events](const std::string& e) { events.push_back(e); });
    advance(0.5);
    tap(recharge->goldPage()->seekNodeByName("btn_info"));
    advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"exit"}));
    EXPECT_FALSE(recharge->getParent());
    auto v = view();
    ASSERT_TRUE(v);
    // Type 0 is the form without tabs, which asks for no packages; lastSent gives -1 for a method
    // not sent.
    EXPECT_EQ(v->type, 0);
    EXPECT_EQ(lastSent("getVipPackagesInfo"), -1);
}

TEST_F(VipInfoTest, TheTaskJumpOpensThePrivilegesAndTheGuideJumpThePackages) {
    player(0, 0, 0);
    EXPECT_TRUE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{"22", ""}));
    auto v = view();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, 0);
    EXPECT_EQ(lastSent("getVipPackagesInfo"), -1);
    v->removeFromParent();
    VipInfo::showPackageTab(scene());
    answer("getVipPackagesInfo", Json{{"packages", allPackages()}});
    ASSERT_TRUE(view());
    EXPECT_EQ(view()->type, VipInfo::WithTab);
    EXPECT_EQ(view()->selectedTab(), VipInfo::kPackagesTab);
}

}  // namespace
