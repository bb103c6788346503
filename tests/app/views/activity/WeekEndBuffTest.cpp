/*
 * Opens the weekend page over a stub activity centre and checks what tapping a row's go button
 * does. Both tests go through open(), which puts a new hub in the scene before the page is shown
 * on it. An accepted jump takes the hub out of the scene, while a refused one leaves hub and page
 * attached and does not reload the activity list.
 */
#include "app/views/activity/WeekEndBuff.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gHappyTime.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class WeekendCentre : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<WeekendCentre> make() { return std::shared_ptr<WeekendCentre>(new WeekendCentre()); }
    // Counting instead of loading lets a test prove that no reload was asked for.
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

class WeekEndBuffTest : public ActivityFixture {
protected:
    std::shared_ptr<WeekEndBuff> open() {
        hub = WeekendCentre::make();
        scene()->addChild(hub);
        return WeekEndBuff::show(hub, "2026-12-26 00:00～2026-12-31 23:59");
    }
    std::shared_ptr<WeekendCentre> hub;
};

TEST_F(WeekEndBuffTest, ThePageShowsTheWeekendTextAndTheCampaignRowClosesTheCentre) {
    auto page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textNamed(page->panel().root, "text_title"), gActivity::find(57)->name);
    EXPECT_EQ(textNamed(page, "text_desc"), StringRes::text("text_world00024"));
    // Rows count from 0, so this is the second row.
    auto row = page->list()->getItem(1);
    EXPECT_EQ(textNamed(row, "text_name"), StringRes::text("text_world00030"));
    EXPECT_EQ(textNamed(row, "text_des"), StringRes::text("text_world00027"));
    tap(row->seekNodeByName("btn_go"));
    EXPECT_EQ(hub->getParent(), nullptr);
    EXPECT_GE(lastSent("openPve"), 0) << "the campaign asks for its data";
}

TEST_F(WeekEndBuffTest, ARefusedJumpKeepsTheCentreAndThePage) {
    // A feature whose jump needs the parts factory, which the player lacks.
    ASSERT_TRUE(GameTables::loadText("happyTime.json",
                                     R"({"1": {"ID": 1, "name": "n", "des": "d", "icon": "", "jump": "7"}})",
                                     [](std::string_view key) { return StringRes::get(key); }));
    // With no buildings the jump's requirement fails, which forces the refusal.
    pd()->baseBuild.clear();
    auto page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->list()->getItemCount(), 1u);
    tap(page->list()->getItem(0)->seekNodeByName("btn_go"));
    EXPECT_NE(hub->getParent(), nullptr);
    EXPECT_EQ(page->getParent(), hub.get());
    EXPECT_EQ(hub->reloads, 0);
}

}  // namespace
