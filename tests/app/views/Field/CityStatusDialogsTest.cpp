/*
 * Drives the four status dialogs built by ManyDialogInfo (garrison list, hostile march list,
 * production stop, power roll) through taps and a virtual clock, and checks what their labels,
 * rows and requests show. Each test fills the shared PlayerData singleton or the player record
 * first, then builds the dialog, because the dialogs read that state when they are created. Time
 * moves only through the fixture's advance() and frame(), so expected texts follow from two
 * separate rhythms: the state's 0.8 s tick and the dialogs' own refresh. The dialogs that the
 * tests add themselves go through shown(), while the power roll puts itself on gWorldScene.
 * Requests land in the sent list, and a test plays the server by calling a recorded callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/PromptView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"

using Strings = std::vector<std::string>;

// The city's status dialogs on a main city scene, with the player state's
// countdown tick running on the virtual clock.
class CityStatusDialogsTest : public UiKitFixture {
protected:
    // The base fixture has to run first because scene() comes from it. Pointing gWorldScene at
    // that scene is what makes the code under test believe the main city is open.
    void SetUp() override {
        UiKitFixture::SetUp();
        gWorldScene = scene();
    }
    // The global lets go of the scene before the base fixture tears it down, so no later test
    // finds a leftover city.
    void TearDown() override {
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }

    PlayerData& pd() { return *PlayerData::getInstanse(); }
    // Stores one garrison under the key made from player and army, so a second call with the same
    // pair replaces the first entry. The time is the remaining march in seconds.
    void garrison(int64_t playerId, int64_t armyId, const std::string& name, int64_t state, double time) {
        FriendTroopVO t;
        t.playerId = playerId;
        t.armyId = armyId;
        t.playerName = name;
        t.state = state;
        t.time = time;
        pd().FriendTroop[PlayerState::troopKey(playerId, armyId)] = t;
    }
    // Appends to a sequence, so the order of the calls is the order of the rows that the tests
    // expect.
    void march(int64_t troopId, int64_t type, const std::string& name, int64_t x, int64_t y, double time) {
        EnemyIncomingVO e;
        e.troopId = troopId;
        e.type = type;
        e.name = name;
        e.x = x;
        e.y = y;
        e.time = time;
        pd().EnemyIncoming.push_back(e);
    }
    // Shown as the city shows them: added to the scene.
    engine::NodePtr shown(const engine::NodePtr& dialog) {
        // A function that returns a value cannot use ASSERT, so a null dialog is recorded as a
        // failure and still returned. That is why the tests assert on the result again before they
        // use it.
        EXPECT_NE(dialog, nullptr);
        if (dialog) scene()->addChild(dialog);
        return dialog;
    }
    // The dialog must not be null here. The result shares ownership of the list, so a test can
    // still read the rows after the dialog has left the scene.
    static std::shared_ptr<engine::ListView> listOf(const engine::NodePtr& dialog, const std::string& path) {
        auto list = std::dynamic_pointer_cast<engine::ListView>(dialog->findByPath(path));
        EXPECT_NE(list, nullptr) << path;
        return list;
    }
    // A text of every row of the list, in order.
    static Strings column(const std::shared_ptr<engine::ListView>& list, const std::string& name) {
        // A missing list yields an empty column, so the comparison in the test fails with a
        // readable difference instead of a crash.
        Strings out;
        if (!list) return out;
        for (const auto& row : list->getItems()) out.push_back(textNamed(row, name));
        return out;
    }
    // A missing or non-text node gives the default colour, which the tests do not expect. The row
    // itself must exist.
    static engine::Color4B colourOf(const engine::NodePtr& row, const std::string& name) {
        auto t = std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName(name));
        return t ? t->getTextColor() : engine::Color4B{};
    }
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    static std::string t(const char* key) { return StringRes::text(key); }
};

// Looks up every path in the layout files alone, without building a dialog. missingNames returns
// the paths it could not find, so a renamed node shows up here by name.
TEST_F(CityStatusDialogsTest, TheLayoutsHaveEveryNodeTheDialogsUse) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"csd/world/troops_garrisoned/Layer_friendly_troops.csb",
         {"pannel_popout/btn_close", "pannel_popout/btn_info", "pannel_popout/text_troops", "pannel_popout/listview_bg",
          "listview_bg/panel_item/text_name", "panel_item/text_defense", "panel_item/btn_set"}},
        {"csd/world/layer_world_enemy_incoming.csb",
         {"panel_mask", "panel_mask/panel_world_favorite_bg/listview_note", "listview_note/panel_info_bg/text_player",
          "panel_info_bg/text_coordinates", "panel_info_bg/text_time"}},
        {"csd/mainmap/layer_resource_stop_info.csb", {"Text_3", "Text_3_Copy", "Button_cancel", "Button_ok"}},
        {"res/csd/common/layer_ani_attack_upgrade.csb", {"BitmapFontLabel_1/BitmapFontLabel_1_Copy", "Text_1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), Strings{}) << c.layout;
}

// ---- garrisons ---------------------------------------------------------------------

TEST_F(CityStatusDialogsTest, GarrisonsListDefendingThenStandingByThenTheSoonestOnTheWay) {
    // Walked in key order ("1_1" first), so the running numbers are 1 to 6.
    garrison(1, 1, "Ann", 6, 40);
    garrison(2, 1, "Ben", 5, 0);
    // By the formula in the notes below, a marching troop ranks at 1,000,000 minus ten times its
    // seconds plus its running number, highest first. Cid gets 1,000,000 - 100 + 3 = 999,903 and
    // Ann 1,000,000 - 400 + 1 = 999,601, so Cid comes before Ann.
    garrison(3, 1, "Cid", 6, 10);
    garrison(4, 1, "Dan", 4, 0);
    // State 7 is one the list has no text for. It ranks with 0, which puts Eve after the ordinary
    // marches but ahead of Fay at -4.
    garrison(5, 1, "Eve", 7, 0);
    garrison(6, 1, "Fay", 6, 100001);  // 1,000,000 - 1,000,010 + 6: below the other states' 0
    garrison(7, 1, "Gus", 6, 0);       // arrived: 1,000,000 + 7, still below standing by
    auto dialog = shown(ManyDialogInfo::FriendTroop());
    ASSERT_NE(dialog, nullptr);
    // The first number counts every entry, whatever its state, and is not capped at the 5 behind
    // the slash.
    EXPECT_EQ(textAt(dialog, "pannel_popout/text_troops"), t("defwords_1") + "7/5");
    auto list = listOf(dialog, "pannel_popout/listview_bg");
    EXPECT_EQ(column(list, "text_name"), (Strings{"Ben", "Dan", "Gus", "Cid", "Ann", "Eve", "Fay"}));
    const std::string onTheWay = t("enemy_incoming4");
    const std::string layoutText = "驻防中";  // the layout's own text, for a state it does not know
    // The durations are cut to whole units: 100001 s is 1 day, 3 hours, 46 minutes and 41 seconds,
    // and from a day upwards only days and hours are shown.
    EXPECT_EQ(column(list, "text_defense"), (Strings{t("defwords_4"), t("defwords_3"), onTheWay + "0m0s",
                                                     onTheWay + "0m10s", onTheWay + "0m40s", layoutText,
                                                     onTheWay + "1d3h"}));
    // Only the defending troop in row 0 (state 5) is green. Row 1 stands by (state 4) and row 3 is
    // on its way (state 6), and both are white.
    const engine::Color4B green{53, 226, 143, 255}, white{255, 255, 255, 255};
    for (const char* name : {"text_name", "text_defense"}) {
        EXPECT_EQ(colourOf(list->getItem(0), name), green) << name;
        EXPECT_EQ(colourOf(list->getItem(1), name), white) << name;
        EXPECT_EQ(colourOf(list->getItem(3), name), white) << name;
    }
}

TEST_F(CityStatusDialogsTest, TheGarrisonListIsRebuiltEveryPointNineSecondsWhileShown) {
    auto dialog = shown(ManyDialogInfo::FriendTroop());
    ASSERT_NE(dialog, nullptr);
    auto list = listOf(dialog, "pannel_popout/listview_bg");
    EXPECT_EQ(textAt(dialog, "pannel_popout/text_troops"), t("defwords_1") + "0/5");
    // An empty garrison map still opens the dialog, with a count of 0 and no rows.
    EXPECT_EQ(list->getItemCount(), 0u);

    garrison(12, 3, "Ann", 6, 20);
    // Without the separator both keys would read "123" and the second troop would overwrite the
    // first.
    garrison(1, 23, "Ben", 4, 0);  // "1_23" and "12_3" stay apart
    // At 0.85 s the tick has already run but the first refresh at 0.9 s has not, so the new troops
    // are still absent. The next 0.1 s crosses that refresh.
    advance(0.85);
    EXPECT_EQ(list->getItemCount(), 0u);
    advance(0.1);
    EXPECT_EQ(textAt(dialog, "pannel_popout/text_troops"), t("defwords_1") + "2/5");
    EXPECT_EQ(column(list, "text_name"), (Strings{"Ben", "Ann"}));
    // The tick (every 0.8 s) counted the march down; the rows follow it.
    EXPECT_EQ(textNamed(list->getItem(1), "text_defense"), t("enemy_incoming4") + "0m19s");

    // Erasing the entry leaves the row in place until the next rebuild, which comes at 1.8 s. The
    // clock reaches 1.85 s below.
    pd().FriendTroop.erase(PlayerState::troopKey(1, 23));
    advance(0.9);
    EXPECT_EQ(column(list, "text_name"), Strings{"Ann"});

    // Closed: it pops out, leaves, and refreshes no more.
    tap(dialog->findByPath("pannel_popout/btn_close"));
    // The dialog keeps its parent while the closing animation runs, so removal can only be checked
    // after time has passed.
    EXPECT_NE(dialog->getParent(), nullptr);
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    garrison(2, 1, "Cid", 5, 0);
    // Two seconds would cover two more refreshes. Cid is in the map by now, so a timer that was
    // still running would add him to the list held here.
    advance(2);
    EXPECT_EQ(column(list, "text_name"), Strings{"Ann"});
}

TEST_F(CityStatusDialogsTest, AGarrisonRowOpensItsDetailAndTheInfoButtonTheExplanation) {
    garrison(12, 3, "Ann", 5, 0);
    auto dialog = shown(ManyDialogInfo::FriendTroop());
    ASSERT_NE(dialog, nullptr);
    auto list = listOf(dialog, "pannel_popout/listview_bg");
    ASSERT_EQ(list->getItemCount(), 1u);
    // The button is tapped inside the row, so the detail that opens must be the one of that row's
    // troop. It is added to the scene, not to the list dialog.
    tap(list->getItem(0)->seekNodeByName("btn_set"));
    auto detail = scene()->getChildByName("FriendTroopsInfoView");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textNamed(detail, "text_status"), StringRes::text("march_state5"));
    detail->removeFromParent();
    // Opening and removing the detail leaves the list dialog on the scene, ready for the next tap.
    EXPECT_EQ(dialog->getParent(), scene().get());

    tap(dialog->findByPath("pannel_popout/btn_info"));
    engine::NodePtr info;
    // The explanation is added as a child of the dialog itself, so it is searched for there by
    // type and not on the scene.
    for (const auto& c : dialog->getChildren())
        if (c->typeName() == "DescriptView") info = c;
    ASSERT_NE(info, nullptr);
}

// ---- hostile marches -----------------------------------------------------------------

TEST_F(CityStatusDialogsTest, EachHostileMarchHasARowInListOrder) {
    // The type picks the words after the name: 1 gives enemy_incoming1 and 2 gives
    // enemy_incoming2. The times are chosen to show both formats, 65 s as "1m5s" and 3600 s as
    // "1h0m0s".
    march(7, 1, "Wolf", 12, 34, 65);
    march(8, 2, "Bear", 5, 6, 3600);
    auto dialog = shown(ManyDialogInfo::EnemyIncoming());
    ASSERT_NE(dialog, nullptr);
    auto list = listOf(dialog, "panel_world_favorite_bg/listview_note");
    EXPECT_EQ(column(list, "text_player"), (Strings{"Wolf" + t("enemy_incoming1"), "Bear" + t("enemy_incoming2")}));
    EXPECT_EQ(column(list, "text_coordinates"),
              (Strings{t("enemy_incoming3") + "(12,34)", t("enemy_incoming3") + "(5,6)"}));
    EXPECT_EQ(column(list, "text_time"), (Strings{t("enemy_incoming4") + "1m5s", t("enemy_incoming4") + "1h0m0s"}));

    // Marches announced later are not added.
    march(9, 2, "Crow", 1, 1, 500);
    advance(1);
    // Three marches are in the state but the rows stay those of the opening. The rows that exist
    // do follow the countdown: 65 - 0.8 = 64.2 s reads "1m4s".
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(textNamed(list->getItem(0), "text_time"), t("enemy_incoming4") + "1m4s");
}

TEST_F(CityStatusDialogsTest, AnEnemyRowLeavesAtTheFirstRefreshWithItsTimeAtZeroOrBelow) {
    march(1, 2, "Ann", 1, 1, 0);  // 0 already: gone when the dialog shows
    march(2, 2, "Ben", 1, 1, 1);  // the tick takes it to 0.2 s at 0.8 s, then below 0 at 1.6 s
    march(3, 2, "Cid", 1, 1, 50);
    auto dialog = shown(ManyDialogInfo::EnemyIncoming());
    ASSERT_NE(dialog, nullptr);
    auto list = listOf(dialog, "panel_world_favorite_bg/listview_note");
    EXPECT_EQ(column(list, "text_player"), (Strings{"Ben" + t("enemy_incoming2"), "Cid" + t("enemy_incoming2")}));
    advance(0.95);
    EXPECT_EQ(list->getItemCount(), 2u);
    // With 0.2 s left the text already reads "0m0s" but the row stays, because the check uses the
    // exact time and not the shown one.
    EXPECT_EQ(textNamed(list->getItem(0), "text_time"), t("enemy_incoming4") + "0m0s");
    advance(0.9);
    // At 1.85 s the second tick has taken Ben to 1 - 1.6 = -0.6 s and a refresh has seen it. Cid
    // moves up to row 0.
    EXPECT_EQ(column(list, "text_player"), Strings{"Cid" + t("enemy_incoming2")});
}

TEST_F(CityStatusDialogsTest, ATapOnTheMaskClosesTheEnemyList) {
    march(1, 2, "Ann", 1, 1, 50);
    auto dialog = shown(ManyDialogInfo::EnemyIncoming());
    ASSERT_NE(dialog, nullptr);
    tapAt({320, 60});  // the mask below the panel
    EXPECT_NE(dialog->getParent(), nullptr);  // popping out
    advance(0.3);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // Once the dialog has gone, a tap must reach what lies below, so no invisible mask may stay
    // behind and swallow touches.
    EXPECT_TRUE(probeTapGetsThrough());
}

// ---- production stop -----------------------------------------------------------------

TEST_F(CityStatusDialogsTest, TheProductionStopCountsItsOwnTimeDownWithThePrice) {
    // The state and the argument start with the same 125 s, so the later change to the state alone
    // can show which of the two the dialog follows.
    pd().getGametipsVO = {{"deBuffId", 3}, {"deBuffTime", 125}};
    auto dialog = shown(ManyDialogInfo::resStop(125));
    ASSERT_NE(dialog, nullptr);
    const std::string resumes = t("text_world00046");
    EXPECT_EQ(textAt(dialog, "Text_3"), "2m5s" + resumes);
    // The price is one gold for each started minute: 125 s is two full minutes and 5 s, so 3.
    EXPECT_EQ(textAt(dialog, "Text_3_Copy"), "3");
    advance(0.95);
    // This dialog takes 0.9 s off at each refresh: 125 - 0.9 = 124.1 s, cut to "2m4s".
    EXPECT_EQ(textAt(dialog, "Text_3"), "2m4s" + resumes);
    // 73 refreshes: 59.3 s left, one started minute.
    advance(64.8);
    // The clock stands at 65.75 s, just past refresh 73 at 65.7 s. One refresh earlier 60.2 s were
    // left, which would still read "1m0s" and cost 2, so the two checks pin both the step and the
    // rounding.
    EXPECT_EQ(textAt(dialog, "Text_3"), "0m59s" + resumes);
    EXPECT_EQ(textAt(dialog, "Text_3_Copy"), "1");
    pd().getGametipsVO["deBuffTime"] = 500;  // its own copy: later changes are not followed
    advance(70);
    // The 70 s are longer than the 59.3 s that were left, so this checks that time and price stop
    // at 0 and do not turn negative.
    EXPECT_EQ(textAt(dialog, "Text_3"), "0m0s" + resumes);
    EXPECT_EQ(textAt(dialog, "Text_3_Copy"), "0");
}

TEST_F(CityStatusDialogsTest, OkPaysWhenTheGoldIsEnoughElseOffersTheRecharge) {
    struct Case {
        long long gold;
        double seconds;
        const char* shortText;  // null: the request goes out
    };
    // The cases sit on both sides of the price limits. Exactly enough gold pays (3 for 125 s), 60
    // s costs 1 while 61 s costs 2, and at 0 s the price is 0, so a player without gold still
    // sends the request.
    const Case cases[] = {
        {3, 125, nullptr},
        {2, 125, "需要3金币，当前拥有2金币，还差1金币。是否前往充值？"},
        {1, 60, nullptr},
        {1, 61, "需要2金币，当前拥有1金币，还差1金币。是否前往充值？"},
        {0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " gold, " << c.seconds << " s");
        setPlayerRecord({{"gold", c.gold}});
        // Requests and prompts outlive an iteration, so both are cleared here. Otherwise the count
        // of one request and the check for no open prompt would see the previous case.
        sent.clear();
        PromptView::destroyLast();
        auto dialog = shown(ManyDialogInfo::resStop(c.seconds));
        ASSERT_NE(dialog, nullptr);
        tap(dialog->findByPath("Button_ok"));
        if (!c.shortText) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].action, "BuffAction");
            EXPECT_EQ(sent[0].method, "resetDeBuffTime");
            // The request carries no price or time, so the gold left afterwards can only come from
            // the reply.
            EXPECT_TRUE(sent[0].data.is_null());
            EXPECT_TRUE(sent[0].isShowUI);
            EXPECT_EQ(PromptView::currentPage(), nullptr);
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(dialogTextAt("Text_title"), t("notice"));
            EXPECT_EQ(dialogTextAt("Text_content"), c.shortText);
            // Emptied just before the tap, so the line found in the log must come from this tap
            // and not from an earlier case.
            clearLog();
            tapDialogAt("Button_ok");
            EXPECT_TRUE(logContains("Recharge: show on \"layer_resource_stop_info\"")) << "recharge inside the dialog";
            advance(0.3);  // the recharge window's pop-in blocks touches meanwhile
        }
        // Neither way closes the dialog: a payment waits for its reply, and the recharge opens on
        // top of it.
        EXPECT_EQ(dialog->getParent(), scene().get());
        dialog->removeFromParent();
    }
}

TEST_F(CityStatusDialogsTest, AReplyOfStateOneStoresTheGoldClearsTheStopAndCloses) {
    setPlayerRecord({{"gold", 10}});
    pd().getGametipsVO = {{"deBuffId", 3}, {"deBuffTime", 125}};
    auto dialog = shown(ManyDialogInfo::resStop(125));
    ASSERT_NE(dialog, nullptr);
    tap(dialog->findByPath("Button_ok"));
    ASSERT_EQ(sent.size(), 1u);

    // Any state but the successful one must change nothing. The reply brings a gold value of 1 on
    // purpose, to show that it is ignored together with the rest.
    sent[0].callback({{"state", 0}, {"gold", 1}});
    EXPECT_EQ(pd().basic().gold, 10);
    EXPECT_EQ(pd().getGametipsVO["deBuffTime"], 125);
    EXPECT_EQ(dialog->getParent(), scene().get());

    sent[0].callback({{"state", 1}, {"gold", 7}});
    EXPECT_EQ(pd().basic().gold, 7);
    EXPECT_EQ(pd().getGametipsVO["deBuffTime"], 0);
    // Only the time is cleared and the id stays as it was. The dialog has lost its parent without
    // the clock moving, so there is no closing animation here.
    EXPECT_EQ(pd().getGametipsVO["deBuffId"], 3);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(CityStatusDialogsTest, CancelRemovesTheProductionStopAtOnce) {
    auto dialog = shown(ManyDialogInfo::resStop(300));
    ASSERT_NE(dialog, nullptr);
    tap(dialog->findByPath("Button_cancel"));
    // No time is advanced before this check, unlike for the garrison list, whose close button
    // starts an animation first.
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(sent.empty());
}

// ---- power roll ----------------------------------------------------------------------

// The total label at moments after the push; '?' stands for the digit turning.
struct RollCase {
    // The first value is the power after the change, so the roll starts at the difference: 12345
    // with +345 starts at 12000. The moments listed below must ascend, since the test advances by
    // the gap between neighbours.
    long long comat, change;
    const char* changeText;
    std::vector<std::pair<double, std::string>> shown;
};

// The base is already a gtest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class PowerRollTest : public CityStatusDialogsTest, public testing::WithParamInterface<RollCase> {};

TEST_P(PowerRollTest, TheDigitsRollFromTheUnitsUpToTheNewPower) {
    const RollCase& c = GetParam();
    // The new power is stored before the call, as combatAddAnim receives only the change and works
    // out the old power from the two.
    setPlayerRecord({{"comat", c.comat}});
    auto layer = ManyDialogInfo::combatAddAnim(c.change);
    ASSERT_NE(layer, nullptr);
    // The layer adds itself to gWorldScene, so this test does not pass it through shown().
    EXPECT_EQ(layer->getParent(), scene().get());
    auto total = layer->findByPath("BitmapFontLabel_1");
    auto change = layer->findByPath("BitmapFontLabel_1_Copy");
    EXPECT_EQ(textAt(layer, "BitmapFontLabel_1_Copy"), c.changeText);
    // The change label exists from the start but stays at scale 0 until the roll is over.
    EXPECT_EQ(change->getScale(), 0.0f);
    double now = 0;
    for (const auto& [at, expected] : c.shown) {
        advance(at - now);
        now = at;
        const std::string text = textAt(layer, "BitmapFontLabel_1");
        // The lengths must match before the loop compares digit by digit, because it uses one
        // index for both strings. This also checks when 999 grows to the four digits of 1000.
        ASSERT_EQ(text.size(), expected.size()) << "at " << at << " s: " << text;
        for (size_t i = 0; i < text.size(); ++i) {
            if (expected[i] == '?') {
                EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << "at " << at << " s: " << text;
            } else {
                EXPECT_EQ(text[i], expected[i]) << "at " << at << " s: " << text;
            }
        }
        if (at > 0.4) {
            EXPECT_EQ(total->getScale(), 1.0f) << "swollen and back at " << at << " s";
        }
    }
}

// The swell takes 0.4 s, then each digit of the new power 0.3 s.
INSTANTIATE_TEST_SUITE_P(
    Powers, PowerRollTest,
    testing::Values(RollCase{12345, 345, "+345",
                             {{0.1, "12000"},
                              {0.55, "1200?"},
                              {0.85, "120?5"},
                              {1.15, "12?45"},
                              {1.45, "1?345"},
                              {1.75, "?2345"},
                              {1.95, "12345"}}},
                    RollCase{1000, 1, "+1", {{0.55, "99?"}, {0.85, "9?0"}, {1.15, "?00"}, {1.45, "?000"}, {1.65, "1000"}}},
                    RollCase{12000, -345, "-345", {{0.1, "12345"}, {0.85, "123?0"}, {1.95, "12000"}}},
                    RollCase{500, 0, "0", {{0.1, "500"}, {1.45, "500"}}}),
    [](const auto& info) {
        // Test names may not contain a sign, so the direction is spelled out: 12000 with -345
        // becomes "power12000minus345".
        const long long by = info.param.change;
        return "power" + std::to_string(info.param.comat) + (by < 0 ? "minus" : "plus") + std::to_string(by < 0 ? -by : by);
    });

TEST_F(CityStatusDialogsTest, AfterTheRollTheChangePopsOutBesideTheTotalAndTheLayerGoes) {
    setPlayerRecord({{"comat", 12345}});
    auto layer = ManyDialogInfo::combatAddAnim(345);
    ASSERT_NE(layer, nullptr);
    auto total = layer->findByPath("BitmapFontLabel_1");
    auto change = layer->findByPath("BitmapFontLabel_1_Copy");
    advance(1.95);  // the roll ends after 0.4 + 5 x 0.3 s
    EXPECT_EQ(textAt(layer, "BitmapFontLabel_1"), "12345");
    // The change label is a child of the total in the layout, so an x equal to the total's width
    // puts it right at the total's end.
    EXPECT_FLOAT_EQ(change->getPositionX(), total->getContentSize().width);
    // Then 0.7 in 0.3 s, 0.6 in 0.15 s, 0.8 s still, and the layer goes.
    double now = 1.95, gone = 0;
    float largest = 0, last = 0;
    // The scale is read before each frame, so the last value kept is the one just before the layer
    // went. The limit of 5 s ends the loop if the layer never leaves, and the time check then
    // fails.
    while (now < 5 && layer->getParent()) {
        last = change->getScale();
        largest = std::max(largest, last);
        frame();
        now += 1.0 / 30;
    }
    gone = now;
    EXPECT_NEAR(largest, 0.7f, 0.005f);
    EXPECT_NEAR(last, 0.6f, 0.005f);
    // The roll ends at 1.9 s and the three steps add 0.3 + 0.15 + 0.8 = 1.25 s. The tolerance
    // covers about three frames.
    EXPECT_NEAR(gone, 1.9 + 1.25, 0.1);
}

TEST_F(CityStatusDialogsTest, WithoutTheCityThePowerRollIsBuiltAndNotShown) {
    gWorldScene.reset();
    setPlayerRecord({{"comat", 10}});
    auto layer = ManyDialogInfo::combatAddAnim(5);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), nullptr);
    // The label holds the old power, 10 - 5, because the layer was built but no time has passed.
    EXPECT_EQ(textAt(layer, "BitmapFontLabel_1"), "5");
}

TEST_F(CityStatusDialogsTest, APowerThatCannotRollIsShownAtOnce) {
    setPlayerRecord({{"comat", 10}});
    auto layer = ManyDialogInfo::combatAddAnim(50);  // would start below 0
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(logContains("does not roll"));
    // The start would be 10 - 50 = -40. Half a second in, an ordinary roll would still be turning
    // its first digit, whereas here the final 10 already stands.
    advance(0.5);
    EXPECT_EQ(textAt(layer, "BitmapFontLabel_1"), "10");
}
