// The profile and skills pages: the energy line, the bars, the purchase, the
// command level-up, the skill buttons, the reset and the buy button.
#include "PlayerInfoFixture.h"

#include <iostream>

#include "app/cfg/CommonColorCfg.h"
#include "app/util/JsonRecord.h"
#include "app/views/PlayerInfo/Ennoble.h"
#include "app/views/PlayerInfo/Military.h"
#include "app/views/PlayerInfo/MilitaryRank.h"
#include "app/views/PlayerInfo/WarStore.h"
#include "app/views/public/DescriptView.h"

namespace {

// Section 1 holds the energy, experience and power lines, section 3 the command level. The record
// is set before the window opens, and each test calls open itself so that it can change the record
// first.
class PlayerInfoProfileTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        setPlayerRecord(record());
    }
    engine::NodePtr base() { return window->section(1); }
    engine::NodePtr command() { return window->section(3); }
};

TEST_F(PlayerInfoProfileTest, EnergyAndExperienceLines) {
    open();
    ASSERT_NE(base(), nullptr);
    // The 330 seconds of energyTime appear as 5m30s, and 12 of 50 gives the 24 percent below.
    // Numbers are shortened only from some size on: 999 stays whole while 1500 becomes 1.5K.
    EXPECT_EQ(text(base(), "Text_energy"), "12/50(5m30s)");
    EXPECT_FLOAT_EQ(percent(base(), "LoadingBar_energy"), 24);
    EXPECT_EQ(text(base(), "Text_exp"), "999/1.5K");
    EXPECT_EQ(text(base(), "Text_troops"), "54");
    EXPECT_EQ(text(base(), "Text_level"), "Lv.10");

    auto& b = PlayerData::getInstanse()->basicData;
    // Energy may exceed its maximum: 55 of 50 would be 110 percent, so the text shows the true
    // count while the bar stops at 100.
    b["energy"] = 55;
    b["energyTime"] = 0;
    b["expMax"] = 0;
    setTabSelect1();
    EXPECT_EQ(text(base(), "Text_energy"), "55/50") << "no brackets without a countdown";
    EXPECT_FLOAT_EQ(percent(base(), "LoadingBar_energy"), 100);
    EXPECT_FLOAT_EQ(percent(base(), "LoadingBar_exp"), 0) << "a target of 0 shows an empty bar";
}

TEST_F(PlayerInfoProfileTest, EnergyLabelFollowsTheRecordEvery0_9Seconds) {
    open();
    PlayerData::getInstanse()->basicData["energy"] = 13;
    PlayerData::getInstanse()->basicData["energyTime"] = 60;
    // One second is just past the 0.9 second interval, so the label has been rewritten once. Only
    // the first five characters are compared because the countdown after them depends on the time
    // passed. A refilled bar would stand at 26, for 13 of 50, but it keeps the 24 from opening.
    advance(1.0);
    EXPECT_EQ(text(base(), "Text_energy").substr(0, 5), "13/50");
    EXPECT_FLOAT_EQ(percent(base(), "LoadingBar_energy"), 24) << "the bar only moves on a refill";
}

TEST_F(PlayerInfoProfileTest, EnergyPurchaseStoresTheNewPrice) {
    open();
    tap(in(base(), "Button_buy"));
    // The first argument is the price from buyEnergyCost, the second the energy bought, which
    // matches the rise from 12 to 17 in the reply. The request must wait until the dialog is
    // confirmed.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_buy_energy", 20, 5));
    EXPECT_EQ(count("buyEnergy"), 0u);
    tapDialogAt("Button_ok");
    ASSERT_EQ(count("buyEnergy"), 1u);
    EXPECT_TRUE(last("buyEnergy")->data.is_null());
    answer("buyEnergy", {{"energy", 17}, {"gold", 480}, {"energyTime", 0}, {"buyEnergyCost", 30}});
    EXPECT_EQ(field("buyEnergyCost"), 30);
    EXPECT_EQ(field("gold"), 480);
    EXPECT_EQ(text(base(), "Text_energy"), "17/50");
    // Opening the dialog a second time proves that the price is read from the stored record and
    // not kept from the first purchase.
    tap(in(base(), "Button_buy"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_buy_energy", 30, 5));
}

// Tests both sides of the limit: with the player at level 10 the command level may be raised from
// 9 but not from 10.
TEST_F(PlayerInfoProfileTest, CommandButtonFollowsThePlayerLevel) {
    auto& b = PlayerData::getInstanse()->basicData;
    b["commandLv"] = 10;
    open();
    EXPECT_FALSE(enabled(command(), "upCommandLv")) << "commandLv = lv";
    b["commandLv"] = 9;
    setTabSelect1();
    EXPECT_TRUE(enabled(command(), "upCommandLv")) << "commandLv = lv - 1";
}

TEST_F(PlayerInfoProfileTest, CommandLevelUpWithoutBookAsksForGoldAndStoresAFailedStep) {
    open();
    tap(in(command(), "upCommandLv"));
    EXPECT_EQ(count("upCommandLv"), 0u) << "no book: the gold dialog first";
    tapDialogAt("Button_ok");
    ASSERT_EQ(count("upCommandLv"), 1u);
    // The id is the record's commandBookId, 43. Type 2 stands for paying with gold; with a book in
    // hand the next test expects type 1.
    EXPECT_EQ(last("upCommandLv")->data, (Json{{"id", 43}, {"type", 2}}));
    // State 0 means that the attempt failed, so the level stays at 3. The gold is spent all the
    // same, 500 down to 472, and the client must store the reply even on failure.
    answer(
        "upCommandLv",
        {{"state", 0}, {"commandLv", 3}, {"commandArmyCount", 8}, {"gold", 472}, {"commandBook", 0}, {"combat", 4400}});
    EXPECT_EQ(lastToast(), StringRes::text("upgrade_2"));
    EXPECT_EQ(field("gold"), 472);
    EXPECT_EQ(text(base(), "Text_power"), "4400") << "the whole profile is refilled";
}

TEST_F(PlayerInfoProfileTest, CommandLevelUpWithABookSendsAtOnceAndToastsTheTroopsGained) {
    auto& b = PlayerData::getInstanse()->basicData;
    b["commandLv"] = 5;
    b["commandBook"] = 1;
    open();
    tap(in(command(), "upCommandLv"));
    // With a book no dialog comes first: the tap alone has already sent the request.
    ASSERT_EQ(count("upCommandLv"), 1u);
    EXPECT_EQ(JsonRecord::getInt(last("upCommandLv")->data, "type"), 1);
    answer("upCommandLv", {{"state", 1},
                           {"commandLv", 6},
                           {"commandArmyCount", 14},
                           {"gold", 500},
                           {"commandBook", 0},
                           {"combat", 5000}});
    // The 3 in the toast is not the difference between the record's commandArmyCount of 8 and the
    // reply's 14, which would be 6. The section's own line below does show the reply's 14.
    EXPECT_EQ(lastToast(), StringRes::format("upgrade_1", 3));
    EXPECT_EQ(text(command(), "Text_level"), "Lv.6");
    EXPECT_EQ(text(command(), "Text_add"), "+14");
}

TEST_F(PlayerInfoProfileTest, CommandInfoColoursTheLevelLineWhenThePlayerIsTooLow) {
    auto& b = PlayerData::getInstanse()->basicData;
    // With commandLv 3 the next command level is 4, one above this player level. The bonus of 0.05
    // adds five points to the percentage checked further down.
    b["lv"] = 3;
    PlayerData::getInstanse()->PlayerAddition = PlayerAdditionVO{};
    PlayerData::getInstanse()->PlayerAddition->commandPro = 0.05;
    open();
    // Next level 4 above player level 3: the eighth line is red, the others white.
    RichDescript d = window->commandInfoText();
    // Size and runs are asserted before indexing, so that a shorter description fails the test
    // instead of reading past the end.
    ASSERT_GE(d.lines.size(), 8u);
    ASSERT_FALSE(d.lines[7].runs.empty());
    EXPECT_EQ(d.lines[7].runs[0].color, CommonColor::Red);
    EXPECT_EQ(d.lines[6].runs[0].color, CommonColor::White);
    std::string all;
    for (const auto& l : d.lines)
        for (const auto& r : l.runs) all += r.str + "\n";
    // Runs are joined with a line break between them, so the figure must stand whole within one
    // run to be found.
    EXPECT_NE(all.find("105%"), std::string::npos) << "level 3 gives 100 %, the bonus adds 5";
    // Level 4 meets the requirement exactly, which is enough for white. The text is built from the
    // record at each call, so no refill is needed here.
    b["lv"] = 4;
    EXPECT_EQ(window->commandInfoText().lines[7].runs[0].color, CommonColor::White);
    tap(in(command(), "Button_info"));
    bool shown = false;
    // The description window is looked for by type among the children, so the test does not depend
    // on its name.
    for (const auto& c : window->getChildren()) shown = shown || std::dynamic_pointer_cast<DescriptView>(c) != nullptr;
    EXPECT_TRUE(shown);
}

TEST_F(PlayerInfoProfileTest, OpeningOnTabThreeBuildsTheProfileFirstAndKeepsTheList) {
    open(PlayerInfo::kBuildersTab);
    // Page 1 exists but stays hidden when the window opens on another tab, so code that reaches
    // for the profile's sections finds them whichever tab came first.
    EXPECT_NE(window->page(1), nullptr);
    EXPECT_FALSE(window->page(1)->isVisible());
    ASSERT_NE(window->builderList(), nullptr);
    auto first = window->builderList();
    const size_t rows = first->getItemCount();
    window->setTabSelect(1);
    window->setTabSelect(3);
    // The same pointer and row count after leaving and returning show that the list is kept and
    // that its rows are not added a second time.
    EXPECT_EQ(window->builderList(), first);
    EXPECT_EQ(first->getItemCount(), rows);
    EXPECT_TRUE(window->page(3)->isVisible());
}

TEST_F(PlayerInfoProfileTest, SkillRowsAndTheAutomaticLevelUp) {
    auto& b = PlayerData::getInstanse()->basicData;
    // Rows keep the order of the record, so items 0, 1 and 2 are skills 4, 2 and 1. Skill 1
    // already stands at the player's level 10 and cannot rise.
    b["skillVOs"] = Json::array({{{"id", 4}, {"lv", 2}}, {{"id", 2}, {"lv", 2}}, {{"id", 1}, {"lv", 10}}});
    open(PlayerInfo::kSkillsTab);
    auto list = window->skillList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_TRUE(enabled(list->getItem(0), "Button_up"));
    EXPECT_FALSE(enabled(list->getItem(2), "Button_up")) << "a skill at the player's level";
    EXPECT_EQ(text(list->getItem(0), "Text_name"), StringRes::text("playerskill_name04") + "Lv.2");
    EXPECT_EQ(text(window->skillBottom(), "Text_medal"), StringRes::format("prestige_got_now", 12));

    ASSERT_TRUE(enabled(window->skillBottom(), "Button_auto"));
    tap(in(window->skillBottom(), "Button_auto"));
    // The automatic choice takes the lowest level and, on a tie, the lowest id: skills 4 and 2 are
    // both at level 2, so skill 2 is named although it comes later in the record.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("autolvup", StringRes::text("playerskill_name02"), 5));
    tapDialogAt("Button_ok");
    EXPECT_EQ(last("autoUpLvSkill")->data, (Json{{"skillId", 2}}));
    // The reply names no skill, so the client must remember which one it asked for and give that
    // one the new level.
    answer("autoUpLvSkill", {{"medal", 0}, {"lv", 5}});
    EXPECT_EQ(field("medal"), 0);
    EXPECT_EQ(lastToast(), StringRes::format("skill_uplevel_success", StringRes::text("playerskill_name02"), 5));
    // Skills 4 and 2 are still below the player's level, so it is the lack of medals alone that
    // turns the button off.
    EXPECT_FALSE(enabled(window->skillBottom(), "Button_auto")) << "no medals left";
    EXPECT_EQ(text(list->getItem(1), "Text_name"), StringRes::text("playerskill_name02") + "Lv.5");

    tap(in(window->skillBottom(), "Button_reset"));
    // The price of 28 agrees with the reply's gold, 500 - 28 = 472.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("reset", 28));
    tapDialogAt("Button_ok");
    EXPECT_TRUE(last("resetSkill")->data.is_null());
    answer("resetSkill", {{"medal", 29}, {"gold", 472}});
    // The reply to a reset carries only medals and gold, so the client itself sets the levels back
    // to 0 and rewrites the rows.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(text(list->getItem(static_cast<long>(i)), "Text_name").find("Lv.0"), std::string::npos);
    auto pick = window->getMinSkill();
    ASSERT_TRUE(pick);
    // All three levels are now 0, so the id decides, and skill 1 wins from the last place in the
    // record.
    EXPECT_EQ(pick->id, 1) << "after a reset the lowest id";
}

TEST_F(PlayerInfoProfileTest, BuyLeavesNoWindowBehind) {
    open(PlayerInfo::kSkillsTab);
    tap(in(window->skillBottom(), "Button_buy"));
    // The fixture's own reference keeps the window alive after it has left the scene, which is why
    // its parent can still be asked for.
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(scene()->getChildByName("PlayerInfo"), nullptr);
}

}  // namespace

namespace {

// The path of a node below the running scene, names joined by "/".
std::string pathOf(const engine::NodePtr& n, const engine::NodePtr& scene) {
    std::string path;
    // Climbs from the node to the scene, putting each name in front, so a button in a panel gives
    // "panel/button". The scene's own name is left out, and a node outside the scene ends at its
    // topmost parent.
    for (engine::Node* at = n.get(); at && at != scene.get(); at = at->getParent()) {
        path = path.empty() ? at->getName() : at->getName() + "/" + path;
    }
    return path;
}

TEST_F(PlayerInfoProfileTest, TheGuidesControlsStandOnTheScreen) {
    open(PlayerInfo::kSkillsTab);
    window->setTabSelect(1);
    std::vector<engine::NodePtr> controls = {window->seekNodeByName("btn_close")};
    for (const auto& t : window->tabs()) controls.push_back(t);
    controls.push_back(window->section(3)->seekNodeByName("upCommandLv"));
    // The list is built with the skills page, and its first row supplies the last control. All
    // positions are measured afterwards, with this tab selected.
    window->setTabSelect(2);
    controls.push_back(window->skillList()->getItem(0)->seekNodeByName("Button_up"));
    for (const auto& c : controls) {
        ASSERT_NE(c, nullptr);
        const auto s = c->getContentSize();
        // The two opposite corners are converted to world space, so scaling and offsets of the
        // parents are included. Both must lie within the 640 by 1136 design area; the printed line
        // gives the measured rectangle for each control.
        const auto a = c->convertToWorldSpace({0, 0});
        const auto b = c->convertToWorldSpace({s.width, s.height});
        std::cout << pathOf(c, scene()) << " [" << a.x << ", " << a.y << " .. " << b.x << ", " << b.y << "]\n";
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(b.x, 640);
        EXPECT_LE(b.y, 1136);
    }
}

}  // namespace

namespace {

TEST_F(PlayerInfoProfileTest, LayoutsHaveEveryNodeTheWindowsLookUp) {
    using V = std::vector<std::string>;
    // Names are listed by hand for each layout, so a window that starts to look up another node
    // needs it added here too.
    const std::pair<const char*, V> layouts[] = {
        {PlayerInfo::kBaseLayout,
         {"Panel_1", "Image_head", "Text_name", "Image_rename", "Text_power", "Text_troops", "Text_level", "Text_exp",
          "LoadingBar_exp", "Text_energy", "LoadingBar_energy", "Button_buy", "Button_info"}},
        {PlayerInfo::kMilitaryLayout,
         {"Panel_1", "Image_rank", "Text_rank", "Text_merit", "Text_troops", "Button_info", "Button_rank",
          "Button_store"}},
        {PlayerInfo::kCommandLayout, {"Panel_1", "Text_level", "Text_base", "Text_add", "Button_info", "upCommandLv"}},
        {PlayerInfo::kPrestigeLayout,
         {"Panel_1", "Text_level", "Text_pre", "LoadingBar_pre", "Text_daily", "Button_info", "Button_ennoble"}},
        {PlayerInfo::kProfileLayout, {"listview"}},
        {PlayerInfo::kSkillListLayout, {"listview"}},
        {PlayerInfo::kSkillBottomLayout, {"Button_auto", "Button_reset", "Button_buy", "Text_medal"}},
        {"res/csd/public/PlayerOneSkill.csb",
         {"Panel_1", "Image_icon", "Text_name", "Text_desc", "Button_up", "Button_info"}},
        {"res/csd/public/BuilderInfo.csb",
         {"Panel_1", "Image_icon", "Text_name", "Text_level", "Text_time", "Image_time", "Button_up", "Button_now",
          "Text_gold", "Image_gold", "Button_info"}},
        {PlayerInfo::kRunningLayout,
         {"content", "icon_item", "text_title", "text_time", "progress", "btn_speed", "Text_coin", "btn_cancel"}},
        {Ennoble::kLayout, {"listview", "Panel_row", "Image_icon", "Text_name", "Text_des", "Button_get"}},
        {Military::kLayout,
         {"PageView_rank", "Panel_1",      "Image_rank",      "Text_name",   "Text_exp",      "Text_lv",
          "Text_count",    "Text_troop",   "Text_atc",        "Text_hp",     "Text_prestige", "Image_left",
          "Image_right",   "Button_about", "Image_head_rank", "Text_player", "Text_rankname", "Text_page",
          "Text_day",      "Text_all",     "Text_cur_label",  "Text_cur"}},
        {MilitaryRank::kLayout, {"listview", "Panel_row", "Text_rank", "Text_name", "Text_lv", "Text_num"}},
        {WarStore::kLayout,
         {"listview", "Panel_row", "Text_warcon", "Button_go", "Button_info", "Text_title", "Text_stock", "Text_canbuy",
          "Image_icon", "Text_desc", "Text_price", "Panel_lock", "Image_lockrank", "Text_lock", "Button_exchange",
          "Button_soldout"}},
    };
    // missingNames gives back the names it did not find, so comparing with an empty list makes a
    // failure print exactly which nodes are absent, along with the layout's path.
    for (const auto& [path, names] : layouts) EXPECT_EQ(engine::LayoutLoader::missingNames(path, names), V{}) << path;
}

}  // namespace
