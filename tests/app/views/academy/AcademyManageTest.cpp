// The general list without a server: the fragment bar's rule and a refused compose.
#include "app/views/academy/AcademyManage.h"

#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// The share is held between 0 and 100: 9 of 10 gives 90, 12 of 10 stays at 100, and -3 of 10 gives
// 0. A need of zero or less gives 0 as well, so there is no division by it.
TEST(AcademyManageBar, TheBarIsTheShareOfTheFragmentsNeeded) {
    struct Case {
        long long owned, needed;
        float percent;
    };
    for (const Case& c : {Case{9, 10, 90}, Case{10, 10, 100}, Case{12, 10, 100}, Case{0, 10, 0}, Case{-3, 10, 0},
                          Case{5, 0, 0}, Case{5, -2, 0}}) {
        EXPECT_FLOAT_EQ(AcademyManage::progressPercent(c.owned, c.needed), c.percent) << c.owned << "/" << c.needed;
    }
}

class AcademyManageTest : public UiKitFixture {
protected:
    // The fragment rows depend on the general table: whether a set can be composed is decided by
    // its general's entry there.
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
};

TEST_F(AcademyManageTest, ARefusedComposeShowsStateErrorAndChangesNothing) {
    auto scene = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    // The window is built straight from a list answer, without a server. It holds one general and
    // two sets; set 0 belongs to general 5 with 10 fragments, set 1 names template 999, which the
    // table does not have.
    auto window = AcademyManage::create(
        scene, Json::parse(R"({"recruitCommanderVOs":[{"templateId":1,"que":1,"lv":2,"maxlv":30,"uuid":"g1"}],
                               "piraceCommanderVOs":[{"uuid":"p5","templateId":5,"pirace":10,"que":1},
                                                     {"uuid":"p99","templateId":999,"pirace":50,"que":1}]})"));
    scene->addChild(window);
    ASSERT_EQ(window->generalRows().size(), 1u);
    ASSERT_EQ(window->fragmentRows().size(), 2u);
    // A set of a general the table lacks is listed but offers no recruit.
    EXPECT_FALSE(window->fragmentRows()[1]->seekNodeByName("Button_recruit")->isVisible());
    // Sets are counted from 0. Calling the handler directly goes past the hidden button, so this
    // shows that the handler itself refuses set 1, even with 50 fragments.
    window->tapCompose(1);
    EXPECT_TRUE(sent.empty());

    window->tapCompose(0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "comCommander");
    // The whole body is compared, so an extra field beside the uuid would fail too.
    EXPECT_EQ(sent[0].data, (Json{{"uuid", "p5"}}));
    // The test plays the server's part and answers by hand; state 0 is the refusal.
    sent[0].callback(Json{{"state", 0}});
    bool toast = false;
    // The toast hangs on the director's notification node, not on the window. The type is compared
    // first, so the text is looked up only in toasts, and |= keeps a match found earlier in the
    // loop.
    for (const auto& c : engine::Director::getInstance().getNotificationNode()->getChildren()) {
        toast |= c->typeName() == "FlyWordPrompt" && textNamed(c, "Text_content") == "state error!";
    }
    EXPECT_TRUE(toast);
    EXPECT_EQ(window->getChildByName(AcademyRecruitSuccess::kName), nullptr);
    EXPECT_EQ(window->generalRows().size(), 1u);
    // Taken out before TearDown clears the tables its rows were built from.
    window->removeFromParent();
}

}  // namespace

namespace {

class AcademyLayoutsTest : public UiKitFixture {};

// missingNames gives back the names a layout lacks. Comparing with an empty list, instead of
// checking a flag, makes a failure print the missing ones, so a node renamed in a layout is
// reported here by name.
TEST_F(AcademyLayoutsTest, EveryLayoutHasTheNodesItsWindowLooksUp) {
    using engine::LayoutLoader;
    const std::vector<std::string> stars = {"panel_star_01", "panel_star_02", "panel_star_03", "panel_star_04",
                                            "panel_star_05"};
    // Takes the first list by value and appends the second to that copy, so `stars` stays
    // unchanged and can be used for both layouts that show star panels.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    EXPECT_EQ(LayoutLoader::missingNames("csd/academy/recruit/ui_academy_main.csb",
                                         {"ListView_entry", "Panel_entry", "Image_icon", "Text_name", "Button_info",
                                          "Button_go", "Image_tip"}),
              std::vector<std::string>{});
    EXPECT_EQ(LayoutLoader::missingNames(
                  "csd/academy/recruit/ui_academy_recruit.csb",
                  {"Text_header", "ListView_recruit", "Panel_recruit", "Image_icon", "Text_title", "Text_des",
                   "Text_free", "Image_line", "Button_free", "Text_label", "Text_count", "Button_gold", "Text_price"}),
              std::vector<std::string>{});
    EXPECT_EQ(
        LayoutLoader::missingNames("res/csd/academy/recruit/ui_academy_recruit_success.csb",
                                   with({"Text_des1", "Text_des2", "Text_des3", "Button_confirm", "Node_general",
                                         "Image_frame", "Image_portrait", "Node_stars", "Image_item", "Text_star"},
                                        stars)),
        std::vector<std::string>{});
    EXPECT_EQ(
        LayoutLoader::missingNames(
            "csd/academy/manage/ui_academy_manage_main.csb",
            with({"ListView_general", "Panel_general", "Panel_header", "Panel_fragment", "Text_name", "Image_frame",
                  "Image_portrait", "Text_level", "Image_away", "Text_away", "Button_info", "Text_header", "Node_icon",
                  "Image_portrait_bg", "Text_progress", "LoadingBar_progress", "Button_recruit"},
                 stars)),
        std::vector<std::string>{});
}

}  // namespace
