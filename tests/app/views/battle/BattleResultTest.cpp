/*
 * Checks the panel shown after a battle: the layout and view a reply leads to, what fills its drop
 * slots, when its stars land and where its buttons go. Small builders put the reply together.
 * showAlone() then hangs the panel on a bare node, while replayTo() lets a replay run to its end
 * and takes the panel from there, which the tests need when a button has to end the replay. Nodes
 * are read by name through at() and the helpers built on it. Guide notices, opened buildings and
 * ended replays are recorded in the fixture's fields, and TearDown takes the global hooks away
 * again.
 */
#include "app/views/battle/BattleResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/scenes/battle/BattleReplayHarness.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/showShader.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The layouts differ in their drop slots: this one has two, kWin2 six and the arena's four, as the
// layout test checks. The defeat layout is asked for advice buttons instead.
constexpr const char* kWin1 = "res/csd/public/GameWin1.csb";
constexpr const char* kWin2 = "res/csd/public/GameWin2.csb";
constexpr const char* kArena = "res/csd/public/GameFaild2.csb";
constexpr const char* kDefeat = "res/csd/public/GameFaild.csb";
constexpr const char* kStarSound = "res/sound/star.mp3";

// The report part of a reply. The score is the number of stars, and repair decides whether the
// repair button is offered.
Json won(int score = 3, bool repair = false) { return Json{{"result", true}, {"score", score}, {"repair", repair}}; }
Json lost(bool repair = false) { return Json{{"result", false}, {"score", 0}, {"repair", repair}}; }
// Numbers the drops 10, 20, 30 by position, so a figure on the panel tells which drop was put
// there: drops({7, 8}) gives item 7 x10 and item 8 x20.
Json drops(std::vector<int> ids) {
    Json out = Json::array();
    int num = 1;
    for (int id : ids) out.push_back({{"baseId", id}, {"num", 10 * num++}});
    return out;
}
// The figures and drops in extra lie beside the type at the top level, and the report goes under
// "res". Passing nullptr leaves that key out altogether, which stands for a battle without a
// report.
Json fight(int type, const Json& res, const Json& extra = Json::object()) {
    Json data = extra;
    data["type"] = type;
    if (!res.is_null()) data["res"] = res;
    return data;
}

std::string itemName(int id) { return StringRes::text("Item_Name_" + std::to_string(id)); }

// Adds to the replay harness the recording of what the panel's buttons set off, and short ways to
// read its nodes.
class BattleResultTest : public BattleReplayHarness {
protected:
    void SetUp() override {
        BattleReplayHarness::SetUp();
        // Each notice is kept as "action.method", so a test can compare the whole list and see a
        // notice that came twice.
        NoviceGuide::setCompleteListener(
            [this](const std::string& a, const std::string& m) { guide.push_back(a + "." + m); });
        // The defeat advice depends on the buildings owned, so each test starts with none.
        PlayerData::getInstanse()->baseBuild.clear();
        // Star and button sounds are counted by the tests, so effects have to be on.
        engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    }
    void TearDown() override {
        // The listener and the openers hold a pointer to this fixture and live outside it, so they
        // must be taken away before it is gone.
        NoviceGuide::setCompleteListener({});
        Buildings::resetOpeners();
        engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, false);
        panel.reset();
        BattleReplayHarness::TearDown();
    }

    // The panel on a plain node of the running scene (no replay layer).
    void showAlone(const Json& data) {
        // Each call makes a new host and a new panel. Tests that loop over cases remove the host
        // afterwards, so that the next panel does not stand on top of an old one.
        host = engine::Node::create();
        scene()->addChild(host);
        panel = BattleResult::show(host, data);
        ASSERT_TRUE(panel);
    }
    // A replay of a report without rounds; its end shows the panel.
    void replayTo(const Json& data) {
        // The callback runs when the replay closes, not when the panel comes, so closed stays 0
        // while the result is on screen.
        play(data, [this] { ++closed; });
        // The panel is added to the replay by its own doing, so the test runs the clock until a
        // child of that name appears and fails if none has come within the limit.
        ASSERT_TRUE(runUntil([this] { return battle->getChildByName("BattleResult") != nullptr; }, 5));
        panel = std::dynamic_pointer_cast<BattleResult>(battle->getChildByName("BattleResult"));
        ASSERT_TRUE(panel);
        advance(0.3);  // the pop-in's touch block
    }
    // Lays the given fields over a stored report without rounds. The outcome comes from the test,
    // and the rest, which a replay needs to start, from the stored one.
    Json withUnits(Json res) {
        Json base = report("no_rounds");
        for (auto& [k, v] : res.items()) base[k] = v;
        return base;
    }

    // Null when there is no panel or no such node. The search starts at the layout's root, so the
    // light outside the content is found too.
    NodePtr at(const std::string& name) const {
        return panel ? engine::LayoutLoader::lookup(panel->layout().root, name) : nullptr;
    }
    // A missing node counts as not shown, the same as a hidden one.
    bool shown(const std::string& name) const {
        auto n = at(name);
        return n && n->isVisible();
    }
    std::string textOf(const std::string& name) const {
        auto t = engine::nodeCast<engine::Text>(at(name));
        return t ? t->getString() : "<none>";
    }
    std::string imageOf(const std::string& name) const {
        auto i = engine::nodeCast<engine::ImageView>(at(name));
        return i ? i->getTextureName() : "<none>";
    }
    std::shared_ptr<engine::Button> buttonAt(const std::string& name) const {
        return engine::nodeCast<engine::Button>(at(name));
    }
    // Adds to the list without clearing it; a test that runs several cases clears it between them.
    void setBuildings(std::vector<std::pair<int, int>> levels) {
        auto& list = PlayerData::getInstanse()->baseBuild;
        for (auto [id, lv] : levels) {
            BaseBuildVO b;
            b.templateId = id;
            b.buildLv = lv;
            list.push_back(b);
        }
    }
    // Records which building window asked to open, and on what.
    void recordOpener(int id) {
        // Stands in for the building's window: it notes the building and the node it was to open
        // on, and opens nothing.
        Buildings::registerOpener(id, [this](const NodePtr& parent, const BaseBuildVO& r, std::optional<int>) {
            opened.push_back(r.templateId);
            openedOn = parent;
        });
    }

    // The bare node the last showAlone() used; a replay leaves it alone.
    NodePtr host;
    std::shared_ptr<BattleResult> panel;
    std::vector<std::string> guide;
    std::vector<int64_t> opened;
    NodePtr openedOn;
    // How many times a replay has reported its end. Tests with several cases set it back to 0 for
    // each.
    int closed = 0;
};

TEST_F(BattleResultTest, EveryLayoutHasTheNodesThePanelUses) {
    const std::vector<std::string> common = {"content", "content/btn_close", "content/btn_fix"};
    // Names three nodes for each slot, so slots(1, 2) gives icon_drop1, text_drop1, num_drop1 and
    // the same three for 2.
    auto slots = [](int from, int to) {
        std::vector<std::string> out;
        for (int n = from; n <= to; ++n) {
            for (const char* p : {"icon_drop", "text_drop", "num_drop"}) out.push_back(p + std::to_string(n));
        }
        return out;
    };
    auto stars = std::vector<std::string>{"node_light"};
    for (int i = 1; i <= 3; ++i) stars.push_back("icon_starbg" + std::to_string(i) + "/icon_star" + std::to_string(i));
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // The additions below go by index, so the order of these rows matters: the arena first, then
    // the two win layouts.
    std::vector<Case> cases = {
        {kArena, {"Image_faild", "Image_sucess", "panel_bg"}},
        {kWin1, {"icon_drop_desc"}},
        {kWin2, {}},
        {kDefeat, {"panel_bg", "btn_science", "btn_bulidTank", "btn_capacity", "btn_skill"}},
    };
    for (auto& n : slots(1, 4)) cases[0].names.push_back(n);
    for (auto& n : slots(1, 2)) cases[1].names.push_back(n);
    for (auto& n : slots(1, 6)) cases[2].names.push_back(n);
    for (auto& n : stars) {
        cases[1].names.push_back(n);
        cases[2].names.push_back(n);
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.layout);
        c.names.insert(c.names.end(), common.begin(), common.end());
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{});
        // The light lies on the root, outside the popping content.
        auto layout = engine::LayoutLoader::load(c.layout);
        // Just the win layouts have to have a light, so others are passed over. On the root it
        // keeps its own scale while the content pops.
        if (auto light = engine::LayoutLoader::lookup(layout.root, "node_light")) {
            EXPECT_EQ(light->getParent(), layout.root.get());
        }
    }
}

TEST_F(BattleResultTest, TheReplyChoosesTheLayoutAndTheView) {
    using View = BattleResult::View;
    struct Case {
        const char* name;
        Json data;
        const char* layout;
        View view;
    };
    // The type comes first: 4 is the arena view whatever the outcome. After that a loss, or a
    // report without a result, gives the defeat view. Of the wins, 3 has the army-group view and 6
    // and 8 the territory one, always on the small layout. The other wins take the large layout
    // when there is at least one drop and the small one when the list is empty or absent.
    const Case cases[] = {
        {"arena win", fight(4, won()), kArena, View::Arena},
        {"arena loss", fight(4, lost()), kArena, View::Arena},
        {"arena without report", fight(4, nullptr), kArena, View::Arena},
        {"army-group win with drops", fight(3, won(), {{"drops", drops({1, 2})}}), kWin2, View::ArmyGroup},
        {"army-group loss", fight(3, lost()), kDefeat, View::Defeat},
        {"world camp win with drops", fight(6, won(), {{"drops", drops({1})}}), kWin1, View::Territory},
        {"territory win", fight(8, won()), kWin1, View::Territory},
        {"win without drops", fight(1, won(), {{"drops", Json::array()}}), kWin1, View::Win},
        {"win without a drop list", fight(1, won()), kWin1, View::Win},
        {"win with one drop", fight(1, won(), {{"drops", drops({1})}}), kWin2, View::Win},
        {"supply win with four drops", fight(2, won(), {{"drops", drops({1, 2, 3, 4})}}), kWin2, View::Win},
        {"win with five drops", fight(1, won(), {{"drops", drops({1, 2, 3, 4, 5})}}), kWin2, View::Win},
        {"campaign loss", fight(1, lost(), {{"drops", drops({1})}}), kDefeat, View::Defeat},
        {"report without result", fight(5, Json{{"score", 2}}), kDefeat, View::Defeat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showAlone(c.data);
        EXPECT_EQ(panel->layout().path, c.layout);
        EXPECT_EQ(panel->view(), c.view);
        EXPECT_EQ(panel->getParent(), host.get());
        EXPECT_EQ(panel->getLocalZOrder(), 200);
        // The panel goes with its host, so the next case begins with an empty scene.
        host->removeFromParent();
    }
}

TEST_F(BattleResultTest, AWinListsItsFiguresThenItsDropsInTheNextSlots) {
    struct Case {
        const char* name;
        Json extra;
        std::vector<std::pair<int, int>> slotItem;  // slot, item id
        std::vector<int> emptySlots;
        bool errorLine;
    };
    // Experience takes slot 1 and prestige slot 2 when both are given, so drops start at 3, and
    // three of them fill 3, 4 and 5. What counts is that the field is there: experience 0 still
    // takes its slot, and the drops start at 2. With neither they start at 1. At most four drops
    // are listed, and 2 + 4 = 6 uses up the layout. An id without a row stops the list, so item 6
    // behind 99999 is not shown.
    const Case cases[] = {
        {"experience, prestige, three drops",
         {{"exp", 120}, {"pre", 30}, {"drops", drops({1, 2, 3})}},
         {{3, 1}, {4, 2}, {5, 3}},
         {6},
         false},
        {"experience without prestige", {{"exp", 0}, {"drops", drops({7, 8})}}, {{2, 7}, {3, 8}}, {4, 5, 6}, false},
        {"prestige without experience", {{"pre", 4}, {"drops", drops({6})}}, {{2, 6}}, {3}, false},
        {"neither figure", {{"drops", drops({5})}}, {{1, 5}}, {3, 4}, false},
        {"a drop without a row ends the list",
         {{"exp", 1}, {"pre", 2}, {"drops", drops({4, 99999, 6})}},
         {{3, 4}},
         {4, 5},
         false},
        {"five drops: the first four",
         {{"exp", 1}, {"pre", 2}, {"drops", drops({1, 2, 3, 4, 5})}},
         {{3, 1}, {4, 2}, {5, 3}, {6, 4}},
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log runs on from case to case, and an error line from an earlier one would be found
        // below.
        clearLog();
        showAlone(fight(1, won(), c.extra));
        if (c.extra.contains("exp")) {
            EXPECT_EQ(textOf("num_drop1"), std::to_string(c.extra["exp"].get<int>()));
        }
        // Prestige alone takes a slot count but its number gives way to a drop in slot 2.
        if (c.extra.contains("pre") && c.extra.contains("exp")) {
            EXPECT_EQ(textOf("num_drop2"), std::to_string(c.extra["pre"].get<int>()));
        }
        // Counts drops, not slots. The first listed drop must show 10 whichever slot it landed in,
        // which matches the numbers drops() gave out.
        int nth = 1;
        for (auto [slot, item] : c.slotItem) {
            const std::string n = std::to_string(slot);
            EXPECT_TRUE(shown("icon_drop" + n)) << slot;
            // The zero in the path is fixed, which suits the one-digit item ids used in the cases.
            EXPECT_EQ(imageOf("icon_drop" + n), "res/pic/common/item/icon_item0" + std::to_string(item) + ".png");
            EXPECT_EQ(textOf("text_drop" + n), itemName(item)) << slot;
            EXPECT_EQ(textOf("num_drop" + n), std::to_string(10 * nth++)) << slot;
        }
        for (int slot : c.emptySlots) EXPECT_FALSE(shown("icon_drop" + std::to_string(slot))) << slot;
        // The line is expected for five drops and must be absent for the others, four being the
        // most that are listed.
        EXPECT_EQ(logContains("=======error data!========drop out des (max 4), drops:5"), c.errorLine);
        // The light plays over the panel.
        EXPECT_GT(at("node_light")->getChildrenCount(), 0u);
        host->removeFromParent();
    }
}

TEST_F(BattleResultTest, ASupplyLineDropIsAPartOnItsQualityBackground) {
    // Part 13 is of quality 4 (orange), part 1 of quality 1.
    showAlone(fight(2, won(), {{"exp", 5}, {"pre", 6}, {"drops", drops({13, 1})}}));
    // In a supply battle, type 2, the same baseId is looked up among the parts, so both the icon
    // and the name come from the part's row and not from item 13.
    EXPECT_EQ(imageOf("icon_drop3"), "res/pic/accessory/warehouse/complete_peace/icon_tank1accessory_1.png");
    EXPECT_EQ(textOf("text_drop3"), StringRes::text("parts_name_13"));
    auto icon = at("icon_drop3");
    // The background is a sibling of the icon, not its child. It therefore needs the icon's
    // position and size, and a lower order (1 against 2) to lie behind it.
    auto bg = engine::nodeCast<engine::ImageView>(icon->getParentPtr()->getChildByName("quality_bg3"));
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getTextureName(), "pic/accessory/accessory/btn_orange.png");
    EXPECT_EQ(bg->getPosition(), icon->getPosition());
    EXPECT_EQ(bg->getContentSize(), icon->getContentSize());
    EXPECT_EQ(bg->getLocalZOrder(), 1);
    EXPECT_EQ(icon->getLocalZOrder(), 2);
    EXPECT_TRUE(shown("icon_drop4"));
    EXPECT_EQ(textOf("text_drop4"), StringRes::text("parts_name_1"));
    // An id that is no part ends the list; the figures stay.
    host->removeFromParent();
    // The first id already fails, so part 1 behind it is not listed either. Slots 3 and 4 are
    // hidden, the figures in 1 and 2 stay, and the log names the id.
    showAlone(fight(2, won(), {{"exp", 5}, {"pre", 6}, {"drops", drops({9999, 1})}}));
    EXPECT_EQ(textOf("num_drop2"), "6");
    EXPECT_FALSE(shown("icon_drop3"));
    EXPECT_FALSE(shown("icon_drop4"));
    EXPECT_FALSE(icon->getParentPtr() && at("icon_drop3")->getParentPtr()->getChildByName("quality_bg3"));
    EXPECT_TRUE(logContains("part 9999"));
}

TEST_F(BattleResultTest, AnArmyGroupWinShowsItsExperienceInSlotThreeInsteadOfDrops) {
    // Two drops are given as well, to show that they are not used: slot 3 holds the group's 40 and
    // slot 4 stays hidden.
    showAlone(fight(3, won(), {{"exp", 80}, {"pre", 9}, {"guildExp", 40}, {"drops", drops({1, 2})}}));
    EXPECT_EQ(textOf("num_drop1"), "80");
    EXPECT_EQ(textOf("num_drop2"), "9");
    EXPECT_EQ(imageOf("icon_drop3"), "res/pic/army_group/army_technology/icon_alliance_tech_1.png");
    EXPECT_EQ(textOf("text_drop3"), StringRes::text("army_group_exp"));
    EXPECT_EQ(textOf("num_drop3"), "40");
    EXPECT_FALSE(shown("icon_drop4"));
    EXPECT_FALSE(shown("text_drop4"));
}

TEST_F(BattleResultTest, AWorldOrTerritoryWinShowsTheWarContributionInSlotOne) {
    for (int type : {6, 8}) {
        SCOPED_TRACE(type);
        // Experience and drops are in the reply too, but this view leaves them out. The
        // contribution is written in slot 1 with icon_drop_desc in place of the slot's own icon,
        // and slot 2 is hidden whole.
        showAlone(fight(type, won(), {{"warcon", 250}, {"exp", 7}, {"drops", drops({1, 2})}}));
        EXPECT_EQ(textOf("num_drop1"), "250");
        EXPECT_FALSE(shown("icon_drop1"));
        EXPECT_TRUE(shown("icon_drop_desc"));
        EXPECT_EQ(textOf("text_drop1"), StringRes::text("earawar_30"));
        for (const char* n : {"num_drop2", "icon_drop2", "text_drop2"}) EXPECT_FALSE(shown(n)) << n;
        EXPECT_GT(at("node_light")->getChildrenCount(), 0u);
        host->removeFromParent();
    }
}

TEST_F(BattleResultTest, TheArenaPanelShowsTheOutcomeAndStillListsTheDropsOfALoss) {
    struct Case {
        const char* name;
        Json res;
        bool grey;
    };
    // Grey goes with an explicit loss. Without a report the panel looks like a win.
    const Case cases[] = {{"won", won(3), false}, {"lost", lost(), true}, {"no report", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showAlone(fight(4, c.res, {{"drops", drops({2, 3})}}));
        EXPECT_EQ(showShader::isshowShaderGray(*at("panel_bg")), c.grey);
        EXPECT_EQ(shown("Image_faild"), c.grey);
        EXPECT_EQ(shown("Image_sucess"), !c.grey);
        // No figures were given, so the drops begin at slot 1: item 2 with 10, then item 3 with
        // 20. Slot 3 is left over and hidden.
        EXPECT_EQ(textOf("text_drop1"), itemName(2));
        EXPECT_EQ(textOf("num_drop2"), "20");
        EXPECT_FALSE(shown("icon_drop3"));
        EXPECT_FALSE(shown("btn_fix"));
        host->removeFromParent();
    }
}

TEST_F(BattleResultTest, WithoutAReplayTheCloseButtonPopsThePanelAwayAndTellsTheGuide) {
    showAlone(fight(4, nullptr));
    // The panel takes no touches while it pops in, so the tap waits until that is over.
    advance(0.3);
    tap(buttonAt("btn_close"));
    // The guide is told at the tap itself, before the closing animation has run.
    EXPECT_EQ(guide, std::vector<std::string>{"WarAction.closereward"});
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 1);
    // The content pops once more (0.25 s), then the panel goes; its host stays.
    advance(0.1);
    EXPECT_EQ(panel->getParent(), host.get());
    advance(0.3);
    // By now 0.1 + 0.3 = 0.4 s have passed since the tap, more than the 0.25 s of the closing pop.
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(host->getParent(), scene().get());
    // The stars never played.
    EXPECT_EQ(effectsPlayed(kStarSound), 0);
}

TEST_F(BattleResultTest, TheStarsOfTheScoreLandHalfASecondApart) {
    // Star sounds heard by these times since the panel came.
    const double times[] = {0, 0.45, 0.5, 0.95, 1.0, 1.6};
    struct Case {
        int score;
        std::vector<int> sounds;
    };
    // One expected number for each time above. With a score of 1 the count stops at one, and with
    // 0 no star is heard.
    const Case cases[] = {{3, {1, 1, 2, 2, 3, 3}}, {1, {1, 1, 1, 1, 1, 1}}, {0, {0, 0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // The sound count runs through all the cases, so each one is measured from where it
        // starts.
        const int before = effectsPlayed(kStarSound);
        showAlone(fight(1, won(c.score)));
        // runTo() takes times measured from this origin, so it is set as soon as the panel is
        // there.
        origin = engine::Clock::instance().now();
        for (size_t step = 0; step < c.sounds.size(); ++step) {
            runTo(times[step]);
            EXPECT_EQ(effectsPlayed(kStarSound) - before, c.sounds[step]) << times[step] << " s";
        }
        // Each earned star was hidden under its effect; once the effect's pass
        // (2 s) has ended the star shows and the effect is gone.
        advance(2.1);
        for (int i = 1; i <= 3; ++i) {
            const std::string n = std::to_string(i);
            // Stars up to the score are shown and the rest stay hidden: with a score of 1, the
            // first is seen and the second and third are not.
            EXPECT_EQ(shown("icon_starbg" + n + "/icon_star" + n), i <= c.score) << i;
            EXPECT_FALSE(at("icon_starbg" + n)->getChildByName("star_effect" + n)) << i;
        }
        host->removeFromParent();
    }
    // Mid-play: the second star's effect stands where its star is, the star hidden.
    showAlone(fight(1, won(3)));
    // Between the second landing at 0.5 s and the third at 1.0 s: the second effect is playing and
    // the third has not been made yet.
    advance(0.55);
    auto effect = at("icon_starbg2")->getChildByName("star_effect2");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getPosition(), at("icon_star2")->getPosition());
    EXPECT_FALSE(shown("icon_star2"));
    EXPECT_FALSE(at("icon_starbg3")->getChildByName("star_effect3"));
}

TEST_F(BattleResultTest, AReplayEndsOnThePanelWhoseCloseButtonEndsTheReplay) {
    // The report is a stored one with the outcome laid over it, since a replay needs more than the
    // result.
    replayTo(reply(withUnits(won(2))));
    EXPECT_TRUE(onScene());
    EXPECT_EQ(panel->getLocalZOrder(), 200);
    // The panel comes up on top of the replay and does not end it; the player's tap does.
    EXPECT_EQ(closed, 0);
    tap(buttonAt("btn_close"));
    EXPECT_FALSE(onScene());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(guide, std::vector<std::string>{"WarAction.closereward"});
}

TEST_F(BattleResultTest, TheRepairButtonEndsTheReplayAndAsksForTheTroopsWindow) {
    replayTo(reply(withUnits(lost(true))));
    EXPECT_TRUE(shown("btn_fix"));
    for (const char* n : {"btn_science", "btn_bulidTank", "btn_capacity", "btn_skill"}) EXPECT_TRUE(shown(n)) << n;
    // Starting the replay may have sent requests of its own. After this, the one request found
    // belongs to the button.
    sent.clear();
    tap(buttonAt("btn_fix"));
    // The replay has to be gone first, as the window asked for belongs to the scene beneath it.
    EXPECT_FALSE(onScene());
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "TroopAction");
    EXPECT_EQ(sent[0].method, "getTroopInfo");
    // Only the close button tells the guide.
    EXPECT_TRUE(guide.empty());
}

TEST_F(BattleResultTest, TheDefeatAdviceOpensTheBuildingThatHelpsOrGreysItOut) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> levels;  // building id, level
        // Whether each advice button is expected to be usable. When neither is, tapped stays null
        // and the test taps both to see that nothing happens.
        bool science, factory;
        const char* tapped;
        std::vector<int64_t> opened;
    };
    // Building 5 is the science centre, 2 and 3 are the two factories, and level 0 counts as not
    // built. The factory with the higher level is opened: with 2 at level 3 and 3 at level 5 it is
    // 3. When the levels are equal it is 2, and the case lists 3 first to show that the order in
    // the player's list does not decide.
    const Case cases[] = {
        {"nothing built", {{5, 0}, {2, 0}}, false, false, nullptr, {}},
        {"science centre", {{5, 1}}, true, false, "btn_science", {5}},
        {"second factory higher", {{2, 3}, {3, 5}}, false, true, "btn_bulidTank", {3}},
        {"factories level: the first", {{3, 4}, {2, 4}, {5, 2}}, true, true, "btn_bulidTank", {2}},
        {"only the second factory", {{3, 1}}, false, true, "btn_bulidTank", {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData::getInstanse()->baseBuild.clear();
        setBuildings(c.levels);
        opened.clear();
        closed = 0;
        // All three are recorded, so a wrong choice shows up as another id in opened instead of
        // going unnoticed.
        for (int id : {2, 3, 5}) recordOpener(id);
        replayTo(reply(withUnits(lost())));
        EXPECT_TRUE(showShader::isshowShaderGray(*at("panel_bg")));
        // The grey look is set for both buttons in advance. Whether it shows depends on the bright
        // flag, and the touch flag has to agree with it.
        for (auto [name, on] : {std::pair{"btn_science", c.science}, std::pair{"btn_bulidTank", c.factory}}) {
            auto b = buttonAt(name);
            EXPECT_TRUE(showShader::isDisabledLookGray(*b)) << name;
            EXPECT_EQ(b->isBright(), on) << name;
            EXPECT_EQ(b->isTouchEnabled(), on) << name;
        }
        if (c.tapped) {
            tap(buttonAt(c.tapped));
            EXPECT_FALSE(onScene());
            EXPECT_EQ(closed, 1);
            EXPECT_EQ(opened, c.opened);
            // The window is to stand on the city's scene, since the replay the button was on has
            // just been closed.
            EXPECT_EQ(openedOn, scene());
        } else {
            // A greyed button does nothing.
            tap(buttonAt("btn_bulidTank"));
            tap(buttonAt("btn_science"));
            EXPECT_TRUE(onScene());
            EXPECT_TRUE(opened.empty());
            // Nothing ended the replay in this case, so it is closed here before the next one
            // starts.
            battle->popScene();
        }
    }
}

TEST_F(BattleResultTest, TheCommandAndSkillAdviceAlwaysEndTheReplayForThePlayerWindow) {
    for (const char* name : {"btn_capacity", "btn_skill"}) {
        SCOPED_TRACE(name);
        closed = 0;
        clearLog();
        replayTo(reply(withUnits(lost())));
        // No buildings were set up, and the button still works: this advice does not depend on
        // what the player has built.
        EXPECT_TRUE(buttonAt(name)->isTouchEnabled());
        tap(buttonAt(name));
        EXPECT_FALSE(onScene());
        EXPECT_EQ(closed, 1);
        // The player window stands on the scene at the advice's tab.
        auto info = std::dynamic_pointer_cast<PlayerInfo>(scene()->getChildByName("PlayerInfo"));
        ASSERT_NE(info, nullptr);
        // The two buttons open the same window and differ in the tab they ask for.
        const int tab = std::string(name) == "btn_skill" ? PlayerInfo::kSkillsTab : PlayerInfo::kProfileTab;
        ASSERT_NE(info->page(tab), nullptr);
        EXPECT_TRUE(info->page(tab)->isVisible());
        // The window is found by name, so it is removed to keep the next round from finding this
        // one.
        info->removeFromParent();
    }
}

}  // namespace
