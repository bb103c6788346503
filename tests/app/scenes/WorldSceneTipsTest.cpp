// The city's hints and badges drawn from the badge record: highlights,
// number badges, the buildings' bubbles and working animations, the buff
// strip, the reward-centre button; the redraw follows the record both ways
// and changes nothing when run again.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/data/GameTables.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/MapArt.h"
#include "app/net/Connect.h"
#include "app/util/ScreenHooks.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::NodePtr;

// The whole string, semicolons included, is the name of the effect's child node. lit() finds the
// highlight by it, so it must match the name the scene gives the effect.
constexpr const char* kHighlight = "res/art/UI/effect/activity_circle;activity_circle;loop_play";

// Base-map buttons of the buildings the hints go on.
constexpr const char* kFactory2 = "Button_16";
constexpr const char* kFactory3 = "Button_15";
constexpr const char* kArmyGroup = "Button_11";
constexpr const char* kScience = "Button_12";
constexpr const char* kDevice = "Button_5";
constexpr const char* kAcademy = "Button_6";
constexpr const char* kRefit = "Button_14";
constexpr const char* kParts = "Button_4";

// A guide that reports itself as running at all times and ignores every other call, so a test can
// look at the redraw under that one condition.
class RunningGuide : public ScreenHooks::Guide {
public:
    void complete(const std::string&, const std::string&, const engine::Json&) override {}
    void start(const engine::NodePtr&) override {}
    bool running() override { return true; }
};

// Enters a city with the game tables loaded and gives the tests two halves: draw(), which sets a
// badge record and redraws, and readers that turn what is on screen into plain values. The readers
// accept missing nodes, so an absent badge or bubble compares as "" and needs no null check in the
// tests.
class WorldSceneTipsTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // The tables come before enter(), because the first redraw already looks up icons in them.
        loadGameTables();
        city = enter();
        // The condition is never true, so this pumps up to its limit and lets the replies to
        // entering come in. A late one would otherwise overwrite a record that a test has just
        // drawn.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    void TearDown() override {
        // The fixture's pointer is let go first, so that it does not keep the city alive after the
        // tables and the base fixture are gone.
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }

    // A record with every counter off, changed by `fields`, drawn.
    void draw(const Json& fields) {
        Json tips = {{"normalDraw", 0},
                     {"seniorDraw", 0},
                     {"luckgold", 0},
                     {"have7dayGift", 0},
                     {"haveSignGift", 0},
                     {"taskTips", 0},
                     {"activityState", 0},
                     {"activityStateVOs", Json::array()},
                     {"troopTips", 0},
                     {"mailTips", 0},
                     {"tankFactoryTipss", Json::array()},
                     {"reformFactoryTips", 0},
                     {"deviceFactoryTips", 0},
                     {"techCenterTips", 0},
                     {"partTips", 0},
                     {"supplyTips", 0},
                     {"commanderRecruit", 0},
                     {"buffTips", "0,0,0"},
                     {"haveRewardGift", 0},
                     {"airborneId", 0}};
        // update() replaces whole top-level values, so a list in `fields` takes the place of the
        // empty one and is not merged into it. Fields not named stay off, whatever an earlier
        // draw() had set.
        tips.update(fields);
        pd()->getGametipsVO = tips;
        city->freshGametips();
    }
    NodePtr middle(const char* name) { return city->MiddleUI().find(name); }
    NodePtr bottom(const char* name) { return city->BottomUI().find(std::string("ListView_1/") + name); }
    NodePtr onBase(const char* name) { return city->BaseBgButton()->getChildByName(name); }

    // A missing button also counts as unlit. A check for "not lit" therefore means something only
    // for a name that another check has seen lit.
    static bool lit(const NodePtr& button) { return button && button->getChildByName(kHighlight); }
    // The number on the button's badge; "" without a badge.
    static std::string number(const NodePtr& button) {
        // A badge without its Text_num gives "<no text>", so a broken badge is not mistaken for no
        // badge at all.
        auto badge = button ? button->getChildByName("Image_7") : nullptr;
        auto text = badge ? engine::nodeCast<engine::Text>(badge->getChildByName("Text_num")) : nullptr;
        return badge ? (text ? text->getString() : "<no text>") : "";
    }
    // The picture in the building's bubble; "" without a bubble.
    static std::string bubble(const NodePtr& button) {
        // As with the badge, a bubble that lacks its icon gives "<no icon>" and stays distinct
        // from "".
        auto b = button ? button->getChildByName("Image_8") : nullptr;
        auto icon = b ? engine::nodeCast<engine::ImageView>(b->getChildByName("Image_icon")) : nullptr;
        return b ? (icon ? icon->getTextureName() : "<no icon>") : "";
    }
    // Looks for the child c_art only; an animation that belongs to the map itself under another
    // name does not count.
    static bool working(const NodePtr& button) { return button && button->getChildByName("c_art"); }
    // The pictures of the buff strip, in order.
    Strings strip() {
        Strings out;
        auto list = city->MiddleUI().find<engine::ListView>("ListView_1");
        // An item that is not a picture still gets an entry, so it cannot drop out of the
        // comparison of order and length.
        for (const auto& item : list->getItems()) {
            auto image = engine::nodeCast<engine::ImageView>(item);
            out.push_back(image ? image->getTextureName() : "<not a picture>");
        }
        return out;
    }
    // What a subtree shows: names, visibility, scale, pictures, texts and positions, depth first.
    static std::string look(const NodePtr& node) {
        // Two looks are compared as text, so a node that is added, lost, moved or reordered shows
        // as a difference, and a failure prints where.
        std::ostringstream out;
        describe(node, out, 0);
        return out.str();
    }
    static void describe(const NodePtr& n, std::ostringstream& out, int depth) {
        // The indent carries the depth, so a node that moves to another parent level changes the
        // text even if all its own values stay the same.
        out << std::string(static_cast<size_t>(depth), ' ') << n->getName() << ' ' << n->isVisible() << ' '
            << n->getScaleX() << ' ' << n->getPositionX() << ',' << n->getPositionY();
        if (auto image = engine::nodeCast<engine::ImageView>(n)) out << " img=" << image->getTextureName();
        if (auto button = engine::nodeCast<engine::Button>(n)) {
            out << " btn=" << button->getNormalTextureName() << '|' << button->getPressedTextureName();
        }
        if (auto text = n->textContent()) out << " text=" << *text;
        out << '\n';
        for (const auto& c : n->getChildren()) describe(c, out, depth + 1);
    }
    // Covers the three parts the hints are drawn on. The top bar is not included, so a change
    // there would not be noticed by this comparison.
    std::string wholeCity() {
        return look(city->MiddleUI().root) + look(city->BottomUI().root) + look(city->BaseBgButton());
    }
    // The result of get() is dereferenced unchecked, so the id must be one the loaded tables
    // contain.
    const std::string& tankIcon(int id) { return Tank::get(id)->icon; }

    std::shared_ptr<WorldScene> city;
};

// Every hint on, from the demo's tables.
const engine::Json kEverything = {
    {"normalDraw", 1},
    {"have7dayGift", 1},
    {"taskTips", 2},
    {"activityState", 1},
    {"activityStateVOs", {{{"id", 1}, {"state", 1}}, {{"id", 2}, {"state", 2}}, {{"id", 4}, {"state", 1}}}},
    {"troopTips", 120},
    {"mailTips", 3},
    {"tankFactoryTipss", {{{"buildId", 2}, {"tankTemplateId", 1}}, {{"buildId", 3}, {"tankTemplateId", 5}}}},
    {"reformFactoryTips", 13},
    {"deviceFactoryTips", 2},
    {"techCenterTips", 1},
    {"partTips", 1},
    {"supplyTips", 2},
    {"commanderRecruit", 1},
    {"buffTips", "1,1,1"},
    {"haveRewardGift", 1}};

TEST_F(WorldSceneTipsTest, TheReplyOfGetGametipsRedrawsTheHints) {
    // The demo's record: three unread mails; no job runs in factory 2 yet.
    EXPECT_EQ(number(bottom("Button_7")), "3");
    EXPECT_EQ(bubble(onBase(kFactory2)), "");
    Json record = fixture["getGametipsVO"];
    // Only the mail count is changed in the record. The factory bubble seen later must therefore
    // come from the job ordered below.
    record["mailTips"] = 4;
    server().world().patchInterface(10001, {{"getGametipsVO", record}});
    bool ordered = false;
    Connect::sendMsg(
        "TankFactoryAction", "produce", Json{{"buildId", 2}, {"baseId", 1}, {"num", 1}},
        [&](const Json&) { ordered = true; }, false);
    // The reply to the order is awaited first; a badge request sent earlier could be answered
    // without the job.
    ASSERT_TRUE(pumpUntil([&] { return ordered; }));
    city->getGametips();
    // The count of 4 shows that the new reply has been drawn, so the factory can be checked
    // without another wait.
    EXPECT_TRUE(pumpUntil([&] { return number(bottom("Button_7")) == "4"; }));
    EXPECT_EQ(bubble(onBase(kFactory2)), tankIcon(1));
    EXPECT_TRUE(working(onBase(kFactory2)));
}

TEST_F(WorldSceneTipsTest, ASecondRedrawWithTheSameRecordChangesNothing) {
    for (const Json& record : {kEverything, Json::object()}) {
        draw(record);
        // The full text is kept because a redraw that adds instead of replacing, such as a second
        // bubble or extra buff icons, would only show in the tree as a whole.
        const std::string once = wholeCity();
        draw(record);
        EXPECT_EQ(wholeCity(), once) << record.dump();
    }
    // Without a record the redraw leaves every hint as it was.
    draw(kEverything);
    const std::string drawn = wholeCity();
    // A null record is different from draw(Json::object()): the latter holds every counter at 0
    // and clears the hints, while null leaves them untouched.
    pd()->getGametipsVO = Json();
    city->freshGametips();
    EXPECT_EQ(wholeCity(), drawn);
}

TEST_F(WorldSceneTipsTest, EveryHintFollowsTheRecordOnAndOff) {
    // The handles to factory 3 and the task button are kept across both draws, so the redraw has
    // to change these nodes in place.
    auto factory3 = onBase(kFactory3);
    draw(kEverything);
    EXPECT_TRUE(lit(middle("Button_L2")));
    EXPECT_TRUE(lit(middle("Button_L3")));
    EXPECT_TRUE(lit(middle("Button_L5")));
    EXPECT_TRUE(lit(bottom("Button_task")));
    auto task = engine::nodeCast<engine::Button>(bottom("Button_task"));
    EXPECT_EQ(task->getNormalTextureName(), "res/pic/mainmap/ui_botton/btn_taskdone.png");
    EXPECT_EQ(task->getPressedTextureName(), "res/pic/mainmap/ui_botton/btn_taskdonePress.png");
    // The badge counts the activities in state 1. Of the ids 1, 2 and 4 with the states 1, 2 and
    // 1, two qualify.
    EXPECT_EQ(number(middle("Button_L5")), "2");
    EXPECT_EQ(number(bottom("Button_4")), "120");
    // The three-digit 120 is expected at scale 0.66.
    EXPECT_FLOAT_EQ(bottom("Button_4")->getChildByName("Image_7")->getChildByName("Text_num")->getScale(), 0.66f);
    EXPECT_EQ(number(bottom("Button_7")), "3");
    // Each job id is looked up in the table of its own building: tanks 1, 5 and 13 for the two
    // factories and the refit, item 2 for the device, study 1 for the science centre. Parts and
    // academy are checked against fixed pictures.
    EXPECT_EQ(bubble(onBase(kFactory2)), tankIcon(1));
    EXPECT_EQ(bubble(factory3), tankIcon(5));
    EXPECT_EQ(bubble(onBase(kRefit)), tankIcon(13));
    EXPECT_EQ(bubble(onBase(kDevice)), gItem::get(2)->icon);
    EXPECT_EQ(bubble(onBase(kScience)), ScienceStudyCfg::get(1)->icon);
    EXPECT_EQ(bubble(onBase(kParts)), "pic/accessory/btn/btn_supply_line.png");
    EXPECT_EQ(bubble(onBase(kAcademy)), "res/pic/academy/manage/skill/icon_skill_31.png");
    for (const char* b : {kFactory2, kFactory3, kRefit, kDevice, kScience, kParts})
        EXPECT_TRUE(working(onBase(b))) << b;
    // The academy has no working animation of its own.
    EXPECT_FALSE(working(onBase(kAcademy)));
    EXPECT_EQ(strip(), (Strings{"pic/mainmap_left/icon/icon_protect.png", "pic/mainmap_left/icon/icon_attack.png",
                                "pic/mainmap_left/icon/icon_resource.png"}));
    EXPECT_TRUE(middle("Buttonjiangli_10")->isVisible());
    // The bubble sits centred on its building, 20 points up.
    const auto& size = factory3->getContentSize();
    EXPECT_EQ(factory3->getChildByName("Image_8")->getPosition(), engine::Vec2(size.width / 2, size.height / 2 + 20));

    // Draws the record with every counter off. The same nodes were seen lit above, so the negative
    // checks cannot pass merely because a name is wrong.
    draw(Json::object());
    for (const char* b : {"Button_L2", "Button_L3", "Button_L5"}) EXPECT_FALSE(lit(middle(b))) << b;
    EXPECT_FALSE(lit(bottom("Button_task")));
    EXPECT_EQ(task->getNormalTextureName(), "res/pic/mainmap/ui_botton/btn_task.png");
    EXPECT_EQ(task->getPressedTextureName(), "res/pic/mainmap/ui_botton/btn_taskPress.png");
    EXPECT_EQ(number(middle("Button_L5")), "");
    EXPECT_EQ(number(bottom("Button_4")), "");
    EXPECT_EQ(number(bottom("Button_7")), "");
    for (const char* b : {kFactory2, kFactory3, kRefit, kDevice, kScience, kParts, kAcademy}) {
        EXPECT_EQ(bubble(onBase(b)), "") << b;
        EXPECT_FALSE(working(onBase(b))) << b;
    }
    EXPECT_EQ(strip(), Strings{});
    EXPECT_FALSE(middle("Buttonjiangli_10")->isVisible());
}

TEST_F(WorldSceneTipsTest, EachCounterLightsItsOwnHint) {
    // One record and the complete set of hints expected from it. An empty activityBadge means that
    // no badge is shown.
    struct Case {
        const char* what;
        Json fields;
        bool lottery, signIn;
        std::string activityBadge;
        bool reward;
        bool partsWorking, deviceWorking;
    };
    // Luckgold and a senior draw each light the lottery button on their own. The states 1, 1 and 2
    // give the badge "2", while activities that are all in state 2 give none. The reward button
    // needs exactly 1, so a flag of 2 keeps it hidden.
    const Case cases[] = {
        {"only luckgold", {{"luckgold", 1}}, true, false, "", false, false, false},
        {"a senior draw", {{"seniorDraw", 2}}, true, false, "", false, false, false},
        {"a daily gift", {{"haveSignGift", 1}}, false, true, "", false, false, false},
        {"two new activities",
         {{"activityStateVOs", {{{"id", 1}, {"state", 1}}, {{"id", 2}, {"state", 1}}, {{"id", 3}, {"state", 2}}}}},
         false,
         false,
         "2",
         false,
         false,
         false},
        {"every activity opened",
         {{"activityStateVOs", {{{"id", 1}, {"state", 2}}, {{"id", 2}, {"state", 2}}}}},
         false,
         false,
         "",
         false,
         false,
         false},
        {"a reward waiting", {{"haveRewardGift", 1}}, false, false, "", true, false, false},
        {"a reward flag other than 1", {{"haveRewardGift", 2}}, false, false, "", false, false, false},
        {"parts at work, no device", {{"partTips", 1}, {"deviceFactoryTips", 0}}, false, false, "", false, true, false},
    };
    // Every case checks all six hints, so a counter that also lights a neighbour's hint fails
    // here. Each draw starts from the off record, which keeps one case from leaking into the next.
    for (const Case& c : cases) {
        draw(c.fields);
        EXPECT_EQ(lit(middle("Button_L2")), c.lottery) << c.what;
        EXPECT_EQ(lit(middle("Button_L3")), c.signIn) << c.what;
        EXPECT_EQ(number(middle("Button_L5")), c.activityBadge) << c.what;
        EXPECT_EQ(middle("Buttonjiangli_10")->isVisible(), c.reward) << c.what;
        EXPECT_EQ(working(onBase(kParts)), c.partsWorking) << c.what;
        EXPECT_EQ(working(onBase(kDevice)), c.deviceWorking) << c.what;
    }
    // A record without the reward flag hides the button.
    draw({{"haveRewardGift", 1}});
    // The record is edited and drawn by hand, since draw() would put the missing flag back as 0.
    Json tips = pd()->getGametipsVO;
    tips.erase("haveRewardGift");
    pd()->getGametipsVO = tips;
    city->freshGametips();
    EXPECT_FALSE(middle("Buttonjiangli_10")->isVisible());
}

TEST_F(WorldSceneTipsTest, TheBuffStripShowsThePositionsFlaggedOneInOrder) {
    const std::string protect = "pic/mainmap_left/icon/icon_protect.png";
    const std::string attack = "pic/mainmap_left/icon/icon_attack.png";
    const std::string resource = "pic/mainmap_left/icon/icon_resource.png";
    // Only the text "1" at one of the first three positions adds a picture. "0,1" is short but
    // still gives attack, "2,true,1" gives just resource, and the fourth flag of "0,0,0,1" has no
    // picture.
    const std::pair<const char*, Strings> cases[] = {
        {"1,0,1", {protect, resource}}, {"0,0,0", {}}, {"0,1", {attack}}, {"1", {protect}}, {"0,0,0,1", {}},
        {"2,true,1", {resource}},       {"", {}},
    };
    for (const auto& [flags, pictures] : cases) {
        draw({{"buffTips", flags}});
        EXPECT_EQ(strip(), pictures) << flags;
    }
    // A tap on an icon opens the buff window.
    draw({{"buffTips", "0,1,0"}});
    auto list = city->MiddleUI().find<engine::ListView>("ListView_1");
    // Asserted because the tap below uses item 0.
    ASSERT_EQ(list->getItemCount(), 1u);
    // Never true, so this just lets frames pass between the redraw and the tap. The request count
    // is taken afterwards to leave out anything sent in the meantime.
    pumpUntil([] { return false; }, 5);
    const size_t asked = requestsOf("BuffAction", "openBuff").size();
    tap(list->getItems()[0]);
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("BuffAction", "openBuff").size() == asked + 1; }));
}

TEST_F(WorldSceneTipsTest, AnIdleFactoryLosesBubbleAndAnimationAndShowsItsStillPictureAgain) {
    auto factory = onBase(kFactory3);
    // The redraw finds the still picture by the child name Image_Base, so it has to be added under
    // exactly that name.
    auto still = engine::ImageView::create("res/pic/mainmap/map_building/tank_factory_R.png");
    factory->addChild(still, 0, "Image_Base");
    draw({{"tankFactoryTipss", {{{"buildId", 3}, {"tankTemplateId", 5}}}}});
    EXPECT_EQ(bubble(factory), tankIcon(5));
    EXPECT_TRUE(working(factory));
    EXPECT_FALSE(still->isVisible());

    // A factory can be idle while it is still listed: an entry with tankTemplateId 0 means no job.
    // Building 2 gets one in the same record, to show that the two are handled separately.
    draw({{"tankFactoryTipss", {{{"buildId", 2}, {"tankTemplateId", 1}}, {{"buildId", 3}, {"tankTemplateId", 0}}}}});
    EXPECT_EQ(bubble(factory), "");
    EXPECT_FALSE(working(factory));
    EXPECT_TRUE(still->isVisible());
    EXPECT_EQ(bubble(onBase(kFactory2)), tankIcon(1));

    // A later job only changes the picture of the bubble already there.
    draw({{"tankFactoryTipss", {{{"buildId", 2}, {"tankTemplateId", 2}}}}});
    EXPECT_EQ(bubble(onBase(kFactory2)), tankIcon(2));
    // Two redraws with a job have passed for factory 2, so a count of one proves that the bubble
    // and the animation are reused and not stacked.
    EXPECT_EQ(childrenNamed(onBase(kFactory2), "Image_8"), 1u);
    EXPECT_EQ(childrenNamed(onBase(kFactory2), "c_art"), 1u);

    // The science centre's own map animation keeps its still picture hidden when the research ends.
    auto science = onBase(kScience);
    // The case rests on this node: with the map's own Anim present, the still picture stays hidden
    // after the work ends, whereas the factory above gets its picture back.
    ASSERT_NE(science->getChildByName("Anim"), nullptr);
    auto scienceStill = engine::ImageView::create("res/pic/mainmap/map_building/science_center.png");
    science->addChild(scienceStill, 0, "Image_Base");
    draw({{"techCenterTips", 1}});
    EXPECT_FALSE(scienceStill->isVisible());
    draw({{"techCenterTips", 0}});
    EXPECT_FALSE(working(science));
    EXPECT_FALSE(scienceStill->isVisible());
}

TEST_F(WorldSceneTipsTest, TheArmyGroupBuildingWorksWhileThePlayerBelongsToOne) {
    // Membership comes from the player's guildId and not from the badge record, so the record is
    // the same in both draws and the field must be set before each.
    pd()->setBasicField("guildId", 301);
    draw(Json::object());
    EXPECT_TRUE(working(onBase(kArmyGroup)));
    pd()->setBasicField("guildId", 0);
    draw(Json::object());
    EXPECT_FALSE(working(onBase(kArmyGroup)));
}

TEST_F(WorldSceneTipsTest, DuringTheGuideNoHighlightIsAddedButTheRestFollowsTheRecord) {
    draw({{"luckgold", 1}});
    ASSERT_TRUE(lit(middle("Button_L2")));
    // The guide starts between the two draws. The second record has luckgold back at 0 and
    // have7dayGift at 1, so one highlight is due to go and another would be due to appear.
    ScreenHooks::setGuide(std::make_shared<RunningGuide>());
    draw({{"have7dayGift", 1}, {"mailTips", 5}, {"deviceFactoryTips", 2}});
    // Removal still happens; nothing new is lit.
    EXPECT_FALSE(lit(middle("Button_L2")));
    EXPECT_FALSE(lit(middle("Button_L3")));
    EXPECT_EQ(number(bottom("Button_7")), "5");
    EXPECT_EQ(bubble(onBase(kDevice)), gItem::get(2)->icon);
    EXPECT_TRUE(working(onBase(kDevice)));
}

TEST_F(WorldSceneTipsTest, IdsTheTablesDoNotKnowGiveNoBubbleAndOneLogLine) {
    // The counts below cover the whole log, so it is emptied of what entering wrote.
    clearLog();
    // Each value is wrong in its own way: an unknown building 99, a tank id too large for 32 bits,
    // an entry that is not an object, an unknown item 9999 and a negative study id.
    const Json bad = {{"tankFactoryTipss",
                       {{{"buildId", 99}, {"tankTemplateId", 1}},
                        {{"buildId", 2}, {"tankTemplateId", 999999999999}},
                        "not an entry"}},
                      {"deviceFactoryTips", 9999},
                      {"techCenterTips", -4}};
    draw(bad);
    // The same record is drawn twice, so the counts of 1 below show that a repeated fault is not
    // logged again.
    draw(bad);
    // begin() and end() come from two separate calls, so logLines() must return a reference to one
    // and the same container.
    auto lines = [this](const std::string& needle) {
        return std::count_if(logLines().begin(), logLines().end(),
                             [&](const std::string& l) { return l.find(needle) != std::string::npos; });
    };
    EXPECT_EQ(lines("names building 99"), 1);
    EXPECT_EQ(lines("job 999999999999 of building 2"), 1);
    EXPECT_EQ(lines("job 9999 of building 8"), 1);
    // The factory and the workshop still work; they show no picture they do not have.
    EXPECT_EQ(bubble(onBase(kFactory2)), "");
    // An unknown job id still counts as work, so the animation runs without a bubble; the negative
    // id of the science centre does not.
    EXPECT_TRUE(working(onBase(kFactory2)));
    EXPECT_EQ(bubble(onBase(kDevice)), "");
    EXPECT_TRUE(working(onBase(kDevice)));
    EXPECT_FALSE(working(onBase(kScience)));

    // Text in place of the list is logged once and read as no jobs, so the animation of factory 2
    // goes away.
    draw({{"tankFactoryTipss", "2:1"}});
    EXPECT_EQ(lines("tankFactoryTipss is not a list"), 1);
    EXPECT_FALSE(working(onBase(kFactory2)));
    // Set directly, because draw() always builds an object. An array is logged as a wrong record.
    pd()->getGametipsVO = Json::array();
    city->freshGametips();
    EXPECT_EQ(lines("badge record is not an object"), 1);
}

}  // namespace
