// The troops window's open types played against the devserver: from the
// attack button through the server's reply and the replay back to the city.
#include <gtest/gtest.h>

#include <functional>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/views/battle/BattleResult.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/accessories/SupplyLineWindow.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/Fights.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

// Plays one fight per test through the real window and compares the sent request, the client's
// data and the server's world. The current window, IS_BATTLING, the confirm switch and GeneralData
// live outside the fixture object, so they are put back around each test.
class FightFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        IS_BATTLING = false;
    }
    // Windows are closed one by one until current() is null, so a test that stopped halfway leaves
    // none for the next. This happens before the city is released and while the game tables are
    // still loaded.
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        city.reset();
        IS_BATTLING = false;
        // The switch belongs to the devserver, not to the fixture; left on, it would make the next
        // test's world attack ask for confirmation.
        devserver::setAttackConfirm(false);
        GeneralData::reset(Json::array());
        clearGameTables();
        CityFixture::TearDown();
    }
    // A unit without an entry counts as 0, so an absent unit and an empty stock compare as equal.
    int64_t unitsAtHome(int64_t id) {
        for (const auto& t : pd()->tanks) {
            if (t.baseId == id) return t.num;
        }
        return 0;
    }

    // The city entered and settled, with no dialog left over.
    void enterCity() {
        city = enter();
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
    }
    // Opens the window of `type` on `on` and waits for its getTroopInfo reply.
    std::shared_ptr<TroopsView> openOn(const engine::NodePtr& on, int type, const Json& data) {
        // The wait covers three things: the window is current, its editor exists and no wait layer
        // is left, so callers may use editor() at once.
        TroopsView::open(on, type, data);
        // The march list fetches its marches with the wait layer as the window opens.
        EXPECT_TRUE(pumpUntil(
            [this] { return TroopsView::current() && TroopsView::current()->editor() && waitLayers() == 0; }, 300));
        // The wait above only records a failure, as ASSERT cannot be used in a function returning
        // a value. After a timeout this may be null, which is why callers assert the result.
        return TroopsView::current();
    }
    // 100 of unit 1 on slot 1 and 20 of unit 5 on slot 3.
    static void fillArmy(TroopsSetView& e) {
        // The units index is the slot less one: units[0] is sent as p 1 and units[2] as p 3.
        Formation::Entry a, b;
        a.id = 1, a.count = 100;
        b.id = 5, b.count = 20;
        e.CurrentBattleList.units[0] = a;
        e.CurrentBattleList.units[2] = b;
    }
    // What fillArmy looks like in a request: id as i, count as n and the slot as p, with empty
    // slots left out. Bodies are compared as dumped text, so the key order matters here.
    static constexpr const char* kArmy = R"([{"ci":0,"i":1,"n":100,"p":1},{"ci":0,"i":5,"n":20,"p":3}])";
    void attack(const std::shared_ptr<TroopsView>& w) { tap(w->editor()->layout().find("Button_right")); }
    // Plays the running replay to its result panel and closes the panel.
    void playToTheEndAndClose() {
        // A fatal failure in here ends only this helper, and the checks after the call in the test
        // still run.
        auto result = replayResult();
        ASSERT_NE(result, nullptr);
        pumpUntil([] { return false; }, 30 * 5);
        tap(result->layout().root->seekNodeByName("btn_close"));
        ASSERT_TRUE(pumpUntil([&] { return battle() == nullptr; }, 300));
    }
    size_t requestCount(const std::string& action, const std::string& method) {
        return requestsOf(action, method).size();
    }
    // An unknown player gives an empty object instead of an exception from the empty optional.
    Json serverBody() { return server().world().interfaceOf(10001).value_or(Json::object()); }
    // The units at home are the server's stock after the fight.
    void expectTheServersStock() {
        // Goes through the server's list and looks each unit up on the client, where a missing
        // entry counts as 0. The entry is printed when the numbers differ.
        const Json stock = serverBody()["troops"];
        ASSERT_TRUE(stock.is_array());
        for (const Json& e : stock) EXPECT_EQ(unitsAtHome(e["baseId"].get<int64_t>()), e["num"].get<int64_t>()) << e;
    }
    // Searches all the toasts, not just the last, since another one may follow the text that is
    // looked for.
    bool toastShown(const std::string& text) {
        const Strings shown = toasts();
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    }
    // Taps a button of the open dialog once its pop-in has ended.
    void tapDialogButton(const char* name) {
        // The page is fetched only after this fixed wait, so the tap goes to the dialog that is on
        // top by then.
        pumpUntil([] { return false; }, 30);
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        tap(page->seekNodeByName(name));
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(FightFlowTest, AStageIsFoughtReplayedAndTheWindowClosesAfterTheReplay) {
    city = enter();
    pumpUntil([this] { return waitLayers() == 0; }, 300);
    while (PromptView::currentPage()) PromptView::destroyLast();
    // An empty stored formation for this type, so that the request holds only the unit placed
    // below and its exact text can be compared.
    FormationSaveView::saveLocal(Formation::SlotLists{}, TroopsSetView::kStage);
    TroopsView::open(city, TroopsSetView::kStage, Json("1_1"));
    ASSERT_TRUE(pumpUntil([this] { return TroopsView::current() != nullptr && waitLayers() == 0; }, 300));
    auto w = TroopsView::current();
    auto& e = *w->editor();
    // 100 of unit 1 (340 at home) against the stage's single unit 1: a win
    // without losses, worth 3 exp (the role has 3420).
    Formation::Entry unit;
    unit.id = 1;
    unit.count = 100;
    e.CurrentBattleList.units[0] = unit;
    tap(e.layout().find("Button_right"));
    ASSERT_TRUE(pumpUntil([&] { return battle() != nullptr; }, 300));
    const auto sent = requestsOf("WarAction", "missionFight");
    ASSERT_EQ(sent.size(), 1u);
    // The stage key "1_1" arrives split into cid 1 and mid 1, with the one filled slot as the
    // whole army.
    EXPECT_EQ(sent[0].data.dump(), R"({"cid":1,"mid":1,"t":[{"ci":0,"i":1,"n":100,"p":1}]})");
    // The reply only hides the window. It stays the current one under the replay and goes when the
    // result panel is closed.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TroopsView::current(), w);
    // The reward is booked with the reply, before the replay has been watched: 3420 + 3 = 3423.
    EXPECT_EQ(pd()->basicData["exp"], 3423);
    EXPECT_EQ(unitsAtHome(1), 340);
    // The stored formation of the stage type is the one attacked with.
    ASSERT_TRUE(FormationSaveView::getLocal(TroopsSetView::kStage).units[0]);
    EXPECT_EQ(FormationSaveView::getLocal(TroopsSetView::kStage).units[0]->count, 100);

    // The replay plays to its end and its result panel closes it; the window closes with it.
    auto result = replayResult();
    // Asserted before use, as the panel is needed below to end the replay.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TroopsView::current(), w);
    pumpUntil([] { return false; }, 30 * 5);
    tap(result->layout().root->seekNodeByName("btn_close"));
    ASSERT_TRUE(pumpUntil([&] { return battle() == nullptr; }, 300));
    EXPECT_EQ(TroopsView::current(), nullptr);
    // Must be false again once the replay is gone, along with the current window.
    EXPECT_FALSE(IS_BATTLING);
}

// This type has no attack: closing the window is what sends the line-up.
TEST_F(FightFlowTest, TheDefenceLineUpReachesTheServerWhenTheWindowCloses) {
    enterCity();
    auto w = openOn(city, TroopsSetView::kDefence, Json());
    ASSERT_NE(w, nullptr);
    // The stored defence (four slots of the fixture) is replaced.
    w->editor()->CurrentBattleList = Formation::SlotLists{};
    fillArmy(*w->editor());
    w->close();
    ASSERT_TRUE(pumpUntil([&] { return requestCount("TroopAction", "setDefTroop") == 1; }, 300));
    EXPECT_EQ(requestsOf("TroopAction", "setDefTroop")[0].data.dump(), std::string(R"({"t":)") + kArmy + "}");
    // Two entries prove that the new line-up replaced the four stored slots instead of being
    // merged into them. It has its own wait, since a sent request is not yet a stored one.
    ASSERT_TRUE(pumpUntil([&] { return serverBody()["defTroops"].size() == 2; }, 300));
    EXPECT_EQ(TroopsView::current(), nullptr);
}

// The first request goes out with state 1; the server's demand opens a dialog, and its OK sends
// the same march again with state 0.
TEST_F(FightFlowTest, AWorldAttackThatTheServerWantsConfirmedIsResentOnceAndSetsOut) {
    // Switched on before the attack, so that the first request is the one that gets the demand.
    devserver::setAttackConfirm(true);
    enterCity();
    auto w = openOn(city, TroopsSetView::kWorldAttack, {{"pos", {{"x", 130}, {"y", 90}, {"terrainId", 4}}}});
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    attack(w);
    // The window closes before the request goes.
    EXPECT_EQ(TroopsView::current(), nullptr);
    ASSERT_TRUE(pumpUntil([] { return PromptView::currentPage() != nullptr; }, 300));
    EXPECT_EQ(requestCount("WorldAction", "executeWorldTask"), 1u);
    // Switched off before OK is tapped, so that the second request is accepted rather than met
    // with the same demand.
    devserver::setAttackConfirm(false);
    // Opening the window may already have fetched commanders, so the check at the end is for one
    // more than now, not for a fixed number.
    const size_t commanders = requestCount("WarCollegeAction", "openWorldTroopCommander");
    tapDialogButton("Button_ok");
    const std::string toast = StringRes::format("troop_gotoPosition", 130, 90);
    ASSERT_TRUE(pumpUntil([&] { return toastShown(toast); }, 300));
    const auto sent = requestsOf("WorldAction", "executeWorldTask");
    ASSERT_EQ(sent.size(), 2u);
    // The two bodies differ in state alone; army, terrain and position are carried over unchanged.
    EXPECT_EQ(sent[0].data.dump(), std::string(R"({"armyStr":)") + kArmy + R"(,"state":1,"terrainId":4,"x":130,"y":90})");
    EXPECT_EQ(sent[1].data.dump(), std::string(R"({"armyStr":)") + kArmy + R"(,"state":0,"terrainId":4,"x":130,"y":90})");
    // Two requests but one march: the one that needed confirming set nothing out.
    ASSERT_EQ(serverBody()["worldTroops"].size(), 1u);
    EXPECT_EQ(serverBody()["worldTroops"][0]["x"], 130);
    ASSERT_TRUE(pumpUntil(
        [&] { return requestCount("WarCollegeAction", "openWorldTroopCommander") == commanders + 1; }, 300));
}

TEST_F(FightFlowTest, AGarrisonClosesTheWindowWithTheServersReply) {
    enterCity();
    auto w = openOn(city, TroopsSetView::kGarrison, {{"pos", {{"x", 122}, {"y", 87}, {"terrainId", 2}}}});
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    attack(w);
    // Unlike the world attack, the window is still current right after the tap and closes only
    // when the reply is in.
    EXPECT_EQ(TroopsView::current(), w);
    ASSERT_TRUE(pumpUntil([] { return TroopsView::current() == nullptr; }, 300));
    const auto sent = requestsOf("WorldAction", "garrisonArmy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.dump(), std::string(R"({"armyStr":)") + kArmy + R"(,"terrainId":2,"x":122,"y":87})");
    EXPECT_EQ(serverBody()["worldTroops"].size(), 1u);
}

// The editor is used here without a troops window around it: it hangs on a plain node and
// saveMilitaryTroops() is called directly instead of tapping a button.
TEST_F(FightFlowTest, TheArenaLineUpIsStoredByTheServer) {
    enterCity();
    auto arena = engine::Node::create();
    city->addChild(arena);
    // Passed by address below, so it is a named local that lives until the test ends, not a
    // temporary.
    const Json data{{"type", TroopsSetView::kArena}};
    auto e = TroopsSetView::create(arena, &data);
    arena->addChild(e);
    fillArmy(*e);
    e->saveMilitaryTroops();
    // The toast is awaited first, so the request and the server's line-up can be read without
    // waits of their own.
    ASSERT_TRUE(pumpUntil([&] { return toastShown(StringRes::text("save_combat_succ")); }, 300));
    EXPECT_EQ(requestsOf("ArenaAction", "setTroop")[0].data.dump(), std::string(R"({"t":)") + kArmy + "}");
    EXPECT_EQ(serverBody()["arenaTroops"].size(), 2u);
}

// The fights whose window hides with the reply and closes with the replay,
// after the opener's refresh.
struct OpenerFight {
    int type;
    Json data;
    const char* action;
    const char* method;
    // A string of its own, because it is joined with the army at run time; the pointers beside it
    // refer to literals.
    std::string body;
    // A function instead of a node, so that only the opener of the chosen row is created, and only
    // once the city has been entered.
    std::function<engine::NodePtr()> opener;
    const char* refresh;  // the opener's log line when it refreshes
};

// The parameter is an index into the test's table of fights, not a window type.
class OpenerFightTest : public FightFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpenerFightTest, IsFoughtReplayedAndTheOpenerRefreshedWhenTheReplayCloses) {
    const std::string army = kArmy;
    // The row order is tied to the indices in the suite below. Each body lists just what is sent:
    // the strongpoint's needUpdate is in the window's data but not in its request.
    const std::vector<OpenerFight> fights = {
        {TroopsSetView::kSupplyLine, {{"missionId", 3}}, "WarAction", "supplyMissionFight",
         R"({"mid":3,"t":)" + army + "}", [] { return SupplyLineWindow::create(); },
         "SupplyLineView: updateFromServer"},
        {TroopsSetView::kLegion, {{"cid", 1}, {"mid", 1}, {"avoid", 0}, {"support", 0}}, "GuildWarAction",
         "guildFbFight", R"({"avoid":0,"cid":1,"mid":1,"support":0,"t":)" + army + "}",
         [] { return ArmyGroupFBDetail::create(); }, "ArmyGroupFBDetail: updateFromServer"},
        {TroopsSetView::kStrongpoint, {{"terrId", 4}, {"sId", 9}, {"needUpdate", 1}}, "GuildwarAction",
         "atkStrongpoint", R"({"armyStr":)" + army + R"(,"sId":9,"terrId":4})",
         [] { return TerritoriesContend::create(); }, "TerritoriesContend: updateServer 0"},
    };
    // at() throws for an index without a row, so a value added to the suite without a fight fails
    // instead of reading past the table.
    const OpenerFight& f = fights.at(static_cast<size_t>(GetParam()));
    enterCity();
    auto opener = f.opener();
    city->addChild(opener);
    // The window is opened on the opener itself, not on the city, as it is the opener that has to
    // be refreshed afterwards.
    auto w = openOn(opener, f.type, f.data);
    ASSERT_NE(w, nullptr);
    fillArmy(*w->editor());
    attack(w);
    ASSERT_TRUE(pumpUntil([&] { return battle() != nullptr; }, 300));
    const auto sent = requestsOf(f.action, f.method);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.dump(), f.body);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TroopsView::current(), w);
    // The stock is compared for the supply line and the legion fight only.
    if (f.type != TroopsSetView::kStrongpoint) expectTheServersStock();
    // Checked on both sides of the replay: the log line must be absent while it runs and present
    // once it is closed. An opener that refreshed on creation or with the reply would fail here.
    EXPECT_FALSE(logContains(f.refresh));
    playToTheEndAndClose();
    EXPECT_TRUE(logContains(f.refresh));
    EXPECT_EQ(TroopsView::current(), nullptr);
    EXPECT_FALSE(IS_BATTLING);
}

// Test names come from 4 + 2 * index, so indices 0, 1 and 2 appear as 4, 6 and 8. A new row in the
// table runs only when its index is added here.
INSTANTIATE_TEST_SUITE_P(Types, OpenerFightTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::to_string(4 + 2 * info.param); });

}  // namespace
