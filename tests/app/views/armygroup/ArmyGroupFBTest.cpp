// The army-group dungeon windows on fixture replies: chapter locking and the
// pairing of the two chapter lists, the mission panels' state order and
// strength bars, the fifth box's question, and the box claim's reload chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/scenes/CityFixture.h"
#include "app/util/JsonRecord.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/armygroup/ArmyGroupFBDetailInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Builds the reply to openGuildFb. There are always five chapters, while boxLists sets how many
// box entries follow; a box entry carries no chapter number, so the two lists can be matched by
// position alone. Chapter 1 has 5 wins and 3 boxes taken, the others have 0 of both.
Json overviewOf(int nowCharId, int boxLists = 5) {
    Json chapters = Json::array(), boxes = Json::array();
    for (int c = 1; c <= 5; ++c) chapters.push_back({{"charId", c}, {"winCount", c == 1 ? 5 : 0}});
    for (int c = 1; c <= boxLists; ++c) boxes.push_back({{"getCount", c == 1 ? 3 : 0}});
    return {{"nowCharId", nowCharId},
            {"atkCount", 2},
            {"atkCountMax", 5},
            {"guildFBVOs", chapters},
            {"guildFBMissionVOs", boxes}};
}

// Builds one record of the openFbInfo reply. In these tests boxState 0 leaves the mission to be
// fought, 1 has a box ready to claim and 2 has it claimed. The fixed counts give one piece of the
// first item and none of the second.
Json missionOf(int m, bool unlock, int boxState, int hp, int hpMax) {
    return {{"missionId", m}, {"unlock", unlock}, {"hp", hp},       {"hpMax", hpMax}, {"boxState", boxState},
            {"jdtempId", 19}, {"jdcount", 1},     {"kztempId", 17}, {"kzcount", 0},   {"troopsInfoVOs", Json::array()}};
}

// Serves the dungeon windows from two JSON members instead of real game state. The handlers read
// overview and missions when a request arrives, so a test edits them before it opens or reloads a
// window, and a change made later is not seen until the next request.
class ArmyGroupFBTest : public CityWindowFixture {
protected:
    void SetUp() override {
        CityWindowFixture::SetUp();
        overview = overviewOf(2);
        // The default chapter has mission 1 at a quarter of its strength, 2 and 3 at full
        // strength, and 4 and 5 locked.
        missions = Json::array({missionOf(1, true, 0, 30, 120), missionOf(2, true, 0, 120, 120),
                                missionOf(3, true, 0, 120, 120), missionOf(4, false, 0, 120, 120),
                                missionOf(5, false, 0, 240, 240)});
        // The counter is raised before the comparison, so a limit of n answers requests 1 to n and
        // leaves request n + 1 without a reply. Such a request still appears in the server's log.
        server().setHandler("GuildAction", "openGuildFb", [this](const devserver::TcpRequest&) {
            return ++overviews > silentOverviewAfter ? devserver::Reply::none() : devserver::Reply::ok(overview);
        });
        server().setHandler("GuildAction", "openFbInfo", [this](const devserver::TcpRequest&) {
            return ++missionLoads > silentMissionsAfter ? devserver::Reply::none() : devserver::Reply::ok(missions);
        });
        // The claim gets a fixed reward and leaves missions untouched, so a later openFbInfo would
        // still report the box as it was set by the test.
        server().setHandler("GuildAction", "getBoxReward", [](const devserver::TcpRequest&) {
            return devserver::Reply::ok({{"templatId", 41}, {"count", 2}});
        });
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        // A test may have removed the window itself, so it is looked up again and skipped when
        // absent.
        if (auto w = windowOnCity<ArmyGroupFB>()) w->removeFromParent();
        CityWindowFixture::TearDown();
    }
    void settled() {
        pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
    }
    std::shared_ptr<ArmyGroupFB> openList() {
        ArmyGroupFB::show(city);
        settled();
        advance(0.5);
        return windowOnCity<ArmyGroupFB>();
    }
    // Enters through enterChapter and not through a tap on the row. Null comes back when the list
    // did not open or no chapter window resulted, so callers assert it.
    std::shared_ptr<ArmyGroupFBDetail> openChapter(int charId) {
        auto list = openList();
        if (!list) return nullptr;
        list->enterChapter(charId);
        settled();
        advance(0.5);
        return list->detail();
    }
    // Lists the GuildAction methods logged from index from on, in order. Callers note the log size
    // before an action and pass it here; requests of other actions are left out, so they cannot
    // disturb an exact comparison.
    std::vector<std::string> methods(size_t from) {
        std::vector<std::string> out;
        const auto all = server().tcpRequests();
        for (size_t i = from; i < all.size(); ++i) {
            if (all[i].action == "GuildAction") out.push_back(all[i].method);
        }
        return out;
    }
    // Passes a null root through as null, so a missing row ends in a null node and not in a call
    // on nothing.
    static engine::NodePtr in(const engine::NodePtr& root, const std::string& name) {
        return root ? root->seekNodeByName(name) : nullptr;
    }

    Json overview, missions;
    int overviews = 0, missionLoads = 0;
    // The limits start far above the number of loads a test makes, so both handlers answer until a
    // test lowers one.
    int silentOverviewAfter = 1000, silentMissionsAfter = 1000;
};

TEST_F(ArmyGroupFBTest, ChaptersAboveTheOpenOneAreLockedAndTheBoxCountsPairOnlyAsFarAsBothListsGo) {
    // Three box entries against five chapters leave chapters 4 and 5 without a partner.
    overview = overviewOf(2, 3);
    auto list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(textNamed(list->layout().root, "text_count").find("2/5"), std::string::npos);
    auto rows = list->layout().find<engine::ListView>("list_chapter")->getItems();
    ASSERT_EQ(rows.size(), 5u);
    struct Case {
        int chapter;
        bool locked;
        std::string round, reward;
    };
    // Locking depends on the chapter number being above the open chapter 2, and the reward text on
    // there being a box entry. Chapter 3 separates the two: it is locked but still shows 0/5,
    // while 4 and 5 show an empty text.
    const std::vector<Case> cases = {{1, false, "5/5", "3/5"},
                                     {2, false, "0/5", "0/5"},
                                     {3, true, "0/5", "0/5"},
                                     {4, true, "0/5", ""},
                                     {5, true, "0/5", ""}};
    for (const Case& c : cases) {
        const auto& row = rows[static_cast<size_t>(c.chapter - 1)];
        EXPECT_EQ(in(row, "image_lock")->isVisible(), c.locked) << c.chapter;
        auto enter = std::dynamic_pointer_cast<engine::Button>(in(row, "btn_enter"));
        EXPECT_EQ(enter->isEnabled(), !c.locked) << c.chapter;
        EXPECT_NE(textNamed(row, "text_round").find(c.round), std::string::npos) << c.chapter;
        if (c.reward.empty()) {
            EXPECT_EQ(textNamed(row, "text_reward"), "") << c.chapter;
        } else {
            EXPECT_NE(textNamed(row, "text_reward").find(c.reward), std::string::npos) << c.chapter;
        }
        // A row holds the pictures of all five chapters, and the one with its own number must be
        // the only one showing.
        for (int n = 1; n <= 5; ++n) {
            EXPECT_EQ(in(row, "image_chapter_" + std::to_string(n))->isVisible(), n == c.chapter) << c.chapter;
        }
    }
    // The index is one below the chapter: rows[2] is the locked chapter 3, rows[1] the open
    // chapter 2.
    tap(in(rows[2], "btn_enter"));
    settled();
    EXPECT_EQ(list->detail(), nullptr) << "a locked chapter cannot be entered";
    tap(in(rows[1], "btn_enter"));
    settled();
    ASSERT_NE(list->detail(), nullptr);
    EXPECT_EQ(list->detail()->charId(), 2);
    // The last request logged must be the load of the chapter just entered, with charId as its
    // whole body.
    EXPECT_EQ(server().tcpRequests().back().data, (Json{{"charId", 2}}));
}

TEST_F(ArmyGroupFBTest, MissionPanelsFollowTheStateOrderAndTheStrengthShare) {
    // Chapter 1's fifth stage has five pictures.
    missions = Json::array({missionOf(1, false, 1, 30, 120), missionOf(2, true, 2, 0, 120),
                            missionOf(3, true, 1, 0, 120), missionOf(4, true, 0, 5, 0), missionOf(5, true, 1, 0, 240)});
    auto chapter = openChapter(1);
    ASSERT_NE(chapter, nullptr);
    struct Case {
        int mission;
        bool lock, bar, responds;
        float percent;
        std::string picture;
    };
    // The cases fix the order in which the states are tested: locked first, then box claimed, then
    // box ready, then strength. Mission 1 has 30 of 120, so its bar stands at 25. Mission 4 has 5
    // of 0, where a plain division would have no usable result, and expects 0. A percent of -1
    // marks a hidden bar whose value is not checked.
    const std::vector<Case> cases = {
        {1, true, true, false, 25.0f, "res/pic/mainmap/map_tank/tank/icon_tank_1.png"},  // locked wins over the box
        {2, false, false, false, -1, "res/pic/common/item/icon_item88.png"},
        {3, false, false, true, -1, "res/pic/common/item/icon_item86.png"},
        {4, false, true, true, 0.0f,
         "res/pic/mainmap/map_tank/rocket/icon_rocket_1.png"},  // no full strength: empty bar
        {5, false, false, true, -1, "res/pic/common/item/icon_item87.png"},
    };
    for (const Case& c : cases) {
        auto panel = chapter->layout().find("panel_mission_" + std::to_string(c.mission));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(in(panel, "image_lock")->isVisible(), c.lock) << c.mission;
        auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(in(panel, "bar_hp"));
        EXPECT_EQ(bar->isVisible(), c.bar) << c.mission;
        if (c.percent >= 0) {
            EXPECT_FLOAT_EQ(bar->getPercent(), c.percent) << c.mission;
        }
        // A panel responds when it has something to do, a fight or a ready box; locked and claimed
        // panels do not.
        EXPECT_EQ(chapter->responds(c.mission), c.responds) << c.mission;
        auto pic = std::dynamic_pointer_cast<engine::ImageView>(in(panel, "image_pic"));
        EXPECT_EQ(pic->getTextureName(), c.picture) << c.mission;
    }
    auto five = chapter->layout().find("panel_mission_5");
    // With its box ready, the fifth panel shows the box in the main picture and hides the four
    // extra ones.
    for (int n = 2; n <= 5; ++n) EXPECT_FALSE(in(five, "image_pic_" + std::to_string(n))->isVisible()) << n;
    // Taken while the box is showing, for comparison once the panel is back to its waiting state.
    const float boxY = in(five, "image_pic")->getPositionY();
    // The same panel waiting again shows its four extra pictures and the main one back in place.
    missions[4] = missionOf(5, true, 0, 240, 240);
    const int loads = missionLoads;
    chapter->setData(overview);
    // The load counter rises when the request arrives, before the reply is drawn, so the wait also
    // needs the second picture to show.
    pumpUntil([&] { return missionLoads > loads && in(five, "image_pic_2")->isVisible(); }, 300);
    for (int n = 2; n <= 5; ++n) EXPECT_TRUE(in(five, "image_pic_" + std::to_string(n))->isVisible()) << n;
    // The box picture stands 30 higher than the waiting one. If the panel kept the shifted
    // position when it changed back, the difference would be 0.
    EXPECT_FLOAT_EQ(boxY - in(five, "image_pic")->getPositionY(), 30.0f);
}

TEST_F(ArmyGroupFBTest, OnlyTheFifthBoxAsksFirstNamingTheChaptersContribution) {
    struct Case {
        int chapter, mission;
        std::string cost;  // empty: no question
    };
    // Two fifth boxes with different costs show that the amount follows the chapter: 20 for
    // chapter 4 and 2 for chapter 1. Mission 3 of the same chapter 4 asks nothing, so the question
    // depends on the mission and not on the chapter.
    const std::vector<Case> cases = {{4, 5, "20"}, {1, 5, "2"}, {4, 3, ""}, {2, 1, ""}};
    for (const Case& c : cases) {
        // Chapter 5 as the open one lets each case enter its chapter, and box state 1 on all five
        // missions makes any panel claimable.
        overview = overviewOf(5);
        missions = Json::array();
        for (int m = 1; m <= 5; ++m) missions.push_back(missionOf(m, true, 1, 0, 120));
        auto chapter = openChapter(c.chapter);
        ASSERT_NE(chapter, nullptr);
        // The mark is set after the chapter has loaded, so the opening requests do not count as an
        // answer to the tap.
        const size_t before = server().tcpRequests().size();
        tap(chapter->layout().find("panel_mission_" + std::to_string(c.mission)));
        settled();
        if (!c.cost.empty()) {
            ASSERT_NE(PromptView::currentPage(), nullptr) << c.chapter;
            EXPECT_NE(dialogText().find(c.cost), std::string::npos) << dialogText();
            EXPECT_TRUE(methods(before).empty()) << "nothing before the answer";
            tap(PromptView::currentPage()->seekNodeByName("Button_cancel"));
            settled();
            EXPECT_TRUE(methods(before).empty()) << "a cancel sends nothing";
            // The cancel dropped the first question, so the panel must be tapped again and ask
            // again before it can be confirmed.
            tap(chapter->layout().find("panel_mission_" + std::to_string(c.mission)));
            tapDialogOk();
            settled();
        }
        const auto sent = methods(before);
        ASSERT_FALSE(sent.empty()) << c.chapter << "_" << c.mission;
        // Only the first request is compared, because the claim is followed by reloads.
        EXPECT_EQ(sent.front(), "getBoxReward");
        windowOnCity<ArmyGroupFB>()->removeFromParent();
        // Toasts hang on the notification node and not on the window, so removing the window would
        // leave them for the next case.
        director().getNotificationNode()->removeAllChildren();
    }
}

TEST_F(ArmyGroupFBTest, AClaimedBoxToastsThenReloadsTheListAndTheChapterWithoutTheWaitLayer) {
    struct Case {
        bool listUnanswered;  // which reload is left without a reply, to see its wait layer
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        // The counters and limits are set back for each case, as the one before has left a limit
        // in place that would silence this opening.
        overviews = missionLoads = 0;
        silentOverviewAfter = silentMissionsAfter = 1000;
        missions[1] = missionOf(2, true, 1, 0, 120);
        auto chapter = openChapter(1);
        ASSERT_NE(chapter, nullptr);
        if (c.listUnanswered)
            silentOverviewAfter = overviews;
        else
            silentMissionsAfter = missionLoads;
        // Everything logged from here on belongs to the claim and its reloads.
        const size_t before = server().tcpRequests().size();
        tap(chapter->layout().find("panel_mission_2"));
        // The chapter's reload waits for the list's reply. With the list unanswered the chain
        // stops at two requests; with the list answered it reaches three.
        pumpUntil([&] { return methods(before).size() >= (c.listUnanswered ? 2u : 3u); }, 300);
        // A little more time, so that a surplus request or a late wait layer would show before the
        // checks.
        advance(0.2);
        EXPECT_EQ(methods(before), c.listUnanswered
                                       ? (std::vector<std::string>{"getBoxReward", "openGuildFb"})
                                       : (std::vector<std::string>{"getBoxReward", "openGuildFb", "openFbInfo"}));
        // The unanswered request is still pending here, so a wait layer raised for it would still
        // be up.
        EXPECT_EQ(waitLayers(), 0);
        // missions still says the box is ready, and no openFbInfo reply arrives after the claim in
        // either case. The claimed state must therefore come from the handling of the claim's own
        // reply.
        EXPECT_FALSE(chapter->responds(2));
        auto pic = std::dynamic_pointer_cast<engine::ImageView>(
            chapter->layout().find("panel_mission_2")->seekNodeByName("image_pic"));
        EXPECT_EQ(pic->getTextureName(), "res/pic/common/item/icon_item88.png");
        const auto shown = toasts();
        // Exactly one toast can be expected because the end of each case clears the notification
        // node. Its text joins the name of item 41 and the count 2 from the claim's reply.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], StringRes::text("Item_Name_41") + "*2");
        windowOnCity<ArmyGroupFB>()->removeFromParent();
        director().getNotificationNode()->removeAllChildren();
    }
}

TEST_F(ArmyGroupFBTest, AMissionWaitingOpensItsDetailWhoseChallengeIsGreyAtTheCountLimit) {
    struct Case {
        int atkCount;
        bool can;
    };
    // The overview allows 5 attacks: 5 spent leaves none, and 4 spent is the last count at which a
    // challenge is possible.
    for (const Case& c : {Case{5, false}, Case{4, true}}) {
        // Set before the chapter is opened, so the overview reply already carries it.
        overview["atkCount"] = c.atkCount;
        auto chapter = openChapter(1);
        ASSERT_NE(chapter, nullptr);
        tap(chapter->layout().find("panel_mission_2"));
        advance(0.6);
        auto info = std::dynamic_pointer_cast<ArmyGroupFBDetailInfo>(chapter->getChildByName("ArmyGroupFBDetailInfo"));
        ASSERT_NE(info, nullptr);
        advance(0.5);
        auto challenge = info->layout().find<engine::Button>("btn_challenge");
        EXPECT_EQ(challenge->isEnabled(), c.can) << c.atkCount;
        const size_t before = server().tcpRequests().size();
        tap(challenge);
        settled();
        const auto all = server().tcpRequests();
        // The size is tested first so that all[before], the first request after the tap, exists
        // when it is read.
        const bool asked = all.size() > before && all[before].method == "getTroopInfo";
        EXPECT_EQ(asked, c.can) << c.atkCount;
        windowOnCity<ArmyGroupFB>()->removeFromParent();
    }
}

}  // namespace

namespace {

TEST_F(ArmyGroupFBTest, AnOwnedItemTogglesWithoutARequestAndTheFlagsGoWithTheChallenge) {
    // The first item is owned once, the second not at all.
    auto chapter = openChapter(1);
    ASSERT_NE(chapter, nullptr);
    tap(chapter->layout().find("panel_mission_1"));
    advance(1.0);
    auto info = std::dynamic_pointer_cast<ArmyGroupFBDetailInfo>(chapter->getChildByName("ArmyGroupFBDetailInfo"));
    ASSERT_NE(info, nullptr);
    auto rows = info->layout().find<engine::ListView>("list_info")->getItems();
    ASSERT_GE(rows.size(), 3u);
    // The same button is kept through all the taps, since its title changes in place.
    auto use = std::dynamic_pointer_cast<engine::Button>(rows[1]->seekNodeByName("btn_use"));
    const size_t before = server().tcpRequests().size();
    struct Step {
        int flag;
        std::string title;
    };
    // On, off and on again shows both directions and ends with the flag set, which the challenge's
    // avoid value of 1 below depends on.
    for (const Step& step :
         {Step{1, StringRes::text("cancel")}, Step{0, StringRes::text("use")}, Step{1, StringRes::text("cancel")}}) {
        tap(use);
        EXPECT_EQ(info->flag(0), step.flag);
        EXPECT_EQ(use->getTitleText(), step.title);
    }
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    settled();
    EXPECT_EQ(server().tcpRequests().size(), before) << "toggling sends nothing";
    tap(rows[2]->seekNodeByName("btn_use"));
    ASSERT_NE(PromptView::currentPage(), nullptr) << "the missing item is offered for gold";
    EXPECT_NE(dialogText().find("38"), std::string::npos) << dialogText();
    // The prompt is closed without an answer, so nothing is bought and the second flag stays 0.
    // The challenge then carries support 0.
    PromptView::destroyLast();
    EXPECT_EQ(info->flag(1), 0);
    tap(info->layout().find("btn_challenge"));
    ASSERT_TRUE(pumpUntil([] { return TroopsView::current() != nullptr; }, 300));
    EXPECT_EQ(TroopsView::current()->scene(), chapter);
    // The comparison is with the whole record, so an extra field would fail it as well. cid is the
    // chapter, mid the mission, and the two flags come from the detail's item rows.
    EXPECT_EQ(JsonRecord::field(TroopsView::current()->editor()->Data, "mission"),
              (Json{{"cid", 1}, {"mid", 1}, {"avoid", 1}, {"support", 0}}));
    advance(1.0);
    // The test's own pointer keeps the detail alive after it has left the window, so its parent
    // can still be asked for.
    EXPECT_EQ(info->getParent(), nullptr) << "the detail slides out with the challenge";
    // TearDown takes down the prompts and the dungeon window but not the troops window, so it is
    // removed here.
    TroopsView::current()->removeFromParent();
}

TEST_F(ArmyGroupFBTest, EveryLayoutHasTheNodesTheCodeLooksUp) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // For the numbered nodes the first and the last stand for the series, such as slot_1 and
    // slot_6.
    const std::vector<Case> cases = {
        {ArmyGroupFB::kLayout,
         {"text_title", "btn_close", "btn_info", "text_count", "list_chapter", "panel_chapter", "text_name",
          "text_round", "text_reward", "image_lock", "btn_enter", "image_chapter_1", "image_chapter_5"}},
        {ArmyGroupFBDetail::kLayout,
         {"text_title", "btn_close", "btn_info", "panel_mission_1", "panel_mission_2", "panel_mission_3",
          "panel_mission_4", "panel_mission_5", "image_lock", "bar_hp", "text_name", "image_pic", "image_pic_2",
          "image_pic_5"}},
        {ArmyGroupFBDetailInfo::kLayout,
         {"text_title", "btn_close",   "text_count", "btn_challenge", "list_info", "panel_head",   "text_head",
          "panel_item", "image_icon",  "text_desc",  "text_have",     "btn_use",   "panel_reward", "text_exp",
          "text_box",   "panel_enemy", "slot_1",     "slot_6",        "text_atk",  "text_hp"}},
        {"res/csd/army_group/ui_army_group_log.csb",
         {"text_title", "btn_close", "list_log", "panel_row", "text_time", "text_event", "panel_more", "text_more"}},
    };
    for (const Case& c : cases) {
        // missingNames gives back the names it could not find, so a failure prints exactly which
        // nodes a layout lacks.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
}

}  // namespace
