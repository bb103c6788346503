// The troops window and its formation editor on recorded requests.
#include "app/views/troops/TroopsView.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/views/kit/CityView.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsTabs.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Opens the troops window on a recorded getTroopInfo reply, checks what its editor draws, fills
// and sends, and then feeds it march pushes. The fixture installs fixed units, generals and a
// limit of 120 units a slot, so fills and prompts follow from known numbers. After openWith, a
// test reads the battle list directly or through the slot frames of the panel being shown.
// PlayerData, GeneralData, gWorldScene, the change observer and the current window are global, so
// TearDown resets them for the next test. The parameterised tests follow a push from its raw body
// to the observer, the requests and the repair badge.
class TroopsViewTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        BuffWindowFixture::SetUp();
        // Lead limit 100 + 20; units 1, 2 and 3 at home; four unit kinds without bonuses.
        setPlayerRecord({{"armyCount", 100}, {"warArmyCount", 15}, {"commandArmyCount", 5}, {"vipLv", 0}, {"gold", 0}});
        auto pd = PlayerData::getInstanse();
        // One zeroed bonus record for each unit kind keeps the limit at exactly 120; a bonus would
        // shift the expected stacks and prompts.
        pd->warUnitAddAttrs.assign(4, WarUnitAddAttrVO{});
        pd->tanks = {TankVO{1, 250, Json::object()}, TankVO{2, 80, Json::object()}, TankVO{3, 30, Json::object()}};
        // The last argument marks general 13 as away. It also has the highest que and hit of the
        // three, so a fill that ignored the mark would be likely to pick it.
        GeneralData::reset(Json::array({general(1, 10, 2, 0), general(7, 20, 3, 0), general(13, 30, 4, 1)}));
        TroopsView::setChangeObserver({});
    }
    // Windows go before the data they read. The loop ends because the close callback gives up the
    // current window; detaching alone would not be enough. The base fixture is torn down last, the
    // reverse of SetUp.
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        TroopsView::setChangeObserver({});
        GeneralData::reset(Json::array());
        gWorldScene.reset();
        PlayerData::Relese();
        BuffWindowFixture::TearDown();
    }
    // hit grows with que, 5 for each step, so the generals differ in strength while the remaining
    // values stay equal.
    static Json general(int id, int lv, int que, int send) {
        return {{"templateId", id}, {"lv", lv}, {"que", que}, {"send", send}, {"hit", 5 * que}, {"dodge", 1},
                {"crit", 1}, {"armor", 1}, {"pierce", 0}, {"def", 0}, {"commanderSkillVOs", Json::array()}};
    }
    // Opens the window and answers its getTroopInfo.
    std::shared_ptr<TroopsView> openWith(int type, const Json& data, const Json& reply, std::optional<int> tab = {}) {
        const size_t before = sent.size();
        TroopsView::open(scene(), type, data, tab);
        EXPECT_EQ(sent.size(), before + 1);
        if (sent.size() != before + 1) return nullptr;
        EXPECT_EQ(sent.back().action, "TroopAction");
        EXPECT_EQ(sent.back().method, "getTroopInfo");
        EXPECT_TRUE(sent.back().isShowUI);
        answer(sent.size() - 1, reply);
        return TroopsView::current();
    }
    // Each slot is given as position, unit id, count and general id, with 0 for no general. The
    // result has the shape of defTroops in a server reply.
    static Json line(std::initializer_list<std::array<int, 4>> slots) {
        Json out = Json::array();
        for (const auto& s : slots) out.push_back({{"position", s[0]}, {"baseId", s[1]}, {"num", s[2]}, {"commander", s[3]}});
        return out;
    }
    // (id, count) of the editor's unit slots.
    static std::vector<std::pair<int64_t, int64_t>> units(const TroopsSetView& e) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& s : e.CurrentBattleList.units) out.emplace_back(s ? s->id : 0, s ? s->count : 0);
        return out;
    }
    // Reads the same line-up as units, with 0 for a slot without a general, so index n of both
    // results describes one slot.
    static std::vector<int64_t> generals(const TroopsSetView& e) {
        std::vector<int64_t> out;
        for (const auto& s : e.CurrentBattleList.generals) out.push_back(s ? s->id : 0);
        return out;
    }
    // The item shown in a slot frame of the editor's shown panel; null when empty.
    static engine::NodePtr slotItem(const TroopsSetView& e, int slot) {
        auto panel = e.layout().find(e.SelectTypeNum == TroopsSetView::kUnitView ? "Panel_tank" : "Panel_role");
        auto frame = panel ? panel->getChildByName("emptyTank_" + std::to_string(slot)) : nullptr;
        return frame ? frame->getChildByName(TroopsSetView::kItemName) : nullptr;
    }
    // The label tells about the other kind: under a unit it names the general, and under a general
    // it names the unit stack.
    static std::string labelUnder(const TroopsSetView& e, int slot) {
        auto panel = e.layout().find(e.SelectTypeNum == TroopsSetView::kUnitView ? "Panel_tank" : "Panel_role");
        return textNamed(panel, "Text_other_" + std::to_string(slot));
    }
    size_t count(const std::string& method) const {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == method;
        return n;
    }
};

// The reply does contain a stored defence line-up, but an attack must start from empty slots. The
// target is handed on unchanged under mission, and its pos is kept separately as well.
TEST_F(TroopsViewTest, AWorldAttackOpensWithoutTheStoredLineUpAndShowsItsTarget) {
    const Json target{{"time", 125}, {"pos", {{"x", 10}, {"y", 20}, {"terrainId", 3}}}};
    const Json reply{{"defTroops", line({{1, 1, 100, 0}})},
                     {"repairs", Json::array({{{"baseId", 1}, {"num", 3}}, {{"baseId", 2}, {"num", 1}}})}};
    auto w = openWith(TroopsSetView::kWorldAttack, target, reply);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getParent(), scene().get());
    EXPECT_EQ(textNamed(w, "text_title"), StringRes::text("battle"));
    ASSERT_EQ(w->tabs().size(), 3u);
    EXPECT_EQ(w->tabs()[0]->getTitleText(), StringRes::text("troops_set"));
    EXPECT_EQ(w->tabs()[1]->getTitleText(), StringRes::text("excute_task"));
    EXPECT_EQ(w->tabs()[2]->getTitleText(), StringRes::text("repair_tank"));
    // The badge counts the entries of repairs, not the damaged units: two entries with 3 and 1
    // units give 2, not 4.
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 2);

    auto& e = *w->editor();
    EXPECT_FALSE(e.Data.contains("defTroops"));
    EXPECT_EQ(e.Data["mission"], target);
    EXPECT_EQ(e.pos, target["pos"]);
    // All six slots are empty, which is also why no limit prompt appears further down.
    EXPECT_EQ(units(e), (std::vector<std::pair<int64_t, int64_t>>(6, {0, 0})));
    EXPECT_EQ(textNamed(e.layout().root, "Text_pos"), "X  10   Y  20");
    EXPECT_TRUE(e.layout().find("Node_target")->isVisible());
    EXPECT_FALSE(e.layout().find("Button_explain")->isVisible());
    EXPECT_EQ(PromptView::currentPage(), nullptr);  // nothing below the limit
}

// Type 1 has the defence title and type 7 its own title and first tab, while types 3 and 8 share
// the battle title. Type 3 is given a stage id as its data; the others open with null.
TEST_F(TroopsViewTest, TheTitlesFollowTheOpenType) {
    struct Case {
        int type;
        const char* title;
        const char* firstTab;
    };
    for (const Case& c : {Case{1, "defense_forces", "troops_set"}, Case{7, "defwords_6", "troops_battle"},
                          Case{3, "battle", "troops_set"}, Case{8, "battle", "troops_set"}}) {
        auto w = openWith(c.type, c.type == 3 ? Json("1_1") : Json(), Json::object());
        ASSERT_NE(w, nullptr) << c.type;
        EXPECT_EQ(textNamed(w, "text_title"), StringRes::text(c.title)) << c.type;
        EXPECT_EQ(w->tabs()[0]->getTitleText(), StringRes::text(c.firstTab)) << c.type;
        // Each window is closed before the next one opens, so that current() in openWith refers to
        // the window just made.
        w->close();
    }
    // The arena edits its line-up in its own window; nothing is asked.
    const size_t before = sent.size();
    TroopsView::open(scene(), TroopsSetView::kArena);
    EXPECT_EQ(sent.size(), before);
}

// The stored line-up wants 200 of unit 1, but 150 are at home. Slots are served in order: slot 1
// takes its 100 and slot 2 gets the 50 that remain. The limit here is 150 + 50 = 200, so slot 2
// has room left and the prompt appears.
TEST_F(TroopsViewTest, TheDefenceLineUpIsReadAgainstTheUnitsAtHomeAndSentOnClose) {
    PlayerData::getInstanse()->tanks = {TankVO{1, 150, Json::object()}};
    setPlayerRecord({{"armyCount", 150}, {"warArmyCount", 50}, {"commandArmyCount", 0}});
    auto w = openWith(TroopsView::kOpenDefence, Json(), {{"defTroops", line({{1, 1, 100, 7}, {2, 1, 100, 0}})}});
    ASSERT_NE(w, nullptr);
    auto& e = *w->editor();
    EXPECT_EQ(units(e), (std::vector<std::pair<int64_t, int64_t>>{{1, 100}, {1, 50}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(generals(e), (std::vector<int64_t>{7, 0, 0, 0, 0, 0}));
    // Slot 2 holds 50 of the 150 at home while 200 may lead it: the prompt says so.
    EXPECT_EQ(dialogTextAt("img_bg/Text_content"), StringRes::text("not_reach_limit_count"));
    ASSERT_NE(slotItem(e, 1), nullptr);
    EXPECT_EQ(textNamed(slotItem(e, 2), "Text_count"), "50");
    EXPECT_EQ(slotItem(e, 3), nullptr);
    EXPECT_EQ(labelUnder(e, 1), "Lv.20 " + gGeneral::get(7)->generalname);
    EXPECT_EQ(labelUnder(e, 2), StringRes::text("not_troops"));
    // Type 1 hides the saved formations and the middle fill; the right button fills.
    EXPECT_FALSE(e.layout().find("Button_left")->isVisible());
    EXPECT_FALSE(e.layout().find("Button_mid")->isVisible());
    EXPECT_EQ(e.layout().find<engine::Button>("Button_right")->getTitleText(), StringRes::text("max_fighting"));

    // Closing the defence window saves it. The body holds the reduced count of 50 and not the
    // stored 100, uses the short keys p, i, n and ci, and leaves out the four empty slots.
    w->close();
    ASSERT_EQ(sent.back().method, "setDefTroop");
    EXPECT_EQ(sent.back().data, Json::parse(R"({"t":[{"p":1,"i":1,"n":100,"ci":7},{"p":2,"i":1,"n":50,"ci":0}]})"));
    EXPECT_EQ(TroopsView::current(), nullptr);
}

// The slot holds 10 of a possible 120 with 250 at home, which would normally raise the limit
// prompt. Opening on the marches tab suppresses it, and the editor draws its slots when its own
// tab is selected.
TEST_F(TroopsViewTest, AnEmptyDefenceLineUpIsStoredWithoutArmyAndAnOtherTabShowsNoPrompt) {
    auto w = openWith(TroopsView::kOpenDefence, Json(), {{"defTroops", line({{1, 1, 10, 0}})}}, TroopsView::kTabMarches);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    auto& e = *w->editor();
    EXPECT_EQ(slotItem(e, 1), nullptr);  // not drawn before tab 1 is selected
    w->setTabSelect(TroopsView::kTabSet);
    EXPECT_NE(slotItem(e, 1), nullptr);
    tap(slotItem(e, 1)->getParent()->ptr());  // a filled frame empties
    EXPECT_EQ(slotItem(e, 1), nullptr);
    w->close();
    ASSERT_EQ(sent.back().method, "setDefTroop");
    // An emptied line-up is sent as an object without the t key, not as an empty array in it.
    EXPECT_EQ(sent.back().data, Json::object());
}

// With at most 120 to a slot, 250 of unit 1 need three slots, and the 80 and 30 of units 2 and 3
// need one each. That makes five of the six, so the loop stops at 5.
TEST_F(TroopsViewTest, TheMiddleButtonFillsBothKindsAndTheGeneralViewShowsTheStacks) {
    auto w = openWith(TroopsSetView::kStage, "1_1", Json::object());
    ASSERT_NE(w, nullptr);
    auto& e = *w->editor();
    EXPECT_TRUE(e.layout().find("Button_explain")->isVisible());
    tap(e.layout().find("Button_mid"));
    for (int slot = 1; slot <= 5; ++slot) EXPECT_NE(slotItem(e, slot), nullptr) << slot;
    // Generals 1 and 7 are at home, 13 is away with a march.
    auto placed = generals(e);
    // Each general at home is placed exactly once. A count of 2 would mean that one general leads
    // two slots.
    EXPECT_EQ(std::count(placed.begin(), placed.end(), 1), 1);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), 7), 1);
    EXPECT_EQ(std::count(placed.begin(), placed.end(), 13), 0);
    EXPECT_TRUE(e.RemainBattleList[1].empty());
    EXPECT_GT(e.getCurFighting(), 0);

    // A copy is taken before the view is switched, so the last check can prove that showing the
    // generals and coming back leaves the units as they were.
    const auto unitSlots = units(e);
    e.selectType(TroopsSetView::kGeneralView);
    EXPECT_EQ(e.layout().find<engine::Button>("Button_mid")->getTitleText(), StringRes::text("recommend_role"));
    EXPECT_FALSE(e.layout().find("Panel_tank")->isVisible());
    // The fill decides which unit stands in slot 1, so the expected label is built from the slot's
    // content rather than from a fixed unit.
    const Tank::Row* first = Tank::get(static_cast<int>(unitSlots[0].first));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(labelUnder(e, 1), StringRes::format("troops_name_count", StringRes::text(first->name), unitSlots[0].second));
    e.selectType(TroopsSetView::kUnitView);
    EXPECT_EQ(units(e), unitSlots);
}

// The right button depends on the open type: it fills the slots in the defence window but starts
// the attack here. With no unit placed, it answers with a prompt.
TEST_F(TroopsViewTest, AttackingWithEmptySlotsAsksForUnitsFirst) {
    auto w = openWith(TroopsSetView::kSupplyLine, {{"missionId", 3}}, Json::object());
    ASSERT_NE(w, nullptr);
    tap(w->editor()->layout().find("Button_right"));
    EXPECT_EQ(dialogTextAt("img_bg/Text_content"), StringRes::text("no_troops_prompt"));
}

// Closing must give up the current window only when it is the one being closed. If the first close
// cleared it regardless, the second window would no longer be found by pushes.
TEST_F(TroopsViewTest, ClosingAnOlderWindowKeepsTheNewerOneAddressed) {
    auto first = openWith(TroopsSetView::kWorldAttack, Json::object(), Json::object());
    auto second = openWith(TroopsView::kOpenDefence, Json(), Json::object(), TroopsView::kTabMarches);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TroopsView::current(), second);
    first->close();
    EXPECT_EQ(TroopsView::current(), second);
    second->close();
    EXPECT_EQ(TroopsView::current(), nullptr);
}

// ---- the march pushes ----

struct PushCase {
    const char* name;
    const char* body;
    const char* change;  // what the fan-out is given
    std::optional<int64_t> repairCount;
    bool remove;
};

// Joins the window fixture with the push table, so each row runs with fresh player data and its
// own window.
class TroopsPushTest : public TroopsViewTest, public ::testing::WithParamInterface<PushCase> {};

// Sends one push twice, first with the window open and then after it has closed, to separate what
// belongs to the base from what belongs to the window.
TEST_P(TroopsPushTest, EachPushEndsInOneFanOut) {
    const PushCase& c = GetParam();
    auto city = engine::Scene::create();
    gWorldScene = city;
    auto pd = PlayerData::getInstanse();
    pd->basicData.update({{"gold", 50}, {"crystal", 1}, {"ferrum", 1}, {"oil", 1}, {"lead", 1}, {"titanium", 1}});
    pd->EnemyIncoming = {EnemyIncomingVO{31, 0, "a", 1, 1, 60, Json::object()}, EnemyIncomingVO{32, 0, "b", 1, 1, 60, Json::object()}};
    auto w = openWith(TroopsSetView::kWorldAttack, Json::object(), Json::object());
    ASSERT_NE(w, nullptr);
    // 9 occurs as a repair count in no row, so a badge that still shows 9 was not touched, and a
    // pushed 0 must really be written.
    w->setWarningCount(TroopsView::kTabRepair, 9);
    std::vector<std::tuple<Json, std::optional<int64_t>, bool>> changes;
    // The observer holds a reference to the local changes, so it must not outlive this test.
    // TearDown clears it before another push can arrive.
    TroopsView::setChangeObserver([&](const Json& d, std::optional<int64_t> n, bool r) { changes.emplace_back(d, n, r); });
    sent.clear();

    ASSERT_TRUE(TroopsView::handlePush(c.name, Json::parse(c.body)));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::get<0>(changes[0]), Json::parse(c.change));
    EXPECT_EQ(std::get<1>(changes[0]), c.repairCount);
    EXPECT_EQ(std::get<2>(changes[0]), c.remove);
    // The order matters to the indexes: the base reload comes first and the window's own re-read
    // second. Both run without the loading display, since the player did not ask for them.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "loadInterface");
    EXPECT_FALSE(sent[0].isShowUI);
    EXPECT_EQ(sent[1].method, "getTroopInfo");
    EXPECT_FALSE(sent[1].isShowUI);
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), c.repairCount.value_or(9));

    // Without a window only the base is reloaded.
    w->close();
    sent.clear();
    ASSERT_TRUE(TroopsView::handlePush(c.name, Json::parse(c.body)));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "loadInterface");
}

// Some bodies pass through unchanged; others are translated: gather, allGather or load, nowstate
// and armys become nowRes, maxRes, type and arms. The repair count comes from count in the first
// row and from repairnum elsewhere. notifyWorldTroopDefState appears twice because an empty
// deleteTroopId updates the march in nowTroopId, while a set one removes that march. Push names
// are compared as spelled, so their odd spelling has to stay.
INSTANTIATE_TEST_SUITE_P(
    MarchPushes, TroopsPushTest,
    ::testing::Values(
        PushCase{"notifyspeedUpWroldTroop", R"({"troopId":5,"count":2})", R"({"troopId":5,"count":2})", 2, true},
        PushCase{"notifyWorldTroopDelete", R"({"troopId":5,"repairnum":0})", R"({"troopId":5,"repairnum":0})", 0, true},
        PushCase{"NotifyWorldTroopGatherState",
                 R"({"troopId":5,"gather":40,"allGather":90,"nowstate":2,"resGather":7,"repairnum":1})",
                 R"({"troopId":5,"nowRes":40,"maxRes":90,"type":2,"resGather":7})", 1, false},
        PushCase{"notifyWorldTroopDefState", R"({"troopId":31,"deleteTroopId":"","nowTroopId":6,"gather":3,"load":8})",
                 R"({"troopId":6,"nowRes":3,"maxRes":8})", std::nullopt, false},
        PushCase{"notifyWorldTroopDefState", R"({"troopId":31,"deleteTroopId":44,"nowTroopId":6,"repairnum":3})",
                 R"({"troopId":44})", 3, true},
        PushCase{"notifyAtkPlayerOver",
                 R"({"troopId":5,"time":30,"allTime":60,"nowstate":3,"armys":[{"id":1}],"repairnum":4})",
                 R"({"troopId":5,"time":30,"allTime":60,"type":3,"arms":[{"id":1}]})", 4, false},
        PushCase{"notifyDefPlayerOver", R"({"crystal":5,"fe":6,"oil":7,"lead":8,"titan":9,"repairnum":2})", "{}", 2,
                 false},
        PushCase{"notfiyGatherArmyOver", R"({"crystal":5,"fe":6,"oil":7,"lead":8,"titan":9,"deleteTroopId":12})",
                 R"({"troopId":12})", std::nullopt, true},
        PushCase{"notifyRepatriateGarrison", R"({"troopId":8,"type":3})", R"({"troopId":8,"type":3})", std::nullopt,
                 false},
        PushCase{"notifysetGarrisonstate", R"({"troopId":8,"type":5})", R"({"troopId":8,"type":5})", std::nullopt,
                 false},
        PushCase{"notifyGarrsionArrive", R"({"troopId":8,"type":4})", R"({"troopId":8,"type":4})", std::nullopt,
                 false}),
    // A push may come twice in the table: its row number keeps the names apart.
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// Shows the effects on PlayerData alone, with no window open: resources are written and hostile
// marches dropped even when there is no list to redraw.
TEST_F(TroopsViewTest, PushesWriteTheResourcesButNotGoldAndDropTheEnemyMarch) {
    auto pd = PlayerData::getInstanse();
    pd->basicData.update({{"gold", 50}, {"crystal", 1}});
    pd->EnemyIncoming = {EnemyIncomingVO{31, 0, "a", 1, 1, 60, Json::object()}, EnemyIncomingVO{32, 0, "b", 1, 1, 60, Json::object()}};
    // The push carries a gold of 1 on purpose; the 50 must survive while the five resources take
    // their new values.
    TroopsView::handlePush("notifyDefPlayerOver", Json::parse(R"({"crystal":5,"fe":6,"oil":7,"lead":8,"titan":9,"gold":1})"));
    const BasicData b = pd->basic();
    EXPECT_EQ(std::vector<int64_t>({b.gold, b.crystal, b.ferrum, b.oil, b.lead, b.titanium}),
              std::vector<int64_t>({50, 5, 6, 7, 8, 9}));
    // troopId 31 matches one of the two hostile marches, so 32 must stay. The next push removes 32
    // although its deleteTroopId is empty: the hostile march is found by troopId in either case.
    TroopsView::handlePush("notifyspeedUpWroldTroop", {{"troopId", 31}, {"count", 0}});
    ASSERT_EQ(pd->EnemyIncoming.size(), 1u);
    EXPECT_EQ(pd->EnemyIncoming[0].troopId, 32);
    TroopsView::handlePush("notifyWorldTroopDefState", {{"troopId", 32}, {"deleteTroopId", ""}, {"nowTroopId", 1}});
    EXPECT_TRUE(pd->EnemyIncoming.empty());
    // An unknown name returns false, which tells the caller that the push was not handled here.
    // The ten known names match the table above, where one of them has two rows.
    EXPECT_FALSE(TroopsView::handlePush("notifyAtkWorld", Json::object()));
    EXPECT_EQ(TroopsView::marchPushes().size(), 10u);
}

// The limit prompt asks to fill slots up from the units at home. Of a unit
// with none at home nothing can fill them, however many of its slots are
// stored (the second is not measured against the not-at-home sentinel less
// the first): no prompt, and each slot keeps its stored count.
TEST_F(TroopsViewTest, TheLimitPromptNeverAsksToFillUpAUnitWithNoneAtHome) {
    struct Case {
        const char* what;
        Json stored;
        bool prompt;
    };
    // Unit 4 is not among the units at home, which are 1, 2 and 3. In the second case unit 1 fills
    // its slot with 120, the limit, so nothing can be added there either. In the third, 20 more of
    // unit 3 are at home and its slot has room for 110, so the prompt is right.
    const Case cases[] = {
        {"two slots of unit 4, none at home", line({{1, 4, 70, 0}, {2, 4, 70, 0}}), false},
        {"three slots of unit 4 and a full one of unit 1",
         line({{1, 4, 70, 0}, {2, 4, 60, 0}, {3, 4, 5, 0}, {4, 1, 120, 0}}), false},
        {"unit 3 at home: 30 of them, 10 in the slot, 120 may lead it", line({{1, 4, 70, 0}, {2, 3, 10, 0}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = openWith(TroopsView::kOpenDefence, Json(), {{"defTroops", c.stored}});
        ASSERT_NE(w, nullptr);
        // The stored 70 stays although none of unit 4 is at home; the reduction to the home count
        // seen in the defence test does not apply to such a unit.
        EXPECT_EQ(units(*w->editor())[0], (std::pair<int64_t, int64_t>{4, 70}));
        if (c.prompt) {
            EXPECT_EQ(dialogTextAt("img_bg/Text_content"), StringRes::text("not_reach_limit_count"));
        } else {
            EXPECT_EQ(PromptView::currentPage(), nullptr);
            // Checked just in the cases without a prompt, because slot 2 of the third case holds
            // unit 3 instead of unit 4.
            EXPECT_EQ(units(*w->editor())[1], (std::pair<int64_t, int64_t>{4, c.stored[1]["num"].get<int64_t>()}));
        }
        // The prompt outlives the check, so it is detached and forgotten here. Otherwise the next
        // case could find this page and mistake it for its own.
        if (auto page = PromptView::currentPage()) page->removeFromParent();
        PromptView::CurrentView.reset();
        w->close();
    }
}

}  // namespace
