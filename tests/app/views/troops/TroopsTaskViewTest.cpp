// The troops window's march list on recorded requests and the virtual clock.
#include "app/views/troops/TroopsTaskView.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsInfoView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// Drives the march list of the troops window from opening through countdowns, taps, replies and
// pushes. Tests build their march records here, and openWith answers the window's own request and
// then the list request that follows it, so a test starts with drawn rows and an empty sent list.
// From there it taps a row, answers a request by index or advances the clock, then compares the
// row, the march record, the badge and PlayerData. PlayerData and the current window are shared,
// so the tests that open windows in a loop close each one. This helper overwrites troopId and type
// but fills in the other four fields just where the caller left them out.
Json march(int64_t troopId, int64_t type, Json fields = Json::object()) {
    fields["troopId"] = troopId;
    fields["type"] = type;
    fields.emplace("x", 10);
    fields.emplace("y", 20);
    fields.emplace("resType", 1);
    fields.emplace("resLv", 2);
    return fields;
}

// Rows are looked up by troop id in each helper call instead of being kept, so a check after a
// reply or a push reads what the list holds at that moment.
class MarchListTest : public TroopsCityFixture {
protected:
    // The 50 gold and the single unit of each resource are marker values. Replies and pushes in
    // the tests write other numbers, so a field that was not written still reads 1, or 50 for
    // gold.
    void SetUp() override {
        TroopsCityFixture::SetUp();
        setUpCity({{"armyCount", 100},
                         {"warArmyCount", 0},
                         {"commandArmyCount", 0},
                         {"vipLv", 0},
                         {"gold", 50},
                         {"crystal", 1},
                         {"ferrum", 1},
                         {"oil", 1},
                         {"lead", 1},
                         {"titanium", 1}});
    }
    // Opens a window and answers its troops and its march list.
    std::shared_ptr<TroopsView> openWith(const Json& marches) {
        // Requests are counted from here and not from zero, which keeps the helper correct when
        // sent already holds entries.
        const size_t first = sent.size();
        TroopsView::open(scene(), TroopsSetView::kWorldAttack, Json::object(), TroopsView::kTabMarches);
        EXPECT_EQ(sent.size(), first + 1);
        // Unless exactly one request was added, first would not reliably name the troops request.
        // The helper then gives up with null, which callers check before they use the window.
        if (sent.size() != first + 1) return nullptr;
        // The march list is requested after this answer, since one request alone was sent before
        // it. Looking for getWorldTroopsInfo any earlier would find nothing.
        answer(first, Json::object());
        auto w = TroopsView::current();
        const auto list = requestAt("getWorldTroopsInfo", first);
        EXPECT_TRUE(list.has_value());
        if (!w || !list) return nullptr;
        EXPECT_EQ(sent[*list].action, "WorldAction");
        EXPECT_TRUE(sent[*list].isShowUI);
        answer(*list, marches);
        // With the opening requests dropped, the next request a test causes is sent[0], and an
        // empty sent proves that a tap or a tick asked for nothing.
        sent.clear();
        return w;
    }
    // Gives the first match at or after from, as an index that fits both sent and answer. A method
    // that was not requested gives nullopt, which cannot be confused with index 0.
    std::optional<size_t> requestAt(const std::string& method, size_t from = 0) const {
        for (size_t i = from; i < sent.size(); ++i)
            if (sent[i].method == method) return i;
        return std::nullopt;
    }
    // Dereferences the task view without a check, so the window must be open and have one. The
    // reference is valid while the caller holds w.
    TroopsTaskView& list(const std::shared_ptr<TroopsView>& w) { return *w->taskView(); }
    // Null when the march has no row, which the removal tests rely on. bar and tapButton
    // dereference the result, so they need a march that is still listed.
    engine::NodePtr row(const std::shared_ptr<TroopsView>& w, int64_t id) { return list(w).item(id); }
    std::string rowText(const std::shared_ptr<TroopsView>& w, int64_t id) {
        return textNamed(row(w, id), "Text_descript");
    }
    // A missing bar gives -1, a value no percentage takes, so a comparison with 0 or 100 fails
    // instead of passing by accident.
    float bar(const std::shared_ptr<TroopsView>& w, int64_t id) {
        auto b = engine::nodeCast<engine::LoadingBar>(row(w, id)->seekNodeByName("LoadingBar_scale"));
        return b ? b->getPercent() : -1;
    }
    // Counts the items in the list node, not the march records, so it notices a row left behind
    // after its record went. A missing list node also counts as 0.
    size_t rowsShown(const std::shared_ptr<TroopsView>& w) {
        auto l = list(w).layout().find<engine::ListView>("Image_mission/ListView_have");
        return l ? l->getItemCount() : 0;
    }
    // The same button speeds up, recalls or withdraws depending on the march's type, so one helper
    // serves all the states.
    void tapButton(const std::shared_ptr<TroopsView>& w, int64_t id) {
        tap(row(w, id)->seekNodeByName("Button_goback"));
    }
    // Builds the expected text with the same formatter and string table as the game, which keeps
    // the tests independent of the wording.
    static std::string arrive(double s) { return StringRes::format("arrive_time", StringTemp::toTime(s)); }

};

// The rows come from the Image_mission nested inside ListView_have, which shares its name with the
// outer panel. The full paths tell the two apart. An empty result means every listed node exists,
// and a renamed node would be reported by its path.
TEST_F(MarchListTest, TheLayoutHasTheListTheRowAndTheEmptyButton) {
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            TroopsTaskView::kLayout,
            {"Image_mission/ListView_have/Image_mission/Image_flag",
             "Image_mission/ListView_have/Image_mission/Text_name",
             "Image_mission/ListView_have/Image_mission/Button_prompt",
             "Image_mission/ListView_have/Image_mission/Button_goback",
             "Image_mission/ListView_have/Image_mission/Image_scaleback/LoadingBar_scale",
             "Image_mission/ListView_have/Image_mission/Image_scaleback/Text_descript", "Image_mission/Button_empty"}),
        std::vector<std::string>{});
}

// An empty array is a valid reply: the list is hidden rather than shown empty, and the badge is
// set to 0.
TEST_F(MarchListTest, WithoutMarchesOnlyTheEmptyButtonShowsAndItLeadsToTheWorldMap) {
    auto w = openWith(Json::array());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(visible(list(w).layout().root, "Button_empty"));
    EXPECT_FALSE(visible(list(w).layout().root, "ListView_have"));
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 0);

    // The tap must both detach the window and clear the current one. The local w keeps the object
    // alive, so its parent can still be read afterwards.
    tap(list(w).layout().find("Image_mission/Button_empty"));
    EXPECT_EQ(TroopsView::current(), nullptr);
    EXPECT_EQ(w->getParent(), nullptr);  // at once, without the slide
    EXPECT_EQ(effectsPlayed(kButtonSound), 1);
}

// Covers four kinds of row at once: a march under way, a gathering one, a waiting one and a return
// that ends during the test. A timed bar shows the part already travelled: 90 s left of 120 s is
// 30 / 120, or 25 percent.
TEST_F(MarchListTest, EachMarchGetsARowThatCountsDownOnTheClock) {
    auto w = openWith(Json::array({march(1, 1, {{"time", 90}, {"allTime", 120}}),
                                   march(2, 2, {{"nowRes", 400}, {"maxRes", 1000}, {"resGather", 7}}), march(3, 4),
                                   march(4, 3, {{"time", 2}, {"allTime", 10}})}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rowsShown(w), 4u);
    EXPECT_FALSE(visible(list(w).layout().root, "Button_empty"));
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 4);
    EXPECT_EQ(textNamed(row(w, 1), "Text_name"), StringRes::text("crystal") + StringRes::format("LV2", 2) + "(10,20)");
    EXPECT_EQ(rowText(w, 1), arrive(90));
    EXPECT_FLOAT_EQ(bar(w, 1), 25);
    EXPECT_EQ(rowText(w, 2), StringRes::format("collect", "400", StringTemp::toNumText(1000)));
    EXPECT_EQ(rowText(w, 3), StringRes::text("waiting"));
    EXPECT_FLOAT_EQ(bar(w, 3), 100);
    // A waiting march has no time to count, so its bar stands at 100 and no timer runs for it.
    EXPECT_FALSE(list(w).isCounting(3));

    // The extra 0.05 s puts the clock safely past the third one-second tick. March 1 goes from 90
    // to 87, and march 2 gathers 3 times 7 on top of 400, which makes 421.
    advance(3.05);
    EXPECT_EQ(rowText(w, 1), arrive(87));
    EXPECT_EQ(list(w).ListData().find(1)->time, 87);  // the record itself counts
    EXPECT_EQ(rowText(w, 2), StringRes::format("collect", "421", StringTemp::toNumText(1000)));
    // The return of 2 s ran out: a full bar, no timer, no request.
    EXPECT_EQ(rowText(w, 4), StringRes::format("return_time", StringTemp::toTime(0)));
    EXPECT_FLOAT_EQ(bar(w, 4), 100);
    EXPECT_FALSE(list(w).isCounting(4));
    // The countdown is local: neither the ticks nor the end of a march asks the server for a new
    // list.
    EXPECT_TRUE(sent.empty());
}

// The second record has a negative time and a total of 0, so the percentage cannot come from a
// plain division by allTime. Both rows show a time of 0, and the button neither asks a question
// nor sends anything, since no minute is left to pay for.
TEST_F(MarchListTest, AMarchWithNoTimeLeftHasAFullBarNoTimerAndASpeedUpThatDoesNothing) {
    auto w = openWith(
        Json::array({march(5, 1, {{"time", 0}, {"allTime", 60}}), march(6, 6, {{"time", -3}, {"allTime", 0}})}));
    ASSERT_NE(w, nullptr);
    for (int64_t id : {5, 6}) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(bar(w, id), 100);
        EXPECT_FALSE(list(w).isCounting(id));
        EXPECT_EQ(rowText(w, id), arrive(0));
        tapButton(w, id);
        EXPECT_EQ(PromptView::currentPage(), nullptr);
    }
    EXPECT_TRUE(sent.empty());
}

// The price is the remaining seconds divided by 60 and rounded up: 61 s costs 2, while 60 s and 1
// s cost 1 each. The values sit on both sides of the step from one minute to the next.
TEST_F(MarchListTest, ASpeedUpAsksOneGoldPerStartedMinuteEveryTime) {
    setPlayerRecord({{"gold", 5}, {"useGoldConfirm", 0}});  // the switch does not skip this question
    for (const auto& [seconds, price] : {std::pair{61, 2}, {60, 1}, {1, 1}}) {
        SCOPED_TRACE(seconds);
        auto w = openWith(Json::array({march(7, 1, {{"time", seconds}, {"allTime", 100}})}));
        ASSERT_NE(w, nullptr);
        tapButton(w, 7);
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("complete_cost", price, StringRes::text("gold")));
        // Nothing may be sent while the question is open; the request belongs to the OK button.
        EXPECT_TRUE(sent.empty());
        tapDialogAt("Button_ok");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "speedUpWroldTroop");
        EXPECT_EQ(sent[0].data, (Json{{"troopId", 7}}));
        // The request stays unanswered, so the march would remain in this window. Detaching it and
        // running its close callback by hand skips the slide and lets the next pass open a fresh
        // window.
        w->removeFromParent();
        w->closeCallBack(nullptr);
        sent.clear();
    }
}

// 61 s costs 2 gold and the player holds 1, so the cost question is replaced by the shortage text.
// Confirming that dialog must not send the speed-up.
TEST_F(MarchListTest, APriceAboveTheGoldOffersTheRechargeAndSendsNothing) {
    setPlayerRecord({{"gold", 1}});
    auto w = openWith(Json::array({march(7, 3, {{"time", 61}, {"allTime", 100}})}));
    ASSERT_NE(w, nullptr);
    tapButton(w, 7);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 2, 1, 1));
    tapDialogAt("Button_ok");
    EXPECT_TRUE(sent.empty());
}

// The button's request is chosen by the march's type and, for type 2, also by its load. Each case
// opens a window with one march, so a request can come from that row alone.
TEST_F(MarchListTest, EachStatesButtonSendsItsRequest) {
    struct Case {
        int64_t type;
        Json fields;
        const char* action;
        const char* method;
        const char* question;  // the text asked first; none: sent at once
    };
    // Timed marches (1, 3, 6 and 7) ask for the price first. Gathering asks while 10 of 100 is
    // loaded but not at 100 of 100, and the waiting types 4 and 5 are called back at once. Type 8
    // goes to a different action, and its sId is not part of the request.
    const Case cases[] = {
        {1, {{"time", 30}, {"allTime", 60}}, "WorldAction", "speedUpWroldTroop", "complete_cost"},
        {2, {{"nowRes", 10}, {"maxRes", 100}, {"resGather", 1}}, "WorldAction", "gatherBack", "is_collecting"},
        {2, {{"nowRes", 100}, {"maxRes", 100}, {"resGather", 1}}, "WorldAction", "gatherBack", nullptr},
        {3, {{"time", 30}, {"allTime", 60}}, "WorldAction", "speedUpWorldTroopBack", "complete_cost"},
        {4, Json::object(), "WorldAction", "garrisonBack", nullptr},
        {5, Json::object(), "WorldAction", "garrisonBack", nullptr},
        {6, {{"time", 30}, {"allTime", 60}}, "WorldAction", "speedUpGarrison", "complete_cost"},
        {7, {{"time", 30}, {"allTime", 60}}, "WorldAction", "speedUpGarrisonBack", "complete_cost"},
        {8, {{"sId", 1}}, "GuildwarAction", "backStrongPoint", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto w = openWith(Json::array({march(21, c.type, c.fields)}));
        ASSERT_NE(w, nullptr);
        tapButton(w, 21);
        if (c.question) {
            EXPECT_TRUE(sent.empty());
            const std::string asked = dialogTextAt("Text_content");
            // Each timed case has 30 s left, which is one started minute, so the expected price is
            // 1 throughout.
            EXPECT_EQ(asked, std::string(c.question) == "is_collecting"
                                 ? StringRes::text("is_collecting")
                                 : StringRes::format("complete_cost", 1, StringRes::text("gold")));
            tapDialogAt("Button_ok");
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, c.action);
        EXPECT_EQ(sent[0].method, c.method);
        // The body is compared as a whole, so an extra field would fail the test just like a wrong
        // id.
        EXPECT_EQ(sent[0].data, (Json{{"troopId", 21}}));
        EXPECT_TRUE(sent[0].isShowUI);
        w->removeFromParent();
        w->closeCallBack(nullptr);
        sent.clear();
    }
}

// Two equal marches get different replies. The reply's own type decides whether the march goes,
// not nowstate: both replies carry nowstate 3, yet the first march stays as a returning one and
// the second is removed.
TEST_F(MarchListTest, ASpeedUpReplyOfType3RemovesTheMarchAndAnyOtherUpdatesIt) {
    auto w = openWith(
        Json::array({march(1, 1, {{"time", 90}, {"allTime", 120}}), march(2, 1, {{"time", 90}, {"allTime", 120}})}));
    ASSERT_NE(w, nullptr);
    tapButton(w, 1);
    tapDialogAt("Button_ok");
    // Index 0 is the speed-up itself, because openWith emptied sent. nowstate becomes the march's
    // type and nowTime its remaining time, so the row changes from arriving to returning with 40 s
    // left.
    answer(0, {{"troopId", 1}, {"nowstate", 3}, {"nowTime", 40}, {"allTime", 40}, {"gold", 48}, {"type", 1}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 48);
    EXPECT_EQ(rowText(w, 1), StringRes::format("return_time", StringTemp::toTime(40)));
    EXPECT_EQ(list(w).ListData().find(1)->type, 3);
    // The change went through the fan-out: base reload, repair re-read.
    EXPECT_TRUE(requestAt("loadInterface").has_value());
    EXPECT_TRUE(requestAt("getTroopInfo").has_value());
    EXPECT_FALSE(w->CanUpdate1);

    // Clearing drops the reload requests of the first reply, so that index 0 names the second
    // speed-up again.
    sent.clear();
    tapButton(w, 2);
    tapDialogAt("Button_ok");
    answer(0, {{"troopId", 2},
               {"nowstate", 3},
               {"nowTime", 0},
               {"allTime", 40},
               {"gold", 46},
               {"type", 3},
               {"repairCount", 4}});
    EXPECT_EQ(list(w).item(2), nullptr);
    EXPECT_EQ(list(w).ListData().find(2), nullptr);
    EXPECT_EQ(rowsShown(w), 1u);
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 1);
    // repairCount from the reply goes straight to the repair tab's badge, while the march badge is
    // counted from the one march that is left.
    EXPECT_EQ(w->getWarningCount(TroopsView::kTabRepair), 4);
    EXPECT_TRUE(w->CanUpdate1);
}

// This reply has neither type nor nowstate. The resources arrive under shorter names, fe for
// ferrum and titan for titanium, and with the last march gone the view falls back to the empty
// button.
TEST_F(MarchListTest, ComingHomeAtOnceWritesTheResourcesAndRemovesTheLastMarch) {
    auto w = openWith(Json::array({march(3, 3, {{"time", 120}, {"allTime", 300}})}));
    ASSERT_NE(w, nullptr);
    tapButton(w, 3);
    tapDialogAt("Button_ok");
    answer(0, {{"troopId", 3}, {"gold", 48}, {"crystal", 20}, {"fe", 21}, {"oil", 22}, {"lead", 23}, {"titan", 24}});
    const BasicData b = PlayerData::getInstanse()->basic();
    EXPECT_EQ(std::vector<int64_t>({b.gold, b.crystal, b.ferrum, b.oil, b.lead, b.titanium}),
              std::vector<int64_t>({48, 20, 21, 22, 23, 24}));
    EXPECT_EQ(rowsShown(w), 0u);
    EXPECT_TRUE(visible(list(w).layout().root, "Button_empty"));
    EXPECT_FALSE(visible(list(w).layout().root, "ListView_have"));
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 0);
}

// The pushes build on each other: march 1 is filled, march 2 removed, and march 1 then has to
// survive two pushes that do not concern it before its state changes. Reordering them changes the
// expected counts.
TEST_F(MarchListTest, PushesChangeRemoveOrLeaveTheRows) {
    auto pd = PlayerData::getInstanse();
    auto w = openWith(Json::array({march(1, 2, {{"nowRes", 0}, {"maxRes", 500}, {"resGather", 1}}),
                                   march(2, 1, {{"time", 50}, {"allTime", 100}})}));
    ASSERT_NE(w, nullptr);

    // No deleteTroopId: the march nowTroopId takes the gathered amount and the load.
    TroopsView::handlePush("notifyWorldTroopDefState",
                           {{"troopId", 31}, {"deleteTroopId", ""}, {"nowTroopId", 1}, {"gather", 300}, {"load", 600}});
    EXPECT_EQ(rowText(w, 1), StringRes::format("collect", "300", "600"));
    EXPECT_EQ(rowsShown(w), 2u);

    // A deleteTroopId: that march goes, and the hostile march with the push's troopId.
    pd->EnemyIncoming = {EnemyIncomingVO{31, 0, "a", 1, 1, 60, Json::object()}};
    // Two different ids are at work: 31 names the hostile march and 2 the player's own. nowTroopId
    // is ignored here, so march 1 keeps its 300 of 600.
    TroopsView::handlePush("notifyWorldTroopDefState", {{"troopId", 31}, {"deleteTroopId", 2}, {"nowTroopId", 1}});
    EXPECT_EQ(list(w).item(2), nullptr);
    EXPECT_EQ(rowsShown(w), 1u);
    EXPECT_TRUE(pd->EnemyIncoming.empty());
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 1);

    // A defence ends: the five resources, no march, gold untouched.
    TroopsView::handlePush("notifyDefPlayerOver",
                           {{"crystal", 5}, {"fe", 6}, {"oil", 7}, {"lead", 8}, {"titan", 9}, {"gold", 1}});
    const BasicData b = pd->basic();
    EXPECT_EQ(std::vector<int64_t>({b.gold, b.crystal, b.ferrum, b.oil, b.lead, b.titanium}),
              std::vector<int64_t>({50, 5, 6, 7, 8, 9}));
    EXPECT_EQ(rowText(w, 1), StringRes::format("collect", "300", "600"));

    // An unknown march changes no row but the badge is counted again.
    w->setWarningCount(TroopsTaskView::kTab, 9);
    TroopsView::handlePush("notifyAtkPlayerOver", {{"troopId", 77}, {"time", 30}, {"allTime", 60}, {"nowstate", 3}});
    EXPECT_EQ(rowsShown(w), 1u);
    EXPECT_EQ(list(w).ListData().find(77), nullptr);
    EXPECT_EQ(w->getWarningCount(TroopsTaskView::kTab), 1);

    // A state change redraws the row with its countdown restarted.
    TroopsView::handlePush("notifyAtkPlayerOver", {{"troopId", 1}, {"time", 30}, {"allTime", 60}, {"nowstate", 3}});
    EXPECT_EQ(rowText(w, 1), StringRes::format("return_time", StringTemp::toTime(30)));
    advance(2.05);
    EXPECT_EQ(rowText(w, 1), StringRes::format("return_time", StringTemp::toTime(28)));
}

// Both windows list a march with the same troop id, so timers shared by id alone would stop in
// both when one window closes.
TEST_F(MarchListTest, ClosingAnOlderWindowLeavesTheCountdownsOfANewerOne) {
    auto older = openWith(Json::array({march(1, 1, {{"time", 100}, {"allTime", 200}})}));
    auto newer = openWith(Json::array({march(1, 1, {{"time", 100}, {"allTime", 200}})}));
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(TroopsView::current(), newer);
    older->close();
    // Time passes for the newer window as well: 1.5 s here and 3 s below make 4.5 s, which is four
    // whole ticks, so 100 becomes 96.
    advance(1.5);  // the slide ends and the older window leaves the scene
    EXPECT_EQ(older->getParent(), nullptr);
    EXPECT_FALSE(list(older).isCounting(1));
    EXPECT_TRUE(list(newer).isCounting(1));
    advance(3);
    EXPECT_EQ(list(newer).ListData().find(1)->time, 96);
    EXPECT_EQ(rowText(newer, 1), arrive(96));
}

// The detail view has to read the march record that counts down. If it used the list reply, it
// would still show 100 after two ticks instead of 98.
TEST_F(MarchListTest, TheDetailButtonShowsTheMarchAsItIsNow) {
    auto w = openWith(Json::array({march(1, 1, {{"time", 100}, {"allTime", 200}})}));
    ASSERT_NE(w, nullptr);
    advance(2.05);
    tap(row(w, 1)->seekNodeByName("Button_prompt"));
    auto detail = list(w).getChildByName("TroopsInfoView");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textNamed(detail, "text_status"), StringRes::text("march_state1"));
    EXPECT_EQ(textNamed(detail, "text_time"), StringTemp::toTime(98));
}

}  // namespace
