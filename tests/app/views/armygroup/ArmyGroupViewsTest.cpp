// The army-group windows on recorded requests: the main window's requests
// and sub-tabs, its drawing from each opening's replies, leaving,
// applications, the member card's slots and actions, the edit pop-up and
// the duty setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/ArmyGroupData.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupEdit.h"
#include "app/views/armygroup/ArmyGroupInfo.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/armygroup/ArmyGroupMemberInfo.h"
#include "app/views/armygroup/ArmyGroupOpeners.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/armygroup/ArmyGroupSetting.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

// The viewer's own player id. SetUp stores it in the player record and members() gives it to the
// own row; the other players in these tests use ids from 8 up, and applicants ids from 500.
constexpr int64_t kSelf = 7;

// The reply to openGuild. job is the viewer's post: 1 leader, 2 deputy, 3 ordinary member. count
// decides whether a leader may leave, and joincond packs the minimum level and the minimum combat
// as "level,combat", so "20,50000" means level 20 and combat 50000.
Json overview(int job, int count = 5) {
    return {{"guildName", "Iron Wolves"}, {"leaderName", "Anvil"}, {"guildLv", 3},     {"combat", 1234567},
            {"count", count},             {"countMax", 30},        {"capital", 48200}, {"rank", 4},
            {"notice", "Gather at eight"}, {"decl", "Welcome"},    {"joinType", 2},    {"joincond", "20,50000"},
            {"job", job},                 {"activeLv", 2},         {"active", 340},    {"activeMax", 1000}};
}

// One member record. online 1 is drawn as online and 2 as offline. Several values derive from the
// id so that a test can tell rows apart: id 8 gives the name "P8", the signature "sig 8" and a
// last-week contribution of 40 + 8 = 48.
Json member(int64_t id, int job, int online = 1, int contr = 0) {
    return {{"playerId", id}, {"rank", id},     {"playerName", "P" + std::to_string(id)},
            {"lv", 30},       {"combat", 2500}, {"job", job},
            {"online", online}, {"contr", contr}, {"onlineTime", 90},
            {"signature", "sig " + std::to_string(id)}, {"lastweekContr", 40 + id}};
}

// The own record travels apart from the others, which is why the lists hold one row more than the
// others passed in. The same shape answers both getGuildPlayerInfo and getContrRank.
Json members(int selfJob, std::vector<Json> others) {
    Json list = Json::array();
    for (auto& o : others) list.push_back(o);
    return {{"guildPlayerVO", member(kSelf, selfJob)}, {"guildPlayerVOs", list}};
}

// Builds n applicants with ids 500, 501 and so on. Starting from Json::array() matters for n = 0:
// the result is then an empty array, whereas a null value would make open() leave the request
// unanswered.
Json applications(int n) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back({{"playerId", 500 + i}, {"playerName", "A" + std::to_string(i)}, {"lv", 20}, {"combat", 9000}});
    return list;
}

// Base of all the tests here. The window, the opener calls, the player record and the overview are
// reached through static functions, so each test has to start from reset state. Requests are
// collected in sent and stay there after being answered; tests clear it to narrow what methods()
// and count() see.
class ArmyGroupViewsTest : public UiKitFixture {
protected:
    // The base fixture goes first because the rest builds on it. The record's guildId 301 is what
    // a successful leave turns to 0, and garrison 2 is the option the duty test expects to find
    // ticked.
    void SetUp() override {
        UiKitFixture::SetUp();
        ArmyGroupMain::resetForTests();
        ArmyGroupOpeners::resetCalls();
        setPlayerRecord({{"playerId", kSelf}, {"guildId", 301}, {"guildLv", 3}, {"lv", 30}, {"garrison", 2}});
    }
    // Takes down the prompts, then the window, then the static state, and the base fixture last.
    // The window is removed directly instead of through close(), which the tests follow with a
    // stretch of advanced time.
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (auto w = ArmyGroupMain::current()) w->removeFromParent();
        ArmyGroupMain::resetForTests();
        ArmyGroupOpeners::resetCalls();
        UiKitFixture::TearDown();
    }

    // Opened and the overview answered (the application list too when given).
    std::shared_ptr<ArmyGroupMain> open(const Json& ov, const Json& applies = Json::array()) {
        // Drops the requests of an earlier opening, so that the check below sees those of this one
        // alone.
        sent.clear();
        ArmyGroupMain::show(scene());
        advance(0.5);
        auto window = ArmyGroupMain::current();
        EXPECT_NE(window, nullptr);
        // At this point the overview is the sole request: the application list is asked for in
        // response to the openGuild reply, so the two answers below cannot be swapped.
        EXPECT_EQ(methods(), (Strings{"openGuild"}));
        answer("openGuild", ov);
        // Passing a null Json as applies leaves the application request pending; the default empty
        // array answers it with no applicants.
        if (!applies.is_null()) answer("getGuildApplyList", applies);
        return window;
    }
    // Does nothing to a window that is already gone, and then lets half a second pass so that the
    // closing can finish before the caller looks at the result.
    void closeWindow() {
        if (auto w = ArmyGroupMain::current()) w->close();
        advance(0.5);
    }
    // Answers the latest request of that method.
    void answer(const std::string& method, const Json& reply) {
        // Searches from the end because the same method may have been sent several times. The
        // entry is not removed after the answer, so a test can answer one request twice, first
        // with state 0 and then with state 1.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->method == method) {
                // The callback is copied out first: running it may send further requests, as the
                // openGuild reply does, and appending to sent could invalidate the iterator.
                auto cb = it->callback;
                cb(reply);
                return;
            }
        }
        // Records a failure without stopping the test, and names the method that was never sent.
        ADD_FAILURE() << "no request " << method;
    }
    // The method names in sending order since sent was last cleared, so comparing with a list
    // checks order and completeness at once.
    Strings methods() const {
        Strings out;
        for (const auto& r : sent) out.push_back(r.method);
        return out;
    }
    int count(const std::string& method) const {
        int n = 0;
        for (const auto& r : sent) n += r.method == method;
        return n;
    }
    // Looks below the window's layout root. A missing layout or node is recorded as a failure with
    // its name, and null is returned, because an EXPECT does not end the test.
    engine::NodePtr in(const std::string& name) {
        auto n = ArmyGroupMain::layout() ? ArmyGroupMain::layout()->root->seekNodeByName(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    std::string textOf(const engine::NodePtr& n) {
        auto t = std::dynamic_pointer_cast<engine::Text>(n);
        return t ? t->getString() : "<none>";
    }
    std::string shown(const std::string& name) { return textOf(in(name)); }
    std::shared_ptr<engine::ListView> list(const std::string& name) {
        return std::dynamic_pointer_cast<engine::ListView>(in(name));
    }
    // Toasts hang under the director's notification node, outside the window, so closing the
    // window is not relied on to remove them. Other children are skipped by type name. Call
    // clearToasts() before an action whose toast is to be compared alone.
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    void clearToasts() { director().getNotificationNode()->removeAllChildren(); }
    // Sub-tabs count from 1: the overview, the members, the contribution ranking and the
    // applications.
    void subTab(int i) { tap(in("btn_sub_" + std::to_string(i))); }
    // Types into the typed confirmation and confirms.
    void typeOk(const std::string& typed) {
        auto p = PromptView::currentPage();
        // A fatal assertion in a helper returns from the helper and not from the test, so the
        // caller's next lines still run after a failure here.
        ASSERT_NE(p, nullptr);
        auto field = std::dynamic_pointer_cast<engine::TextField>(p->seekNodeByName("textfield"));
        ASSERT_NE(field, nullptr);
        field->setString(typed);
        tap(p->seekNodeByName("btn_ok"));
    }
    std::string dialogText() {
        auto p = PromptView::currentPage();
        if (!p) return "<none>";
        for (const char* name : {"Text_3", "Text_content"}) {
            if (auto t = std::dynamic_pointer_cast<engine::Text>(p->seekNodeByName(name))) return t->getString();
        }
        return "<none>";
    }
    // Finds the card as a named child of the current window; null means that no card is open or
    // that the window itself is gone, which is how tests check that a card has closed.
    std::shared_ptr<ArmyGroupMemberInfo> card() {
        auto w = ArmyGroupMain::current();
        return w ? std::dynamic_pointer_cast<ArmyGroupMemberInfo>(w->getChildByName("ArmyGroupMemberInfo")) : nullptr;
    }
    // The card of the target, over the window opened with the viewer's overview.
    std::shared_ptr<ArmyGroupMemberInfo> cardFor(const Json& target, bool self) {
        // Needs a window whose openGuild has been answered, because the card receives the shared
        // overview as the viewer's record. The target is copied so that isSelf can be added
        // without touching the caller's value.
        auto window = ArmyGroupMain::current();
        Json record = target;
        record["isSelf"] = self;
        auto c = ArmyGroupMemberInfo::show(window->content(), record, ArmyGroupData::overview(), window->info());
        advance(0.5);
        return c;
    }
    // Slot numbers run from 1 to 4, as in the layout's button names.
    std::shared_ptr<engine::Button> slot(const std::shared_ptr<ArmyGroupMemberInfo>& c, int i) {
        return c->layout().find<engine::Button>("btn_slot_" + std::to_string(i));
    }
};

TEST_F(ArmyGroupViewsTest, EveryLayoutHoldsTheNodesTheWindowsLookUp) {
    // Pairs each layout with the nodes that must exist in it. Entries with a slash qualify a name
    // by its container, because names such as text_name recur in several rows. The main layout
    // appears twice, the second time for the nodes of the list tab. A node renamed in a layout has
    // to be renamed here too.
    const std::pair<const char*, Strings> layouts[] = {
        {ArmyGroupMain::kLayout,
         {"panel_info", "panel_group_function", "panel_group_list", "btn_sub_1", "btn_sub_2", "btn_sub_3", "btn_sub_4",
          "panel_sub_1", "panel_sub_2", "panel_sub_3", "panel_sub_4", "text_name", "text_leader", "text_level",
          "text_combat", "text_capital", "text_rank", "text_member", "text_join_type", "text_join_cond",
          "scroll_notice/text_notice", "btn_active/text_active_lv", "btn_active/text_active", "btn_active/bar_active",
          "btn_leave", "btn_edit", "text_member_info", "btn_mail_all", "list_member", "list_contr", "list_apply",
          "text_no_apply", "btn_refuse_all", "panel_member_row/img_bg", "panel_member_row/text_rank",
          "panel_member_row/text_name", "panel_member_row/text_lv", "panel_member_row/text_combat",
          "panel_member_row/img_job", "panel_member_row/btn_check", "panel_apply_row/text_name",
          "panel_apply_row/text_lv", "panel_apply_row/text_combat", "panel_apply_row/btn_refuse",
          "panel_apply_row/btn_agree", "panel_group_function/btn_setting", "panel_group_list/panel_attack_other"}},
        {ArmyGroupMemberInfo::kLayout,
         {"panel_card", "text_name", "text_lv", "text_combat", "text_contr", "text_job", "text_login", "tf_signature",
          "btn_save", "btn_mail", "btn_chat", "btn_close", "btn_slot_1", "btn_slot_2", "btn_slot_3", "btn_slot_4"}},
        {ArmyGroupEdit::kLayout,
         {"panel_edit", "tf_notice", "tf_decl", "cb_join_1", "cb_join_2", "cb_level", "tf_level", "cb_combat",
          "tf_combat", "btn_save", "btn_close"}},
        {ArmyGroupSetting::kLayout,
         {"text_title", "cb_option_1", "cb_option_2", "cb_option_3", "btn_info", "btn_close"}},
        {ArmyGroupMain::kLayout,
         {"panel_group_list/listview_group", "panel_group_list/btn_search", "panel_group_list/text_no_result",
          "panel_group_list/text_searching", "panel_attack_1/btn_apply", "panel_attack_2/text_name",
          "panel_attack_3/text_combat", "panel_attack_other/text_rank", "panel_attack_other/text_member",
          "panel_attack_other/text_combat", "panel_more/btn_more"}},
        {ArmyGroupApply::kLayout,
         {"panel_list", "panel_create", "cb_can_join", "btn_search", "text_searching", "text_no_info", "list_group",
          "panel_first/btn_check", "panel_second/text_name", "panel_third/text_count", "panel_other/text_rank",
          "panel_other/text_combat", "panel_more/btn_more", "tf_name", "tf_decl", "cb_join_1", "cb_join_2",
          "cb_cost_1", "cb_cost_2", "text_res_1", "text_res_2", "text_res_3", "text_res_4", "text_gold",
          "btn_create"}},
        {ArmyGroupCheckInfo::kLayout,
         {"panel_card", "text_name", "text_leader", "text_rank", "text_lv", "text_count", "text_join_type",
          "text_cond", "text_decl", "btn_join", "btn_close"}},
        {ArmyGroupSearch::kLayout, {"panel_search", "tf_search", "btn_search", "btn_close"}},
    };
    for (const auto& [path, names] : layouts) {
        // Comparing with an empty list, rather than testing for emptiness, prints the missing
        // names when it fails.
        EXPECT_EQ(engine::LayoutLoader::missingNames(path, names), Strings{}) << path;
    }
}

TEST_F(ArmyGroupViewsTest, TheOpeningAsksTheOverviewThenTheApplicationsAndEachSubTabAsksAsItShould) {
    sent.clear();
    ArmyGroupMain::show(scene());
    advance(0.5);
    ASSERT_EQ(methods(), (Strings{"openGuild"}));
    EXPECT_EQ(sent[0].action, "GuildAction");
    EXPECT_TRUE(sent[0].isShowUI);
    // The request carries an empty object, which is not equal to a null Json.
    EXPECT_EQ(sent[0].data, Json::object());
    answer("openGuild", overview(3));
    EXPECT_EQ(methods(), (Strings{"openGuild", "getGuildApplyList"}));
    answer("getGuildApplyList", applications(1));

    subTab(2);
    answer("getGuildPlayerInfo", members(3, {member(8, 1)}));
    subTab(3);
    subTab(2);
    subTab(3);
    // The visits run 2, 3, 2, 3. The second visit to the members sends nothing, while each visit
    // to the contribution sends again, even though its first request was never answered.
    EXPECT_EQ(count("getGuildPlayerInfo"), 1) << "members once per opening";
    EXPECT_EQ(count("getContrRank"), 2) << "contribution every time";
    EXPECT_TRUE(in("panel_sub_3")->isVisible());
    EXPECT_FALSE(in("panel_sub_2")->isVisible());

    // Another main tab and back: the info tab is on its overview again, without a new openGuild.
    auto window = ArmyGroupMain::current();
    window->setTabSelect(ArmyGroupMain::kFunctionTab);
    EXPECT_FALSE(in("panel_info")->isVisible());
    EXPECT_TRUE(in("panel_group_function")->isVisible());
    window->setTabSelect(ArmyGroupMain::kInfoTab);
    EXPECT_TRUE(in("panel_sub_1")->isVisible());
    EXPECT_FALSE(in("panel_sub_3")->isVisible());
    // sent has not been cleared since the opening, so a count of 1 covers the whole test and
    // proves that coming back to the info tab asked nothing again.
    EXPECT_EQ(count("openGuild"), 1);
    EXPECT_EQ(count("getGuildApplyList"), 1);
}

// The main layout is kept between openings, so rows, visibility or button states of one viewer
// could show up for the next. Running several openings within one test is the point; separate
// tests would each start from reset state.
TEST_F(ArmyGroupViewsTest, EachOpeningDrawsFromItsOwnRepliesOnlyWhateverTheLastOneLeft) {
    struct Opening {
        int job;
        std::vector<Json> others;
        int applies;
        // leaderButtons covers edit and mail-all, which the leader alone gets; answers covers
        // agreeing and refusing, which a deputy may do as well.
        bool leaderButtons, answers;
    };
    // The order makes leftovers visible: the member list goes from 4 rows to 2 and then 3, the
    // applications from 2 to 1 to 0, and the rights from leader to ordinary member to deputy.
    const Opening openings[] = {
        {1, {member(8, 2), member(9, 3, 2), member(10, 3)}, 2, true, true},
        {3, {member(8, 1)}, 1, false, false},
        {2, {member(8, 1), member(9, 3)}, 0, false, true},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.job);
        open(overview(o.job), applications(o.applies));
        subTab(2);
        answer("getGuildPlayerInfo", members(o.job, o.others));
        EXPECT_EQ(in("btn_edit")->isVisible(), o.leaderButtons);
        EXPECT_EQ(in("btn_mail_all")->isVisible(), o.leaderButtons);
        ASSERT_EQ(list("list_member")->getItemCount(), o.others.size() + 1) << "the own row and the others, no more";
        auto own = list("list_member")->getItem(0);
        EXPECT_EQ(textNamed(own, "text_name"), "P7");
        auto second = list("list_member")->getItem(1);
        EXPECT_EQ(textNamed(second, "text_name"), "P8");

        ASSERT_EQ(list("list_apply")->getItemCount(), static_cast<size_t>(o.applies));
        for (const auto& row : list("list_apply")->getItems()) {
            EXPECT_EQ(row->seekNodeByName("btn_agree")->isVisible(), o.answers);
            EXPECT_EQ(row->seekNodeByName("btn_refuse")->isVisible(), o.answers);
        }
        EXPECT_EQ(in("text_no_apply")->isVisible(), o.applies == 0);
        auto all = std::dynamic_pointer_cast<engine::Button>(in("btn_refuse_all"));
        // Refusing all needs both an applicant and the right to answer. The second opening has an
        // applicant but no right, the third the right but no applicant, and both must leave the
        // button off.
        EXPECT_EQ(all->isEnabled(), o.applies > 0 && o.answers);
        EXPECT_EQ(all->isBright(), o.applies > 0 && o.answers);
        closeWindow();
        EXPECT_EQ(ArmyGroupMain::current(), nullptr);
        // Closing also drops the shared overview, so code that runs after the close must not count
        // on it.
        EXPECT_EQ(ArmyGroupData::overview(), nullptr);
    }
}

TEST_F(ArmyGroupViewsTest, TheListSearchOpensOnTheWindowAndTheClosedWindowIsFreed) {
    // Only a weak reference is kept. A shared one held by the test would keep the window alive and
    // make the final check meaningless, which is also why each use below locks it for a single
    // expression.
    std::weak_ptr<ArmyGroupMain> weak = open(overview(3));
    ASSERT_FALSE(weak.expired());
    weak.lock()->setTabSelect(ArmyGroupMain::kListTab);
    tap(in("panel_group_list")->seekNodeByName("btn_search"));
    auto search = std::dynamic_pointer_cast<ArmyGroupSearch>(weak.lock()->seekNodeByName("ArmyGroupSearch"));
    ASSERT_NE(search, nullptr) << "the search pop-up opens on the window";
    tap(search->layout().find("btn_close"));
    advance(0.5);
    // Lets go of the test's own hold on the pop-up, so that nothing reachable from it can delay
    // the freeing of the window.
    search.reset();
    closeWindow();
    // The layout is kept for the next opening; nothing in it may keep the closed window.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ArmyGroupViewsTest, TheMemberRowsShowTheOnlineColourTheOwnHighlightAndTheContributionInFull) {
    open(overview(3));
    subTab(2);
    // Player 8 is offline and player 9 online. With the own row at index 0 they land at rows 1 and
    // 2.
    answer("getGuildPlayerInfo", members(3, {member(8, 1, 2), member(9, 3, 1)}));
    auto rows = list("list_member")->getItems();
    ASSERT_EQ(rows.size(), 3u);
    auto colour = [&](size_t row) {
        auto t = std::dynamic_pointer_cast<engine::Text>(rows[row]->seekNodeByName("text_name"));
        return t->getTextColor();
    };
    EXPECT_EQ(colour(1), (engine::Color4B{103, 98, 98, 255})) << "offline";
    EXPECT_EQ(colour(2), (engine::Color4B{255, 255, 255, 255})) << "online";
    // Combat uses the short form: 2500 becomes "2.5K".
    EXPECT_EQ(textNamed(rows[1], "text_combat"), "2.5K");
    EXPECT_TRUE(rows[1]->seekNodeByName("btn_check")->isVisible());

    subTab(3);
    answer("getContrRank", members(3, {member(8, 1), member(9, 3)}));
    auto contr = list("list_contr")->getItems();
    ASSERT_EQ(contr.size(), 3u);
    // In the contribution list the text_combat node carries last week's contribution, here 40 + 8
    // = 48, and these rows have no visible check button.
    EXPECT_EQ(textNamed(contr[1], "text_combat"), "48") << "last week's contribution in full";
    EXPECT_FALSE(contr[1]->seekNodeByName("btn_check")->isVisible());

    // The check button opens the card with the overview as the viewer's record.
    subTab(2);
    tap(list("list_member")->getItem(1)->seekNodeByName("btn_check"));
    advance(0.5);
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->record()["playerId"], 8);
    EXPECT_EQ(card()->record()["isSelf"], false);
}

TEST_F(ArmyGroupViewsTest, TheOverviewShowsTheJoinConditionTheActivityAndPlayerTextAsItIs) {
    struct Case {
        std::string cond, shown;
    };
    // Each half of the condition is shown only when it is not zero, and the word for "none"
    // appears when neither is. Combat takes the short form, so 50000 reads 50.0K.
    const Case cases[] = {
        {"", "无"},
        {"0,0", "无"},
        {"20,0", "Lv.20"},
        {"0,50000", "战力50.0K"},
        {"20,50000", "Lv.20  战力50.0K"},
        {"100,9999999999999999", "Lv.100  战力"},  // the short form has no text from 10^12 on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cond);
        Json ov = overview(3);
        ov["joincond"] = c.cond;
        open(ov);
        EXPECT_EQ(shown("text_join_cond"), c.shown);
        closeWindow();
    }
    Json ov = overview(1);
    // Text typed by players must appear literally: colour tags, square brackets, at signs and
    // format marks such as %s are not to be interpreted.
    ov["notice"] = "<color=#ff0000>红</color> [b]x[/b] @ok@ %s";
    ov["guildName"] = "{#name}";
    // A maximum of zero would make the activity ratio 340/0. The bar has to show 0 percent while
    // the text still says "340/0".
    ov["activeMax"] = 0;
    ov["joinType"] = 1;
    open(ov);
    EXPECT_EQ(shown("text_notice"), "<color=#ff0000>红</color> [b]x[/b] @ok@ %s");
    EXPECT_EQ(shown("text_name"), "{#name}");
    EXPECT_EQ(shown("text_leader"), "军团长：Anvil");
    EXPECT_EQ(shown("text_combat"), "1.2M");
    EXPECT_EQ(shown("text_member"), "5/30");
    EXPECT_EQ(shown("text_join_type"), "无需审核");
    EXPECT_EQ(shown("text_active"), "340/0");
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<engine::LoadingBar>(in("bar_active"))->getPercent(), 0.0f);

    tap(in("btn_active"));
    advance(0.5);
    ASSERT_EQ(ArmyGroupOpeners::calls().size(), 1u);
    // Windows opened from here go through ArmyGroupOpeners, whose record of calls lets the test
    // check the target by name.
    EXPECT_EQ(ArmyGroupOpeners::calls()[0].window, "ArmyGroupActivity");
}

TEST_F(ArmyGroupViewsTest, LeavingAsksTheTypedOkExceptForALeaderWithMembers) {
    // The count includes the leader, so 2 means that somebody else would be left behind. With a
    // count of 1, below, leaving is allowed but asks with a text of its own.
    open(overview(1, 2));
    tap(in("btn_leave"));
    EXPECT_EQ(toasts(), (Strings{StringRes::text("leader_cannot_quite")}));
    EXPECT_EQ(PromptView::currentPage(), nullptr) << "a toast only";
    closeWindow();

    open(overview(1, 1));
    tap(in("btn_leave"));
    EXPECT_EQ(dialogText(), StringRes::text("leader_quite"));
    PromptView::destroyLast();
    closeWindow();

    struct Typed {
        std::string text;
        bool sends;
    };
    // The typed word is compared without regard to case but otherwise exactly: "Ok" passes, while
    // an empty text, an inner space or extra letters send nothing.
    for (const Typed& t : {Typed{"OK", true}, Typed{"Ok", true}, Typed{"", false}, Typed{"o k", false},
                           Typed{"okay", false}}) {
        SCOPED_TRACE(t.text);
        open(overview(3));
        tap(in("btn_leave"));
        EXPECT_EQ(dialogText(), StringRes::text("ok_quite_army_group"));
        typeOk(t.text);
        EXPECT_EQ(count("quitGuild"), t.sends ? 1 : 0);
        closeWindow();
    }

    open(overview(3));
    tap(in("btn_leave"));
    typeOk("ok");
    // State 0 leaves the player record alone. The same request is then answered again with state
    // 1, which clears the guild id and level, shows the toast and closes the window.
    answer("quitGuild", {{"state", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildId, 301) << "another state changes nothing";
    clearToasts();
    answer("quitGuild", {{"state", 1}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildId, 0);
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildLv, 0);
    EXPECT_EQ(toasts(), (Strings{StringRes::text("quite_army_group_success")}));
    advance(0.5);
    EXPECT_EQ(ArmyGroupMain::current(), nullptr);
}

TEST_F(ArmyGroupViewsTest, ApprovingAndRefusingHandleTheRowAndOnlyAnApprovalRefreshes) {
    open(overview(2), applications(3));
    subTab(4);
    // Fetches the row afresh on each call, because the rows move up when one is handled: after 500
    // is refused, index 0 is applicant 501.
    auto row = [&](size_t i) { return list("list_apply")->getItem(static_cast<long>(i)); };
    tap(row(0)->seekNodeByName("btn_refuse"));
    EXPECT_EQ(sent.back().method, "refuseApply");
    EXPECT_EQ(sent.back().data, (Json{{"applyPlayerId", 500}}));
    answer("refuseApply", {{"state", 1}});
    ASSERT_EQ(list("list_apply")->getItemCount(), 2u);

    // This approval is left unanswered on purpose; only its data is checked. The row therefore
    // stays, and the next tap sends a new request for the same applicant.
    tap(row(0)->seekNodeByName("btn_agree"));
    EXPECT_EQ(sent.back().data, (Json{{"applyPlayerId", 501}}));
    sent.clear();
    {
        // state 2: the player withdrew: a toast, the row goes, no refresh.
        auto agree = row(0)->seekNodeByName("btn_agree");
        tap(agree);
        answer("agreeGuildApply", {{"state", 2}});
        EXPECT_EQ(toasts(), (Strings{StringRes::text("player_cancel")}));
        EXPECT_EQ(methods(), (Strings{"agreeGuildApply"}));
        ASSERT_EQ(list("list_apply")->getItemCount(), 1u);
    }
    // The last one approved: the empty text, refuse-all off and the whole tab asked again.
    sent.clear();
    tap(row(0)->seekNodeByName("btn_agree"));
    answer("agreeGuildApply", {{"state", 1}});
    EXPECT_EQ(list("list_apply")->getItemCount(), 0u);
    EXPECT_TRUE(in("text_no_apply")->isVisible());
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::Button>(in("btn_refuse_all"))->isEnabled());
    // A successful approval asks for the overview, the members and the contribution again, in that
    // order. The application list is not among them, because it follows once openGuild has been
    // answered, as the next lines show.
    EXPECT_EQ(methods(), (Strings{"agreeGuildApply", "openGuild", "getGuildPlayerInfo", "getContrRank"}));
    answer("openGuild", overview(2));
    EXPECT_EQ(sent.back().method, "getGuildApplyList");

    answer("getGuildApplyList", applications(2));
    tap(in("btn_refuse_all"));
    EXPECT_EQ(sent.back().method, "refuseAllApply");
    answer("refuseAllApply", {{"state", 1}});
    EXPECT_EQ(list("list_apply")->getItemCount(), 0u);
    EXPECT_TRUE(in("text_no_apply")->isVisible());
}

// What each slot shows: a title key for a working button, the key and " off"
// for a greyed one, "" for a hidden one.
struct CardCase {
    const char* what;
    // Posts as in the overview: 1 leader, 2 deputy, 3 ordinary member. self is kept separately
    // because two players can hold the same post.
    int viewer, target;
    bool self;
    // Index 0 belongs to button 1, so the test reads slots[i - 1].
    const char* slots[4];
};
// On another player's card, kicking works when the viewer's job number is lower than the target's,
// and impeaching appears when it is higher; with equal numbers neither is offered. Transferring
// and changing a post work for the leader alone. On the own card the first slot is leaving, and an
// ordinary member also gets self-promotion.
const CardCase kCards[] = {
    {"leader on self", 1, 1, true, {"quite_army_group", "", "", ""}},
    {"leader on deputy", 1, 2, false, {"transfer_leader", "", "kick_army_group", "kick_2_leader"}},
    {"leader on member", 1, 3, false, {"transfer_leader", "", "kick_army_group", "promote"}},
    {"deputy on self", 2, 2, true, {"quite_army_group", "", "", ""}},
    {"deputy on leader", 2, 1, false, {"transfer_leader off", "accuse", "kick_army_group off", "promote off"}},
    {"deputy on deputy", 2, 2, false, {"transfer_leader off", "", "kick_army_group off", "promote off"}},
    {"deputy on member", 2, 3, false, {"transfer_leader off", "", "kick_army_group", "promote off"}},
    {"member on self", 3, 3, true, {"quite_army_group", "promote2", "", ""}},
    {"member on leader", 3, 1, false, {"transfer_leader off", "accuse", "kick_army_group off", "promote off"}},
    {"member on deputy", 3, 2, false, {"transfer_leader off", "accuse", "kick_army_group off", "promote off"}},
    {"member on member", 3, 3, false, {"transfer_leader off", "", "kick_army_group off", "promote off"}},
};

TEST_F(ArmyGroupViewsTest, TheCardsSlotsFollowTheViewerTheTargetAndTheOwnCard) {
    for (const CardCase& c : kCards) {
        SCOPED_TRACE(c.what);
        open(overview(c.viewer));
        auto card = cardFor(member(c.self ? kSelf : 8, c.target), c.self);
        ASSERT_NE(card, nullptr);
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(i);
            auto b = slot(card, i);
            std::string want = c.slots[i - 1];
            // Splits the marker from the title key: "promote off" becomes "promote" with off set.
            // The length check comes first because an empty entry is shorter than the marker and
            // the subtraction would wrap around.
            const bool off = want.size() > 4 && want.substr(want.size() - 4) == " off";
            if (off) want.resize(want.size() - 4);
            EXPECT_EQ(b->isVisible(), !want.empty());
            // A hidden button has no expected title or state, so the remaining checks are skipped.
            if (want.empty()) continue;
            EXPECT_EQ(b->getTitleText(), StringRes::text(want));
            EXPECT_EQ(b->isEnabled(), !off);
            EXPECT_EQ(b->isBright(), !off);
            EXPECT_EQ(b->isTouchEnabled(), !off);
        }
        // The own card edits its signature and writes to nobody.
        auto field = card->layout().find<engine::TextField>("tf_signature");
        // The id picks the expected signature: 7 on the own card and 8 on any other.
        EXPECT_EQ(field->getString(), c.self ? "sig 7" : "sig 8");
        EXPECT_EQ(field->isTouchEnabled(), c.self);
        EXPECT_EQ(card->layout().find("btn_save")->isVisible(), c.self);
        EXPECT_EQ(card->layout().find<engine::Button>("btn_mail")->isEnabled(), !c.self);
        EXPECT_EQ(card->layout().find<engine::Button>("btn_chat")->isEnabled(), !c.self);
        closeWindow();
    }
}

TEST_F(ArmyGroupViewsTest, EachWorkingSlotSendsItsRequestAfterItsConfirmationAndAnImpeachOfTheLeaderByAMemberNothing) {
    struct Case {
        const char* what;
        int viewer, target, slot;
        std::string typed;  // "" when no typed confirmation is asked
        std::string method;
        Json data;
    };
    // Slot 4 promotes an ordinary member and dismisses a deputy. The typed word is sent in lower
    // case, so "OK" arrives as "ok" in the transfer. Promotion, dismissal and impeachment go out
    // on the tap without a confirmation. An empty method means that nothing may be sent.
    const Case cases[] = {
        {"transfer", 1, 3, 1, "OK", "attornGuild", {{"attornId", 8}, {"ok", "ok"}}},
        {"transfer refused", 1, 3, 1, "yes", "", Json()},
        {"kick", 1, 2, 3, "ok", "kickGuildPlayer", {{"kickId", 8}}},
        {"kick by a deputy", 2, 3, 3, "oK", "kickGuildPlayer", {{"kickId", 8}}},
        {"promote", 1, 3, 4, "", "promoteGuildPlayer", {{"promoteId", 8}}},
        {"dismiss", 1, 2, 4, "", "resignationDeputy", {{"resignId", 8}}},
        {"impeach the leader", 2, 1, 2, "", "impeGuildLeader", {{"resignId", 8}}},
        {"impeach a deputy", 3, 2, 2, "", "impeGuildLeader", {{"resignId", 8}}},
        {"a member on the leader", 3, 1, 2, "", "", Json()},
        {"an off button", 3, 3, 3, "", "", Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(overview(c.viewer));
        auto card = cardFor(member(8, c.target), false);
        sent.clear();
        clearToasts();
        tap(slot(card, c.slot));
        if (!c.typed.empty()) typeOk(c.typed);
        if (c.method.empty()) {
            // The streamed message is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(sent.empty()) << methods().front();
        } else {
            ASSERT_EQ(methods(), (Strings{c.method}));
            EXPECT_EQ(sent[0].data, c.data);
        }
        // Besides sending nothing, this case has to tell the player why; the greyed button makes
        // no such promise.
        if (std::string(c.what) == "a member on the leader") {
            EXPECT_EQ(toasts(), (Strings{StringRes::text("accuse_info")}));
        }
        while (PromptView::currentPage()) PromptView::destroyLast();
        closeWindow();
    }
}

TEST_F(ArmyGroupViewsTest, ASuccessfulActionRefreshesInOrderClosesTheCardAndToastsAnotherStateKeepsIt) {
    open(overview(1));
    auto c = cardFor(member(8, 3), false);
    tap(slot(c, 3));
    EXPECT_EQ(dialogText(), StringRes::format("comfirm_kick", "P8"));
    typeOk("ok");
    // Keeps just the kick request, which was sent last, so that the lists compared below begin
    // with it.
    sent.erase(sent.begin(), sent.end() - 1);
    answer("kickGuildPlayer", {{"state", 0}});
    advance(0.5);
    EXPECT_NE(card(), nullptr) << "state 0 changes nothing";
    EXPECT_EQ(methods(), (Strings{"kickGuildPlayer"}));
    clearToasts();
    answer("kickGuildPlayer", {{"state", 1}});
    // The refresh goes out as soon as the reply arrives, before the card has closed. openGuild
    // stays unanswered here, so no application request follows.
    EXPECT_EQ(methods(), (Strings{"kickGuildPlayer", "openGuild", "getGuildPlayerInfo", "getContrRank"}));
    EXPECT_EQ(toasts(), (Strings{StringRes::text("kick_success")}));
    advance(0.5);
    EXPECT_EQ(card(), nullptr);
}

TEST_F(ArmyGroupViewsTest, SelfPromotionWantsOneHundredContributionAndAsksFirst) {
    // Both sides of the limit: 99 gives a toast and no prompt, while 100 is already enough and
    // asks for confirmation.
    for (int contr : {99, 100}) {
        SCOPED_TRACE(contr);
        open(overview(3));
        auto c = cardFor(member(kSelf, 3, 1, contr), true);
        sent.clear();
        clearToasts();
        tap(slot(c, 2));
        if (contr < 100) {
            EXPECT_EQ(toasts(), (Strings{StringRes::format("contribution_not_enough", 100)}));
            EXPECT_EQ(PromptView::currentPage(), nullptr);
        } else {
            EXPECT_TRUE(toasts().empty());
            EXPECT_EQ(dialogText(), StringRes::format("contribution_need", 100));
            // This prompt has a plain confirm button named Button_ok and no text field, so
            // typeOk() does not fit it.
            tap(PromptView::currentPage()->seekNodeByName("Button_ok"));
            ASSERT_EQ(methods(), (Strings{"promotion"}));
            EXPECT_EQ(sent[0].data, Json::object());
        }
        closeWindow();
    }
}

TEST_F(ArmyGroupViewsTest, TheCardWritesMailChatsAndSavesTheOwnSignature) {
    open(overview(3));
    auto other = cardFor(member(8, 3), false);
    tap(other->layout().find("btn_mail"));
    // The composer slid in over the card; it is closed, as the player does, before the next tap.
    advance(1.0);
    if (auto composer = std::dynamic_pointer_cast<PanelTabLayer>(scene()->seekNodeByName("MailWriteView"))) {
        composer->close();
        advance(1.0);
    }
    tap(other->layout().find("btn_chat"));
    ASSERT_EQ(ArmyGroupOpeners::calls().size(), 2u);
    EXPECT_EQ(ArmyGroupOpeners::calls()[0].window, "MailWriteView");
    EXPECT_EQ(ArmyGroupOpeners::calls()[0].recipient, "P8");
    EXPECT_EQ(ArmyGroupOpeners::calls()[1].window, "ChatMainView");
    EXPECT_EQ(ArmyGroupOpeners::calls()[1].recipient, "P8");
    other->close();
    advance(0.5);

    auto own = cardFor(member(kSelf, 3), true);
    tap(own->layout().find("btn_mail"));
    tap(own->layout().find("btn_chat"));
    // Still the two calls from the other player's card: taps on the disabled mail and chat buttons
    // add none.
    EXPECT_EQ(ArmyGroupOpeners::calls().size(), 2u) << "greyed on the own card";
    own->layout().find<engine::TextField>("tf_signature")->setString("new words");
    sent.clear();
    tap(own->layout().find("btn_save"));
    ASSERT_EQ(methods(), (Strings{"editGuildPlayerInfo"}));
    EXPECT_EQ(sent[0].data, (Json{{"signature", "new words"}}));
    clearToasts();
    answer("editGuildPlayerInfo", {{"state", 1}});
    // The card's own record takes the new signature after the successful reply, and since the
    // change is kept locally no list is asked for again.
    EXPECT_EQ(own->record()["signature"], "new words");
    EXPECT_EQ(toasts(), (Strings{StringRes::text("sign_success")}));
    EXPECT_EQ(methods(), (Strings{"editGuildPlayerInfo"})) << "no refresh";
    advance(0.5);
    EXPECT_EQ(card(), nullptr);
    closeWindow();
}

TEST_F(ArmyGroupViewsTest, TheOwnCardsLeaveFollowsTheLeavingRulesAndALeaderAloneLeavesWithTheWindow) {
    open(overview(1, 2));
    auto c = cardFor(member(kSelf, 1), true);
    tap(slot(c, 1));
    EXPECT_EQ(toasts(), (Strings{StringRes::text("leader_cannot_quite")}));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    closeWindow();

    open(overview(1, 1));
    c = cardFor(member(kSelf, 1), true);
    tap(slot(c, 1));
    EXPECT_EQ(dialogText(), StringRes::text("leader_quite"));
    // The leader's last departure also requires the typed word, even though its prompt has a
    // different text.
    typeOk("ok");
    ASSERT_EQ(count("quitGuild"), 1);
    answer("quitGuild", {{"state", 1}});
    advance(0.5);
    EXPECT_EQ(ArmyGroupMain::current(), nullptr);
    // The card may keep its parent after the window is removed, so the check goes one level up:
    // either the card has no parent, or that parent no longer hangs in the scene.
    EXPECT_EQ(c->getParent() ? c->getParent()->getParent() : nullptr, nullptr) << "the card goes with the window";
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildId, 0);
}

// Adds the edit pop-up to the shared fixture. The viewer is a leader throughout, because the edit
// button is shown to no other post.
class ArmyGroupEditTest : public ArmyGroupViewsTest {
protected:
    // Opens the window with the given join condition and taps through to the pop-up. Clearing sent
    // at the end leaves the requests of the later save as the only ones a test sees.
    std::shared_ptr<ArmyGroupEdit> openEdit(const std::string& cond) {
        Json ov = overview(1);
        ov["joincond"] = cond;
        open(ov);
        tap(in("btn_edit"));
        advance(0.5);
        auto e = std::dynamic_pointer_cast<ArmyGroupEdit>(ArmyGroupMain::current()->getChildByName("ArmyGroupEdit"));
        EXPECT_NE(e, nullptr);
        sent.clear();
        return e;
    }
    std::shared_ptr<engine::TextField> field(const std::shared_ptr<ArmyGroupEdit>& e, const char* name) {
        return e->layout().find<engine::TextField>(name);
    }
    std::shared_ptr<engine::CheckBox> box(const std::shared_ptr<ArmyGroupEdit>& e, const char* name) {
        return e->layout().find<engine::CheckBox>(name);
    }
};

TEST_F(ArmyGroupEditTest, TheConditionIsSentExactlyAndOutOfRangeOrUnreadableInputSendsNothing) {
    auto e = openEdit("20,50000");
    EXPECT_EQ(field(e, "tf_notice")->getString(), "Gather at eight");
    EXPECT_TRUE(box(e, "cb_join_2")->isSelected());
    EXPECT_FALSE(box(e, "cb_join_1")->isSelected());
    // "20,50000" is split into its halves; a half that is not zero opens ticked, with its field
    // editable.
    EXPECT_TRUE(box(e, "cb_level")->isSelected());
    EXPECT_TRUE(field(e, "tf_level")->isTouchEnabled());
    EXPECT_EQ(field(e, "tf_combat")->getString(), "50000");

    struct Case {
        std::string level, combat;
        std::string sent;  // "" for nothing sent
    };
    // The first pair holds the highest accepted values, level 100 and sixteen nines of combat. The
    // others each break one rule: a level above 100, a negative, an empty or a fractional number,
    // and a combat one above the limit.
    const Case cases[] = {
        {"100", "9999999999999999", "100,9999999999999999"},
        {"101", "0", ""},
        {"5", "-1", ""},
        {"", "0", ""},
        {"1.5", "0", ""},
        {"0", "10000000000000000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level + " " + c.combat);
        sent.clear();
        clearToasts();
        field(e, "tf_level")->setString(c.level);
        field(e, "tf_combat")->setString(c.combat);
        e->save();
        // c.sent is the condition expected in the request, while the plain sent is the fixture's
        // list of recorded requests.
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(toasts(), (Strings{StringRes::text("error_input")}));
        } else {
            ASSERT_EQ(methods(), (Strings{"editGuildInfo"}));
            // The whole set of settings is sent, including the notice and the declaration that
            // nobody changed.
            EXPECT_EQ(sent[0].data, (Json{{"joinType", 2}, {"joinCond", c.sent}, {"notice", "Gather at eight"},
                                          {"decl", "Welcome"}}));
        }
    }
}

TEST_F(ArmyGroupEditTest, UntickingBothSendsNoLimitAndASaveWritesTheSharedRecord) {
    auto e = openEdit("20,50000");
    // Unticking a box writes "0" into its field and locks it, so the condition becomes "0,0",
    // which stands for no limit.
    tap(box(e, "cb_level"));
    tap(box(e, "cb_combat"));
    EXPECT_EQ(field(e, "tf_level")->getString(), "0");
    EXPECT_FALSE(field(e, "tf_level")->isTouchEnabled());
    tap(box(e, "cb_join_1"));
    EXPECT_FALSE(box(e, "cb_join_2")->isSelected());
    // The two join boxes act as a radio pair. A second tap on the chosen one must not leave both
    // unticked, or there would be no join type to send.
    tap(box(e, "cb_join_1"));
    EXPECT_TRUE(box(e, "cb_join_1")->isSelected()) << "tapping the chosen one keeps it";
    field(e, "tf_notice")->setString("New notice");
    e->save();
    ASSERT_EQ(methods(), (Strings{"editGuildInfo"}));
    EXPECT_EQ(sent[0].data["joinCond"], "0,0");
    EXPECT_EQ(sent[0].data["joinType"], 1);
    // The shared record must wait for the server: a refused save would otherwise leave the window
    // showing settings that were never accepted.
    EXPECT_EQ((*ArmyGroupData::overview())["notice"], "Gather at eight") << "nothing written before the reply";
    answer("editGuildInfo", {{"state", 0}});
    EXPECT_NE(e->getParent(), nullptr);
    answer("editGuildInfo", {{"state", 1}});
    const Json& r = *ArmyGroupData::overview();
    EXPECT_EQ(r["joincond"], "0,0");
    EXPECT_EQ(r["joinType"], 1);
    EXPECT_EQ(r["notice"], "New notice");
    // The window redraws from the shared record on the successful reply; the test answers no new
    // openGuild for it.
    EXPECT_EQ(shown("text_notice"), "New notice");
    EXPECT_EQ(shown("text_join_cond"), "无");
    EXPECT_EQ(shown("text_join_type"), "无需审核");
    advance(0.5);
    EXPECT_EQ(e->getParent(), nullptr);
}

TEST_F(ArmyGroupEditTest, AnEmptyConditionOpensWithBothBoxesUntickedAndZeros) {
    auto e = openEdit("");
    EXPECT_FALSE(box(e, "cb_level")->isSelected());
    EXPECT_FALSE(box(e, "cb_combat")->isSelected());
    EXPECT_EQ(field(e, "tf_level")->getString(), "0");
    EXPECT_EQ(field(e, "tf_combat")->getString(), "0");
    // Once the pop-up is open, the shared record holds the empty condition in its written-out
    // form, so readers of the record find two numbers.
    EXPECT_EQ((*ArmyGroupData::overview())["joincond"], "0,0");
}

TEST_F(ArmyGroupViewsTest, TheDutyIsSentAtCloseAndSavedOnTheServersWord) {
    open(overview(3));
    auto window = ArmyGroupMain::current();
    window->setTabSelect(ArmyGroupMain::kFunctionTab);
    // Used twice, since the pop-up has to be opened again at the end. The wait comes before the
    // lookup, and a failed lookup returns null.
    auto openSetting = [&] {
        tap(in("btn_setting"));
        advance(0.5);
        return std::dynamic_pointer_cast<ArmyGroupSetting>(window->getChildByName("ArmyGroupSetting"));
    };
    auto s = openSetting();
    ASSERT_NE(s, nullptr);
    auto option = [&](int i) { return s->layout().find<engine::CheckBox>("cb_option_" + std::to_string(i)); };
    EXPECT_TRUE(option(2)->isSelected()) << "the stored duty";
    sent.clear();
    clearToasts();
    // Tapping the option that is already ticked keeps it and sends nothing yet. It still counts as
    // a choice, because the close below sends garrison 2 although the stored duty is the same.
    tap(option(2));
    EXPECT_TRUE(option(2)->isSelected());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(toasts().empty()) << "saved only on the reply";
    tap(s->layout().find("btn_close"));
    ASSERT_EQ(methods(), (Strings{"setGarrison"}));
    EXPECT_EQ(sent[0].data, (Json{{"garrison", 2}}));

    // The first setGarrison was never answered, so the pop-up is still open and the choice can be
    // changed.
    tap(option(3));
    EXPECT_FALSE(option(2)->isSelected());
    sent.clear();
    tap(s->layout().find("btn_close"));
    // With state 0 the pop-up stays open and the stored duty remains 2. State 1 for the same
    // request then stores 3 and lets it close.
    answer("setGarrison", {{"state", 0}});
    advance(0.5);
    EXPECT_NE(s->getParent(), nullptr);
    EXPECT_EQ(PlayerData::getInstanse()->basic().garrison, 2);
    answer("setGarrison", {{"state", 1}});
    EXPECT_EQ(toasts(), (Strings{StringRes::text("save_success")}));
    EXPECT_EQ(PlayerData::getInstanse()->basic().garrison, 3);
    advance(0.5);
    EXPECT_EQ(s->getParent(), nullptr);

    s = openSetting();
    sent.clear();
    // No option was tapped in this opening, so closing has nothing to send and does not wait for a
    // reply.
    tap(s->layout().find("btn_close"));
    advance(0.5);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(s->getParent(), nullptr);
}

}  // namespace
