/*
 * Runs toasts through time and checks how long they last, that two can be up together, that they
 * outlive a scene change and that they let touches through. A toast hangs on the notification node
 * and not on the running scene, so the tests count that node's children to see what is still
 * shown. A layout without a timeline and a missing notification node are also checked by their log
 * lines.
 */
#include "app/views/prompt/FlyWordPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppBase.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/PromptView.h"
#include "engine/FileUtils.h"

namespace {

class FlyWordPromptTest : public UiKitFixture {
protected:
    size_t toastCount() { return director().getNotificationNode()->getChildrenCount(); }
    // The layout's timeline: 120 frames at 60 a second.
    static constexpr int kToastFrames = 60;
};

TEST_F(FlyWordPromptTest, TwoToastsInOneFrameAreBothShownAndEachGoesAtTheEndOfItsTimeline) {
    auto a = FlyWordPrompt::prompt("金币不足");
    auto b = FlyWordPrompt::prompt("购买成功");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(toastCount(), 2u);
    EXPECT_EQ(a->UIBackImage->findByPath("Text_content")->textContent(), "金币不足");
    // Toasts are not stacked or shifted: the second lies right on the first.
    EXPECT_EQ(a->UIBackImage->getPosition(), b->UIBackImage->getPosition());
    // The timeline lasts 2 s and a test frame is 1/30 s, so the toasts must survive frame 59 and
    // go on frame 60.
    for (int i = 0; i < kToastFrames - 1; ++i) frame();
    EXPECT_EQ(toastCount(), 2u);
    frame();
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(FlyWordPromptTest, AToastAskedForJustBeforeASceneChangeFinishesOnTheNextScene) {
    AppBase base;
    base.registerScene("Next", [](const Json&) { return engine::Scene::create(); });
    auto toast = FlyWordPrompt::prompt("建筑升级完成");
    for (int i = 0; i < 10; ++i) frame();
    base.enterScene("Next");
    // The scene switch needs this frame, which is the toast's 11th. The loops below count on from
    // 11, so the toast's age runs through the change without a restart.
    frame();
    EXPECT_EQ(base.runningSceneName(), "Next");
    EXPECT_EQ(toast->getParent(), director().getNotificationNode().get());
    for (int i = 11; i < 50; ++i) frame();
    EXPECT_GT(toast->UIBackImage->getPositionY(), 640);  // rising out, on the new scene
    for (int i = 50; i < kToastFrames; ++i) frame();
    EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(FlyWordPromptTest, AToastLiesAboveDialogsAndBlockersAndLetsTouchesThrough) {
    PromptView::type1("", "对话框", "ok");
    NodeTranslator::showInterceptView(1.0f);
    auto toast = FlyWordPrompt::prompt("");
    ASSERT_NE(toast, nullptr);
    // The notification node is drawn after the running scene.
    EXPECT_EQ(toast->getParent(), director().getNotificationNode().get());
    EXPECT_EQ(toast->UIBackImage->findByPath("Text_content")->textContent(), "");
    // Outlasts the 1 s blocker but not the 2 s toast. With the dialog closed as well, the toast is
    // the only thing left that could stop the tap.
    advance(1.1);
    PromptView::destroyLast();
    EXPECT_TRUE(probeTapGetsThrough());
    EXPECT_EQ(toastCount(), 1u);
}

TEST_F(FlyWordPromptTest, AToastWhoseLayoutHasNoTimelineStillGoes) {
    auto dir = tempDir() / "patch" / "csd" / "public";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "layer_shared_pop_notification_1.json") << R"({"root": {"type": "Node", "children": [
        {"type": "ImageView", "name": "pop_notification", "children": [{"type": "Text", "name": "Text_content"}]}]}})";
    // Put in front, the patch folder is searched first, so the file just written is used in place
    // of the real layout.
    engine::FileUtils::getInstance().addSearchPathFront((tempDir() / "patch").string() + "/");
    auto toast = FlyWordPrompt::prompt("x");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(logContains("no timeline"));
    // Checks 0.1 s before the fallback time and then 0.1 s after it.
    advance(FlyWordPrompt::kFallbackSeconds - 0.1);
    EXPECT_EQ(toastCount(), 1u);
    advance(0.2);
    EXPECT_EQ(toastCount(), 0u);
}

TEST_F(FlyWordPromptTest, WithoutANotificationNodeNothingIsShown) {
    director().setNotificationNode(nullptr);
    EXPECT_EQ(FlyWordPrompt::prompt("x"), nullptr);
    EXPECT_TRUE(logContains("no notification node"));
}

}  // namespace
