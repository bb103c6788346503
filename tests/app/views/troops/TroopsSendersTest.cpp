// The formation editor's requests of the open types 2 to 8 on recorded
// requests: the bodies, the window's fate and the replies' reactions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/BattleScene.h"
#include "app/views/kit/CityView.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/views/accessories/SupplyLineWindow.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/mission/MissionCharInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

// Units 1 (40 on slot 2) and 3 (15 on slot 5), general 7 leading slot 2.
constexpr const char* kArmy = R"([{"ci":7,"i":1,"n":40,"p":2},{"ci":0,"i":3,"n":15,"p":5}])";

// A fight without rounds: the replay goes straight to its end.
Json fightReply() {
    // "info" holds player fields that the tests read back, such as gold 77, and "score" is the
    // number of stars a campaign stage gets. The strongpoint test passes "res" on alone as its
    // warResult.
    return {{"type", 1},
            {"info", {{"gold", 77}, {"armyCount", 100}}},
            {"troops", Json::array()},
            {"drops", Json::array()},
            {"res",
             {{"atkName", "A"},
              {"defName", "B"},
              {"maxRound", 10},
              {"result", true},
              {"score", 2},
              {"atker", Json::array({{{"baseId", 1}, {"index", 2}, {"num", 40}, {"commander", 0}, {"qua", 0}}})},
              {"defer", Json::array({{{"baseId", 2}, {"index", 1}, {"num", 5}, {"commander", 0}, {"qua", 0}}})},
              {"rounds", Json::array()}}}};
}

// Opens the real window for a given type, fills its editor with the army of kArmy and taps the
// attack button. Requests are only recorded, so a test can look at the window before it answers
// and again after.
class TroopsSendersTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        BuffWindowFixture::SetUp();
        // A process-wide flag, so it is cleared both here and in TearDown; a test that ended
        // during a replay would otherwise pass it on.
        IS_BATTLING = false;
        setPlayerRecord({{"armyCount", 100}, {"warArmyCount", 15}, {"commandArmyCount", 5}, {"vipLv", 0}});
        auto pd = PlayerData::getInstanse();
        pd->warUnitAddAttrs.assign(4, WarUnitAddAttrVO{});
        // 250 and 30 units are at home, more than the 40 and 15 that the army sends out.
        pd->tanks = {TankVO{1, 250, Json::object()}, TankVO{3, 30, Json::object()}};
        GeneralData::reset(Json::array({{{"templateId", 7},
                                         {"lv", 20},
                                         {"que", 3},
                                         {"send", 0},
                                         {"hit", 1},
                                         {"dodge", 1},
                                         {"crit", 1},
                                         {"armor", 1},
                                         {"pierce", 0},
                                         {"def", 0},
                                         {"commanderSkillVOs", Json::array()}}}));
    }
    // Windows are taken down until none is current, and then a replay still on the scene. This
    // comes before the globals and the base fixture are torn down.
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        if (auto b = battle()) b->removeFromParent();
        IS_BATTLING = false;
        g_charInfo.reset();
        gWorldScene.reset();
        GeneralData::reset(Json::array());
        PlayerData::Relese();
        BuffWindowFixture::TearDown();
    }
    // Opens the window on `on` and answers its getTroopInfo.
    std::shared_ptr<TroopsView> open(int type, const Json& data, engine::NodePtr on = nullptr) {
        TroopsView::open(on ? on : scene(), type, data);
        EXPECT_FALSE(sent.empty());
        if (sent.empty()) return nullptr;
        // Answers the newest request, because `sent` keeps growing in these tests and still holds
        // those of earlier windows.
        answer(sent.size() - 1, Json::object());
        return TroopsView::current();
    }
    static Formation::Entry entry(int64_t id, int64_t count) {
        Formation::Entry e;
        e.id = id;
        e.count = count;
        return e;
    }
    // Slots count from 0 here and from 1 in the request: units[1] is sent as p 2 and units[4] as p
    // 5. General 7 sits at index 1 and so leads p 2, while p 5 has none and sends ci 0. A change
    // here must be matched in kArmy.
    static void fillArmy(TroopsSetView& e) {
        e.CurrentBattleList.units[1] = entry(1, 40);
        e.CurrentBattleList.units[4] = entry(3, 15);
        e.CurrentBattleList.generals[1] = entry(7, 1);
    }
    // Taps the right button of the editor; the requests it sent.
    std::vector<Connect::Request> attack(const std::shared_ptr<TroopsView>& w) {
        // Remembering the old size lets the result hold only what this tap sent; it is empty when
        // the tap sent nothing.
        const size_t before = sent.size();
        tap(w->editor()->layout().find("Button_right"));
        return {sent.begin() + static_cast<long>(before), sent.end()};
    }
    // Looks the replay up by name on the scene and gives null when there is none, which is how the
    // tests tell that no battle was started.
    std::shared_ptr<BattleScene> battle() {
        return std::dynamic_pointer_cast<BattleScene>(scene()->getChildByName(BattleScene::kName));
    }
    // Counts over the whole test, not since the last tap, so loops have to compare with an earlier
    // count.
    size_t count(const std::string& method) const {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == method;
        return n;
    }
    bool logged(const std::string& part) const { return logContains(part); }
    // The window is the one addressed (a closed one slides out for a while).
    static bool isOpen(const std::shared_ptr<TroopsView>& w) { return TroopsView::current() == w; }
    // Closes the window and lets it slide out.
    void closeAndSettle(const std::shared_ptr<TroopsView>& w) {
        // A window that is no longer current has been closed already, so only the time for its
        // slide is let pass.
        if (isOpen(w)) w->close();
        advance(1);
    }
};

TEST_F(TroopsSendersTest, EachTypeSendsItsRequestWithTheArmy) {
    struct Case {
        int type;
        Json data;
        const char* action;
        const char* method;
        // Compared as dumped text, so the field names, the number types and the absence of extra
        // fields are all checked; the keys stand in alphabetical order.
        std::string body;
    };
    const std::string army = kArmy;
    // The opening data is not passed on as it is: "1_1" is split into cid 1 and mid 1, missionId
    // becomes mid, pos is flattened, and type 8 keeps needUpdate out of its request. The world
    // attack adds state 1, its first try.
    const std::vector<Case> cases = {
        {2,
         {{"pos", {{"x", 10}, {"y", 20}, {"terrainId", 3}}}},
         "WorldAction",
         "executeWorldTask",
         R"({"armyStr":)" + army + R"(,"state":1,"terrainId":3,"x":10,"y":20})"},
        {3, "1_1", "WarAction", "missionFight", R"({"cid":1,"mid":1,"t":)" + army + "}"},
        {4, {{"missionId", 3}}, "WarAction", "supplyMissionFight", R"({"mid":3,"t":)" + army + "}"},
        {6,
         {{"cid", 2}, {"mid", 5}, {"avoid", 1}, {"support", 0}},
         "GuildWarAction",
         "guildFbFight",
         R"({"avoid":1,"cid":2,"mid":5,"support":0,"t":)" + army + "}"},
        {7,
         {{"pos", {{"x", 4}, {"y", 6}, {"terrainId", 12}}}},
         "WorldAction",
         "garrisonArmy",
         R"({"armyStr":)" + army + R"(,"terrainId":12,"x":4,"y":6})"},
        {8,
         {{"terrId", 4}, {"sId", 9}, {"needUpdate", 1}},
         "GuildwarAction",
         "atkStrongpoint",
         R"({"armyStr":)" + army + R"(,"sId":9,"terrId":4})"},
    };
    for (const Case& c : cases) {
        auto w = open(c.type, c.data);
        ASSERT_NE(w, nullptr) << c.type;
        fillArmy(*w->editor());
        const auto out = attack(w);
        ASSERT_EQ(out.size(), 1u) << c.type;
        EXPECT_EQ(out[0].action, c.action) << c.type;
        EXPECT_EQ(out[0].method, c.method) << c.type;
        EXPECT_EQ(out[0].data.dump(), c.body) << c.type;
        EXPECT_TRUE(out[0].isShowUI) << c.type;
        // Only the world attack closes the window before its reply.
        EXPECT_EQ(isOpen(w), c.type != 2) << c.type;
        // The world attack has closed its window by now, so for type 2 this only lets the slide
        // end before the next case.
        closeAndSettle(w);
    }
}

TEST_F(TroopsSendersTest, AnEmptyArmyAsksForUnitsAndSendsNothingButTheStageTypesStoreTheEmptyFormation) {
    for (int type : {2, 3, 4, 6, 7, 8}) {
        // A stored line-up of the stage types, overwritten by the empty one.
        Formation::SlotLists stored;
        stored.units[0] = entry(1, 10);
        FormationSaveView::saveLocal(stored, type);
        // Type 3 is opened with a stage string, the others with an object. The object need not
        // suit its type, since no request is to be built from it.
        auto w = open(type, type == 3 ? Json("1_1") : Json{{"missionId", 3}});
        ASSERT_NE(w, nullptr) << type;
        // Emptied after opening, so that whatever line-up the window started with is gone when the
        // button is tapped.
        w->editor()->CurrentBattleList = Formation::SlotLists{};
        EXPECT_TRUE(attack(w).empty()) << type;
        EXPECT_EQ(dialogTextAt("img_bg/Text_content"), StringRes::text("no_troops_prompt")) << type;
        // Removes this round's dialog, so the next text check cannot find an old one.
        PromptView::destroyLast();
        // Slot 0 was stored with 10 of unit 1, so an empty slot now means the tap overwrote it.
        // That holds for types 3 and 6 only; the others keep the stored line-up even though they
        // refuse the attack too.
        const bool emptied = !FormationSaveView::getLocal(type).units[0].has_value();
        EXPECT_EQ(emptied, type == 3 || type == 6) << type;
        EXPECT_TRUE(isOpen(w)) << type;
        closeAndSettle(w);
    }
}

// ---- the world attack ----

struct WorldCase {
    const char* name;
    // State 1 accepts the attack, 2 asks the player first, and other values send it again without
    // asking.
    int firstState;
    bool confirm;        // the dialog is answered with ok (else cancel)
    int requests;        // executeWorldTask requests in all
    int toastX, toastY;  // the position of the toast; 0, 0 for none
};

// Runs the one test below for each WorldCase on the same fixture.
class WorldAttackTest : public TroopsSendersTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(WorldAttackTest, TheReplyStateDecidesOnTheResend) {
    const WorldCase& c = GetParam();
    auto city = engine::Scene::create();
    // A bare scene of its own stands in as the world, apart from the scene that holds the window.
    gWorldScene = city;
    auto w = open(2, {{"pos", {{"x", 10}, {"y", 20}, {"terrainId", 3}}}});
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    const auto first = attack(w);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(TroopsView::current(), nullptr);
    // The index of the first request is kept, because its body is compared with the resend later.
    const size_t at = sent.size() - 1;
    answer(at, {{"state", c.firstState}, {"x", 10}, {"y", 20}});
    if (c.firstState == 2) {
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("attackwarnning"));
        advance(1);  // the closed window slides out
        tapDialogAt(c.confirm ? "Button_ok" : "Button_cancel");
    } else {
        EXPECT_EQ(PromptView::currentPage(), nullptr);
    }
    EXPECT_EQ(count("executeWorldTask"), static_cast<size_t>(c.requests));
    if (c.requests == 2) {
        // The resend must equal the first request in everything but state, which goes from 1 to 0.
        Json resend = sent[at].data;
        resend["state"] = 0;
        ASSERT_EQ(sent.back().method, "executeWorldTask");
        EXPECT_EQ(sent.back().data.dump(), resend.dump());
        // The answer to the resend is final whatever its state.
        answer(sent.size() - 1, {{"state", 2}, {"x", 31}, {"y", 42}});
        // State 2 opened the dialog on the first reply; on the resend it must not lead to a third
        // request.
        EXPECT_EQ(count("executeWorldTask"), 2u);
    }
    // toastX 0 marks the cancelled case, where neither the base nor the troop list is asked for
    // again.
    if (c.toastX != 0) {
        EXPECT_TRUE(toastShown(StringRes::format("troop_gotoPosition", c.toastX, c.toastY)));
        EXPECT_EQ(count("loadInterface"), 1u);
        EXPECT_EQ(count("openWorldTroopCommander"), 1u);
    } else {
        EXPECT_EQ(count("loadInterface"), 0u);
        EXPECT_EQ(count("openWorldTroopCommander"), 0u);
    }
}

// SetOut expects the first reply's position 10, 20, and the resending cases expect 31, 42 from the
// second reply, so the toast shows which reply was used. `confirm` matters only with state 2, as
// no dialog opens otherwise.
INSTANTIATE_TEST_SUITE_P(States, WorldAttackTest,
                         ::testing::Values(WorldCase{"SetOut", 1, false, 1, 10, 20},
                                           WorldCase{"OtherStateResendsAtOnce", 0, false, 2, 31, 42},
                                           WorldCase{"UnknownStateResendsAtOnce", 5, false, 2, 31, 42},
                                           WorldCase{"ConfirmedResend", 2, true, 2, 31, 42},
                                           WorldCase{"Cancelled", 2, false, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the fights ----

TEST_F(TroopsSendersTest, ACampaignFightStoresRecordAndStarsAndClosesWithTheReplay) {
    auto city = engine::Scene::create();
    // The world scene needs a child of this name, as the log line checked at the end comes from
    // refreshing it.
    city->addChild([] {
        auto n = engine::Node::create();
        n->setName("Mission");
        return n;
    }());
    gWorldScene = city;
    auto chapter = CharInfo::create(1);
    g_charInfo = chapter;
    // Two entries share charId 1, so the stage must be found by its place in the list: stage 1 is
    // entry 0. The score of 2 raises its count from 0 to 2, while entry 1 keeps its 1.
    PlayerData::getInstanse()->MissionInfo = {
        {"1", {{"starsVOs", Json::array({{{"charId", 1}, {"count", 0}}, {{"charId", 1}, {"count", 1}}})}}}};
    auto w = open(3, "1_1");
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    ASSERT_EQ(attack(w).size(), 1u);
    EXPECT_TRUE(w->isVisible());
    answer(sent.size() - 1, fightReply());
    // The reply only hides the window. It stays the current one until the replay is left, and is
    // closed then.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(isOpen(w));
    EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 77);
    EXPECT_EQ(PlayerData::getInstanse()->MissionInfo["1"]["starsVOs"][0].dump(), R"({"charId":1,"count":2})");
    EXPECT_EQ(PlayerData::getInstanse()->MissionInfo["1"]["starsVOs"][1]["count"], 1);
    auto b = battle();
    ASSERT_NE(b, nullptr);
    auto chapterAsks = [this] {
        return std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "openMission"; });
    };
    // The chapter is not asked for while the replay runs; leaving it sends exactly one
    // openMission.
    EXPECT_EQ(chapterAsks(), 0);
    b->popScene();
    EXPECT_FALSE(isOpen(w));
    EXPECT_EQ(chapterAsks(), 1);
    EXPECT_TRUE(logged("Mission: freshBuf"));
}

// MissionInfo is never set here, so there is nowhere to store the stars. The reply must leave it
// null rather than create an entry, and the replay must still open and close the window.
TEST_F(TroopsSendersTest, ACampaignFightWithoutTheChaptersStarsStillReplays) {
    auto w = open(3, "1_1");
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    ASSERT_EQ(attack(w).size(), 1u);
    answer(sent.size() - 1, fightReply());
    EXPECT_TRUE(PlayerData::getInstanse()->MissionInfo.is_null());
    ASSERT_NE(battle(), nullptr);
    battle()->popScene();
    EXPECT_FALSE(isOpen(w));
}

TEST_F(TroopsSendersTest, TheOpenerRefreshesWhenTheReplayCloses) {
    // `opener` is the window the editor is opened on, and `line` is what that window logs when it
    // refreshes.
    struct Case {
        int type;
        Json data;
        engine::NodePtr opener;
        const char* line;
    };
    const std::vector<Case> cases = {
        {4, {{"missionId", 3}}, SupplyLineWindow::create(), "SupplyLineView: updateFromServer"},
        {6, {{"cid", 2}, {"mid", 5}}, ArmyGroupFBDetail::create(), "ArmyGroupFBDetail: updateFromServer"}};
    for (const Case& c : cases) {
        scene()->addChild(c.opener);
        auto w = open(c.type, c.data, c.opener);
        ASSERT_NE(w, nullptr) << c.type;
        fillArmy(*w->editor());
        ASSERT_EQ(attack(w).size(), 1u) << c.type;
        answer(sent.size() - 1, fightReply());
        EXPECT_FALSE(w->isVisible()) << c.type;
        EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 77) << c.type;
        ASSERT_NE(battle(), nullptr) << c.type;
        // Checked before and after leaving the replay, so the refresh is tied to its end and not
        // to the reply. Each case has a line of its own, so the log needs no clearing in between.
        EXPECT_FALSE(logged(c.line)) << c.type;
        battle()->popScene();
        EXPECT_TRUE(logged(c.line)) << c.type;
        EXPECT_FALSE(isOpen(w)) << c.type;
        // Set again without gold, since the next case looks for 77 from its own reply.
        setPlayerRecord({{"armyCount", 100}, {"warArmyCount", 15}, {"commandArmyCount", 5}});
        advance(1);
    }
}

TEST_F(TroopsSendersTest, AGarrisonClosesTheWindowWithItsReply) {
    auto w = open(7, {{"pos", {{"x", 4}, {"y", 6}, {"terrainId", 12}}}});
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    ASSERT_EQ(attack(w).size(), 1u);
    // Unlike the world attack, the garrison keeps its window until the reply arrives, and even an
    // empty reply closes it.
    EXPECT_TRUE(isOpen(w));
    answer(sent.size() - 1, Json::object());
    EXPECT_FALSE(isOpen(w));
    EXPECT_EQ(count("openWorldTroopCommander"), 1u);
}

TEST_F(TroopsSendersTest, AStrongpointAttackReplaysOnlyAFoughtBattleAndRepollsOnlyWhenAsked) {
    struct Case {
        int hasWarResult;
        int needUpdate;
    };
    // All four combinations run: the first number decides between replay and toast, the second
    // whether the territory window asks again.
    for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
        // Each round looks for the same log line, so an earlier round's must be gone.
        clearLog();
        auto territory = TerritoriesContend::create();
        scene()->addChild(territory);
        auto w = open(8, {{"terrId", 4}, {"sId", 9}, {"needUpdate", c.needUpdate}}, territory);
        ASSERT_NE(w, nullptr);
        fillArmy(*w->editor());
        ASSERT_EQ(attack(w).size(), 1u);
        const size_t commanders = count("openWorldTroopCommander");
        // The reply carries a warResult in every round, even when hasWarResult is 0, so the flag
        // alone must decide on the replay.
        answer(sent.size() - 1,
               {{"hasWarResult", c.hasWarResult}, {"warResult", fightReply()["res"]}, {"warType", 8}, {"warcon", 6}});
        EXPECT_EQ(count("openWorldTroopCommander"), commanders + 1);
        const std::string label = std::to_string(c.hasWarResult) + "/" + std::to_string(c.needUpdate);
        if (c.hasWarResult == 1) {
            EXPECT_FALSE(w->isVisible()) << label;
            EXPECT_TRUE(isOpen(w)) << label;
            ASSERT_NE(battle(), nullptr) << label;
            // The fields beside warResult have to reach the battle as well, not just the result.
            EXPECT_EQ(battle()->totalData()["warcon"], 6) << label;
            // With a replay the territory window must not ask again before it is left; without
            // one, the window is closed as soon as the reply is handled.
            EXPECT_FALSE(logged("TerritoriesContend: updateServer")) << label;
            battle()->popScene();
        } else {
            EXPECT_EQ(battle(), nullptr) << label;
            EXPECT_TRUE(toastShown(StringRes::text("earawar_26"))) << label;
        }
        EXPECT_FALSE(isOpen(w)) << label;
        EXPECT_EQ(logged("TerritoriesContend: updateServer 0"), c.needUpdate == 1) << label;
        advance(3);
        territory->removeFromParent();
    }
}

TEST_F(TroopsSendersTest, TheArenaLineUpIsStoredWithOrWithoutUnits) {
    auto arena = engine::Node::create();
    scene()->addChild(arena);
    const Json data{{"type", TroopsSetView::kArena}};
    // Here the editor is created directly on a node, without a TroopsView around it, so no
    // getTroopInfo is answered first.
    auto e = TroopsSetView::create(arena, &data);
    arena->addChild(e);
    e->saveMilitaryTroops();
    ASSERT_EQ(sent.back().method, "setTroop");
    EXPECT_EQ(sent.back().action, "ArenaAction");
    // An empty army leaves out "t" altogether instead of sending an empty list, and the request
    // still goes out, unlike the attacks that ask for units.
    EXPECT_EQ(sent.back().data.dump(), "{}");
    answer(sent.size() - 1, {{"state", 0}});
    // State 0 brings no success toast, so the one found after the second save must come from its
    // state 1.
    EXPECT_FALSE(toastShown(StringRes::text("save_combat_succ")));

    fillArmy(*e);
    e->saveMilitaryTroops();
    EXPECT_EQ(sent.back().data.dump(), std::string(R"({"t":)") + kArmy + "}");
    answer(sent.size() - 1, {{"state", 1}});
    EXPECT_TRUE(toastShown(StringRes::text("save_combat_succ")));
    // Saving does not close the editor; it stays on the arena node.
    EXPECT_EQ(e->getParent(), arena.get());
}

}  // namespace
