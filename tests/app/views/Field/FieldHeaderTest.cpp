/*
 * Checks the world map's header and overlays: the arrow to the base, the little map, the task bar
 * and the buff icon. Most tests build a Field on a bare scene, where requests are recorded and
 * answered by hand, and the clock moves through advance. Task tests feed a taskWorldVO through the
 * intoWorld reply and then read the layout, the stored data or the next request. The last test
 * runs a city on the devserver instead, so that a real push reaches the page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldbuff.h"
#include "app/scenes/CityFixture.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "devserver/WorldDialogs.h"
#include "engine/Label.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using engine::NodePtr;

}  // namespace

// A world map layer on a scene that stands for the main city, requests recorded.
class FieldHeaderTest : public UiKitFixture {
protected:
    // The scene, the preloaded data, the buff table and the player record are in place before
    // Field::create, so the layer is built with its base at (100, 200).
    void SetUp() override {
        UiKitFixture::SetUp();
        gWorldScene = scene();
        preLoad::resetForTests();
        preLoad::init();
        gWorldbuff::load();
        setPlayerRecord({{"playerId", 7}, {"x", 100}, {"y", 200}, {"guildId", 0}});
        field = Field::create();
        scene()->addChild(field);
    }
    // The field is released first, while the scene and the tables it was built on still exist; the
    // base fixture goes last.
    void TearDown() override {
        field.reset();
        gWorldScene.reset();
        gWorldbuff::clear();
        preLoad::resetForTests();
        UiKitFixture::TearDown();
    }
    // Searches from the newest request back, so repeated calls of one method yield the latest. The
    // pointer refers to an element of sent and must not be used after sent is cleared.
    const Connect::Request* lastOf(const std::string& method) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
    // Fetches and answers with no cells and this world task.
    void fetchWithTask(const Json& task) {
        // The reply is delivered by calling the recorded callback, so the header can be checked as
        // soon as this returns. A failed assertion leaves just this helper, not the calling test.
        field->getData(true);
        auto request = lastOf("intoWorld");
        ASSERT_NE(request, nullptr);
        request->callback(Json{{"worldInfoVOs", Json::array()}, {"count", 0}, {"taskWorldVO", task}});
    }
    NodePtr bar(const char* name) { return field->layout().find(std::string("panel_bar_bg/") + name); }

    std::shared_ptr<Field> field;
};

// The view centred on server cell (200, 200): its centre C is map pixel
// (32160, 24120); the box runs 320 to each side, 420 down and 395 up.
TEST_F(FieldHeaderTest, TheArrowSitsWhereTheLineToTheBaseLeavesTheViewAndPointsAtIt) {
    struct Case {
        const char* where;
        int bx, by;           // the base, server coordinates
        float px, py;         // the arrow on the layout
        double rotation;      // clockwise degrees
        float textRotation;   // 180 when the base lies to the left
        const char* distance;
    };
    // The distance is the straight line in cells, rounded up: 30 and 30 give 42.4, shown as 43Km,
    // and 4 and 7 give 8.06, shown as 9Km. A cell step is 160 pixels across and 120 up. For the
    // top-left corner, 7680 x 9480 pixels divided by 24 is 320 x 395, which is exactly where the
    // left and upper sides of the box meet.
    const Case cases[] = {
        {"20 to the left", 180, 200, 0, 620, 180, 180, "20Km"},
        {"20 to the right", 220, 200, 640, 620, 0, 0, "20Km"},
        {"20 above", 200, 220, 320, 1015, -90, 0, "20Km"},
        {"20 below", 200, 180, 320, 200, 90, 0, "20Km"},
        // Up and right at 3:4 in pixels: the right side, 240 above the centre.
        {"above right", 230, 230, 640, 860, -36.8699, 0, "43Km"},
        // Through the corners: 640 x 840 pixels down, 7680 x 9480 up-left.
        {"bottom-right corner", 204, 193, 640, 200, 52.6961, 0, "9Km"},
        {"bottom-left corner", 196, 193, 0, 200, 127.3039, 180, "9Km"},
        {"top-left corner", 152, 279, 0, 1015, -129.0110, 180, "93Km"},
    };
    auto arrow = field->layout().root->getChildByName("panel_arrow_bg");
    ASSERT_NE(arrow, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        setPlayerRecord({{"playerId", 7}, {"x", c.bx}, {"y", c.by}});
        // Cell (201, 201) is server cell (200, 200), since map cells count from one higher.
        field->setCurCenterCell(201, 201);
        field->doArrow();
        EXPECT_NEAR(arrow->getPosition().x, c.px, 0.05);
        EXPECT_NEAR(arrow->getPosition().y, c.py, 0.05);
        // The remainder folds the difference into -180 to 180, so angles a full turn apart, such
        // as 180 and -180, compare as equal.
        EXPECT_NEAR(std::remainder(arrow->getRotation() - c.rotation, 360.0), 0, 0.001);
        EXPECT_EQ(textAt(arrow, "text_desc"), c.distance);
        EXPECT_FLOAT_EQ(arrow->getChildByName("text_desc")->getRotation(), c.textRotation);
    }
    // The centre stays at server cell (200, 200). An offset of 1 and 3 cells is 160 x 360 pixels,
    // inside both the 395 above and the 420 below, and the base at the centre itself has no
    // direction to point in. In these cases the arrow is parked off the screen.
    for (auto [bx, by] : {std::pair{200, 200}, std::pair{201, 203}, std::pair{199, 197}}) {
        setPlayerRecord({{"playerId", 7}, {"x", bx}, {"y", by}});
        field->doArrow();
        EXPECT_EQ(arrow->getPosition(), (engine::Vec2{-1000, -1000})) << bx << "," << by << " is in view";
    }
}

TEST_F(FieldHeaderTest, TappingTheArrowBringsTheMapBackToTheOwnBase) {
    // Moves the view far from the base at (100, 200), so that the arrow is on the screen to be
    // tapped.
    field->setCurCenterCell(301, 31);
    field->doArrow();
    tap(field->layout().root->getChildByName("panel_arrow_bg"));
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{101, 201}));
    ASSERT_NE(lastOf("intoWorld"), nullptr);
    // The request carries the map cell, one above the base's server coordinates on both axes.
    EXPECT_EQ(lastOf("intoWorld")->data, (Json{{"x", 101}, {"y", 201}}));
}

TEST_F(FieldHeaderTest, TheLittleMapOpensAfterItsToggleSlidesAndClosesBeforeItSlidesBack) {
    auto map = field->layout().root->getChildByName("panel_world_map");
    auto toggle = field->layout().root->getChildByName("btn_coordinate");
    ASSERT_TRUE(map && toggle);
    // A closed map is recognised by a scale near 0 and an open one by a scale of 1.
    EXPECT_LT(map->getScale(), 0.001f);
    tap(toggle);
    EXPECT_TRUE(field->isShowLittleMap());
    // After 0.1 s the toggle is still on its way from 0 to 50, which proves that the two
    // animations run one after the other.
    advance(0.1);
    EXPECT_GT(toggle->getPosition().x, 0);
    EXPECT_LT(toggle->getPosition().x, 50);
    EXPECT_LT(map->getScale(), 0.001f) << "the map opens after the toggle";
    advance(0.5);
    EXPECT_EQ(toggle->getPosition(), (engine::Vec2{50, 292}));
    EXPECT_FLOAT_EQ(map->getScale(), 1);
    field->showLittleMap(true);  // already shown: nothing runs
    advance(0.5);
    EXPECT_EQ(toggle->getPosition(), (engine::Vec2{50, 292}));
    tap(toggle);
    advance(0.1);
    EXPECT_LT(map->getScale(), 1);
    EXPECT_EQ(toggle->getPosition(), (engine::Vec2{50, 292})) << "the toggle returns after the map closed";
    advance(0.5);
    EXPECT_LT(map->getScale(), 0.001f);
    EXPECT_EQ(toggle->getPosition(), (engine::Vec2{0, 292}));
    field->showLittleMap(false);
    EXPECT_FALSE(field->isShowLittleMap());
}

TEST_F(FieldHeaderTest, TheLittleMapMarksTheBaseAndTheView) {
    // The base marker is placed from server coordinates, here (100, 200), but the view marker from
    // the map cell (201, 101) without taking one off. Each has its own offset and scale.
    field->setCurCenterCell(201, 101);
    field->freshLittleMapPosition();
    auto panel = field->layout().find("panel_world_map/panel_map");
    ASSERT_NE(panel, nullptr);
    // (16 + 100/400 * 248, 14 + 200/400 * 250) and (20 + 201/400 * 240, 16 + 101/400 * 242).
    EXPECT_EQ(panel->getChildByName("icon_player")->getPosition(), (engine::Vec2{78, 139}));
    EXPECT_NEAR(panel->getChildByName("icon_map")->getPosition().x, 140.6, 0.001);
    EXPECT_NEAR(panel->getChildByName("icon_map")->getPosition().y, 77.105, 0.001);
}

TEST_F(FieldHeaderTest, TheTaskBarShowsProgressAndTimeOrReached) {
    struct Case {
        Json task;
        bool taskShown;
        std::string text;  // when shown
        float percent;
        bool buffShown;
    };
    // The task needs both a taskId and time left, and the third and fourth cases drop one of them
    // each. A pro of 1 replaces the time with the reached text. The buff icon follows buffId and
    // time alone, so it can show without a task.
    const Case cases[] = {
        {{{"taskId", 2}, {"taskTime", 3661}, {"pro", 0.25}, {"buffId", 0}, {"time", 0}},
         true,
         "25%(" + StringTemp::toTime(3661) + ")",
         25,
         false},
        {{{"taskId", 2}, {"taskTime", 50}, {"pro", 1}, {"buffId", 4}, {"time", 90}},
         true,
         "100%(" + StringRes::text("text_world00037") + ")",
         100,
         true},
        {{{"taskId", 2}, {"taskTime", 0}, {"pro", 0.5}, {"buffId", 3}, {"time", 90}}, false, "", 0, true},
        {{{"taskId", 0}, {"taskTime", 500}, {"pro", 0.5}, {"buffId", 3}, {"time", 90}}, false, "", 0, true},
        {{{"taskId", 0}, {"taskTime", 0}, {"pro", 0}, {"buffId", 0}, {"time", 0}}, false, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task.dump());
        // One field takes all the answers in turn, so a later case also proves that parts shown by
        // an earlier one are hidden again.
        fetchWithTask(c.task);
        EXPECT_EQ(bar("panel_bar_desc")->isVisible(), c.taskShown);
        EXPECT_EQ(bar("icon_mission")->isVisible(), c.taskShown);
        EXPECT_EQ(bar("icon_resources")->isVisible(), c.buffShown);
        if (!c.taskShown) continue;
        EXPECT_EQ(textAt(field->layout().root, "panel_bar_bg/panel_bar_desc/num_desc"), c.text);
        auto progress = engine::nodeCast<engine::LoadingBar>(bar("panel_bar_desc/progressbar_info"));
        ASSERT_NE(progress, nullptr);
        EXPECT_FLOAT_EQ(progress->getPercent(), c.percent);
    }
}

TEST_F(FieldHeaderTest, TheTickCountsTheTaskAndTheBuffDownEverySecond) {
    fetchWithTask({{"taskId", 2}, {"taskTime", 3}, {"pro", 0.5}, {"buffId", 4}, {"time", 10}});
    const std::string num = "panel_bar_bg/panel_bar_desc/num_desc";
    EXPECT_EQ(textAt(field->layout().root, num), "50%(" + StringTemp::toTime(3) + ")");
    // Stopping 0.05 s past the full second makes sure the tick has fired; the tolerances below
    // allow for that surplus.
    advance(1.05);
    // The countdown is written back into the stored taskWorldVO, and the text is made from that
    // same value.
    const double left = JsonRecord::getNumber(field->data().at("taskWorldVO"), "taskTime");
    EXPECT_NEAR(left, 2, 0.05);
    EXPECT_EQ(textAt(field->layout().root, num), "50%(" + StringTemp::toTime(left) + ")");
    EXPECT_NEAR(JsonRecord::getNumber(field->data().at("taskWorldVO"), "time"), 9, 0.05);
    // 3.1 s have now passed in all: the task went from 3 to 0 and is hidden, while the buff went
    // from 10 to 7.
    advance(2.05);
    EXPECT_FALSE(bar("panel_bar_desc")->isVisible()) << "the task ran out";
    EXPECT_TRUE(bar("icon_resources")->isVisible()) << "the buff still runs";
    EXPECT_NEAR(JsonRecord::getNumber(field->data().at("taskWorldVO"), "time"), 7, 0.1);
}

TEST_F(FieldHeaderTest, TappingTheTaskAsksForItAndOpensTheTaskDialogOnTheMap) {
    fetchWithTask({{"taskId", 2}, {"taskTime", 300}, {"pro", 0.5}, {"buffId", 0}, {"time", 0}});
    for (const char* part : {"panel_bar_desc", "icon_mission"}) {
        SCOPED_TRACE(part);
        // Without this, lastOf could find the request of the previous part and hide a tap that
        // sent nothing.
        sent.clear();
        tap(bar(part));
        auto request = lastOf("showTaskWorldInfo");
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->action, "TaskAction");
        EXPECT_EQ(request->data, (Json{{"id", 2}}));
        request->callback(Json{{"id", 2}, {"num", 500}, {"max", 1000}, {"pro", 0.25}, {"playerover", 125}});
        auto dialog = field->getChildByName("Layer_world_mission_main");
        ASSERT_NE(dialog, nullptr);
        // Removed so that the next part cannot find this dialog by name in place of its own.
        dialog->removeFromParent();
    }
}

TEST_F(FieldHeaderTest, TappingTheBuffShowsItsDescriptionAndTimeLeft) {
    fetchWithTask({{"taskId", 0}, {"taskTime", 0}, {"pro", 0}, {"buffId", 4}, {"time", 125}});
    tap(bar("icon_resources"));
    NodePtr view;
    for (const auto& c : field->getChildren())
        if (c->typeName() == "DescriptView") view = c;
    ASSERT_NE(view, nullptr);
    std::string shown;
    // Walks the whole tree, so the check does not depend on where the view puts its texts. The
    // separator keeps two neighbouring texts from joining into a false match. It is a
    // std::function because the lambda calls itself.
    std::function<void(const NodePtr&)> collect = [&](const NodePtr& n) {
        if (auto t = engine::nodeCast<engine::Label>(n)) shown += t->getString() + "|";
        if (auto t = engine::nodeCast<engine::Text>(n)) shown += t->getString() + "|";
        for (const auto& c : n->getChildren()) collect(c);
    };
    collect(view);
    ASSERT_NE(gWorldbuff::get(4), nullptr);
    EXPECT_NE(shown.find(gWorldbuff::get(4)->desc), std::string::npos) << shown;
    EXPECT_NE(shown.find(StringRes::text("text_world0008") + ":" + StringTemp::toTime(125)), std::string::npos)
        << shown;
}

// The world page of a city entered on the devserver.
class FieldHeaderCityTest : public CityFixture {};

TEST_F(FieldHeaderCityTest, TheServersTaskPushReplacesTheTask) {
    auto city = enter();
    city->toField();
    auto field = city->Feild();
    // Waits for the page's first task data, so that the push has something to replace and that
    // first answer cannot overwrite it.
    ASSERT_TRUE(pumpUntil([&] { return field->data().contains("taskWorldVO"); }));
    const Json task{{"taskId", 5}, {"taskTime", 7200}, {"pro", 0.5}, {"buffId", 1}, {"time", 60}};
    ASSERT_TRUE(devserver::pushTaskWorldToAll(server(), "notifyTaskWorld", task));
    ASSERT_TRUE(pumpUntil([&] { return JsonRecord::getInt(JsonRecord::field(field->data(), "taskWorldVO"), "taskId") == 5; }));
    // The 1 s countdown may already have run once while the push was on its way.
    const double left = JsonRecord::getNumber(JsonRecord::field(field->data(), "taskWorldVO"), "taskTime");
    EXPECT_GE(left, 7199);
    EXPECT_LE(left, 7200);
    EXPECT_EQ(textAt(field->layout().root, "panel_bar_bg/panel_bar_desc/num_desc"),
              "50%(" + StringTemp::toTime(left) + ")");
}
