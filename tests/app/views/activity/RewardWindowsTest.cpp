// The gift-code window, the combat-power gift and the reward centre on
// recorded requests.
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/AttackRaise.h"
#include "app/views/activity/ExchangeView.h"
#include "app/views/activity/MilitaryExerciseAward.h"
#include "app/views/kit/RewardDisplay.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ListView.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// Shared helpers for the three windows. They look the exchange window up afresh on each call, so a
// test notices when it has been closed.
class RewardWindowsTest : public ActivityFixture {
protected:
    engine::NodePtr exchangeWindow() { return scene()->getChildByName(ExchangeView::kName); }
    // A failed ASSERT here leaves this helper only; the calling test goes on.
    void type(const std::string& code) {
        auto f = engine::nodeCast<engine::TextField>(exchangeWindow()->seekNodeByName(ExchangeView::kField));
        ASSERT_NE(f, nullptr);
        f->setString(code);
    }
    void exchange() { tap(exchangeWindow()->seekNodeByName("btn_exchange")); }
    std::string dialogText() { return dialogTextAt("Text_content"); }
    // Removes the open prompt if there is one, so the next dialog text read cannot be that of an
    // earlier answer.
    void closeDialog() {
        if (auto p = PromptView::currentPage()) p->removeFromParent();
    }
};

// One window goes through seven unsuccessful answers and must survive them all before code 1
// closes it.
TEST_F(RewardWindowsTest, EachGiftCodeOutcomeGivesItsTextAndOnlySuccessClosesTheWindow) {
    ExchangeView::open(scene());
    ASSERT_NE(exchangeWindow(), nullptr);
    struct Case {
        long long code;
        const char* dialog;  // null: none
    };
    // Codes 0 and -4 share a text. Code 7 is outside the known range and must give no dialog, yet
    // still leave the window open.
    const Case cases[] = {{0, "exchange_not_pipei"},       {-1, "exchange_not_ok"}, {-2, "exchange_over_time"},
                          {-3, "exchange_already_reward"}, {-4, "exchange_not_pipei"}, {-5, "you_exchanged"},
                          {7, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // Typed again each round, so the check does not depend on whether the field keeps its text
        // after an answer.
        type("GIFT-1");
        exchange();
        ASSERT_GE(lastSent("exchange"), 0);
        EXPECT_EQ(sent.back().data, (Json{{"code", "GIFT-1"}}));
        EXPECT_TRUE(sent.back().isShowUI);
        answer("exchange", {{"code", c.code}});
        EXPECT_EQ(dialogText(), c.dialog ? StringRes::text(c.dialog) : "<none>");
        EXPECT_NE(exchangeWindow(), nullptr) << "the window stays for another try";
        closeDialog();
    }
    type("GIFT-2");
    exchange();
    const Json gifts = Json::array({{{"type", 4}, {"baseId", 0}, {"num", 100}}});
    answer("exchange", {{"code", 1}, {"gifts", gifts}});
    // The whole toast list is compared, which also proves that none of the seven earlier answers
    // raised a toast.
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("exchange_get_reward") + StringUtil::getRewardString(gifts)});
    EXPECT_EQ(exchangeWindow(), nullptr);
}

// Nothing is trimmed: an empty field is stopped on the client with a dialog, while three blanks
// count as a code and reach the server unchanged.
TEST_F(RewardWindowsTest, AnEmptyCodeIsNotSentAndBlanksAreSentAsTyped) {
    ExchangeView::open(scene());
    exchange();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogText(), StringRes::text("exchange_not_null"));
    closeDialog();
    type("   ");
    exchange();
    // Exactly one request after two attempts, so the empty one was not sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Json{{"code", "   "}}));
    answer("exchange", {{"code", 1}, {"gifts", Json::array()}});
    // With no gifts the reward text adds nothing and the toast is the bare prefix.
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("exchange_get_reward")});
}

// Gift types 1, 2 and 3 are named from the item, part and unit tables; type 9 has no table here
// and is dropped from both the list and the text.
TEST_F(RewardWindowsTest, TheCombatGiftListsItsKnownGiftsAndItsClaimForgetsTheGift) {
    const Json gift = Json::array({{{"giftType", 1}, {"giftId", 1}, {"giftCount", 2}},
                                   {{"giftType", 2}, {"giftId", 12}, {"giftCount", 1}},
                                   {{"giftType", 9}, {"giftId", 1}, {"giftCount", 5}},
                                   {{"giftType", 3}, {"giftId", 1}, {"giftCount", 10}}});
    pd()->combatGiftVOs = gift;
    AttackRaise::show(scene(), true);
    auto popup = scene()->getChildByName(AttackRaise::kName);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), AttackRaise::kZOrder);
    EXPECT_EQ(textNamed(popup, "text_title"), StringRes::text("attack_raise"));
    auto list = engine::nodeCast<engine::ListView>(popup->seekNodeByName("list_gift"));
    EXPECT_EQ(list->getItemCount(), 3u) << "the gift of type 9 is left out";
    // Each gift ends in a space, the last one too. The part's name is used directly, while item
    // and unit names go through StringRes.
    const std::string text = StringRes::text(gItem::get(1)->name) + "x2 " + parts::get(12)->name + "x1 " +
                             StringRes::text(Tank::get(1)->name) + "x10 ";
    EXPECT_EQ(AttackRaise::giftText(gift), text);
    advance(0.3);
    tap(popup->seekNodeByName("btn_confirm"));
    // State 0 is a refusal: no toast, the popup stays, and its button can be tapped again, which
    // makes the second request counted below.
    answer("getCombatGift", {{"state", 0}});
    EXPECT_NE(scene()->getChildByName(AttackRaise::kName), nullptr) << "a refused claim keeps it open";
    EXPECT_TRUE(toasts().empty());
    tap(popup->seekNodeByName("btn_confirm"));
    EXPECT_EQ(countSent("getCombatGift"), 2u);
    answer("getCombatGift", {{"state", 1}});
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::format("exchange_success", text)});
    // The stored gift is cleared on the granted claim, so it cannot be offered again from the
    // player data.
    EXPECT_TRUE(pd()->combatGiftVOs.is_null());
    // The popup's removal is checked after some time has passed, not right after the reply.
    advance(0.3);
    EXPECT_EQ(scene()->getChildByName(AttackRaise::kName), nullptr);
}

// With false the popup shows the list passed in and its button sends nothing. With true it reads
// the player data, and a null gift there still gives an empty list and one request.
TEST_F(RewardWindowsTest, ThePreviewOnlyClosesAndAnEmptyClaimStillAsks) {
    AttackRaise::show(scene(), false, Json::array({{{"giftType", 1}, {"giftId", 1}, {"giftCount", 1}}}));
    auto popup = scene()->getChildByName(AttackRaise::kName);
    EXPECT_EQ(textNamed(popup, "text_title"), StringRes::text("attack_raise_tomorrow"));
    advance(0.3);
    tap(popup->seekNodeByName("btn_confirm"));
    advance(0.3);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(scene()->getChildByName(AttackRaise::kName), nullptr);

    pd()->combatGiftVOs = nullptr;
    AttackRaise::show(scene(), true);
    popup = scene()->getChildByName(AttackRaise::kName);
    EXPECT_EQ(engine::nodeCast<engine::ListView>(popup->seekNodeByName("list_gift"))->getItemCount(), 0u);
    advance(0.3);
    tap(popup->seekNodeByName("btn_confirm"));
    EXPECT_EQ(countSent("getCombatGift"), 1u);
}

// Adds the reward centre's entries and opening to the helpers above; the tests build the list,
// answer the requests and read the rows back.
class RewardCentreTest : public RewardWindowsTest {
protected:
    // An entry with a single gift. The time is free text here, and short letters make the row
    // order easy to compare.
    static Json entry(int id, const char* time, int gold) {
        return {{"id", id}, {"createTime", time}, {"gifts", Json::array({{{"type", 4}, {"baseId", 0}, {"num", gold}}})}};
    }
    // show sends getRewardList at once, and the list given here is its answer. An updateRank left
    // out stays an empty function.
    std::shared_ptr<MilitaryExerciseAward> open(const Json& list, std::function<void()> updateRank = {}) {
        MilitaryExerciseAward::show(scene(), std::move(updateRank));
        EXPECT_EQ(sent.back().method, "getRewardList");
        answer("getRewardList", {{"list", list}});
        return std::dynamic_pointer_cast<MilitaryExerciseAward>(scene()->getChildByName(MilitaryExerciseAward::kName));
    }
    // Reads the rows as displayed, from top to bottom, so a comparison covers their order as well
    // as their number.
    std::vector<std::string> times(const std::shared_ptr<MilitaryExerciseAward>& w) {
        std::vector<std::string> out;
        for (const auto& row : w->list()->getItems()) out.push_back(textNamed(row, "text_time"));
        return out;
    }
};

TEST_F(RewardCentreTest, CollectingTheSecondOfThreeRebuildsWithTwoInTheirOrder) {
    auto w = open(Json::array({entry(1, "a", 10), entry(2, "b", 20), entry(3, "c", 30)}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textNamed(w, "text_count"), "3");
    // Item 1 counts from 0 and is the entry with id 2; the request carries the id and not the row.
    tap(w->list()->getItem(1)->seekNodeByName("btn_get"));
    EXPECT_EQ(sent.back().data, (Json{{"id", 2}}));
    const Json gifts = entry(2, "b", 20)["gifts"];
    answer("getReward", {{"state", 1}, {"gifts", gifts}});
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("exchange_get_reward") + ":" + ActUtils::getItemStrKessa(gifts)});
    // The middle row is gone and the others keep their order, with the count down from 3 to 2.
    EXPECT_EQ(times(w), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(textNamed(w, "text_count"), "2");
}

// The callback must run once, on the collection that empties the list. The refused attempt before
// it must neither close the window nor use up the entry.
TEST_F(RewardCentreTest, TheLastCollectionClosesTheCentreAndRefreshesTheOpenersRank) {
    int ranks = 0;
    auto w = open(Json::array({entry(5, "a", 10)}), [&ranks] { ++ranks; });
    tap(w->list()->getItem(0)->seekNodeByName("btn_get"));
    answer("getReward", {{"state", 0}});
    EXPECT_NE(w->getParent(), nullptr) << "a refused collection changes nothing";
    tap(w->list()->getItem(0)->seekNodeByName("btn_get"));
    answer("getReward", {{"state", 1}, {"gifts", Json::array()}});
    // The test's own pointer keeps the window alive after it leaves the scene, so its parent can
    // still be asked for.
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(ranks, 1);
}

// An empty list does not block the request; the window closes on the server's answer and not on
// its own count.
TEST_F(RewardCentreTest, CollectAllOnAnEmptyCentreStillAsksAndClosesOnSuccess) {
    auto w = open(Json::array());
    EXPECT_EQ(textNamed(w, "text_count"), "0");
    tap(w->layout().find("btn_get_all"));
    answer("getAllReward", {{"state", 1}});
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("activity_descript_71")});
    EXPECT_EQ(w->getParent(), nullptr);
}

TEST_F(RewardCentreTest, ACollectionAnsweredAfterTheCloseTouchesNothing) {
    auto w = open(Json::array({entry(1, "a", 10), entry(2, "b", 20)}));
    tap(w->list()->getItem(0)->seekNodeByName("btn_get"));
    // Counted after the collection was sent, so the comparison at the end finds requests made by
    // the close or the late reply.
    const size_t requests = sent.size();
    tap(w->layout().find("btn_close"));
    ASSERT_EQ(w->getParent(), nullptr);
    answer("getReward", {{"state", 1}, {"gifts", Json::array()}});
    // Both entries are still there: a granted reply removes nothing once the window is closed.
    EXPECT_EQ(w->entries().size(), 2u);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(sent.size(), requests);
}

}  // namespace
