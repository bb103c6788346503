// What the server pushes to the city, sent by the devserver over the real link,
// and the bottom menu's wiring.
#include <gtest/gtest.h>

#include "app/IPConfig.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/support/FakeSdkBridge.h"
#include "app/net/SDKPlatform.h"
#include "app/views/Field/Field.h"
#include "app/views/prompt/PromptView.h"
#include "app/data/gTask.h"
#include "app/unit/GeneralData.h"
#include "engine/Audio.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Each test enters the city first, sends a push through the server end of the city's link, runs
// frames so the client reads it, then compares the player state, the city's child nodes and the
// prompt with what they were. The city has to be entered before a push, because the push goes to
// that city's link.
class WorldScenePushesTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        // The fixture's own reference goes first. Held any longer, it would keep the scene alive
        // while the game tables it was built on are cleared and the base fixture is torn down.
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    void open() {
        city = enter();
        // The predicate stays false, so this runs its full limit. It lets the requests of entry
        // get under way, since the next wait would return at once if no wait layer were up yet.
        // Prompts left by the entry are then closed, so that a prompt seen later comes from the
        // push.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
    }
    // The push sent on the city's link, and the frames that read it.
    void push(const std::string& name, const Json& body) {
        server().pushTo(serverLink(), name, body);
        // There is no condition to wait for, because some tests expect a push to change nothing.
        // Those need the frames to pass just as much as the ones that expect an effect.
        pumpUntil([] { return false; }, 10);
    }
    static int warningSounds() {
        int count = 0;
        for (const auto& line : engine::Audio::getInstance().recordedCalls()) {
            // rfind from position 0 matches only at the start of the line, and the space after the
            // file name keeps longer names out. The recorded calls pile up, so callers compare
            // with a count taken earlier instead of with zero.
            if (line.rfind("playEffect res/sound/background_Warning.mp3 ", 0) == 0) ++count;
        }
        return count;
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(WorldScenePushesTest, HostileMarchesAreKeptInArrivalOrderWithTheWarningEachTime) {
    open();
    engine::UserDefault::getInstance().setBoolForKey("effectcontrol", true);
    // The city may start with marches of its own, so the new ones are looked up from this index
    // on.
    const size_t before = pd()->EnemyIncoming.size();
    const int sounds = warningSounds();
    push("notifyAtkWorld", {{"troopId", 71}, {"name", "甲"}, {"time", 300}, {"x", 5}, {"y", 6}});
    // This march has less time left than the first, 200 against 300, and must still come second:
    // the order is that of the pushes, not of the countdowns.
    push("notifyAtkWorld", {{"troopId", 72}, {"name", "乙"}, {"time", 200}, {"x", 7}, {"y", 8}});
    ASSERT_EQ(pd()->EnemyIncoming.size(), before + 2);
    EXPECT_EQ(pd()->EnemyIncoming[before].troopId, 71);
    EXPECT_EQ(pd()->EnemyIncoming[before + 1].troopId, 72);
    EXPECT_EQ(warningSounds(), sounds + 2);
}

TEST_F(WorldScenePushesTest, GarrisonsAreKeyedByPlayerAndArmyAndLeaveOneByOne) {
    open();
    // Joined as plain digits, player 1 with army 23 and player 12 with army 3 would both give 123.
    // Two entries in the map show that the key keeps the two numbers apart.
    push("notifyGarrisonInfo", Json::array({{{"playerId", 1}, {"armyId", 23}, {"time", 0}},
                                            {{"playerId", 12}, {"armyId", 3}, {"time", 0}}}));
    // Exactly two entries, whatever the city held before: the push replaces the whole map and does
    // not add to it.
    ASSERT_EQ(pd()->FriendTroop.size(), 2u);
    EXPECT_TRUE(pd()->FriendTroop.count(PlayerState::troopKey(1, 23)));
    EXPECT_TRUE(pd()->FriendTroop.count(PlayerState::troopKey(12, 3)));
    // Both numbers are needed to find the entry, and the other garrison must survive the removal.
    push("notifyGarrisonArmyBack", {{"playerId", 12}, {"armyId", 3}});
    ASSERT_EQ(pd()->FriendTroop.size(), 1u);
    EXPECT_TRUE(pd()->FriendTroop.count(PlayerState::troopKey(1, 23)));
    // An empty list is a valid full list, so it clears the map and is not skipped as having no
    // content.
    push("notifyGarrisonInfo", Json::array());
    EXPECT_TRUE(pd()->FriendTroop.empty());
}

TEST_F(WorldScenePushesTest, APowerChangeIsWrittenBeforeItsRollStartsFromTheOldValue) {
    open();
    // The push carries the new total and the difference, so the roll starts at 1200 - 200 = 1000.
    // The state must read 1200 already while the label still shows 1000.
    push("notifyCombatChange", {{"combat", 1200}, {"change", 200}});
    EXPECT_EQ(pd()->basic().comat, 1200);
    auto roll = city->getChildByName("layer_ani_attack_upgrade");
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(textNamed(roll, "BitmapFontLabel_1"), "1000");
}

TEST_F(WorldScenePushesTest, PushesThatNameNothingToDoChangeNothing) {
    open();
    // A full copy taken for its size: a push that added a field to the record would show up in the
    // count, even if the field is not among those compared below.
    const Json record = pd()->basicData;
    const size_t units = pd()->tanks.size();
    // The fields these pushes would write; the record's timers count down meanwhile.
    auto written = [this] {
        Json out;
        // A field the record lacks is stored as null, so absent before and absent after compare as
        // equal, while a field that appears in between makes the two differ.
        for (const char* k : {"vipExp", "vipLv", "gold", "firstPay", "lv", "comat"}) out[k] = pd()->basicData.value(k, Json());
        return out;
    };
    const Json before = written();
    // Type 3 brings up the logged-off dialog in a test below; type 4 must bring up none.
    push("leaveOnline", {{"type", 4}});
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    // The values are set apart from the record's so that a write would be seen. With state 0 none
    // of them may be stored; state 1 is the one that applies them.
    push("notifyTradeFinished", {{"state", 0}, {"vipExp", 9}, {"vipLv", 9}, {"gold", 9}, {"firstPay", 1}});
    const size_t buildings = pd()->baseBuild.size();
    // Empty troop and building lists leave the units and buildings as they are. That differs from
    // an empty march list in the same push, which does clear the marches.
    push("notifyUpdateMainData", {{"troops", Json::array()}, {"middleInterfaceVOs", Json::array()}});
    EXPECT_EQ(pd()->baseBuild.size(), buildings);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(pd()->basicData.size(), record.size());
    EXPECT_EQ(pd()->tanks.size(), units);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(WorldScenePushesTest, ARefusedPushOpensAndAppliesNothing) {
    open();
    engine::UserDefault::getInstance().setBoolForKey("effectcontrol", true);
    Json info = pd()->basicData;
    // One changed field in an otherwise complete record: if the refused push were applied, the
    // gold would give it away.
    info["gold"] = 4321;
    // The rows with code 1 fail by the shape of their body, such as text for a number, a list for
    // an object or a missing level. The rows with code -1 carry an object with numbers or a record
    // in it and are refused for the code.
    const struct {
        const char* what;
        const char* name;
        Json body;
        int code;
    } cases[] = {
        {"a level that is text", "notifyLvUp", {{"type", 2}, {"lv", "31"}}, 1},
        {"a level push that is a list", "notifyLvUp", Json::array({31}), 1},
        {"a level push without a level", "notifyLvUp", {{"type", 3}}, 1},
        {"a level push with code -1", "notifyLvUp", {{"type", 2}, {"lv", 31}}, -1},
        {"a power change with code -1", "notifyCombatChange", {{"combat", 1200}, {"change", 200}}, -1},
        {"a power change that is text", "notifyCombatChange", {{"combat", "1200"}, {"change", 200}}, 1},
        {"a hostile march with code -1", "notifyAtkWorld", {{"troopId", 71}, {"time", 300}, {"x", 5}, {"y", 6}}, -1},
        {"a hostile march that is a number", "notifyAtkWorld", 71, 1},
        {"a payment with code -1", "notifyTradeFinished", {{"state", 1}, {"vipLv", 4}, {"gold", 2500}}, -1},
        {"a whole-city push with code -1", "notifyUpdateMainData", {{"playerInfoVO", info}}, -1},
        {"a whole-city push whose record is text", "notifyUpdateMainData", {{"playerInfoVO", "info"}}, 1},
    };
    // The fields these pushes would write; the record's timers count down meanwhile.
    auto written = [this] {
        Json out;
        for (const char* k : {"vipExp", "vipLv", "gold", "firstPay", "lv", "comat"}) out[k] = pd()->basicData.value(k, Json());
        return out;
    };
    // Taken once before the loop and not renewed, so a change left by one row also fails the rows
    // after it.
    const Json before = written();
    const size_t marches = pd()->EnemyIncoming.size();
    const int sounds = warningSounds();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sent directly, because push() has no parameter for the code.
        server().pushTo(serverLink(), c.name, c.body, c.code);
        pumpUntil([] { return false; }, 10);
        EXPECT_EQ(written(), before);
        EXPECT_EQ(pd()->EnemyIncoming.size(), marches);
        EXPECT_EQ(warningSounds(), sounds);
        EXPECT_EQ(city->getChildByName("layer_popout_player_upgrade"), nullptr);
        EXPECT_EQ(city->getChildByName("layer_ani_attack_upgrade"), nullptr);
        EXPECT_EQ(PromptView::currentPage(), nullptr);
        // A refusal is not silent: the log holds a line with the name of the dropped push.
        EXPECT_TRUE(logContains("push '" + std::string(c.name) + "' dropped"));
    }
}

TEST_F(WorldScenePushesTest, AWholeCityPushReplacesWhatItCarriesAndKeepsWhatItLeavesOut) {
    open();
    const size_t plots = pd()->outSideBuild.size();
    // With no plots to begin with, the later check that they were kept would prove nothing.
    ASSERT_GT(plots, 0u);
    Json info = pd()->basicData;
    info["gold"] = 4321;
    // The push carries no generals, so the city asks the server for them. The count before it is
    // needed because earlier requests stay in the list.
    const size_t generalsAsked = requestsOf("WarCollegeAction", "openWorldTroopCommander").size();
    push("notifyUpdateMainData", {{"playerInfoVO", info},
                                  {"troops", Json::array({{{"baseId", 2}, {"num", 1}}})},
                                  {"atkWorldInfoVOs", Json::array()},
                                  {"garrisonTroopVOs", Json::array({{{"playerId", 5}, {"armyId", 6}}})}});
    EXPECT_EQ(pd()->basic().gold, 4321);
    ASSERT_EQ(pd()->tanks.size(), 1u);
    // The list was in the push and empty, so it clears the marches; the outskirts, which were not
    // in it, stay.
    EXPECT_TRUE(pd()->EnemyIncoming.empty());
    EXPECT_EQ(pd()->FriendTroop.size(), 1u);
    EXPECT_EQ(pd()->outSideBuild.size(), plots);  // no outskirts record in the push
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("WarCollegeAction", "openWorldTroopCommander").size() == generalsAsked + 1; }));
}

TEST_F(WorldScenePushesTest, APaymentRaisesVipAndGoldAndSaysSo) {
    open();
    // The numbers are new totals and not amounts to add: a push with 2500 gold leaves exactly
    // 2500.
    push("notifyTradeFinished", {{"state", 1}, {"vipExp", 4000}, {"vipLv", 4}, {"gold", 2500}, {"firstPay", 1}});
    EXPECT_EQ(pd()->basic().vipLv, 4);
    EXPECT_EQ(pd()->basic().gold, 2500);
    EXPECT_EQ(textNamed(PromptView::currentPage(), "Text_content"), text("pay_success"));
}

TEST_F(WorldScenePushesTest, BeingLoggedOffLeadsToTheLoginSceneOnOk) {
    open();
    push("leaveOnline", {{"type", 3}});
    EXPECT_EQ(textNamed(PromptView::currentPage(), "Text_content"), text("kickaccount"));
    EXPECT_EQ(gWorldScene.lock(), city);  // the city stays until OK
    tapDialogOk();
    // The scene change takes frames after the tap, and there may be no running scene for a moment,
    // hence the null check before the name is read.
    EXPECT_TRUE(pumpUntil([this] { return director().getRunningScene() && director().getRunningScene()->getName() == "LoginScene"; }, 60));
    // The fixture still holds the city here, so the scene itself is alive. The global is null
    // because it was let go on leaving, not because the city was destroyed.
    EXPECT_EQ(gWorldScene.lock(), nullptr);
}

TEST_F(WorldScenePushesTest, ALevelUpShowsItsBannerOnceAndSetsTheLevelWhateverItCelebrates) {
    open();
    push("notifyLvUp", {{"type", 2}, {"lv", 31}});
    EXPECT_EQ(pd()->basic().lv, 31);
    auto popup = city->getChildByName("layer_popout_player_upgrade");
    ASSERT_NE(popup, nullptr);
    auto banner = engine::nodeCast<engine::ImageView>(popup->seekNodeByName("panel_upgrade"));
    ASSERT_NE(banner, nullptr);
    // The type picks the banner's picture, here the skill one for type 2. The level is stored all
    // the same.
    EXPECT_EQ(banner->getTextureName(), text("pic_skillup"));
    advance(3.0);  // its timeline is 2 s
    EXPECT_EQ(city->getChildByName("layer_popout_player_upgrade"), nullptr);
}

TEST_F(WorldScenePushesTest, TheTaskNoticeHidesEightSecondsAfterTheLastPushAndOnlyWhenSwitchedOn) {
    open();
    auto notice = city->TaskQuickNotice().root;
    ASSERT_NE(notice, nullptr);
    push("notifyTaskState", {{"taskId", 1}, {"state", 1}});
    EXPECT_FALSE(notice->isVisible());  // "mainlinenotice" is absent: off

    engine::UserDefault::getInstance().setBoolForKey("mainlinenotice", true);
    // State 0 shows the problem icon and state 1 the complete icon, one at a time.
    push("notifyTaskState", {{"taskId", 1}, {"state", 0}});
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->seekNodeByName("icon_task_problem")->isVisible());
    EXPECT_FALSE(notice->seekNodeByName("icon_task_complete")->isVisible());
    EXPECT_EQ(textNamed(notice, "text_mission"), text(gTask::get(1)->name));
    // The second push comes 5 s into the first one's 8 s. If it did not restart the timer, the
    // notice would go 3 s later, well before the check at 7.5 s; restarted, it is still up at 7.5
    // s and gone at 8.5 s.
    advance(5.0);
    push("notifyTaskState", {{"taskId", 1}, {"state", 1}});
    EXPECT_TRUE(notice->seekNodeByName("icon_task_complete")->isVisible());
    advance(7.5);
    EXPECT_TRUE(notice->isVisible());  // 12.5 s after the first, 7.5 after the second
    advance(1.0);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(WorldScenePushesTest, ATapOnTheTaskNoticeGoesToTheTaskWhileOpenAndToTheTaskWindowWhenDone) {
    open();
    engine::UserDefault::getInstance().setBoolForKey("mainlinenotice", true);
    auto bg = city->TaskQuickNotice().find("panel_bg");
    ASSERT_NE(bg, nullptr);
    // Task 1 is done in the campaign: its jump opens the campaign (PveAction.openPve).
    struct Case {
        int state;
        // How many requests of each kind one tap adds. The last row repeats the first, to show
        // that the finished state does not stick once the task is open again.
        size_t campaigns, taskWindows;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        push("notifyTaskState", {{"taskId", 1}, {"state", c.state}});
        ASSERT_TRUE(bg->isVisibleInTree());
        const size_t campaigns = requestsOf("PveAction", "openPve").size();
        const size_t taskWindows = requestsOf("TaskAction", "openTaskItem").size();
        tap(bg);
        // Either request ends the wait, so a tap that goes to the wrong place is caught by the
        // exact counts below and not by running out of frames.
        pumpUntil([&] {
            return requestsOf("PveAction", "openPve").size() + requestsOf("TaskAction", "openTaskItem").size() >
                   campaigns + taskWindows;
        });
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        EXPECT_EQ(requestsOf("PveAction", "openPve").size(), campaigns + c.campaigns);
        EXPECT_EQ(requestsOf("TaskAction", "openTaskItem").size(), taskWindows + c.taskWindows);
        if (c.taskWindows) {
            EXPECT_NE(city->TaskInfo, nullptr) << "the task window opens";
        }
        // A window left open would lie over the notice and take the next row's tap.
        for (const char* name : {"TaskInfo", "Mission"}) {
            if (auto n = city->getChildByName(name)) n->removeFromParent();
        }
        // The city keeps its own pointer to the task window, so it is cleared along with the node.
        city->TaskInfo = nullptr;
    }
}

TEST_F(WorldScenePushesTest, RecordPushesReplaceTheirRecords) {
    open();
    push("notifyRefTroops", {{"troops", Json::array({{{"baseId", 3}, {"num", 9}}})}});
    // One unit stack is left, the one in the push: the list is replaced, not merged with the
    // city's units.
    ASSERT_EQ(pd()->tanks.size(), 1u);
    EXPECT_EQ(pd()->tanks[0].num, 9);
    push("notifyNotice", {{"noticeVOs", Json::array({{{"id", 1}, {"title", "t"}, {"time", 5}, {"content", "c"}}})}});
    EXPECT_EQ(pd()->noticeVOs.size(), 1u);
    push("notifyPlayerSimpleInfo", {{"combat", 777}, {"gold", 55}, {"energy", 12}, {"vipLv", 2}, {"commbooks", 4}});
    // The push calls the value "combat", while the record's field is "comat".
    EXPECT_EQ(pd()->basic().comat, 777);
    EXPECT_EQ(pd()->basic().gold, 55);
    EXPECT_EQ(pd()->basic().vipLv, 2);
    push("notifyGameTips", {{"mailTips", 3}});
    // The whole badge record is compared, so a key left from the earlier one would fail. The extra
    // parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(pd()->getGametipsVO, (Json{{"mailTips", 3}}));
    push("notifyWarUnitAddAttr", {{"warUnitAddAttrs", Json::array({{{"addAtk", 0.25}}})}});
    ASSERT_EQ(pd()->warUnitAddAttrs.size(), 1u);
    EXPECT_DOUBLE_EQ(pd()->warUnitAddAttrs[0].addAtk, 0.25);
    push("notifyPlayerAddition", {{"buildAdd", 0.2}, {"tankAdd", 0.1}});
    ASSERT_TRUE(pd()->PlayerAddition.has_value());
    EXPECT_DOUBLE_EQ(pd()->PlayerAddition->buildAdd, 0.2);
    push("notifyItesmCount", {{"itemsType1", 2}, {"itemsType2", 0}, {"itemsType3", 1}, {"itemsType4", 0}});
    EXPECT_TRUE(pd()->notifyItesmCountVO.has_value());
    // The guild push takes a full player record, so a copy with only the guild changed is sent and
    // the other fields keep their values.
    Json guild = pd()->basicData;
    guild["guildId"] = 777;
    push("notifyGuildState", guild);
    EXPECT_EQ(pd()->basic().guildId, 777);
    push("notifyCommanderSend", {{"recruitCommanderVOs", Json::array()}});
    EXPECT_TRUE(GeneralData::all().empty());
    // The world map marks the player's own cell once its window is loaded; a
    // push before that draws no cell and keeps no record of the own base.
    ASSERT_NE(city->Feild(), nullptr);
    // The starting condition for the next push: with no cells drawn yet, a cell found afterwards
    // could only come from it.
    ASSERT_EQ(city->Feild()->tileCount(), 0u);
    push("notifyWorldProtect", {{"haveProtect", 1}});
    EXPECT_EQ(city->Feild()->tileCount(), 0u);
    EXPECT_TRUE(city->Feild()->idsAt(static_cast<int>(pd()->basic().x), static_cast<int>(pd()->basic().y)).empty());
}

// ---- the bottom menu ----------------------------------------------------------------

TEST_F(WorldScenePushesTest, TheBottomListLosesItsLastItemForOneChannelAndTheGiftCodesWhenSwitchedOff) {
    struct Case {
        const char* sdk;
        int exchange;
        bool lastKept, giftCodes;
    };
    size_t full = 0;
    // The first row must be the one that keeps both items, because its count becomes the full
    // length that the other rows are measured against.
    for (const auto& c : {Case{"204", 1, true, true}, Case{"998", 1, true, true}, Case{"109", 1, false, true},
                          Case{"204", 0, true, false}, Case{"109", 0, false, false}}) {
        SCOPED_TRACE(std::string(c.sdk) + " " + std::to_string(c.exchange));
        // The factory owns a copy of the id, since it is called later and not here.
        SDKPlatform::setBridgeFactory([sdk = std::string(c.sdk)] {
            auto b = std::make_unique<FakeSdkBridge>();
            b->sdkId = sdk;
            return b;
        });
        SDKPlatform::reload();
        // The channel and this switch are both set before build(), so each row gets a new city
        // wired for its own pair of values.
        gExchange_btn = c.exchange;
        auto built = build();
        ASSERT_NE(built, nullptr);
        auto list = built->BottomUI().find<engine::ListView>("ListView_1");
        ASSERT_NE(list, nullptr);
        if (full == 0) full = list->getItemCount();
        // The two removals are independent: channel 109 with the codes switched off ends at the
        // full length minus 2.
        const size_t expected = full - (c.lastKept ? 0 : 1) - (c.giftCodes ? 0 : 1);
        EXPECT_EQ(list->getItemCount(), expected);
        EXPECT_EQ(list->seekNodeByName("Button_9") != nullptr, c.giftCodes);
        // The layout's last item is the settings button, wired before it goes.
        EXPECT_EQ(list->seekNodeByName("Button_12") != nullptr, c.lastKept);
    }
    // The fake bridge lives in global state, so it is taken out and the platform reloaded before
    // other tests run.
    SDKPlatform::setBridgeFactory({});
    SDKPlatform::reload();
}

TEST_F(WorldScenePushesTest, TwoBadgeRepliesLeaveTheSecondWhole) {
    open();
    server().world().patchInterface(10001, {{"getGametipsVO", {{"mailTips", 2}, {"taskTips", 1}}}});
    city->getGametips();
    // The first reply must have been stored before the server's record changes, or there would be
    // no older task badge for the second reply to drop.
    pumpUntil([this] { return pd()->getGametipsVO.value("mailTips", 0) == 2; });
    server().world().patchInterface(10001, {{"getGametipsVO", {{"mailTips", 5}}}});
    city->getGametips();
    ASSERT_TRUE(pumpUntil([this] { return pd()->getGametipsVO.value("mailTips", 0) == 5; }));
    // The second reply has no task badge. Merging it into the first would keep the old value of 1,
    // so its absence shows that the record was replaced.
    EXPECT_FALSE(pd()->getGametipsVO.contains("taskTips"));
}

}  // namespace
