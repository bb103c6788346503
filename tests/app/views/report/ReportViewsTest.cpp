// The report windows on recorded requests: what every opener sends and the
// view it gets for the record's type, the buttons a chat opening disables,
// the war report's sections (terrain, garrison, resource signs, booty grid,
// parts, generals, the two attacker rules), the spy report's lines and its
// attack, the return report, and sharing that waits for the public copy.
#include <gtest/gtest.h>

#include <string>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/report/ReportInterface.h"
#include "app/views/report/ReportView.h"
#include "app/views/report/SpyReportView.h"
#include "app/views/report/WarReportView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The two ids differ so that the pid of a request shows whether the player's own record or the
// sender's was asked for.
constexpr int64_t kSelf = 10001;
constexpr int64_t kSender = 555;

// Requests are recorded in sent instead of reaching a server, and a test supplies each reply with
// answer. Most tests skip the request and build the view straight from a record through show.
class ReportViewsTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        setPlayerRecord(Json{{"playerId", kSelf}, {"name", "Me"}});
        scene = engine::Director::getInstance().getRunningScene();
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (view) view->removeFromParent();
        view.reset();
        UiKitFixture::TearDown();
    }
    // The view a record opens (kind 1, not from chat unless asked).
    std::shared_ptr<ReportView> show(Json record, bool chat = false) {
        // The previous view is taken out first, so that a test calling show several times has one
        // report in the scene and name lookups cannot hit an older one.
        if (view) view->removeFromParent();
        view = ReportView::create(scene, ReportView::kMailbox, Json{{"id", 1}, {"title", "Mail title"}}, record,
                                  std::nullopt, chat);
        if (view) scene->addChild(view);
        return view;
    }
    std::string line(const std::string& name) { return textNamed(view, name); }
    // A name that is not found gives a default colour instead of a crash. Only r, g and b are
    // taken over, so the result can be compared with the CommonColor values.
    engine::Color3B colour(const std::string& name) {
        auto t = std::dynamic_pointer_cast<engine::Text>(view->seekNodeByName(name));
        if (!t) return engine::Color3B{};
        const auto& c = t->getTextColor();
        return engine::Color3B{c.r, c.g, c.b};
    }
    // The search starts at the footer that fits the record's type, because the three footers use
    // the same button names; a search from the view could return a button of another footer.
    std::shared_ptr<engine::Button> footerButton(const char* name) {
        auto footer = view->seekNodeByName(WarReportView::footerFor(JsonRecord::getInt(view->record(), "type")));
        return footer ? std::dynamic_pointer_cast<engine::Button>(footer->seekNodeByName(name)) : nullptr;
    }
    static std::string terrain(int id) { return StringRes::text("terrain_" + std::to_string(id)); }

    engine::NodePtr scene;
    std::shared_ptr<ReportView> view;
};

// In these requests pid is the record's owner: the player's own id unless a chat sender is given.
// The type field is the chat flag, not the record's type. It is 1 for the MailAction requests made
// from chat, and 0 for the chat replay line, which goes to ArenaAction.
TEST_F(ReportViewsTest, EveryOpenerSendsItsActionOwnerAndChatFlag) {
    struct Case {
        const char* name;
        // The call is stored and run later in the loop, after sent has been cleared, so the one
        // request found there belongs to this opener.
        std::function<void()> open;
        const char* action;
        const char* method;
        Json data;
    };
    const Case cases[] = {
        {"mailbox row",
         [&] {
             ReportView::open(scene, 1, Json{{"id", 7}});
         },
         "MailAction", "getRecordInfo", Json{{"id", 7}, {"pid", kSelf}, {"type", 0}}},
        {"chat report line", [&] { ReportInterface::chatReport(scene, 7, kSender, false); }, "MailAction",
         "getRecordInfo", Json{{"id", 7}, {"pid", kSender}, {"type", 1}}},
        {"chat replay line", [&] { ReportInterface::chatReport(scene, 7, kSender, true); }, "ArenaAction",
         "replayRecord", Json{{"id", 7}, {"pid", kSender}, {"type", 0}}},
        {"arena log row",
         [&] {
             ReportView::open(scene, 2, Json{{"id", 8}});
         },
         "ArenaAction", "getArenaRecordInfo", Json{{"id", 8}, {"pid", kSelf}, {"type", 0}}},
        {"arena log replay of log type 1",
         [&] {
             // play chooses the action by the record's type: 8 goes to ArenaAction here, while 5
             // goes to MailAction in the case below.
             ReportInterface::play(Json{{"id", 9}, {"type", 8}});
         },
         "ArenaAction", "replayRecord", Json{{"id", 9}, {"pid", kSelf}, {"type", 0}}},
        {"war report replay from chat",
         [&] {
             ReportInterface::play(Json{{"id", 9}, {"type", 5}}, kSender, true);
         },
         "MailAction", "replayRecord", Json{{"id", 9}, {"pid", kSender}, {"type", 1}}},
    };
    for (const Case& c : cases) {
        sent.clear();
        c.open();
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].action, c.action) << c.name;
        EXPECT_EQ(sent[0].method, c.method) << c.name;
        EXPECT_EQ(sent[0].data, c.data) << c.name;
    }
    // The territory war's record opens at once, with the mail {id, type 4}.
    sent.clear();
    // The caller already has the whole record, so the view is returned directly and nothing is
    // sent. The record's own type 8 still chooses the spy view, while the mail made for it carries
    // type 4.
    view = ReportView::openByInfo(scene, Json{{"id", 3}, {"type", 8}, {"x", 4}, {"y", 31}});
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(view->typeName(), "SpyReportView");
    EXPECT_EQ(view->mail(), (Json{{"id", 3}, {"type", 4}}));
}

// Types 98 and 99 share the war view with types 3 and 6 but have a title of their own, so the
// title cannot be derived from the view's class.
TEST_F(ReportViewsTest, TheRecordsTypeChoosesTheViewAndItsTitle) {
    struct Case {
        int type;
        const char* view;
        const char* title;
    };
    for (const Case c : {Case{1, "SpyReportView", "spy_report"}, Case{2, "SpyReportView", "spy_report"},
                         Case{3, "WarReportView", "war_report"}, Case{6, "WarReportView", "war_report"},
                         Case{7, "ReturnReportView", "return_report"}, Case{8, "SpyReportView", "spy_report"},
                         Case{98, "WarReportView", "battle_report"}, Case{99, "WarReportView", "battle_report"}}) {
        ReportView::open(scene, 1, Json{{"id", 2}});
        // The view is created when the reply arrives, and the type in the reply decides its class.
        // The opening call passes just an id.
        answer("getRecordInfo", Json{{"id", 2}, {"type", c.type}, {"content", "Back home."}});
        auto opened = std::dynamic_pointer_cast<ReportView>(scene->getChildByName(c.view));
        ASSERT_NE(opened, nullptr) << c.type;
        EXPECT_EQ(textNamed(opened, "text_title"), StringRes::text(c.title)) << c.type;
        if (c.type == 7) {
            EXPECT_EQ(textNamed(opened, "text_content"), "Back home.");
        }
        // Several types give a view of the same name, so one left in the scene would be found
        // again by the next round and hide a failure to open.
        opened->removeFromParent();
    }
}

// Four rules meet in this table. A chat opening disables delete, share and attack back; the replay
// depends on haveReplay alone; the mail button is off for types 3 and 4; and attack back needs a
// defence footer, so it is on for types 4 and 6 when they are not opened from chat.
TEST_F(ReportViewsTest, AChatOpeningDisablesDeleteShareAndAttackBackButKeepsTheReplay) {
    struct Case {
        int type;
        bool chat;
        int haveReplay;
        bool del, replay, share, mail, back;
    };
    const Case cases[] = {
        {6, true, 1, false, true, false, true, false}, {6, false, 1, true, true, true, true, true},
        {6, false, 0, true, false, true, true, true},  {3, false, 1, true, true, true, false, false},
        {4, false, 1, true, true, true, false, true},  {5, false, 1, true, true, true, true, false},
        {98, false, 1, true, true, true, true, false}, {99, true, 1, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        show(Json{{"id", 1}, {"type", c.type}, {"haveReplay", c.haveReplay}}, c.chat);
        const std::string footer = WarReportView::footerFor(c.type);
        // Types above 7 use the arena footer, and below that odd types use the attack footer and
        // even ones the defence footer: 98 gives arena, 5 gives attack, 6 gives defence.
        EXPECT_EQ(footer, c.type > 7 ? "panel_footer_arena" : c.type % 2 ? "panel_footer_atk" : "panel_footer_def");
        EXPECT_TRUE(view->seekNodeByName(footer)->isVisible());
        // A button the footer does not have counts as disabled, so the same check works for
        // btn_back in all footers.
        auto enabled = [&](const char* name) {
            auto b = footerButton(name);
            return b && b->isEnabled();
        };
        EXPECT_EQ(enabled("btn_delete"), c.del) << c.type;
        EXPECT_EQ(enabled("btn_replay"), c.replay) << c.type;
        EXPECT_EQ(enabled("btn_share"), c.share) << c.type;
        EXPECT_EQ(enabled("btn_mail"), c.mail) << c.type;
        EXPECT_EQ(enabled("btn_back"), c.back) << c.type << " (only the defence footer has one)";
    }
}

// In a record, the plain fields describe the player and the tar fields the other side, whoever
// attacked. The type decides which side goes on which line: for type 6 the battle is at the
// player's (10,20) and the foe departs from terrain 5; for type 5 it is at the foe's (30,40) and
// the player departs from terrain 2.
TEST_F(ReportViewsTest, TheBattleSectionFollowsWhoAttacked) {
    const Json base{{"terrain", 2},
                    {"tarTerrain", 5},
                    {"tarPlayerName", "Foe"},
                    {"playerName", "Me"},
                    {"guildName", "Steel"},
                    {"tarGuildName", "Wolves"},
                    {"x", 10},
                    {"y", 20},
                    {"tarX", 30},
                    {"tarY", 40},
                    {"recordTime", "2026-12-28 09:05:07"},
                    {"honour", 12},
                    {"warCon", 7},
                    {"result", 1}};
    Json defence = base;
    defence["type"] = 6;
    show(defence);
    EXPECT_EQ(line("text_battle_1"), StringRes::format("attack_target6", "Foe(Wolves)"));
    EXPECT_EQ(line("text_battle_2"), StringRes::format("battle_address", "Me(Steel)(10,20)"));
    EXPECT_EQ(line("text_battle_3"), StringRes::format("depart_terrain", StringRes::text("target"), terrain(5)));
    EXPECT_EQ(line("text_battle_4"), StringRes::format("defense_terrain", StringRes::text("us"), terrain(2)));
    // The year and the seconds are dropped and the date is written with a slash: "2026-12-28
    // 09:05:07" becomes "12/28 09:05".
    EXPECT_EQ(line("text_battle_5"), StringRes::format("battle_time", "12/28 09:05"));
    EXPECT_EQ(line("text_battle_7"), StringRes::format("honour", 12));
    EXPECT_EQ(line("text_battle_8"), StringRes::format("exploit", 7));

    Json attack = base;
    attack["type"] = 5;
    attack["result"] = 0;
    show(attack);
    EXPECT_EQ(line("text_battle_1"), StringRes::format("attack_target5", "Foe(Wolves)"));
    EXPECT_EQ(line("text_battle_2"), StringRes::format("battle_address", "Foe(Wolves)(30,40)"));
    EXPECT_EQ(line("text_battle_3"), StringRes::format("depart_terrain", StringRes::text("us"), terrain(2)));
    EXPECT_EQ(line("text_battle_4"), StringRes::format("defense_terrain", StringRes::text("target"), terrain(5)));
    EXPECT_EQ(line("text_battle_6"), StringRes::format("battle_result", StringRes::text("fail")));
    EXPECT_EQ(colour("text_battle_6"), CommonColor::Red);

    // A garrison's name stands for the target and defends in the losses.
    attack["garrionName"] = "Guard";
    attack["tarCostTroops"] = "1:10:4";
    show(attack);
    EXPECT_EQ(line("text_battle_1"), StringRes::format("attack_target5", "Guard(Wolves)"));
    EXPECT_EQ(line("text_loss_def"), StringRes::format("defenser", "Guard"));
    EXPECT_EQ(line("text_loss_atk"), StringRes::format("atker", "Me"));

    // For type 4 the target is a place, so its name and level take part in the line, and the foe
    // is written without the guild.
    Json place = base;
    place["type"] = 4;
    place["tarName"] = "Mine";
    place["tarLv"] = 8;
    show(place);
    EXPECT_EQ(line("text_battle_1"), StringRes::format("attack_target4", "Foe", "Mine" + StringRes::format("LV2", 8)));
}

// The section has five fixed lines, each filled by its resource's key and not by its position in
// the record. A won attack gives a plus and green, a lost defence a minus and red, and a resource
// the record does not name gives a white 0.
TEST_F(ReportViewsTest, ResourcesCarryTheSignAndColourOfAWonAttackOrALoss) {
    show(Json{{"type", 5}, {"result", 1}, {"resource", "ferrum:1000"}});
    EXPECT_EQ(line("text_res_1"), StringRes::text("iron_ore") + " +1000");
    EXPECT_EQ(colour("text_res_1"), CommonColor::Green);
    for (const char* name : {"text_res_2", "text_res_3", "text_res_4", "text_res_5"}) {
        // The last two characters have to be a space and 0, so a signed zero such as "+0" would
        // fail.
        EXPECT_EQ(line(name).substr(line(name).size() - 2), " 0") << name;
        EXPECT_EQ(colour(name), CommonColor::White) << name;
    }
    EXPECT_EQ(line("text_res_3"), StringRes::text("vanadium") + " 0") << "lead is shown by its own text";
    // One bad pair does not spoil the rest: "bad" has no value and "ferrum:x" no number, yet oil
    // and crystal are still read, and the fraction in 12.5 is kept.
    show(Json{{"type", 6}, {"result", 0}, {"resource", "oil:300,crystal:12.5,bad,ferrum:x"}});
    EXPECT_EQ(line("text_res_2"), StringRes::text("oil") + " -300");
    EXPECT_EQ(colour("text_res_2"), CommonColor::Red);
    EXPECT_EQ(line("text_res_5"), StringRes::text("crystal") + " -12.5");
    EXPECT_EQ(line("text_res_1"), StringRes::text("iron_ore") + " 0") << "a malformed pair counts as missing";
}

// Two cells fit in a row, so three items need two rows: the grid is 2 * 120 = 240 high and its
// parent 60 + 240 = 300. The parent's height has to grow with the grid, or the lower rows would
// overlap what follows in the list.
TEST_F(ReportViewsTest, TheBootyGridHasTwoCellsARowAndAnEmptyHeading) {
    show(Json{{"type", 3}, {"booty", "43:2,ferrum:1200,9:1"}});
    auto grid = view->seekNodeByName("panel_booty_grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getContentSize().height, 240) << "two rows of 120";
    EXPECT_EQ(grid->getParent()->getContentSize().height, 300) << "60 plus 120 a row";
    ASSERT_NE(grid->getChildByName("booty_3"), nullptr);
    EXPECT_EQ(grid->getChildByName("booty_4"), nullptr);
    EXPECT_EQ(grid->getChildByName("booty_3")->getPositionX(), 0) << "the third cell starts the second row";
    // The second cell of a row starts at x 280. Cell 3 is back at 0.
    EXPECT_EQ(grid->getChildByName("booty_2")->getPositionX(), 280);
    // A booty entry can be keyed by a number or by a resource key; ferrum takes its name from the
    // resource texts.
    EXPECT_EQ(textNamed(grid->getChildByName("booty_2"), "text_booty_name"), StringRes::text("iron_ore"));
    EXPECT_EQ(textNamed(grid->getChildByName("booty_2"), "text_booty_count"), "1200");
    show(Json{{"type", 3}, {"booty", ""}});
    EXPECT_EQ(line("text_booty_title"), StringRes::format("spoils", StringRes::text("have_not")));
}

// Both sides share one run of cells. The player's parts of quality 4 go to cell 4 and the other
// side's quality 2 to cell 4 + 2 = 6. For generals the offset is 6, so the other side's place 1 is
// icon 7, and an entry with zeros such as "2:0:0" leaves its icon hidden.
TEST_F(ReportViewsTest, PartsGeneralsAndTheArenaAttackerRule) {
    show(Json{{"type", 98},
              {"playerName", "Me"},
              {"tarPlayerName", "Foe"},
              {"parts", "1:3,4:2,9:9"},
              {"tarParts", "2:5"},
              {"commander", "1:1:3,2:0:0"},
              {"tarCommander", "1:2:1"},
              {"costTroops", "1:50:20"},
              {"tarCostTroops", "2:30:30"},
              {"rankChange", 3}});
    EXPECT_EQ(line("text_part_1"), "3");
    EXPECT_EQ(line("text_part_4"), "2");
    EXPECT_EQ(line("text_part_6"), "5") << "the other side's quality 2 in cell 6";
    EXPECT_EQ(line("text_part_2"), "0");
    EXPECT_TRUE(view->seekNodeByName("icon_general_1")->isVisible());
    EXPECT_FALSE(view->seekNodeByName("icon_general_2")->isVisible());
    EXPECT_TRUE(view->seekNodeByName("icon_general_7")->isVisible());
    EXPECT_EQ(line("text_arena_4"), StringRes::format("myrank_change", StringRes::text("up")));
    EXPECT_EQ(colour("text_arena_4"), CommonColor::Green);
    EXPECT_EQ(textNamed(view->seekNodeByName("listview_report"), "text_battle_1"), "<none>")
        << "no battle section in an arena report";
    EXPECT_EQ(line("text_loss_atk"), StringRes::format("atker", "Me"));
    // A troops entry is unit, number fought and number lost, and the rest is derived: "1:50:20"
    // leaves 50 - 20 = 30. The lookup finds the attacker's row, since the defender's would read 30
    // fought.
    EXPECT_EQ(line("text_unit_fought"), "50");
    EXPECT_EQ(line("text_unit_lost"), "20");
    EXPECT_EQ(line("text_unit_left"), "30");
    auto lists = view->seekNodeByName("listview_report");
    size_t rows = 0;
    // Each side lost units of one kind, so the two lists together hold two rows. Only the list
    // panels are counted, not the headings between them.
    for (const auto& item : std::dynamic_pointer_cast<engine::ListView>(lists)->getItems())
        if (item->getName() == "panel_loss_list") rows += item->getChildrenCount();
    EXPECT_EQ(rows, 2u) << "one row in each side's list";

    // Challenged: the player defends with its own units.
    show(Json{{"type", 99}, {"playerName", "Me"}, {"tarPlayerName", "Foe"}, {"costTroops", "1:50:20"}});
    // For type 99 the names change places under the headings, but costTroops still belongs to the
    // player, so its units move to the defender's list with the name.
    EXPECT_EQ(line("text_loss_atk"), StringRes::format("atker", "Foe"));
    EXPECT_EQ(line("text_loss_def"), StringRes::format("defenser", "Me"));
    EXPECT_EQ(line("text_unit_fought"), "50") << "the own units under the defender's heading";
}

// placeText gives each resource a line whose text key ends in its position, so the order of the
// entries changes the wording and not just the sequence.
TEST_F(ReportViewsTest, ThePlaceLinesOfASpyReportComeInTheirOrder) {
    const std::string ferrum = StringRes::text("iron_ore");
    struct Case {
        const char* name;
        Json record;
        std::string text;
    };
    // Case 1: exp takes position 1, so hf at position 2 uses spy_resource2. Case 2: hc with 0
    // prints nothing but still uses up position 1, so hf again gets spy_resource2. Case 3: for
    // type 8 the value is a share, and 0.05 * 100 is shown as "5".
    const Case cases[] = {
        {"exp first, then the resource at position 2",
         {{"type", 1}, {"resource", "exp:30,hf:500"}},
         StringRes::format("Rebel_report", "30\n") + StringRes::format("spy_resource2", ferrum, "500") + "\n"},
        {"a zero count keeps its position",
         {{"type", 1}, {"resource", "hc:0,hf:100"}},
         StringRes::format("spy_resource2", ferrum, "100") + "\n"},
        {"a strongpoint's share times 100",
         {{"type", 8}, {"resource", "hf:0.05"}},
         StringRes::format("occupy_per_add1", "5", ferrum) + "\n"},
        {"other keys go first, reversed", {{"type", 1}, {"resource", "hf:5,exp:2,exp2:0"}}, ""},
    };
    for (const Case& c : cases) {
        // The last case has its expected text here and not in the table, so it must not reach the
        // general comparison below. Its keys that are not resources move to the front in reversed
        // order, which turns hf, exp, exp2 into exp2, exp, hf.
        if (c.text.empty()) {
            // exp2 (0) then exp then ferrum: exp at 2, ferrum at 3.
            EXPECT_EQ(SpyReportView::placeText(c.record), StringRes::format("Rebel_report", "2\n") +
                                                              StringRes::format("spy_resource3", ferrum, "5") + "\n");
            continue;
        }
        EXPECT_EQ(SpyReportView::placeText(c.record), c.text) << c.name;
    }
}

// A tarTroops entry is unit, count and slot. "1:40:1" fills slot 1, while "999:5:2" names no known
// unit and "2:0:3" has a count of 0, so slots 2 and 3 stay blank instead of being filled by later
// entries.
TEST_F(ReportViewsTest, TheSpyTargetHolderAndCityLines) {
    show(Json{{"type", 2},
              {"tarName", "Fort"},
              {"tarGuildName", "Wolves"},
              {"tarX", 3},
              {"tarY", 4},
              {"terrain", 5},
              {"defender", ""},
              {"resource", "ferrum:1500,oil:2"},
              {"tarTroops", "1:40:1,999:5:2,2:0:3"}});
    EXPECT_EQ(line("text_spy_1"), StringRes::format("spy_address", "Fort(Wolves)", 3, 4));
    EXPECT_EQ(line("text_spy_2"), StringRes::format("spy_terrain", terrain(5)));
    EXPECT_EQ(line("text_spy_4"), StringRes::format("garrison", StringRes::text("not_troops")));
    // Large amounts are shortened, here 1500 to "1.5K". A resource that the record does not name
    // still gets its line, with "0".
    EXPECT_EQ(line("text_spy_6"), StringRes::format("res_max_rob", StringRes::text("iron_ore"), "1.5K"));
    EXPECT_EQ(line("text_spy_10"), StringRes::format("res_max_rob", StringRes::text("crystal"), "0"));
    EXPECT_NE(line("text_troops_1"), "") << "a known unit fills its slot";
    EXPECT_EQ(line("text_troops_2"), "") << "an unknown unit leaves its slot";
    EXPECT_EQ(line("text_troops_3"), "") << "a zero count leaves its slot";
    show(Json{{"type", 1}, {"tarName", "Mine"}, {"tarLv", 8}, {"defender", "Foe"}, {"tarGuildName", ""}});
    // The level is added to the name when the record has one, and coordinates that are not in the
    // record are shown as 0.
    EXPECT_EQ(line("text_spy_1"), StringRes::format("spy_address", "Mine" + StringRes::format("LV2", 8), 0, 0));
    EXPECT_EQ(line("text_spy_4"), StringRes::format("game_player", "Foe"));
    show(Json{{"type", 8}, {"tarName", "Point"}, {"tarPlayerName", "Foe"}, {"tarGuildName", "Wolves"}});
    // For type 8 the same line names the occupier, built from the player and the guild, where
    // types 1 and 2 read the defender field.
    EXPECT_EQ(line("text_spy_4"), StringRes::format("occupier", "Foe(Wolves)"));
}

// The attack runs in two steps, and the order matters: the troops window opens with the reply to
// getMoveTime, so getTroopInfo must not be sent before that reply has come.
TEST_F(ReportViewsTest, TheSpyAttackAsksTheMarchTimeAndOpensTheTroopsWindow) {
    show(Json{{"type", 2}, {"tarX", 30}, {"tarY", 40}, {"tarTerrain", 5}});
    auto spy = std::dynamic_pointer_cast<SpyReportView>(view);
    ASSERT_NE(spy, nullptr);
    // Requests from building the view are dropped, so the lookups below can find only what
    // tapAttack causes.
    sent.clear();
    spy->tapAttack();
    ASSERT_NE(lastSent("getMoveTime"), nullptr);
    EXPECT_EQ(lastSent("getMoveTime")->data, (Json{{"x", 30}, {"y", 40}}));
    EXPECT_EQ(lastSent("getTroopInfo"), nullptr);
    answer("getMoveTime", Json{{"time", 95}});
    ASSERT_NE(lastSent("getTroopInfo"), nullptr) << "the troops window asks for the troops";
}

// Sharing first asks for a channel and then sends addPubRecord, so that a public copy of the
// record exists before the chat line that points to it. The request goes to the action that owns
// the record: ArenaAction for types 98 and 99, MailAction for the others.
TEST_F(ReportViewsTest, SharingWaitsForThePublicCopy) {
    struct Case {
        Json record;
        const char* action;
        std::string text;
        int chatType;
    };
    // The shared text depends on the type. For 99 the result is part of the text key, so result 0
    // reads be_challenged_0; for 98 the result is a word put into one common text; type 5 uses the
    // title of the mail. Arena reports have chat type 4, the other 3.
    const Case cases[] = {
        {{{"id", 5}, {"type", 99}, {"result", 0}, {"tarPlayerName", "Foe"}},
         "ArenaAction",
         StringRes::format("be_challenged_0", "Foe"),
         4},
        {{{"id", 5}, {"type", 98}, {"result", 1}, {"tarPlayerName", "Foe"}},
         "ArenaAction",
         StringRes::format("challenge_report", "Foe", StringRes::text("win")),
         4},
        {{{"id", 5}, {"type", 5}, {"result", 1}}, "MailAction", "Mail title", 3},
    };
    for (const Case& c : cases) {
        const auto line = ReportInterface::shareLine(c.record, Json{{"title", "Mail title"}});
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.chatType, c.chatType);
        show(c.record);
        auto war = std::dynamic_pointer_cast<WarReportView>(view);
        ASSERT_NE(war, nullptr);
        sent.clear();
        war->tapShare();
        // Tapping share must not send anything yet, as the player can still leave the channel
        // dialog without choosing.
        EXPECT_TRUE(sent.empty()) << "the channel first";
        tapDialogAt("panel_share_to/btn_share_to_group");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, c.action);
        EXPECT_EQ(sent[0].method, "addPubRecord");
        EXPECT_EQ(sent[0].data, (Json{{"id", 5}, {"pid", kSelf}}));
    }
    // A report opened from chat shares nothing.
    show(Json{{"id", 5}, {"type", 5}}, true);
    sent.clear();
    // From chat the handler itself does nothing, apart from the button being disabled: no channel
    // dialog opens and no request goes out, even on a direct call.
    std::dynamic_pointer_cast<WarReportView>(view)->tapShare();
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(sent.empty());
}

// The records break the format in different ways: a number or an array where a string is expected,
// empty and non-numeric fields, a place outside the usual range, a value too large for a double, a
// type that is text, and a record that is not an object. A view must still be built for each,
// since one bad record should not stop the player from opening a report.
TEST_F(ReportViewsTest, BadRecordsShowEmptyTextsAndNeverThrow) {
    for (const Json& r : {Json{{"type", 5}, {"booty", 5}, {"commander", "::,1:x:2,7:1:1"}, {"resource", Json::array()}},
                          Json{{"type", 1}, {"resource", "hf:1e400,hc:nan,:3,ht:-2"}, {"tarTroops", "a:b:c"}},
                          Json{{"type", 99}, {"result", 77}}, Json{{"type", "x"}}, Json::array()}) {
        EXPECT_NO_THROW(show(r)) << r.dump();
        ASSERT_NE(view, nullptr);
    }
    // Result 77 leads to the key be_challenged_77, which has no text.
    EXPECT_EQ(ReportInterface::shareLine(Json{{"type", 99}, {"result", 77}}, Json()).text, "")
        << "an unknown result's key is an empty text";
}

}  // namespace
