// The general detail, its biography and the two general cards, without a server.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/GeneralData.h"
#include "app/util/ColorMgr.h"
#include "app/util/JsonRecord.h"
#include "app/views/academy/AcademyGeneralInfo.h"
#include "app/views/academy/AcademyManageDetail.h"
#include "app/views/academy/AcademyManageGradeUp.h"
#include "app/views/academy/AcademyManageLevelUp.h"
#include "app/views/academy/AcademyManageSkillUp.h"
#include "app/views/academy/GeneralDetailView.h"
#include "app/views/academy/GeneralDetailView4Cfg.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Touch.h"

namespace {

using engine::Json;

// The second argument is what is still missing, not the total: 300 gained and 700 to go give 300 /
// 1000, or 30 percent. Two zeros would divide by zero and count as full, which is how a general at
// his level cap is shown. Negative experience gives 0, also when both values are negative.
TEST(AcademyDetailBar, TheBarIsTheShareOfExperienceAndFullWhenBothAreZero) {
    struct Case {
        long long exp, maxexp;
        float percent;
    };
    for (const Case& c : {Case{300, 700, 30}, Case{0, 0, 100}, Case{0, 500, 0}, Case{500, 0, 100}, Case{-5, 0, 0},
                          Case{-5, -5, 0}}) {
        EXPECT_FLOAT_EQ(AcademyManageDetail::expPercent(c.exp, c.maxexp), c.percent) << c.exp << "/" << c.maxexp;
    }
}

TEST(GeneralCardText, AttributesUseTheGeneralFormat) {
    // The value keeps the digits it needs and drops trailing zeros: 5 stays "5", and 0.1 + 0.2,
    // which is not exactly 0.3 in binary, still prints as "0.3". The detail window formats the
    // same attributes with two decimals, so the two texts differ on purpose.
    EXPECT_EQ(GeneralDetailView::attributeLine("Hit", 3.6072), "Hit+3.6072%");
    EXPECT_EQ(GeneralDetailView::attributeLine("Hit", 5), "Hit+5%");
    EXPECT_EQ(GeneralDetailView::attributeLine("Hit", 0.1 + 0.2), "Hit+0.3%");
}

TEST(GeneralCardText, TheTableCardsCapFollowsTheQuality) {
    // The cap is 20 + 10 * quality, so quality 1 gives 30 and quality 5 gives 70. Just outside
    // that range, at 0 and 6, the result is 0 and not a number from the formula.
    EXPECT_EQ(GeneralDetailView4Cfg::levelCap(1), 30);
    EXPECT_EQ(GeneralDetailView4Cfg::levelCap(4), 60);
    EXPECT_EQ(GeneralDetailView4Cfg::levelCap(5), 70);
    EXPECT_EQ(GeneralDetailView4Cfg::levelCap(0), 0);
    EXPECT_EQ(GeneralDetailView4Cfg::levelCap(6), 0);
}

// Skills of general 1 (9, 6, 54, 105) sent in the slot order 3, 1, 4, 2.
Json general(long long que, long long lv, long long maxlv) {
    // Slot n is unlocked when que >= n. The array order matters to the tests below: index 3 holds
    // slot 2, the skill they change, and index 1 holds slot 1, which is already at its cap of 10.
    // Pierce and def are 0 so that tests can see zero attributes left out of the slots.
    return Json{{"uuid", "g7"},       {"templateId", 1}, {"que", que},   {"lv", lv},      {"maxlv", maxlv},
                {"exp", 300},         {"maxexp", 700},   {"pirace", 25}, {"hit", 3.6072}, {"dodge", 1.5},
                {"crit", 1.2},        {"armor", 2},      {"pierce", 0},  {"def", 0},
                {"commanderSkillVOs", Json::array({
                                          Json{{"templateId", 54}, {"skillindex", 3}, {"lv", 1}, {"maxlv", 10},
                                               {"effect", 0.5}, {"unlock", que >= 3 ? 1 : 0}},
                                          Json{{"templateId", 9}, {"skillindex", 1}, {"lv", 10}, {"maxlv", 10},
                                               {"effect", 30}, {"unlock", 1}},
                                          Json{{"templateId", 105}, {"skillindex", 4}, {"lv", 1}, {"maxlv", 10},
                                               {"effect", 0.5}, {"unlock", que >= 4 ? 1 : 0}},
                                          Json{{"templateId", 6}, {"skillindex", 2}, {"lv", 2}, {"maxlv", 10},
                                               {"effect", 0.5}, {"unlock", que >= 2 ? 1 : 0}},
                                      })}};
}

// Opens the detail window on a record list that the test shares with it. Both hold the same Json
// through a shared_ptr, so a test can change the list and ask the window to redraw, or let the
// window change it and read the result. The derived fixtures below reuse open() and toastSays()
// for the windows that the detail opens.
class AcademyDetailTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The expected texts are English, so the language in force is saved here, replaced, and
        // put back in TearDown for the tests that follow.
        language = StringRes::currentLanguage();
        StringRes::setLanguage(StringRes::kEnglish);
        loadGameTables();
        scene = engine::Director::getInstance().getRunningScene();
    }
    void TearDown() override {
        StringRes::setLanguage(language);
        if (window) window->removeFromParent();
        window.reset();
        // The general cache and the game tables are shared between tests, so both are emptied
        // here; a cached general would otherwise still be found by the next test.
        GeneralData::reset(Json::array());
        clearGameTables();
        UiKitFixture::TearDown();
    }
    void open(const Json& g) {
        // tag_index counts from 1: with 2, the window shows the second entry, g, and not the
        // first. Tests that edit the record therefore reach it at index 1 of recruitCommanderVOs.
        list = std::make_shared<Json>(
            Json{{"recruitCommanderVOs", Json::array({Json{{"templateId", 2}}, g})}, {"tag_index", 2}});
        window = AcademyManageDetail::create(scene, list);
        ASSERT_NE(window, nullptr);
        scene->addChild(window);
    }
    bool toastSays(const std::string& text) {
        // Toasts hang under the notification node and not under the window, so they are looked for
        // there, by type name and exact text.
        for (const auto& c : engine::Director::getInstance().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt" && textNamed(c, "Text_content") == text) return true;
        }
        return false;
    }
    std::string text(const std::string& name) { return textNamed(window, name); }

    int language = 0;
    engine::NodePtr scene;
    std::shared_ptr<Json> list;
    std::shared_ptr<AcademyManageDetail> window;
};

TEST_F(AcademyDetailTest, TheHeaderShowsTheGeneralAtItsPlaceAndThirtyPercentOfExperience) {
    // The general has 300 experience and 700 still to gain, which gives the 30 percent on the bar
    // and the 700 in the text.
    open(general(2, 12, 30));
    EXPECT_EQ(text("Text_level"), "Lv. 12/30");
    EXPECT_EQ(text("Text_fragment"), "Fragments: 25");
    EXPECT_EQ(text("Text_exp"), "EXP to next level: 700");
    EXPECT_FLOAT_EQ(window->content().find<engine::LoadingBar>("LoadingBar_exp")->getPercent(), 30);
    // Pierce and protection are 0: four slots, two decimals on this screen.
    EXPECT_EQ(textAt(window->content().find("Image_attr"), "panel_item_01/text_desc"), "Hit+3.61%");
    EXPECT_EQ(textAt(window->content().find("Image_attr"), "panel_item_04/text_desc"), "Armour+2.00%");
}

TEST_F(AcademyDetailTest, TheUpgradeButtonFollowsTheLevelAndTheQuality) {
    struct Case {
        long long que, lv, maxlv;
        std::string toast;
        std::string title;
    };
    // The title depends on the level alone: below the cap it is "Upgrade", at the cap "Star Up".
    // Quality decides what the tap does at the cap: quality 3 opens the grade-up window, while
    // quality 5 has no higher grade and gets the toast instead.
    for (const Case& c : {Case{3, 12, 30, "", "Upgrade"},
                          Case{3, 50, 50, "", "Star Up"},
                          Case{5, 70, 70, "This general is at the highest star grade", "Star Up"}}) {
        open(general(c.que, c.lv, c.maxlv));
        auto button = window->content().find<engine::Button>("Button_upgrade");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getTitleText(), c.title) << c.que << " " << c.lv;
        window->tapUpgrade();
        // Below the cap the level-up window opens over the detail, at the cap the grade-up.
        const bool opened = window->getChildByName(AcademyManageLevelUp::kName) ||
                            window->getChildByName(AcademyManageGradeUp::kName);
        EXPECT_EQ(opened, c.toast.empty()) << c.lv;
        // With the check above, this also settles which window opened: at the cap without a toast,
        // it has to be the grade-up.
        EXPECT_EQ(window->getChildByName(AcademyManageLevelUp::kName) != nullptr, c.lv < c.maxlv) << c.lv;
        if (!c.toast.empty()) {
            EXPECT_TRUE(toastSays(c.toast)) << c.toast;
        }
        window->removeFromParent();
        // A toast left over from this case could satisfy toastSays() in the next one.
        engine::Director::getInstance().getNotificationNode()->removeAllChildren();
    }
}

TEST_F(AcademyDetailTest, TheNextGradesSkillIsTheNextSlotBelowFourAndTheSameSlotFromFour) {
    // The first pair is spelled out so that the element type can be deduced for the braced pairs
    // after it. Quality 1 leads to slot 2, while quality 4 stays at slot 4. Quality 5 points at
    // slot 5, which none of the four skills has, so the tag is null.
    for (auto [que, slot] : {std::pair{1LL, 2LL}, {2LL, 3LL}, {3LL, 4LL}, {4LL, 4LL}, {5LL, 5LL}}) {
        open(general(que, 10, 30));
        // Opening the window writes the found skill into the shared list under tag_skillData, with
        // its display name added; the record built by general() has no skillname.
        const Json& next = JsonRecord::field(*list, "tag_skillData");
        if (slot == 5) {
            EXPECT_TRUE(next.is_null()) << que;
        } else {
            EXPECT_EQ(JsonRecord::getInt(next, "skillindex"), slot) << que;
            EXPECT_FALSE(JsonRecord::getText(next, "skillname").empty()) << que;
        }
        window->removeFromParent();
    }
}

TEST_F(AcademyDetailTest, SkillsShowInSlotOrderWithLockedShadesAndDisabledButtons) {
    // Quality 2 unlocks slots 1 and 2. Together with slot 1 at its cap, this gives the three row
    // states: capped, upgradable and locked.
    open(general(2, 10, 30));
    const auto& rows = window->skillRows();
    ASSERT_EQ(rows.size(), 4u);
    auto button = [&](size_t i) { return engine::nodeCast<engine::Button>(rows[i]->seekNodeByName("Button_up")); };
    // Slot 1 is at its cap: its level over its cap, a disabled button.
    EXPECT_EQ(textNamed(rows[0], "Text_name"), StringRes::text("skillname_9") + " Lv.10/10");
    EXPECT_FALSE(button(0)->isEnabled());
    EXPECT_FALSE(rows[0]->seekNodeByName("Image_shade")->isVisible());
    EXPECT_EQ(textNamed(rows[1], "Text_name"), StringRes::text("skillname_6") + " Lv.2/10");
    EXPECT_TRUE(button(1)->isEnabled());
    // Row index and slot differ by one, so row 2 is slot 3 and unlocks at 3 stars.
    for (size_t i : {2u, 3u}) {
        EXPECT_TRUE(rows[i]->seekNodeByName("Image_shade")->isVisible()) << i;
        EXPECT_EQ(textNamed(rows[i], "Text_unlock"), "Unlocks at " + std::to_string(i + 1) + " stars");
        EXPECT_FALSE(button(i)->isEnabled()) << i;
    }
    // A locked row shows the bare name, without the "Lv." part that the unlocked rows carry.
    EXPECT_EQ(textNamed(rows[2], "Text_name"), StringRes::text("skillname_54"));
    // The description holds the record's present value: 30 units led.
    EXPECT_EQ(textNamed(rows[0], "Text_desc"), "Units led +30");

    // A tap on an enabled skill names the general on the record it hands over.
    window->tapSkill(1);
    // Row 1 is slot 2, which sits at index 3 of the record. The rows are sorted for display, yet
    // the record keeps the order in which it was sent.
    EXPECT_EQ(JsonRecord::getText(window->general()->at("commanderSkillVOs")[3], "generalUuid"), "g7");

    // The skill-up merge: slot 2 reaches its cap and its button greys.
    Json upgraded = general(2, 10, 30);
    // The change is made on a separate copy, so the window can learn of it through the reply
    // passed to refreshSkills() and in no other way.
    upgraded["commanderSkillVOs"][3]["lv"] = 10;
    window->refreshSkills(Json{{"commanderVO", upgraded}});
    // Still four rows: a refresh replaces the old ones and does not append to them.
    ASSERT_EQ(window->skillRows().size(), 4u);
    EXPECT_EQ(textNamed(window->skillRows()[1], "Text_name"), StringRes::text("skillname_6") + " Lv.10/10");
    EXPECT_FALSE(engine::nodeCast<engine::Button>(window->skillRows()[1]->seekNodeByName("Button_up"))->isEnabled());
}

TEST_F(AcademyDetailTest, ALevelRefreshReadsTheMergedRecordAndFillsTheBarAtTheCap) {
    open(general(2, 29, 30));
    // This is a reference into the shared list, so the edits below are already in the window's
    // data when updateLevel() runs. No record is passed to the call; it reads the list again.
    Json& record = (*list)["recruitCommanderVOs"][1];
    record["lv"] = 30;
    record["exp"] = 0;
    record["maxexp"] = 0;
    window->updateLevel();
    EXPECT_EQ(text("Text_level"), "Lv. 30/30");
    EXPECT_FLOAT_EQ(window->content().find<engine::LoadingBar>("LoadingBar_exp")->getPercent(), 100);
    EXPECT_EQ(window->content().find<engine::Button>("Button_upgrade")->getTitleText(), "Star Up");
}

TEST_F(AcademyDetailTest, APlaceWithoutAGeneralOpensNothing) {
    // tag_index 1 points at the first place of an empty array. create() then returns null, and
    // show() must cope with that null and leave the scene unchanged.
    auto empty = std::make_shared<Json>(Json{{"recruitCommanderVOs", Json::array()}, {"tag_index", 1}});
    EXPECT_EQ(AcademyManageDetail::create(scene, empty), nullptr);
    AcademyManageDetail::show(scene, empty);
    EXPECT_EQ(scene->getChildByName(AcademyManageDetail::kName), nullptr);
}

TEST_F(AcademyDetailTest, TheBiographyTakesTheGivenQualitysColourAndATapOnTheMaskClosesIt) {
    // The quality comes from the argument and not from the game table, so the caller decides the
    // colour of the name.
    auto layout = AcademyGeneralInfo::show(scene, Json{{"id", 1}, {"que", 3}});
    ASSERT_TRUE(layout);
    auto name = layout.find<engine::Text>("Text_name");
    // The lookup returns an optional, so it is checked before use. The colour parts are compared
    // one by one and alpha is left out.
    const auto blue = ColorMgr::getByQuality(3);
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(name->getTextColor().r, blue->r);
    EXPECT_EQ(name->getTextColor().g, blue->g);
    EXPECT_EQ(name->getTextColor().b, blue->b);
    EXPECT_EQ(textNamed(layout.root, "Text_lifedes"), StringRes::text("lifedes_1"));
    // An id that is not in the table gives an empty layout, which converts to false.
    EXPECT_FALSE(AcademyGeneralInfo::show(scene, Json{{"id", 9999}, {"que", 3}}));
    // Simulated time passes before and after the tap, so that timed opening and closing steps can
    // run before the parent is checked.
    advance(1);
    tapAt({20, 20});
    advance(1);
    EXPECT_EQ(layout.root->getParent(), nullptr);
}

TEST_F(AcademyDetailTest, TheOwnedCardSortsSkillsFillsAttributesInOrderAndAMissingGeneralOpensNothing) {
    // This card reads the general cache and not a shared list, so the cache is filled first. The
    // key is the templateId: 1 is found, and 99 gives an empty layout.
    GeneralData::reset(Json::array({general(2, 12, 30)}));
    EXPECT_FALSE(GeneralDetailView::open(scene, 99));
    auto layout = GeneralDetailView::open(scene, 1);
    ASSERT_TRUE(layout);
    EXPECT_EQ(textAt(layout.root, "Image_bg/panel_item_01/text_desc"), "Hit+3.6072%");
    EXPECT_EQ(textAt(layout.root, "Image_bg/panel_item_04/text_desc"), "Armour+2%");
    // Four attributes are above zero, so the fifth slot has nothing to show and is hidden.
    EXPECT_FALSE(layout.find("panel_item_05")->isVisible());
    auto list = layout.find<engine::ListView>("ListView_skill");
    ASSERT_EQ(list->getItems().size(), 4u);
    const std::vector<std::string> names = {"skillname_9", "skillname_6", "skillname_54", "skillname_105"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(textNamed(list->getItems()[i], "Text_lock"), std::to_string(i + 1));
        // Again a prefix test: the label has to begin with the skill's name, and whatever follows
        // it is not compared.
        EXPECT_EQ(textNamed(list->getItems()[i], "Text_name").rfind(StringRes::text(names[i]), 0), 0u) << i;
        // Quality 2 leaves slots 3 and 4 locked, which are indexes 2 and 3.
        EXPECT_EQ(list->getItems()[i]->seekNodeByName("Image_shade")->isVisible(), i >= 2) << i;
    }
    // The cached list itself is in slot order now.
    const Json& cached = GeneralData::get(1)->at("commanderSkillVOs");
    // The card sorts the cached array in place. The detail window, by contrast, leaves its record
    // in the order in which it was sent.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(JsonRecord::getInt(cached[i], "skillindex"), static_cast<long long>(i + 1));
    layout.root->removeFromParent();
}

TEST_F(AcademyDetailTest, TheTableCardUnlocksBySlotAndADragOverTheListLeavesItOpen) {
    // General 2: quality 1, skills "1:10:5,2:7:8,3:53:10,4:80:10".
    auto layout = GeneralDetailView4Cfg::open(scene, 2);
    ASSERT_TRUE(layout);
    // The card shows level 1 over the cap for quality 1, which levelCap() gives as 30.
    EXPECT_NE(textNamed(layout.root, "Text_level").find("1/30"), std::string::npos);
    auto list = layout.find<engine::ListView>("ListView_skill");
    ASSERT_EQ(list->getItems().size(), 4u);
    EXPECT_FALSE(list->getItems()[0]->seekNodeByName("Image_lock")->isVisible());
    // Quality 1 unlocks slot 1 alone, so the other three rows carry the lock.
    for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(list->getItems()[i]->seekNodeByName("Image_lock")->isVisible()) << i;
    EXPECT_EQ(textNamed(list->getItems()[0], "Text_desc"), "Units led +10");
    EXPECT_EQ(textNamed(list->getItems()[0], "Text_name"), StringRes::text("skillname_10") + "Lv.1");
    EXPECT_EQ(GeneralDetailView4Cfg::open(scene, 9999).root, nullptr);
    advance(1);

    // The press starts at the middle of the list and moves 40 units before it is let go, which
    // makes it a drag. A drag has to scroll the list and leave the card open, while a plain tap at
    // the same point closes it.
    auto& touches = engine::Director::getInstance().getTouchDispatcher();
    const auto& size = list->getContentSize();
    const engine::Vec2 centre = list->convertToWorldSpace({size.width / 2, size.height / 2});
    touches.touchBegan(3, centre);
    touches.touchMoved(3, centre + engine::Vec2{0, 40});
    touches.touchEnded(3, centre + engine::Vec2{0, 40});
    advance(1);
    EXPECT_NE(layout.root->getParent(), nullptr);
    tapAt(centre);
    advance(1);
    EXPECT_EQ(layout.root->getParent(), nullptr);
}

}  // namespace

namespace {

class GeneralLayoutsTest : public UiKitFixture {};

TEST_F(GeneralLayoutsTest, TheDetailBiographyAndCardLayoutsHaveTheirNodes) {
    using engine::LayoutLoader;
    // These names are zero-padded and shared by several layouts: five stars, one per quality, and
    // six attribute slots.
    std::vector<std::string> stars, slots;
    for (int i = 1; i <= 5; ++i) stars.push_back("panel_star_0" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) slots.push_back("panel_item_0" + std::to_string(i));
    // The first list is taken by value, so appending to it leaves the caller's list alone. Calls
    // can be nested to join three lists.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    EXPECT_EQ(LayoutLoader::missingNames(AcademyManageDetail::kLayout,
                                         with(with({"Image_head", "Image_frame", "Image_portrait", "Text_name",
                                                    "Text_level", "Text_fragment", "Button_book", "Text_exp",
                                                    "LoadingBar_exp", "Image_attr", "icon_item", "text_desc",
                                                    "Button_upgrade", "ListView_skill", "Panel_skill", "Image_icon",
                                                    "Text_desc", "Button_up", "Image_shade", "Text_unlock"},
                                                   stars),
                                              slots)),
              std::vector<std::string>{});
    EXPECT_EQ(LayoutLoader::missingNames(AcademyGeneralInfo::kLayout,
                                         {"SwallowLayer", "Image_bg", "Image_frame", "Image_portrait", "Text_name",
                                          "Text_nation", "Text_lifedes"}),
              std::vector<std::string>{});
    EXPECT_EQ(LayoutLoader::missingNames(
                  GeneralDetailView::kLayout,
                  with(with({"SwallowLayer", "Image_bg", "Image_frame", "Image_portrait", "Text_name", "Text_level",
                             "icon_item", "text_desc", "ListView_skill", "Panel_skill", "Image_icon", "Text_desc",
                             "Image_shade", "Image_lock", "Text_lock"},
                            stars),
                       slots)),
              std::vector<std::string>{});
    // This layout names its slots icon_item_0N instead of panel_item_0N, so it gets a list of its
    // own. The arrow and num_desc belong to the preview of the next level, which the detail window
    // does not have.
    std::vector<std::string> levelSlots = {"icon_item", "text_desc", "icon_arrow", "num_desc"};
    for (int i = 1; i <= 6; ++i) levelSlots.push_back("icon_item_0" + std::to_string(i));
    EXPECT_EQ(LayoutLoader::missingNames(AcademyManageLevelUp::kLayout,
                                         with(with({"Image_head", "Image_frame", "Image_portrait", "Text_name",
                                                    "Text_level", "Text_exp", "LoadingBar_exp", "Image_attr",
                                                    "ListView_book", "Panel_book", "Image_icon", "Text_desc",
                                                    "Text_count", "Button_use"},
                                                   stars),
                                              levelSlots)),
              std::vector<std::string>{});
    // The star names have no zero here, unlike panel_star_01 elsewhere, so the shared list does
    // not fit. The first and last star stand for the row.
    EXPECT_EQ(LayoutLoader::missingNames(AcademyManageGradeUp::kLayout,
                                         {"Text_headline", "Panel_left", "Panel_right", "Image_frame",
                                          "Image_portrait", "Text_name", "Text_level", "panel_star_1", "panel_star_5",
                                          "Panel_skill", "Image_icon", "Panel_fragment", "Panel_cost_1",
                                          "Panel_cost_2", "Panel_cost_3", "Text_count", "Button_grade"}),
              std::vector<std::string>{});
    EXPECT_EQ(LayoutLoader::missingNames(AcademyManageSkillUp::kLayout,
                                         {"SwallowLayer", "Image_bg", "Image_icon", "Text_name", "Text_level",
                                          "Text_now", "Image_arrow", "Text_next", "Text_headline", "Panel_item_1",
                                          "Panel_item_2", "Panel_item_3", "Panel_item_4", "Text_count", "Button_up",
                                          "Button_close"}),
              std::vector<std::string>{});
}

}  // namespace

namespace {

// Adds the level-up window on top of the detail fixture. Deriving from it brings in its helpers
// and its set-up, but does not run its tests a second time.
class AcademyLevelUpTest : public AcademyDetailTest {
protected:
    // The general must be below his cap, since tapUpgrade() opens the grade-up window otherwise
    // and the cast below gives null. The book ids and counts go into the shared list after the
    // detail is open but before the tap, so they are in place when the level-up window is built.
    void openLevelUp(const Json& g, long long junior, long long middle, long long senior) {
        open(g);
        (*list)["juniorExpBookId"] = 67;
        (*list)["middleExpBookId"] = 68;
        (*list)["seniorExpBookId"] = 69;
        (*list)["juniorExpBookCount"] = junior;
        (*list)["middleExpBookCount"] = middle;
        (*list)["seniorExpBookCount"] = senior;
        window->tapUpgrade();
        levelUp = std::dynamic_pointer_cast<AcademyManageLevelUp>(window->getChildByName(AcademyManageLevelUp::kName));
        ASSERT_NE(levelUp, nullptr);
        ASSERT_EQ(levelUp->bookRows().size(), 3u);
    }
    // Book 0 is the junior one, 1 the middle and 2 the senior. Tests look at the green part of the
    // colour: 0 for a count shown in red, 255 for a normal one.
    engine::Color4B countColour(size_t book) {
        return engine::nodeCast<engine::Text>(levelUp->bookRows()[book]->seekNodeByName("Text_count"))->getTextColor();
    }
    std::shared_ptr<AcademyManageLevelUp> levelUp;
};

TEST_F(AcademyLevelUpTest, ABookNotHeldIsRedAndSendsNothing) {
    openLevelUp(general(2, 12, 30), 0, 3, 1);
    EXPECT_EQ(textNamed(levelUp->bookRows()[0], "Text_count"), "Owned: 0");
    EXPECT_EQ(countColour(0).g, 0);
    EXPECT_EQ(countColour(1).g, 255);
    // With none held, the tap ends in a toast and no request goes out.
    levelUp->tapUse(0);
    EXPECT_TRUE(toastSays("You have none of this book"));
    EXPECT_TRUE(sent.empty());
    // The next level's values stand beside the present ones below the cap.
    EXPECT_TRUE(levelUp->content().find("Image_attr")->seekNodeByName("num_desc")->isVisible());
}

TEST_F(AcademyLevelUpTest, ABookThatReachesTheCapMergesTheReplyAndToastsAfterIt) {
    // Level 29 of 30 leaves one step to the cap, so a single reply can take the general there.
    openLevelUp(general(2, 29, 30), 2, 1, 1);
    levelUp->tapUse(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "updateCommanderLv");
    EXPECT_EQ(sent[0].data, (Json{{"uuid", "g7"}, {"itemId", 69}}));
    // The cap toast must wait for the reply; sending the request does not yet prove that the level
    // went up.
    EXPECT_FALSE(toastSays("The general is at his level cap"));

    Json after = general(2, 30, 30);
    after["exp"] = 0;
    after["maxexp"] = 0;
    // The reply also lowers the middle count from 1 to 0 although a senior book was used. The
    // colour checks below therefore show that the counts are taken from the reply and are not
    // worked out in the window.
    sent[0].callback(Json{{"commanderVO", after},
                          {"juniorExpBookCount", 2},
                          {"middleExpBookCount", 0},
                          {"seniorExpBookCount", 0}});
    EXPECT_TRUE(toastSays("The general is at his level cap"));
    // The shared record, the cache and the counts took the reply.
    EXPECT_EQ((*list)["recruitCommanderVOs"][1]["lv"], 30);
    // The cache is empty when the test starts, so finding general 1 in it shows that the reply was
    // stored there as well as in the shared list.
    ASSERT_NE(GeneralData::get(1), nullptr);
    EXPECT_EQ((*GeneralData::get(1))["lv"], 30);
    EXPECT_EQ(countColour(1).g, 0);
    EXPECT_EQ(countColour(2).g, 0);
    EXPECT_EQ(countColour(0).g, 255);
    EXPECT_FLOAT_EQ(levelUp->content().find<engine::LoadingBar>("LoadingBar_exp")->getPercent(), 100);
    EXPECT_FALSE(levelUp->content().find("Image_attr")->seekNodeByName("num_desc")->isVisible());
    // The detail beneath now offers the grade-up.
    EXPECT_EQ(window->content().find<engine::Button>("Button_upgrade")->getTitleText(), "Star Up");
    EXPECT_EQ(textNamed(window, "Text_level"), "Lv. 30/30");

    // At the cap every book only toasts.
    engine::Director::getInstance().getNotificationNode()->removeAllChildren();
    // Two junior books are still held, so this toast is about the cap and not about a missing
    // book. Nothing further is sent.
    levelUp->tapUse(0);
    EXPECT_TRUE(toastSays("The general is at his level cap"));
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace

namespace {

// Opens the grade-up window over the detail. It needs a quality below 5, because the detail
// answers a tap with a toast at the highest grade and gradeUp would stay null.
class AcademyGradeUpTest : public AcademyDetailTest {
protected:
    // A general at his cap with these fragments, and these items held.
    void openGradeUp(long long que, long long pirace, long long books, long long elite, long long violet) {
        // Level and cap are both 20 + 10 * que, for example 30/30 at quality 1 and 60/60 at
        // quality 4, which puts the general at the point where the upgrade button leads to a new
        // grade.
        Json g = general(que, 20 + 10 * que, 20 + 10 * que);
        g["pirace"] = pirace;
        open(g);
        *list = Json{{"recruitCommanderVOs", list->at("recruitCommanderVOs")},
                     {"tag_index", 2},
                     {"commandBookId", 43},
                     {"elitemedalId", 65},
                     {"violetmedalId", 66},
                     {"commandBookCount", books},
                     {"elitemedalCount", elite},
                     {"violetmedalCount", violet}};
        // The assignment above replaced the whole list, including the tag_skillData entry written
        // when the first window opened. A new window on the same list writes it again, ready for
        // the grade-up preview.
        window->removeFromParent();
        window = AcademyManageDetail::create(scene, list);
        scene->addChild(window);
        window->tapUpgrade();
        gradeUp = std::dynamic_pointer_cast<AcademyManageGradeUp>(window->getChildByName(AcademyManageGradeUp::kName));
        ASSERT_NE(gradeUp, nullptr);
    }
    // Each tile has a child called Text_count, so the search starts at the named tile and not at
    // the window.
    std::string tile(const char* name) { return textNamed(gradeUp->content().find(name), "Text_count"); }
    bool red(const char* name) {
        return engine::nodeCast<engine::Text>(gradeUp->content().find(name)->seekNodeByName("Text_count"))
                   ->getTextColor()
                   .g == 0;
    }
    std::shared_ptr<AcademyManageGradeUp> gradeUp;
};

TEST_F(AcademyGradeUpTest, TooFewFragmentsAreRedAndTheButtonOnlyToasts) {
    // The three item costs are met exactly and the fragments are 5 short of 30, so a single
    // shortage is enough to block the step.
    openGradeUp(1, 25, 10, 5, 1);
    EXPECT_EQ(tile("Panel_fragment"), "25/30");
    EXPECT_TRUE(red("Panel_fragment"));
    EXPECT_FALSE(red("Panel_cost_1"));
    EXPECT_EQ(textNamed(gradeUp, "Text_headline"), "Not enough materials for the next star");
    gradeUp->tapGrade();
    EXPECT_TRUE(toastSays("Not enough materials for the next star"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(AcademyGradeUpTest, EnoughOfEverythingSendsTheListsItemIdsAndPreviewsTheNextGrade) {
    // Each amount equals its cost, so this also checks that having exactly enough counts as
    // enough.
    openGradeUp(1, 30, 10, 5, 1);
    EXPECT_EQ(tile("Panel_cost_1"), "10/10");
    EXPECT_EQ(tile("Panel_cost_2"), "5/5");
    EXPECT_EQ(tile("Panel_cost_3"), "1/1");
    for (const char* t : {"Panel_fragment", "Panel_cost_1", "Panel_cost_2", "Panel_cost_3"}) EXPECT_FALSE(red(t)) << t;
    EXPECT_TRUE(gradeUp->canPay());
    EXPECT_EQ(textNamed(gradeUp, "Text_headline"), "Everything is ready for the next star");
    // Before: 30 of 30; after: ten below the present level over a cap ten above.
    EXPECT_EQ(textNamed(gradeUp->content().find("Panel_left"), "Text_level"), "Lv. 30/30");
    // The step costs ten levels and raises the cap by ten: 30/30 becomes 20/40.
    EXPECT_EQ(textNamed(gradeUp->content().find("Panel_right"), "Text_level"), "Lv. 20/40");
    EXPECT_TRUE(gradeUp->content().find("Panel_right")->seekNodeByName("panel_star_2")->isVisible());
    // The skill of slot 2 comes with the step.
    EXPECT_TRUE(gradeUp->content().find("Panel_skill")->isVisible());
    EXPECT_EQ(textNamed(gradeUp->content().find("Panel_skill"), "Text_name"), StringRes::text("skillname_6"));
    gradeUp->tapGrade();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "updateCommanderQue");
    // The three ids are those placed in the list by openGradeUp(), in the order command book,
    // elite medal, violet medal. The fragments are not named in the request.
    EXPECT_EQ(sent[0].data, (Json{{"uuid", "g7"}, {"itemId1", 43}, {"itemId2", 65}, {"itemId3", 66}}));
}

TEST_F(AcademyGradeUpTest, TheCostsComeFromTheTableAndTheSkillShowsBelowQualityFour) {
    // Holding nothing makes the tiles show the bare costs. At quality 4 the four skills are all
    // unlocked, so the preview is hidden, even though tag_skillData still names slot 4 at that
    // quality.
    openGradeUp(4, 0, 0, 0, 0);
    EXPECT_EQ(tile("Panel_fragment"), "0/210");
    EXPECT_EQ(tile("Panel_cost_1"), "0/300");
    EXPECT_EQ(tile("Panel_cost_2"), "0/500");
    EXPECT_EQ(tile("Panel_cost_3"), "0/50");
    EXPECT_FALSE(gradeUp->content().find("Panel_skill")->isVisible());
    gradeUp->removeFromParent();
    openGradeUp(3, 0, 0, 0, 0);
    EXPECT_EQ(tile("Panel_fragment"), "0/200");
    // Quality 3 leads to slot 4, whose skill is 105.
    EXPECT_EQ(textNamed(gradeUp->content().find("Panel_skill"), "Text_name"), StringRes::text("skillname_105"));
}

}  // namespace

namespace {

TEST(AcademySkillUpText, PointsAreWholeNumbersAndOtherKindsPercentages) {
    // The arguments are the kind, the present effect and the step to the next level. For points
    // the fraction is cut off, not rounded: 30.9 shows as 30, and 40.9 as 40. Other kinds get two
    // decimals and a percent sign, so 1.25 + 0.25 gives "1.50%".
    EXPECT_EQ(AcademyManageSkillUp::effects("point", 30, 10), (std::pair<std::string, std::string>{"30", "40"}));
    EXPECT_EQ(AcademyManageSkillUp::effects("point", 30.9, 10), (std::pair<std::string, std::string>{"30", "40"}));
    EXPECT_EQ(AcademyManageSkillUp::effects("crit", 1.25, 0.25),
              (std::pair<std::string, std::string>{"1.25%", "1.50%"}));
}

// Takes the skill-up popup through its two requests: one asks what is held and which skill is
// meant, and the other raises that skill. The popup is looked up after the first reply, since that
// reply brings the held items.
class AcademySkillUpTest : public AcademyDetailTest {
protected:
    static constexpr int kServerSkillId = 901;
    // Slot 2 of a quality-2 general: skill 1 at this level, with these items held.
    std::shared_ptr<AcademyManageSkillUp> openSkillUp(long long lv, const Json& held) {
        // Index 3 of the record is slot 2, the same skill that tapSkill(1) picks by its row. The
        // template is changed to skill 1 and the effect to 1.25, so the costs and the preview are
        // those of skill 1.
        Json g = general(2, 10, 30);
        g["commanderSkillVOs"][3]["templateId"] = 1;
        g["commanderSkillVOs"][3]["lv"] = lv;
        g["commanderSkillVOs"][3]["effect"] = 1.25;
        open(g);
        window->tapSkill(1);
        EXPECT_EQ(sent.size(), 1u);
        // ASSERT macros need a function returning void, so the helper checks with EXPECT and then
        // returns null by hand; sent[0] must not be read when nothing was sent. Callers test the
        // result for null.
        if (sent.size() != 1) return nullptr;
        EXPECT_EQ(sent[0].method, "openCommanderSkillUp");
        EXPECT_EQ(sent[0].data, (Json{{"uuid", "g7"}, {"skillId", 1}}));
        // The server names the skill to raise by an id of its own, not the slot's template.
        sent[0].callback(Json{{"commanderSkillUpVOs", held}, {"skillTemplateId", kServerSkillId}});
        return std::dynamic_pointer_cast<AcademyManageSkillUp>(window->getChildByName(AcademyManageSkillUp::kName));
    }
    static std::string tile(const std::shared_ptr<AcademyManageSkillUp>& p, int i) {
        return textNamed(p->layout().find("Panel_item_" + std::to_string(i)), "Text_count");
    }
};

TEST_F(AcademySkillUpTest, LevelSixCostsTheTablesItemsAndAShortfallOnlyToasts) {
    // Level 5 to 6: 25 elite medals, 5 of item 42, 1 each of items 74 and 79; 79 is not listed.
    auto popup = openSkillUp(5, Json::array({Json{{"templateId", 65}, {"count", 24}},
                                             Json{{"templateId", 42}, {"count", 9}},
                                             Json{{"templateId", 74}, {"count", 1}}}));
    ASSERT_NE(popup, nullptr);
    // The tiles follow the order of the costs. One medal too few, 24 of 25, is the first
    // shortfall; item 79 is absent from the reply and counts as 0, which is the second.
    EXPECT_EQ(tile(popup, 1), "24/25");
    EXPECT_EQ(tile(popup, 2), "9/5");
    EXPECT_EQ(tile(popup, 3), "1/1");
    EXPECT_EQ(tile(popup, 4), "0/1");
    EXPECT_EQ(engine::nodeCast<engine::Text>(popup->layout().find("Panel_item_1")->seekNodeByName("Text_count"))
                  ->getTextColor()
                  .g,
              0);
    EXPECT_EQ(textNamed(popup, "Text_now"), "Effect: 1.25%");
    // The next value is the present 1.25 plus the skill's step of 0.25.
    EXPECT_EQ(textNamed(popup, "Text_next"), "1.50%");
    EXPECT_FALSE(popup->canPay());
    popup->tapUpgrade();
    EXPECT_TRUE(toastSays("Not enough materials for the next level"));
    // The one request is still the one that opened the popup, so the refused upgrade sent nothing.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(AcademySkillUpTest, ThreePairsHideTheFourthTileAndAnUpgradeRedrawsTheDetail) {
    // At level 2 the table lists three costs, and the amounts held match them exactly, so the
    // upgrade is allowed.
    auto popup = openSkillUp(2, Json::array({Json{{"templateId", 65}, {"count", 10}},
                                             Json{{"templateId", 42}, {"count", 5}},
                                             Json{{"templateId", 43}, {"count", 1}}}));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(tile(popup, 1), "10/10");
    EXPECT_FALSE(popup->layout().find("Panel_item_4")->isVisible());
    EXPECT_TRUE(popup->canPay());
    popup->tapUpgrade();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "commanderSkilllvUp");
    EXPECT_EQ(sent[1].data, (Json{{"uuid", "g7"}, {"skillId", kServerSkillId}})) << "the id the first reply named";
    // A copy of the general, not a reference: the new level stays unknown to the window until the
    // callback delivers it.
    Json after = *window->general();
    after["commanderSkillVOs"][3]["lv"] = 10;
    sent[1].callback(Json{{"commanderVO", after}});
    EXPECT_TRUE(toastSays("Skill upgraded"));
    // A successful upgrade closes the popup, stores the general in the cache and redraws the row
    // in the detail beneath.
    EXPECT_EQ(window->getChildByName(AcademyManageSkillUp::kName), nullptr);
    EXPECT_NE(GeneralData::get(1), nullptr);
    // The row shows the new level, at its cap with a grey button.
    EXPECT_NE(textNamed(window->skillRows()[1], "Text_name").find("Lv.10/10"), std::string::npos);
    EXPECT_FALSE(engine::nodeCast<engine::Button>(window->skillRows()[1]->seekNodeByName("Button_up"))->isEnabled());
}

}  // namespace
