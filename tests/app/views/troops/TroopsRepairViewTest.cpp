// The troops window's repair tab on recorded requests.
#include "app/views/troops/TroopsRepairView.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// The prices belong to the whole stack, not to one unit: stack(1, 12, 30, 6000) is shown as 30 and
// 6.0K, without multiplying by 12.
Json stack(int baseId, int num, int gold, int crystal) {
    return {{"baseId", baseId}, {"num", num}, {"gold", gold}, {"crystal", crystal}};
}

// Unit 1 x 12 at 30 gold or 6,000 crystal, unit 5 x 8 at 45 or 9,000.
const Json kTwoStacks = Json::array({stack(1, 12, 30, 6000), stack(5, 8, 45, 9000)});

// Opens the real troops window on a reply with chosen repairs and works on its repair tab. The
// helpers look up the current window, its panel and its rows anew on each call, so after a reply
// they give what has been redrawn.
class TroopsRepairViewTest : public TroopsCityFixture {
protected:
    void SetUp() override {
        TroopsCityFixture::SetUp();
        setUpCity({{"armyCount", 100}, {"warArmyCount", 0}, {"commandArmyCount", 0}, {"vipLv", 0}, {"gold", 0}});
    }
    // Opens the window on a getTroopInfo reply carrying these repairs (none
    // when null) and selects the repair tab.
    std::shared_ptr<TroopsView> openOn(const Json& repairs) {
        TroopsView::open(scene(), TroopsSetView::kWorldAttack, Json::object());
        // ASSERT cannot be used in a function that returns a value, so the count is expected first
        // and then tested. Exactly one request is allowed, so a test that opens several windows
        // has to leave `sent` empty before each one.
        EXPECT_EQ(sent.size(), 1u);
        if (sent.size() != 1u) return nullptr;
        answer(0, repairs.is_null() ? Json::object() : Json{{"repairs", repairs}});
        auto w = TroopsView::current();
        if (!w) return nullptr;
        // Read before the tab is selected, so it is the badge as the reply alone has set it.
        badgeOnOpening = w->getWarningCount(TroopsView::kTabRepair);
        w->setTabSelect(TroopsView::kTabRepair);
        advance(0.1f);
        // Dropping the opening's request lets a test find its first own request at index 0.
        sent.clear();
        return w;
    }
    // Dereferences the current window, so this and panel() and rows(), which build on it, may be
    // called only while one is open.
    TroopsRepairView& view() { return *TroopsView::current()->repairView(); }
    engine::NodePtr panel() { return view().layout().find("Image_repair"); }
    // Returns a copy of the list's items, empty when the list is missing. A vector kept across a
    // reply would hold the old rows, so the tests call this again.
    std::vector<engine::NodePtr> rows() {
        std::vector<engine::NodePtr> out;
        if (auto list = view().layout().find<engine::ListView>("ListView_repair")) {
            for (const auto& item : list->getItems()) out.push_back(item);
        }
        return out;
    }
    std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (const auto& row : rows()) out.push_back(textNamed(row, "Text_name"));
        return out;
    }
    // A tab without a "warning" child counts as having no badge, the same as a hidden one.
    bool badgeShown(const TroopsView& w) {
        auto badge = w.tabs()[2]->getChildByName("warning");
        return badge && badge->isVisible();
    }
    // Needs an id the Tank table knows, since the result of get() is dereferenced; the test with
    // unit 999 compares with the plain number instead.
    static std::string unitName(int id) { return StringRes::text(Tank::get(id)->name); }
    // Counts only those loadInterface requests that have isShowUI set; one sent without it would
    // not show up here.
    size_t reloads() const {
        size_t n = 0;
        for (const auto& r : sent) n += r.action == "InterfaceAction" && r.method == "loadInterface" && r.isShowUI;
        return n;
    }

    // Set by openOn; -1 is no possible count, so a test that reads it too early fails.
    int badgeOnOpening = -1;
};

TEST_F(TroopsRepairViewTest, TheLayoutHasThePanelTheListAndTheRowTemplate) {
    // Comparing the list of missing names with an empty one makes a failure print just the names
    // that are absent.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  TroopsRepairView::kLayout,
                  {"Image_repair/Image_money/Text_use", "Image_repair/Image_crystal/Text_use", "ListView_repair",
                   "Image_item/Text_name", "Image_item/Image_icon", "Image_item/Text_num",
                   "Image_item/Image_money/Text_use", "Image_item/Image_crystal/Text_use", "Text_title", "Text_empty"}),
              std::vector<std::string>{});
}

TEST_F(TroopsRepairViewTest, TwoStacksShowTheirPricesAndTheTotalsAndEachButtonAsksForItsRepair) {
    auto w = openOn(kTwoStacks);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(badgeOnOpening, 2);
    EXPECT_TRUE(badgeShown(*w));
    // The totals add up the stacks: 30 + 45 = 75 gold, and 6,000 + 9,000 = 15,000 crystal,
    // shortened to 15.0K.
    EXPECT_EQ(textAt(panel(), "Image_money/Text_use"), "75");
    EXPECT_EQ(textAt(panel(), "Image_crystal/Text_use"), "15.0K");
    EXPECT_FALSE(visible(view().layout().root, "Text_empty"));

    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{unitName(1), unitName(5)}));
    EXPECT_NE(textNamed(rows()[0], "Text_num").find("12"), std::string::npos);
    EXPECT_NE(textNamed(rows()[1], "Text_num").find("8"), std::string::npos);
    EXPECT_EQ(textAt(rows()[0], "Image_money/Text_use"), "30");
    EXPECT_EQ(textAt(rows()[0], "Image_crystal/Text_use"), "6.0K");
    EXPECT_EQ(textAt(rows()[1], "Image_money/Text_use"), "45");
    EXPECT_EQ(textAt(rows()[1], "Image_crystal/Text_use"), "9.0K");

    struct Case {
        const char* what;
        int row;  // -1: the repair-all panel
        const char* button;
        const char* method;
        Json data;
    };
    // In the request, type 1 pays with gold and type 2 with crystal. A single repair also names
    // its unit, while repairAll carries the type alone.
    const Case cases[] = {
        {"unit 1 for gold", 0, "Image_money", "repair", {{"type", 1}, {"baseId", 1}}},
        {"unit 5 for crystal", 1, "Image_crystal", "repair", {{"type", 2}, {"baseId", 5}}},
        {"all for gold", -1, "Image_money", "repairAll", {{"type", 1}}},
        {"all for crystal", -1, "Image_crystal", "repairAll", {{"type", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes sent[0] the request of this tap. The requests stay unanswered, so
        // both rows remain for the cases that follow.
        sent.clear();
        // The number of sounds keeps growing over the cases, so only the difference across one tap
        // is compared.
        const int sounds = effectsPlayed(kButtonSound);
        tap((c.row < 0 ? panel() : rows()[static_cast<size_t>(c.row)])->findByPath(c.button));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, "TroopAction");
        EXPECT_EQ(sent[0].method, c.method);
        EXPECT_EQ(sent[0].data, c.data);
        EXPECT_TRUE(sent[0].isShowUI);
        EXPECT_EQ(effectsPlayed(kButtonSound), sounds + 1);
    }
}

TEST_F(TroopsRepairViewTest, WithNoDamagedStackTheBadgeIsHiddenTheTotalsReadZeroAndTheAllButtonsSendNothing) {
    // The null value makes openOn leave out the "repairs" key entirely, the other sends an empty
    // list; both must look the same.
    for (const Json& none : {Json(), Json::array()}) {
        SCOPED_TRACE(none.dump());
        auto w = openOn(none);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(badgeOnOpening, 0);
        EXPECT_FALSE(badgeShown(*w));
        EXPECT_TRUE(rows().empty());
        EXPECT_EQ(textAt(panel(), "Image_money/Text_use"), "0");
        EXPECT_EQ(textAt(panel(), "Image_crystal/Text_use"), "0");
        EXPECT_TRUE(visible(view().layout().root, "Text_empty"));
        tap(panel()->findByPath("Image_money"));
        tap(panel()->findByPath("Image_crystal"));
        EXPECT_TRUE(sent.empty());
        // Taken down directly so that the next round's openOn gets a window of its own.
        w->removeFromParent(), w->closeCallBack(nullptr);
    }
}

TEST_F(TroopsRepairViewTest, ASingleCrystalRepairDropsTheRowLowersTheBadgeAndNamesTheUnit) {
    auto w = openOn(kTwoStacks);
    ASSERT_NE(w, nullptr);
    // Must be false beforehand, or the check after the reply would prove nothing.
    ASSERT_FALSE(w->CanUpdate1);
    tap(rows()[1]->findByPath("Image_crystal"));
    ASSERT_EQ(sent.size(), 1u);
    // The reply lists what is still damaged, not what was repaired: unit 5 is absent and its row
    // goes.
    answer(0, {{"code", 1}, {"repairs", {stack(1, 12, 30, 6000)}}});

    EXPECT_EQ(rowNames(), std::vector<std::string>{unitName(1)});
    EXPECT_EQ(textAt(panel(), "Image_money/Text_use"), "30");
    EXPECT_EQ(textAt(panel(), "Image_crystal/Text_use"), "6.0K");
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 1);
    EXPECT_TRUE(w->CanUpdate1);
    EXPECT_EQ(reloads(), 1u);
    // Unit 5 is no longer in the reply, so its name has to come from the repair that was asked
    // for.
    EXPECT_TRUE(toastShown(StringRes::format("repair_info", unitName(5))));

    // The next selection of the editor's tab reads the units at home again.
    PlayerData::getInstanse()->tanks = {TankVO{5, 8, Json::object()}};
    // The player's units were just replaced by 8 of unit 5 alone. Finding exactly that stack in
    // the editor shows the list was read on this selection and not kept from the opening.
    w->setTabSelect(TroopsView::kTabSet);
    ASSERT_EQ(w->editor()->CanBattleList[0].size(), 1u);
    EXPECT_EQ(w->editor()->CanBattleList[0][0].id, 5);
    EXPECT_EQ(w->editor()->CanBattleList[0][0].count, 8);
}

TEST_F(TroopsRepairViewTest, TheReplysCodeChoosesTheToastAndItsListIsShownWhateverTheCode) {
    struct Case {
        const char* what;
        Json reply;
        const char* toast;
        std::vector<int> unitsLeft;
    };
    // Code 1 gives the toast for a full repair; 0 and a missing code both give the other one. The
    // rows follow the list in each case, and a missing list counts as empty.
    const Case cases[] = {
        {"all repaired", {{"code", 1}, {"repairs", Json::array()}}, "repair_all", {}},
        {"code 0 with one stack left", {{"code", 0}, {"repairs", {stack(5, 8, 45, 9000)}}}, "not_repair_all", {5}},
        {"no code, no list", Json::object(), "not_repair_all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openOn(kTwoStacks);
        ASSERT_NE(w, nullptr);
        tap(panel()->findByPath("Image_crystal"));
        ASSERT_EQ(sent.size(), 1u);
        answer(0, c.reply);
        std::vector<std::string> names;
        for (int id : c.unitsLeft) names.push_back(unitName(id));
        EXPECT_EQ(rowNames(), names);
        // The badge counts stacks, not units: the 8 units of the one stack left count as 1.
        EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), static_cast<int>(c.unitsLeft.size()));
        EXPECT_EQ(badgeShown(*w), !c.unitsLeft.empty());
        EXPECT_TRUE(w->CanUpdate1);
        EXPECT_EQ(reloads(), 1u);
        EXPECT_TRUE(toastShown(StringRes::text(c.toast)));
        w->removeFromParent(), w->closeCallBack(nullptr);
        // openOn accepts only a single recorded request, so this round's must go before the next
        // window opens.
        sent.clear();
        advance(12);  // the toasts go
    }
}

TEST_F(TroopsRepairViewTest, StacksWithoutAUnitIdAreLeftOutAndAnUnknownUnitIsNamedByItsId) {
    // Of the four entries only the first is kept; the others are a string, an object without
    // baseId and a stack with id 0. Had the last two been added in, the totals would be 205 gold
    // and 107 crystal instead of 5 and 7.
    auto w = openOn(Json::array({stack(999, 2, 5, 7), "junk", {{"num", 3}, {"gold", 100}}, stack(0, 1, 100, 100)}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(badgeOnOpening, 1);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"999"});
    EXPECT_EQ(textAt(panel(), "Image_money/Text_use"), "5");
    EXPECT_EQ(textAt(panel(), "Image_crystal/Text_use"), "7");
    tap(rows()[0]->findByPath("Image_money"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Json{{"type", 1}, {"baseId", 999}}));
    // A "repairs" value that is no array is treated as an empty list, so the row goes although the
    // reply is malformed.
    answer(0, {{"code", 1}, {"repairs", "not a list"}});
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(toastShown(StringRes::format("repair_info", "999")));
}

TEST_F(TroopsRepairViewTest, AReplyAfterTheWindowClosedStillReloadsTheBaseAndShowsTheToast) {
    auto w = openOn(kTwoStacks);
    ASSERT_NE(w, nullptr);
    tap(panel()->findByPath("Image_money"));
    ASSERT_EQ(sent.size(), 1u);
    // Copied out because `sent` is cleared below; the copy stands for a reply that arrives after
    // the window has gone.
    auto callback = sent[0].callback;
    w->removeFromParent(), w->closeCallBack(nullptr);
    // Gives up the test's own reference too, so nothing here keeps the window in place for the
    // callback.
    w.reset();
    sent.clear();
    callback({{"code", 1}, {"repairs", Json::array()}});
    EXPECT_EQ(reloads(), 1u);
    EXPECT_TRUE(toastShown(StringRes::text("repair_all")));
}

TEST_F(TroopsRepairViewTest, ARereadOfTheListRedrawsTheOpenTab) {
    auto w = openOn(kTwoStacks);
    ASSERT_NE(w, nullptr);
    // Called on the class with no tap or tab change, so the redraw can come only from the new
    // reply.
    TroopsView::resetRepairData();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getTroopInfo");
    answer(0, {{"repairs", {stack(7, 3, 1500, 2000000)}}});
    EXPECT_EQ(rowNames(), std::vector<std::string>{unitName(7)});
    // The new prices also cover the shortened forms: 1,500 becomes 1.5K and 2,000,000 becomes
    // 2.0M.
    EXPECT_EQ(textAt(panel(), "Image_money/Text_use"), "1.5K");
    EXPECT_EQ(textAt(panel(), "Image_crystal/Text_use"), "2.0M");
}

}  // namespace
