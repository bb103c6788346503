// The army-group technologies and the donation dialog on recorded requests:
// the step table, the bars, the shared counts, the toast's gains, the
// greying, and a level-up against a refill in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/ArmyGroupTechCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/armygroup/ArmyGroupTechnology.h"
#include "app/views/public/ExpandListView.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

using engine::Json;
namespace Cfg = ArmyGroupTechCfg;

// Checks the step table on its own, without a window. The count of earlier donations picks the
// step, and counts outside 0 to 5 are held at the nearest end: 40 prices like 5, and -3 like 0.
TEST(ArmyGroupTechCfgTest, TheStepFollowsTheCountAndCapsAtSix) {
    struct Case {
        int64_t n;
        int64_t res, gold, tech1, tech2, reputation1, reputation2, money2, honour;
    };
    // For example, the fourth donation has count 3: it costs 12000000 of the resource or 20 gold,
    // and gives 4 or 8 technology experience, 20 or 40 reputation and 3 honour. Honour stops
    // rising at count 3, while the other columns go on to count 5.
    const Case cases[] = {
        {0, 50000, 5, 1, 2, 5, 10, 2, 0},         {1, 400000, 10, 2, 4, 10, 20, 4, 1},
        {2, 2400000, 15, 3, 6, 15, 30, 6, 2},     {3, 12000000, 20, 4, 8, 20, 40, 8, 3},
        {4, 36000000, 25, 5, 10, 25, 50, 10, 3},  {5, 60000000, 30, 6, 12, 30, 60, 12, 3},
        {40, 60000000, 30, 6, 12, 30, 60, 12, 3}, {-3, 50000, 5, 1, 2, 5, 10, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cfg::resourceCost(c.n), c.res) << c.n;
        EXPECT_EQ(Cfg::goldCost(c.n), c.gold) << c.n;
        // The second argument is the way of paying: 1 for the resource, 2 for gold, which gives
        // twice as much.
        EXPECT_EQ(Cfg::getAddTech(c.n, 1), c.tech1) << c.n;
        EXPECT_EQ(Cfg::getAddTech(c.n, 2), c.tech2) << c.n;
        // Donation gains equal the technology gains for gold, so the table has no column of its
        // own for them.
        EXPECT_EQ(Cfg::getAddDonation(c.n, 2), c.tech2) << c.n;
        EXPECT_EQ(Cfg::getAddReputation(c.n, 1), c.reputation1) << c.n;
        EXPECT_EQ(Cfg::getAddReputation(c.n, 2), c.reputation2) << c.n;
        EXPECT_EQ(Cfg::getAddMoney(c.n, 2), c.money2) << c.n;
        EXPECT_EQ(Cfg::getAddHonor(c.n), c.honour) << c.n;
    }
}

// Builds one technology of the reply. A lv equal to maxLv means it is at its top, and passing
// nullopt for maxLv leaves the field out.
Json tech(int id, int lv, int exp, int expMax, bool unlock = true, std::optional<int> maxLv = 10) {
    Json t{{"id", id}, {"lv", lv}, {"exp", exp}, {"expMax", expMax}, {"unlock", unlock}};
    if (maxLv) t["maxLv"] = *maxLv;
    return t;
}

// The count names do not match the panel names: fecount belongs to panel_copper, leadcount to
// panel_iron and titancount to panel_ore.
Json counts(int crystal, int fe = 0, int oil = 0, int lead = 0, int titan = 0) {
    return {{"crystalcount", crystal}, {"fecount", fe},       {"oilcount", oil},
            {"leadcount", lead},       {"titancount", titan}, {"donationMax", 20}};
}

// Replies are given by hand, as in the store tests. A test opens the window with a set of
// technologies and shared counts, expands a row to reach its detail, and opens the donation dialog
// from one of the resource panels there. The dialog is a child of the window, so removing the
// window takes it along.
class ArmyGroupTechnologyTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        // The totals are set against the step prices: 3000000 crystal covers the 400000 of count
        // 1, while 10 oil does not cover even the first step of 50000.
        setPlayerRecord({{"playerId", 7},
                         {"guildId", 301},
                         {"gold", 100},
                         {"crystal", 3000000},
                         {"ferrum", 60000},
                         {"oil", 10},
                         {"lead", 500000},
                         {"titanium", 0}});
    }
    void TearDown() override {
        if (window) window->removeFromParent();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Sent out of id order to exercise the sorting. Technology 2 has no experience to reach, 4 is
    // at its top level, 5 has a maxLv of 0 and 17 is locked.
    Json techs() {
        return Json::array({tech(3, 1, 4, 20), tech(1, 2, 5, 10), tech(2, 1, 0, 0), tech(4, 10, 0, 50),
                            tech(5, 0, 0, 10, true, 0), tech(17, 1, 0, 20, false)});
    }
    // Returns nothing because the fatal assertions inside need a void function; the window is
    // handed over through the field.
    void open(const Json& vo = counts(0)) {
        sent.clear();
        ArmyGroupTechnology::show(scene());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "openGuildTech");
        answer("openGuildTech", {{"guildTechVOs", techs()}, {"guildDonationVO", vo}});
        window = std::dynamic_pointer_cast<ArmyGroupTechnology>(scene()->getChildByName("ArmyGroupTechnology"));
        ASSERT_NE(window, nullptr);
        advance(0.5);
    }
    // Expands the row of that position and gives its detail.
    engine::NodePtr expand(size_t index) {
        auto list = window->expand()->getListView();
        // The list position is looked up from the widget, because an expanded detail may take up
        // an item of its own and then the row index would no longer match.
        const long at = list->getIndex(window->rows()[index].widget.lock());
        window->expand()->selectItem(at);
        advance(0.5);
        // Rows refer to their detail weakly, so this is null when the row did not expand, and
        // callers assert on it.
        return window->rows()[index].detail.lock();
    }
    // Null when no dialog is open, which the tests use to check that it closed.
    std::shared_ptr<ArmyGroupTechDonation> dialog() {
        return std::dynamic_pointer_cast<ArmyGroupTechDonation>(window->getChildByName("ArmyGroupTechDonation"));
    }
    std::shared_ptr<ArmyGroupTechDonation> donateFrom(const engine::NodePtr& detail, const char* panel) {
        // Every resource panel has a button of the same name, so the search goes through the panel
        // first.
        tap(detail->seekNodeByName(panel)->getChildByName("btn_donate"));
        advance(0.5);
        return dialog();
    }
    static std::string text(const engine::NodePtr& root, const std::string& path) {
        auto n = root;
        size_t start = 0;
        while (n && start <= path.size()) {
            const size_t slash = path.find('/', start);
            // Takes the piece up to the next slash, or the rest of the path when there is none.
            n = n->seekNodeByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        auto t = std::dynamic_pointer_cast<engine::Text>(n);
        return t ? t->getString() : "<none>";
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    std::shared_ptr<ArmyGroupTechnology> window;
};

TEST_F(ArmyGroupTechnologyTest, RowsGoByIdWithTheirBarsNamesAndLocks) {
    open();
    std::vector<int64_t> ids;
    for (const auto& r : window->rows()) ids.push_back((*r.tech)["id"]);
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3, 4, 5, 17}));
    struct Case {
        size_t index;
        float percent;
        std::string barText;
    };
    // The percentage is exp over expMax: 5 of 10 gives 50 and 4 of 20 gives 20. The two special
    // rows avoid that sum: an expMax of 0 gives an empty bar, and the top level gives a full one
    // although its exp is 0 of 50.
    const Case cases[] = {
        {0, 50, "5/10"},
        {1, 0, "0/0"} /* no experience to reach: an empty bar */,
        {2, 20, "4/20"},
        {3, 100, StringRes::text("text_world0003")} /* at its top */,
    };
    for (const auto& c : cases) {
        auto row = window->rows()[c.index].widget.lock();
        EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<engine::LoadingBar>(row->seekNodeByName("bar_exp"))->getPercent(),
                        c.percent)
            << c.index;
        EXPECT_EQ(text(row, "text_exp"), c.barText) << c.index;
    }
    // The first row is built from a different template than the second.
    EXPECT_EQ(window->rows()[0].widget.lock()->getName(), "panel_base");
    EXPECT_EQ(window->rows()[1].widget.lock()->getName(), "panel_tech");
    const std::string name5 = text(window->rows()[4].widget.lock(), "text_name");
    // The text for level 0 must not appear anywhere in the name.
    EXPECT_EQ(name5.find(StringRes::format("LV", 0)), std::string::npos) << "maxLv 0: no level";
    auto locked = window->rows()[5].widget.lock();
    // The locked row swaps its bar for the unlock text.
    EXPECT_FALSE(locked->seekNodeByName("bar_exp")->isVisible());
    EXPECT_TRUE(locked->seekNodeByName("text_unlock")->isVisible());

    // A locked technology expands but cannot take donations.
    auto detail = expand(5);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::CheckBox>(locked->seekNodeByName("checkbox_spand"))->isSelected());
    auto b =
        std::dynamic_pointer_cast<engine::Button>(detail->seekNodeByName("panel_ore")->getChildByName("btn_donate"));
    EXPECT_FALSE(b->isEnabled());
    // The price is filled in even on a locked technology: count 0 costs 50000, shown as 50.0K.
    EXPECT_EQ(text(detail->seekNodeByName("panel_crystal"), "text_need"), "50.0K");
}

TEST_F(ArmyGroupTechnologyTest, TheDialogPricesByTheResourcesCountAndShowsHonourOnlyBesideCrystal) {
    // Every resource gets a different count, so a panel reading another one's count would show a
    // wrong price. The 7 lies beyond the last step and checks the cap inside the dialog.
    open(counts(0, 1, 2, 3, 7));
    auto detail = expand(2);
    ASSERT_NE(detail, nullptr);
    struct Case {
        const char* panel;
        int64_t n;
        std::string honour;  // empty for crystal
    };
    // The counts follow the arguments of counts() above. Ore at 7 is held at the last step, so its
    // gold price is 30 and its honour 3.
    const Case cases[] = {{"panel_crystal", 0, ""},
                          {"panel_copper", 1, StringRes::format("add_honor", 1)},
                          {"panel_oil", 2, StringRes::format("add_honor", 2)},
                          {"panel_iron", 3, StringRes::format("add_honor", 3)},
                          {"panel_ore", 7, StringRes::format("add_honor", 3)}};
    for (const auto& c : cases) {
        auto d = donateFrom(detail, c.panel);
        ASSERT_NE(d, nullptr) << c.panel;
        const auto& root = d->layout().root;
        // The gold price also follows the count of the resource whose panel was tapped: copper at
        // 1 costs 10 gold and ore at 7 costs 30.
        EXPECT_EQ(text(root, "panel_gold/text_need"),
                  StringRes::format("need_info", std::to_string(Cfg::goldCost(c.n))))
            << c.panel;
        EXPECT_EQ(text(root, "panel_gold/text_tech"), StringRes::format("add_tech", Cfg::getAddTech(c.n, 2)))
            << c.panel;
        // Beside crystal the first money label holds the money gain and the second stays empty.
        // Beside the other resources the first label holds the honour instead.
        if (c.honour.empty()) {
            EXPECT_EQ(text(root, "panel_res/text_money1"), StringRes::format("add_money", 1)) << c.panel;
            EXPECT_EQ(text(root, "panel_res/text_money2"), "") << c.panel;
        } else {
            EXPECT_EQ(text(root, "panel_res/text_money1"), c.honour) << c.panel;
            EXPECT_EQ(text(root, "panel_gold/text_money1"), c.honour) << c.panel;
        }
        // Removed before the next round because dialog() finds it by name, and a leftover one
        // could be returned in place of the new one.
        d->removeFromParent();
    }
}

TEST_F(ArmyGroupTechnologyTest, ADonationRefillsInPlaceTheCountsPriceEveryTechnologyAndALevelUpReloads) {
    open(counts(1));
    // Technology 3 stays expanded although the donation goes to technology 2, so that a price
    // change in a detail nobody touched can be seen.
    auto detail3 = expand(2);
    auto detail2 = expand(1);
    ASSERT_TRUE(detail2 && detail3);
    auto d = donateFrom(detail2, "panel_crystal");
    ASSERT_NE(d, nullptr);
    // Count 1: 400000 crystal of the 3000000 the player has.
    EXPECT_EQ(text(d->layout().root, "panel_res/text_need"), StringRes::format("need_info", "400.0K"));
    // From here sent holds only what the donation causes, which the later count relies on.
    sent.clear();
    tap(d->layout().root->seekNodeByName("panel_res")->getChildByName("btn_donate"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "donationTech");
    EXPECT_EQ(sent[0].data, (Json{{"type", 1}, {"donaType", 1}, {"id", 2}}));
    // The server leaves 600000 crystal, counts 2, no level-up.
    answer("donationTech", {{"gold", 100},
                            {"crystal", 600000},
                            {"fe", 60000},
                            {"oil", 10},
                            {"lead", 500000},
                            {"titan", 0},
                            {"crycount", 2},
                            {"fecount", 0},
                            {"oilcount", 0},
                            {"leadcount", 0},
                            {"titancount", 0},
                            {"exp", 3},
                            {"lv", 1}});
    advance(0.5);
    // The reply's total replaces the old one. Subtracting the price would have given 2600000, so
    // 600000 shows that the server's figure is used.
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 600000);
    EXPECT_EQ(dialog(), d) << "no level-up: the dialog stays";
    // The toast's gains are those of the step just paid (count 1).
    EXPECT_EQ(toasts().back(),
              StringRes::format("donate_success",
                                StringRes::format("add_tech", 2) + " " + StringRes::format("add_donation", 2) + " " +
                                    StringRes::format("add_reputation", 10) + " " + StringRes::format("add_money", 2)));
    // The next step (count 2) costs 2400000, more than the 600000 left: the option greys out.
    EXPECT_EQ(text(d->layout().root, "panel_res/text_need"), StringRes::format("need_info", "2.4M"));
    auto res = std::dynamic_pointer_cast<engine::Button>(
        d->layout().root->seekNodeByName("panel_res")->getChildByName("btn_donate"));
    EXPECT_FALSE(res->isEnabled());
    // The shared count prices technology 3's crystal panel; technology 2's bar reads the new experience.
    EXPECT_EQ(text(detail3->seekNodeByName("panel_crystal"), "text_need"), "2.4M");
    // The reply carries exp but no expMax, so the old maximum of 0 stays and the text reads 3/0.
    EXPECT_EQ(text(window->rows()[1].widget.lock(), "text_exp"), "3/0");
    EXPECT_EQ(sent.size(), 1u) << "a refill sends nothing";

    // The gold option of the same dialog is sent even when the gold falls short; a level-up closes and reloads.
    sent.clear();
    // Called directly, with 2 for gold. At count 2 the gold price is 15, which takes the player
    // from 100 to the 85 in the reply.
    d->donate(2);
    ASSERT_EQ(sent.size(), 1u);
    // Technology 2 stood at level 1, so lv 2 is the level-up. The reply leaves out several totals
    // on purpose.
    answer("donationTech", {{"gold", 85}, {"crystal", 600000}, {"crycount", 3}, {"exp", 0}, {"lv", 2}});
    advance(0.5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 85);
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 60000) << "a total the reply lacks keeps its value";
    // The second request is the reload, sent without any further input once the level-up reply is
    // in.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "openGuildTech");
    answer("openGuildTech", {{"guildTechVOs", techs()}, {"guildDonationVO", counts(3)}});
    ASSERT_EQ(window->rows().size(), 6u);
    // The reload rebuilds the rows, so the details expanded earlier must be gone.
    for (const auto& r : window->rows()) EXPECT_EQ(r.detail.lock(), nullptr) << "every row collapsed";
    // Counted on the list itself: six technologies and no detail items left among them.
    EXPECT_EQ(window->expand()->getListView()->getItemCount(), 6u);
}

TEST_F(ArmyGroupTechnologyTest, TechnologySeventeensToastDoublesTheMoneyOfThePanel) {
    // Sets up its own list instead of calling open(), because techs() has technology 17 locked and
    // a locked one takes no donations.
    Json list = Json::array({tech(17, 1, 0, 20)});
    sent.clear();
    ArmyGroupTechnology::show(scene());
    // The second count is the one for copper, so the dialog opened below starts at count 2.
    answer("openGuildTech", {{"guildTechVOs", list}, {"guildDonationVO", counts(0, 2)}});
    window = std::dynamic_pointer_cast<ArmyGroupTechnology>(scene()->getChildByName("ArmyGroupTechnology"));
    ASSERT_NE(window, nullptr);
    advance(0.5);
    auto d = donateFrom(expand(0), "panel_copper");
    ASSERT_NE(d, nullptr);
    // Count 2, gold: money 6 on the panel, 12 in the toast.
    EXPECT_EQ(text(d->layout().root, "panel_gold/text_money2"), StringRes::format("add_money", 6));
    // Builds the toast's text for the gold option without sending a donation.
    const std::string line = d->gainsLine(2);
    EXPECT_NE(line.find(StringRes::format("add_money", 12)), std::string::npos) << line;
    // Only the money doubles: honour at count 2 stays 2.
    EXPECT_NE(line.find(StringRes::format("add_honor", 2)), std::string::npos) << line;
}

}  // namespace
