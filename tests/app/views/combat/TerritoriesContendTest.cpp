// The territory contest on recorded requests: the side, the occupation bar
// and its arrow, the cooldown ticks and their button, the cooldown reset, the
// refresh skipped during a battle, the war log's pages and texts, spying and
// the attack check, and replies after the window closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/data/GameTables.h"
#include "app/data/gGuildwarbuffshop.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/combat/TerritoriesWar.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Armature.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

// The two ids tie the player's record to the recorded replies. The window decides the side by
// comparing guild ids, so a test makes the player's side green by putting 301 into both and red by
// putting 302 into the reply. Strongpoint 28 in the default reply carries both ids.
constexpr int64_t kGuild = 301;
constexpr int64_t kSelf = 10001;

// Builds the reply of one territory nobody holds, with nine strongpoints, 28 to 36. The player
// holds 28, player 55 holds 29 under a name that is a key of the texts, and the other seven are
// free. Tests pick their strongpoint by this: 30 and 31 for a free one, 28 and 29 for the holder
// lines.
Json territory(Json fields = Json::object()) {
    Json points = Json::array();
    for (int i = 0; i < 9; ++i)
        points.push_back({{"id", 28 + i}, {"guildId", i == 0 ? kGuild : 0}, {"playerId", i == 0 ? kSelf : i == 1 ? 55 : 0},
                          {"inName", i == 0 ? "Me" : i == 1 ? "earawar_7" : ""}, {"cost", 300}});
    // The occupation is a fraction, so 0.375 has to show as 37.50%. The three buff counts differ
    // from each other, so a mixed-up icon shows.
    Json t = {{"terrId", 4}, {"guildId", 0}, {"guildName", ""}, {"tempGuildId", 0}, {"occupy", 0.375}, {"armark", 1},
              {"atkCD", 0}, {"restAtkCDcost", 30}, {"buff1", 2}, {"buff2", 0}, {"buff3", 1}, {"strongpointVOs", points}};
    // Given fields replace whole top-level keys and are not merged, so passing strongpointVOs
    // would drop all nine default points.
    for (auto& [k, v] : fields.items()) t[k] = v;
    return t;
}

// A test hands a reply to open(), drives the window through its methods or by taps, and finds what
// it asked the server in the fixture's record of sent requests. Nothing answers by itself: the
// test plays the server by calling a request's callback with a reply of its own.
class TerritoriesContendTest : public UiKitFixture {
protected:
    // The base goes first because the tables and the player's record build on it. IS_BATTLING is
    // global, and a value left over from another test would switch off the refresh here.
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        IS_BATTLING = false;
        setPlayerRecord({{"playerId", kSelf}, {"guildId", kGuild}, {"gold", 100}, {"crystal", 900}});
    }
    // Prompts are reached through static calls and not through the window, so they are destroyed
    // on their own until none is left. The window must leave the scene before the base tears it
    // down, and a test may already have reset it, hence the null check.
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        IS_BATTLING = false;
        if (window) window->removeFromParent();
        window.reset();
        UiKitFixture::TearDown();
    }
    // Can be called several times in one test. The old window leaves the scene first, so the scene
    // holds one window at a time and the helpers below look into the new one.
    void open(const Json& reply) {
        if (window) window->removeFromParent();
        window = TerritoriesContend::create(scene(), reply);
        scene()->addChild(window);
    }
    std::string text(const std::string& name) { return textNamed(window, name); }
    std::string actionTitle() {
        auto b = std::dynamic_pointer_cast<engine::Button>(window->node("Button_action"));
        return b ? b->getTitleText() : "<none>";
    }
    // Returns copies in the order of sending. A copy can still be answered after more requests
    // were sent, but it does not grow with them, so a test asks again after each step that may
    // send something.
    std::vector<Connect::Request> requests(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent)
            if (r.method == method) out.push_back(r);
        return out;
    }
    // Counts all rows, the more row included. A missing list also gives 0, so a check for 0 says
    // nothing about the list being there.
    size_t logRows() {
        auto list = std::dynamic_pointer_cast<engine::ListView>(window->node("ListView_log"));
        return list ? list->getItems().size() : 0;
    }
    // The scene holds the window too. It is gone only when it has left the scene and this pointer
    // is reset.
    std::shared_ptr<TerritoriesContend> window;
};

TEST_F(TerritoriesContendTest, TheLayoutHasEveryNodeTheWindowUses) {
    EXPECT_TRUE(engine::LayoutLoader::missingNames(
                    TerritoriesContend::kLayout,
                    {"panel_strongpoint", "panel_log", "Text_terrName", "ScrollView_smallmap", "Image_mapbg",
                     "LoadingBar_green", "LoadingBar_red", "Text_green", "Text_red", "arrow_green", "arrow_red",
                     "Text_owner", "Text_cd", "Text_prompt", "Image_buff1", "Image_buff2", "Image_buff3", "Text_buff1",
                     "Button_buy", "Button_info", "Panel_box", "Text_holder1", "Text_holder2", "Text_spName",
                     "Text_spOccupy", "Button_scout", "Button_action", "Text_cost", "Image_coin", "Button_boxClose",
                     "ListView_log", "Panel_logrow", "Panel_more", "Text_time", "Text_log", "Text_more"})
                    .empty());
}

// Green needs the player's guild in tempGuildId or guildId. The last case is the subtle one: the
// player has guild 0 and the territory's guildId is 0 as well, so a bare comparison of the two
// would call the territory his own. It must come out red.
TEST_F(TerritoriesContendTest, TheSideComesFromEitherGuildIdAndDrivesTheBar) {
    struct Case {
        Json fields;
        int64_t playerGuild;
        bool green;
    };
    for (const Case& c : {Case{{{"tempGuildId", kGuild}}, kGuild, true}, Case{{{"guildId", kGuild}}, kGuild, true},
                          Case{{{"guildId", 302}}, kGuild, false}, Case{{{"tempGuildId", kGuild}}, 0, false}}) {
        // The record is changed before open(), so the window is drawn for this case's guild from
        // the start.
        setPlayerRecord({{"playerId", kSelf}, {"guildId", c.playerGuild}});
        open(territory(c.fields));
        auto green = std::dynamic_pointer_cast<engine::LoadingBar>(window->node("LoadingBar_green"));
        auto red = std::dynamic_pointer_cast<engine::LoadingBar>(window->node("LoadingBar_red"));
        // 0.375 times 100 gives 37.5 on the bar of the side, and the other bar stays at 0 instead
        // of showing the remaining 62.5.
        EXPECT_FLOAT_EQ(green->getPercent(), c.green ? 37.5f : 0.0f) << c.fields.dump();
        EXPECT_FLOAT_EQ(red->getPercent(), c.green ? 0.0f : 37.5f) << c.fields.dump();
        EXPECT_EQ(text(c.green ? "Text_green" : "Text_red"), "37.50%");
        EXPECT_EQ(text(c.green ? "Text_red" : "Text_green"), "");
        // Without an army group no strongpoint is green, even the one of the player's former group.
        EXPECT_EQ(window->node("strongpoint_28")->getColor() == CommonColor::Green, c.playerGuild != 0);
    }
    // The player's own holder gets the flag; another player's is red.
    setPlayerRecord({{"playerId", kSelf}, {"guildId", kGuild}});
    open(territory());
    EXPECT_NE(window->node("strongpoint_28")->getChildByName("icon_flag"), nullptr);
    EXPECT_EQ(window->node("strongpoint_29")->getColor(), CommonColor::Red);
    EXPECT_EQ(window->node("strongpoint_29")->getChildByName("icon_flag"), nullptr);
}

// Of the armark values only -1 and 1 show an arrow, turned by 90 and -90 degrees; 0 and the
// unknown 2 hide it. An occupation of 1.0 hides it whatever armark says.
TEST_F(TerritoriesContendTest, TheOccupationArrowFollowsArmarkAndHidesWhenComplete) {
    struct Case {
        double occupy;
        int armark;
        bool shown;
        float rotation;
    };
    for (const Case& c : {Case{0.4, -1, true, 90}, Case{0.4, 1, true, -90}, Case{0.4, 0, false, 0}, Case{0.4, 2, false, 0},
                          Case{1.0, 1, false, 0}, Case{1.0, -1, false, 0}}) {
        // The guild's own id puts the player on the green side, so the red arrow has to stay
        // hidden in all six cases.
        open(territory({{"guildId", kGuild}, {"occupy", c.occupy}, {"armark", c.armark}}));
        auto green = window->node("arrow_green");
        EXPECT_EQ(green->isVisible(), c.shown) << c.occupy << "/" << c.armark;
        EXPECT_FALSE(window->node("arrow_red")->isVisible());
        if (c.shown) {
            EXPECT_FLOAT_EQ(green->getRotation(), c.rotation);
        }
    }
}

// The animation is a child of the arrow node, so the arrow can be turned and hidden without
// touching the animation itself.
TEST_F(TerritoriesContendTest, TheOccupationArrowsAreTheTwoLoopingBuffAnimations) {
    open(territory({{"guildId", kGuild}, {"armark", -1}}));
    for (const auto& [name, armature] :
         {std::pair{"arrow_green", "skillbuff_green_loop"}, std::pair{"arrow_red", "skillbuff_red_loop"}}) {
        SCOPED_TRACE(name);
        auto at = window->node(name);
        ASSERT_NE(at, nullptr);
        std::shared_ptr<engine::Armature> anim;
        for (const auto& c : at->getChildren())
            if (auto a = std::dynamic_pointer_cast<engine::Armature>(c)) anim = a;
        ASSERT_NE(anim, nullptr) << "no animation on the arrow";
        EXPECT_EQ(anim->getArmatureName(), armature);
        EXPECT_EQ(anim->getCurrentAnimation(), "loop_play");
        EXPECT_TRUE(anim->isLooping());
        // Ten seconds are there to outlast a single pass, after which an animation that did not
        // loop would have stopped. Two rounds make twenty seconds, still short of the thirty at
        // which the window asks for a refresh.
        advance(10);
        EXPECT_TRUE(anim->isPlaying()) << "still playing ten seconds on";
    }
    // Drawn again, each arrow keeps its one animation.
    window->updateView();
    // A redraw that added the animation again would leave two children here.
    EXPECT_EQ(window->node("arrow_green")->getChildrenCount(), 1u);
}

TEST_F(TerritoriesContendTest, ATapOnABuffIconShowsItsItemDetailWithTheTerritorysCount) {
    open(territory());  // two of buff 1, none of buff 2, one of buff 3
    // Index 0 is a filler, so the buff's id can be used as the index. Buff 2 has a count of 0, and
    // its detail must open all the same.
    const int counts[] = {0, 2, 0, 1};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        tap(window->node("Image_buff" + std::to_string(i)));
        auto detail = window->getChildByName("ItemDetail");
        ASSERT_NE(detail, nullptr);
        const auto* buff = gGuildwarbuffshop::get(i);
        ASSERT_NE(buff, nullptr);
        EXPECT_EQ(textNamed(detail, "text_title"), buff->name);
        EXPECT_EQ(textNamed(detail, "text_desc"), buff->des);
        EXPECT_EQ(textNamed(detail, "text_count"), TextTemplate::format(StringRes::text("count"), {counts[i]}));
        auto icon = std::dynamic_pointer_cast<engine::ImageView>(detail->seekNodeByName("icon_item"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getImage().name(), buff->icon);
        // The waits leave the panel time to open before the mask is tapped and to go before it is
        // looked up. It has to be gone by then, as the next round searches for the same name and
        // could find the old detail.
        advance(0.5);
        tapAt({20, 20});  // the mask, beside the panel
        advance(0.5);
        EXPECT_EQ(window->getChildByName("ItemDetail"), nullptr);
    }
}

// With a cooldown of 2 the label reads 2, then 1, then 0, and the button changes to attacking as
// soon as 0 is reached. The label stays for that tick and gives way to the prompt one tick later,
// so the button and the label do not switch together.
TEST_F(TerritoriesContendTest, TheCooldownTicksDownAndSwitchesTheButton) {
    open(territory({{"atkCD", 2}}));
    // The action button belongs to the box of a strongpoint, so one is selected before its title
    // is read. 30 is free in the default reply.
    window->selectStrongpoint(30);
    EXPECT_TRUE(window->boxShown());
    EXPECT_TRUE(window->node("Text_cd")->isVisible());
    EXPECT_FALSE(window->node("Text_prompt")->isVisible());
    // The time is searched for within the label, which may have other words around it.
    EXPECT_NE(text("Text_cd").find(StringTemp::toTime(2)), std::string::npos);
    EXPECT_EQ(actionTitle(), StringRes::text("earawar_24"));
    EXPECT_TRUE(window->node("Text_cost")->isVisible());

    window->updateAtkTime(1);
    EXPECT_NE(text("Text_cd").find(StringTemp::toTime(1)), std::string::npos);
    EXPECT_EQ(actionTitle(), StringRes::text("earawar_24"));
    window->updateAtkTime(1);
    EXPECT_NE(text("Text_cd").find(StringTemp::toTime(0)), std::string::npos);
    EXPECT_EQ(actionTitle(), StringRes::text("attacking"));
    EXPECT_FALSE(window->node("Text_cost")->isVisible());
    // The cooldown is already 0 here; this third tick is the one that swaps the label for the
    // prompt.
    window->updateAtkTime(1);
    EXPECT_FALSE(window->node("Text_cd")->isVisible());
    EXPECT_TRUE(window->node("Text_prompt")->isVisible());

    // With no cooldown at opening the prompt shows and the button attacks.
    open(territory());
    window->selectStrongpoint(30);
    EXPECT_TRUE(window->node("Text_prompt")->isVisible());
    EXPECT_FALSE(window->node("Text_cd")->isVisible());
    EXPECT_EQ(actionTitle(), StringRes::text("attacking"));
}

// A timer seldom fires after exactly one second. Subtracting the raw 1.017 from 3 would leave
// 1.983, and cutting the fraction would show 1 where 2 is due. The label must read 2 and then 1,
// and the third tick must end at exactly 0.
TEST_F(TerritoriesContendTest, TicksALittleLongerThanASecondLoseNoSecond) {
    open(territory({{"atkCD", 3}}));
    window->updateAtkTime(1.017f);
    EXPECT_NE(text("Text_cd").find(StringTemp::toTime(2)), std::string::npos);
    window->updateAtkTime(1.017f);
    EXPECT_NE(text("Text_cd").find(StringTemp::toTime(1)), std::string::npos);
    EXPECT_GT(window->atkCD(), 0);
    window->updateAtkTime(1.017f);
    EXPECT_EQ(window->atkCD(), 0);
}

// The tap during a cooldown raises a prompt, its OK sends the request, and the reply ends the
// cooldown. The reply carries the new gold but no restAtkCDcost, and the price must then stay at
// 30 instead of falling to 0.
TEST_F(TerritoriesContendTest, EndingTheCooldownKeepsThePriceWhenTheReplyHasNone) {
    open(territory({{"atkCD", 50}, {"restAtkCDcost", 30}}));
    window->selectStrongpoint(30);
    window->tapAction();
    tapDialogAt("Button_ok");
    auto resets = requests("resetGuildWarAtkCd");
    ASSERT_EQ(resets.size(), 1u);
    // The request takes no arguments but sends an empty object, not null.
    EXPECT_EQ(resets[0].data, Json::object());
    resets[0].callback({{"state", 1}, {"gold", 70}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 70);
    EXPECT_EQ(window->price(), 30);
    EXPECT_EQ(text("Text_cost"), "30");
    EXPECT_EQ(window->atkCD(), 0);
    EXPECT_EQ(actionTitle(), StringRes::text("attacking"));

    // A state other than 1 changes nothing; less gold than the price sends nothing.
    open(territory({{"atkCD", 50}, {"restAtkCDcost", 30}}));
    window->selectStrongpoint(30);
    window->tapAction();
    tapDialogAt("Button_ok");
    // The request of the first half is still in the record, so the newest one is answered. Its
    // gold of 1 must be ignored along with the failed state, which leaves the 70 stored before.
    requests("resetGuildWarAtkCd").back().callback({{"state", 0}, {"gold", 1}});
    EXPECT_EQ(window->atkCD(), 50);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 70);
    // 29 is one below the price of 30, the largest amount that must be refused. The window is
    // still the one with 50 seconds of cooldown left.
    setPlayerRecord({{"playerId", kSelf}, {"guildId", kGuild}, {"gold", 29}});
    // Counted before the tap, so that a request of whatever kind would show, not just another
    // reset.
    const size_t before = sent.size();
    window->tapAction();
    while (PromptView::currentPage()) PromptView::destroyLast();
    EXPECT_EQ(requests("resetGuildWarAtkCd").size(), 2u);
    EXPECT_EQ(sent.size(), before);
}

// The timer runs on during a battle and its turn at 30 seconds is skipped, not saved up. After 31
// and another 30 seconds the turn at 60 is the one that asks, which gives exactly one request.
TEST_F(TerritoriesContendTest, NoRefreshWhileABattleIsShownAndTheThirtySecondTimerAsks) {
    open(territory());
    IS_BATTLING = true;
    // A direct call has to respect the battle as well, not just the timer.
    window->updateServer(0);
    advance(31);
    EXPECT_TRUE(requests("openTerritory").empty());
    IS_BATTLING = false;
    advance(30);
    auto asks = requests("openTerritory");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].data, (Json{{"terrId", 4}}));
    // Selected between the request and its reply, to show that a refresh updates the price and the
    // counts but leaves the box open and the selection at 30.
    window->selectStrongpoint(30);
    asks[0].callback(territory({{"restAtkCDcost", 45}, {"buff1", 7}}));
    EXPECT_EQ(text("Text_cost"), "45");
    EXPECT_EQ(text("Text_buff1"), "x7");
    EXPECT_TRUE(window->boxShown());
    EXPECT_EQ(window->selected(), 30);
}

// Entering the log tab asks for page 1, a tap on the more row asks for the next page, and leaving
// the tab empties the list and sets the page to -1. A reply may arrive after any of these steps,
// so it has to fit the state the list is in by then.
TEST_F(TerritoriesContendTest, TheLogLoadsPageByPageAndStartsOverWhenTheTabIsLeft) {
    open(territory());
    Json page1 = {{"data", Json::array({{{"type", 1}, {"joinName", "Ann"}, {"recordTime", 0}},
                                        {{"type", 10}, {"terrId", 4}, {"recordTime", 0}}})},
                  {"hasNext", true}};
    window->setTabSelect(2);
    auto asks = requests("openGuildInfo");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].action, "GuildAction");
    EXPECT_EQ(asks[0].data, (Json{{"nowPage", 1}, {"type", 2}}));
    asks[0].callback(page1);
    ASSERT_EQ(logRows(), 3u) << "two records and the more row";
    auto list = std::dynamic_pointer_cast<engine::ListView>(window->node("ListView_log"));
    // Items count from 0, so index 2 is the more row below the two records.
    tap(list->getItem(2));
    asks = requests("openGuildInfo");
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[1].data["nowPage"], 2);
    // The more row goes at the tap and not at the reply, so the same page cannot be asked for
    // twice from it.
    EXPECT_EQ(logRows(), 2u);
    asks[1].callback({{"data", Json::array({{{"type", 14}, {"lostTerrId", 2}, {"recordTime", 0}}})}, {"hasNext", false}});
    // Again three rows, but now they are all records: two old ones and one new. With hasNext false
    // no more row is added.
    EXPECT_EQ(logRows(), 3u);

    window->setTabSelect(1);
    EXPECT_EQ(logRows(), 0u);
    EXPECT_EQ(window->nowPage(), -1);
    window->setTabSelect(2);
    asks = requests("openGuildInfo");
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].data["nowPage"], 1);
    // A page asked for before the tab was left finds an emptied list and is dropped.
    asks[1].callback(page1);
    // The late page 2 must not fill the list, nor may dropping it disturb the page 1 still on its
    // way, which fills it next.
    EXPECT_EQ(logRows(), 0u);
    asks[2].callback(page1);
    EXPECT_EQ(logRows(), 3u);
}

// logLine turns one record into a text and a colour without an open window. Each case lists pieces
// that must appear somewhere in the text, so the wording around them can change freely.
TEST_F(TerritoriesContendTest, EachLogKindNamesItsPartsInItsColour) {
    const std::string t4 = StringRes::text("territoryname_4");
    struct Case {
        Json record;
        std::vector<std::string> parts;
        // Types 7 and 8 return no colour, which is different from returning white.
        std::optional<engine::Color3B> colour;
    };
    // Strongpoint ids run across territories while the point names are numbered within one: 28 is
    // the first of territory 4 and uses pointname_1, 29 uses pointname_2.
    const std::vector<Case> cases = {
        {{{"type", 1}, {"joinName", "Ann"}}, {"Ann"}, CommonColor::White},
        {{{"type", 2}, {"outName", "Bob"}}, {"Bob"}, CommonColor::White},
        {{{"type", 3}, {"kickName", "Cy"}}, {"Cy"}, CommonColor::White},
        {{{"type", 4}, {"upName", "Di"}}, {"Di"}, CommonColor::White},
        {{{"type", 5}, {"downName", "Ed"}}, {"Ed"}, CommonColor::White},
        {{{"type", 6}, {"techId", 999999}, {"techlv", 6}}, {"6"}, CommonColor::White},
        {{{"type", 7}, {"guildPlayerName", "Fay"}, {"armyName", "Gus"}, {"armyGuild", "Wolves"}, {"robCount", 1500}},
         {"Fay", "Gus", "(Wolves)", StringTemp::toNumText(1500)}, std::nullopt},
        {{{"type", 7}, {"guildPlayerName", "Fay"}, {"armyName", "Gus"}, {"armyGuild", ""}, {"robCount", 5}}, {"Fay", "Gus"},
         std::nullopt},
        {{{"type", 8}, {"guildPlayerName", "Hal"}, {"charId", 1}, {"missionId", 1}, {"addGuildExp", 40}}, {"Hal", "40"},
         std::nullopt},
        {{{"type", 9}, {"armyGuild", "Storm"}, {"terrId", 4}}, {"Storm", t4}, CommonColor::Red},
        {{{"type", 10}, {"terrId", 4}}, {t4}, CommonColor::Green},
        {{{"type", 11}, {"guildPlayerName", "Ivy"}, {"terrId", 4}, {"buffId", 2}}, {"Ivy", t4, StringRes::text("buffname_2")},
         CommonColor::Purple},
        {{{"type", 12}, {"guildPlayerName", "Jo"}, {"terrId", 4}, {"sId", 28}}, {"Jo", t4, StringRes::text("pointname_1")},
         CommonColor::White},
        {{{"type", 13}, {"terrId", 4}, {"sId", 29}, {"armyGuild", "Storm"}, {"armyName", "Kim"}},
         {t4, StringRes::text("pointname_2"), "Storm", "Kim"}, CommonColor::White},
        {{{"type", 14}, {"lostTerrId", 4}}, {t4}, CommonColor::White},
        // Ids the tables do not have leave their part empty, never a crash.
        {{{"type", 9}, {"armyGuild", "Storm"}, {"terrId", 99}}, {"Storm"}, CommonColor::Red},
    };
    for (const auto& c : cases) {
        auto line = TerritoriesContend::logLine(c.record);
        ASSERT_TRUE(line.has_value()) << c.record.dump();
        // Text equal to the raw entry would mean that its placeholders were not filled in.
        EXPECT_NE(line->text, StringRes::text("army_group_log_" + std::to_string(c.record["type"].get<int>())));
        for (const auto& p : c.parts) EXPECT_NE(line->text.find(p), std::string::npos) << c.record.dump() << " lacks " << p;
        EXPECT_EQ(line->colour, c.colour) << c.record.dump();
    }
    // 15 and 0 lie just outside the known types 1 to 14 and must give no line at all.
    EXPECT_EQ(TerritoriesContend::logLine({{"type", 15}}), std::nullopt);
    EXPECT_EQ(TerritoriesContend::logLine({{"type", 0}}), std::nullopt);
}

// A holder goes on the first line and leaves the second empty; a free strongpoint does the
// reverse. The name is looked up among the texts first, so earawar_7 appears translated, while Me
// is no key and appears as it is.
TEST_F(TerritoriesContendTest, HolderLines) {
    open(territory());
    window->selectStrongpoint(30);  // nobody
    EXPECT_EQ(text("Text_holder1"), "");
    EXPECT_EQ(text("Text_holder2"), StringRes::text("earawar_29"));
    window->selectStrongpoint(29);  // a key of the texts names the holder
    EXPECT_NE(text("Text_holder1").find(StringRes::text("earawar_7")), std::string::npos);
    EXPECT_EQ(text("Text_holder2"), "");
    window->selectStrongpoint(28);
    EXPECT_NE(text("Text_holder1").find("Me"), std::string::npos);
    window->hideBox();
    EXPECT_FALSE(window->node("Panel_box")->isVisible());
}

TEST_F(TerritoriesContendTest, SpyingStoresTheCrystalAndOpensTheReport) {
    open(territory());
    window->selectStrongpoint(31);
    window->tapSpy();
    tapDialogAt("Button_ok");
    // The box closes on the OK, before the server has answered.
    EXPECT_FALSE(window->boxShown());
    auto spies = requests("spyStrongpoint");
    ASSERT_EQ(spies.size(), 1u);
    EXPECT_EQ(spies[0].data, (Json{{"terrId", 4}, {"sId", 31}}));
    spies[0].callback({{"crystal", 600}, {"warRecordInfoVO", {{"id", 1}, {"type", 8}, {"x", 4}, {"y", 31}}}});
    // The crystal is taken from the reply. The player began with 900.
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 600);
    bool report = false;
    for (const auto& c : window->getChildren()) report |= c->typeName() == "SpyReportView";
    EXPECT_TRUE(report);

    // A reply after the window closed still stores the crystal.
    window->selectStrongpoint(31);
    window->tapSpy();
    tapDialogAt("Button_ok");
    // The window goes while its spy request is open. The callback has to store the crystal without
    // reaching for the window, as the amount belongs to the player's record.
    window->removeFromParent();
    window.reset();
    requests("spyStrongpoint").back().callback({{"crystal", 300}, {"warRecordInfoVO", Json::object()}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 300);
}

// The check needs no window, just a parent for whatever opens. Asking for the troops is the sign
// that the attack may go on, so that request must follow state 1 and be absent for state 0.
TEST_F(TerritoriesContendTest, TheAttackCheckOpensTheTroopsWindowOnlyOnStateOne) {
    for (int state : {0, 1}) {
        sent.clear();
        TerritoriesContend::checkCanAtk(scene(), 4, 30, true);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "canatkStrongpoint");
        EXPECT_EQ(sent[0].data, (Json{{"terrId", 4}, {"sId", 30}, {"needUpdate", true}}));
        sent[0].callback({{"state", state}});
        EXPECT_EQ(requests("getTroopInfo").size(), state == 1 ? 1u : 0u) << state;
    }
    sent.clear();
    TerritoriesContend::checkCanAtk(scene(), 4, 30, std::nullopt);
    // An unset option leaves the key out of the request; it is not sent as false or null.
    EXPECT_FALSE(sent[0].data.contains("needUpdate"));
}

TEST_F(TerritoriesContendTest, ClosingRefreshesTheTerritoryMap) {
    auto map = TerritoriesWar::create({{"territoryVOs", Json::array()}});
    scene()->addChild(map);
    // show() creates nothing yet. It asks for the territory, and the reply puts the window under
    // the map.
    TerritoriesContend::show(map, 4);
    auto opens = requests("openTerritory");
    ASSERT_EQ(opens.size(), 1u);
    opens[0].callback(territory());
    auto view = std::dynamic_pointer_cast<TerritoriesContend>(map->getChildByName("TerritoriesContend"));
    ASSERT_NE(view, nullptr);
    view->close();
    // Closing makes the map below ask for its own state again, exactly once.
    EXPECT_EQ(requests("openGuildwar").size(), 1u);
    // This map is not the fixture's window, so TearDown would not take it out of the scene.
    map->removeFromParent();
}

}  // namespace
