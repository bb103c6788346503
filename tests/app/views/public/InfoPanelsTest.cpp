/*
 * Checks two pop-up cards against the loaded game tables: the unit card that TankInfoPanel::show
 * opens and the item or buff card of ItemInfo::show. A test puts its data into the shared
 * PlayerData, opens a card on the fixture's parent layer and reads texts, images and colours back
 * by node path. The closing tests move the clock with advance() and send touches, then look
 * whether the card still has a parent. The buff tests also read the log, which tells a buff
 * missing from the table apart from a table that is not loaded.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Tank.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/public/ItemInfo.h"
#include "app/views/public/TankInfoPanel.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/RichText.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::NodePtr;

class InfoPanelsTest : public UiKitFixture {
protected:
    // The base set-up runs first because scene() is needed a few lines on. If the tables fail to
    // load, the assertion leaves SetUp early with parent still null, and GoogleTest then skips the
    // test body, so no test meets that null.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        parent = engine::Node::create();
        scene()->addChild(parent, 10);
    }
    // Clears in the reverse order of SetUp. The tables are reached through static calls and would
    // otherwise carry over into the next test. A test may have emptied them itself, so clearing
    // twice in a row has to work.
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // A failed cast records a failure with the path and then gives an empty name. The recorded
    // failure matters where a test expects an empty name, as for buff 22: a misspelt path cannot
    // pass as a blank icon.
    std::string imageOf(const NodePtr& root, const std::string& path) {
        auto iv = engine::nodeCast<engine::ImageView>(root->findByPath(path));
        EXPECT_NE(iv, nullptr) << path;
        return iv ? iv->getTextureName() : "";
    }
    // The white and the green run of an attribute line.
    std::pair<std::string, std::string> runs(const NodePtr& card, const std::string& name) {
        auto rich = engine::nodeCast<engine::RichText>(card->findByPath(name + "/richText"));
        EXPECT_NE(rich, nullptr) << name;
        // Any other number of runs gives a pair of empty strings with no failure recorded here.
        // The caller's comparison catches it, since the expected green run is never empty.
        if (!rich || rich->getElements().size() != 2) return {};
        auto a = std::dynamic_pointer_cast<engine::RichElementText>(rich->getElements()[0]);
        auto b = std::dynamic_pointer_cast<engine::RichElementText>(rich->getElements()[1]);
        EXPECT_EQ(a->getColor(), CommonColor::White);
        EXPECT_EQ(b->getColor(), CommonColor::Green);
        EXPECT_FLOAT_EQ(a->getFontSize(), 20);
        return {a->getText(), b->getText()};
    }
    // Presses 300 to the left of the node's centre, so that the touch misses the card in the
    // middle, and releases it distance further right. No move is sent in between, so a card can
    // tell a drag from a tap by the two end points alone.
    void dragOn(const NodePtr& n, float distance) {
        auto c = n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
        director().getTouchDispatcher().touchBegan(7, {c.x - 300, c.y});
        director().getTouchDispatcher().touchEnded(7, {c.x - 300 + distance, c.y});
    }
    NodePtr parent;
    // A point on the backdrop beside every card.
    const engine::Vec2 kBeside{20, 60};
};

TEST_F(InfoPanelsTest, AttributeLinesShowTheBonusesWithTwoDecimals) {
    Tank::Row unit;
    unit.atk = 19;
    unit.hp = 95;
    unit.hit = 5;
    unit.dodge = 2.5;
    WarUnitAddAttrVO b;
    // Bonuses are fractions. For attack and life they are multiplied with the base value: 19 * 0.1
    // gives +1.90 and 95 * 0.2 gives +19.00. For the percentage attributes they are shown times
    // 100, so 0.05 becomes +5.00%, whatever the base is.
    b.addAtk = 0.1;
    b.addHp = 0.2;
    b.addHit = 0.05;
    b.addPierce = 0;
    b.addDef = 0.125;
    // The order is part of the contract, as the loop compares by index. The first six lines pair a
    // base with a signed bonus; the last four have an empty base and a bonus without a plus sign.
    // Attributes left unset in the unit read 0%.
    const std::vector<TankInfoPanel::AttributeLine> expected = {
        {"num_atk", "19", "+1.90"},      {"num_life", "95", "+19.00"}, {"num_hit", "5%", "+5.00%"},
        {"num_dodge", "2.5%", "+0.00%"}, {"num_crit", "0%", "+0.00%"}, {"num_armor", "0%", "+0.00%"},
        {"num_pierce", "", "0.00%"},     {"num_def", "", "12.50%"},    {"num_critAtk", "", "0.00%"},
        {"num_tenacity", "", "0.00%"},
    };
    auto lines = TankInfoPanel::attributeLines(unit, b);
    // Has to be fatal: the loop runs over lines and indexes expected with the same counter, so a
    // longer result would read past its end.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].node, expected[i].node);
        EXPECT_EQ(lines[i].base, expected[i].base) << lines[i].node;
        EXPECT_EQ(lines[i].bonus, expected[i].bonus) << lines[i].node;
    }
}

TEST_F(InfoPanelsTest, TheUnitCardShowsOwnedCountNameColourAndTheKindsBonuses) {
    auto p = PlayerData::getInstanse();
    WarUnitAddAttrVO tanks;
    tanks.addAtk = 0.1;
    tanks.addHit = 0.05;
    // The light tank is of kind 1 and takes the first entry, so kinds count from 1 and the list
    // from 0. The second entry keeps its defaults; reading it by mistake would show +0.00 for
    // attack instead of +1.90.
    p->warUnitAddAttrs = {tanks, WarUnitAddAttrVO{}};
    // Unit 1 stands in two entries, which the card has to add up: 7 + 5 = 12. The 3 belong to unit
    // 2 and must stay out.
    p->tanks = {TankVO{1, 7}, TankVO{2, 3}, TankVO{1, 5}};
    auto card = TankInfoPanel::show(parent, 1);  // light tank: attack 19, kind 1, no skill
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(runs(card, "num_atk"), std::make_pair(std::string("19"), std::string("+1.90")));
    EXPECT_EQ(runs(card, "num_hit"), std::make_pair(std::string("0%"), std::string("+5.00%")));
    EXPECT_EQ(runs(card, "num_pierce"), std::make_pair(std::string(""), std::string("0.00%")));
    EXPECT_EQ(textAt(card, "title"), "轻型坦克");
    auto title = engine::nodeCast<engine::Text>(card->findByPath("title"));
    // The expected colour goes through the unit's own table row, so a changed row does not break
    // the test. It has no alpha, hence the 255 added for the comparison with the title's four-part
    // colour.
    const auto colour = *CommonColor::tankTitleColor(Tank::get(1)->color);
    EXPECT_EQ(title->getTextColor(), (engine::Color4B{colour.r, colour.g, colour.b, 255}));
    EXPECT_EQ(textAt(card, "icon_item_01/text_num"), "12");
    EXPECT_FALSE(card->findByPath("icon_item_02")->isVisible());
    EXPECT_EQ(imageOf(card, "iAtkType"), "res/pic/common/icon/tank/btn_tank_attribute_2.png");
    EXPECT_EQ(textAt(card, "text_atkType"), "直射攻击");
}

TEST_F(InfoPanelsTest, ASkillSectionComesOnlyWithASkillAndMakesTheCardTaller) {
    // A second, untouched copy of the layout supplies the design sizes. The shown card resizes its
    // own nodes, so it cannot serve as its own reference.
    auto layout = engine::LayoutLoader::load(TankInfoPanel::kLayout);
    const float listHeight = layout.find("content/listview_info")->getContentSize().height;
    const float panelHeight = layout.find("content")->getContentSize().height;
    const float skillHeight = layout.find("content/panel_02")->getContentSize().height;

    auto plain = TankInfoPanel::show(parent, 1);
    auto list = engine::nodeCast<engine::ListView>(plain->findByPath("content/listview_info"));
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getItem(0)->getName(), "panel_01");
    EXPECT_EQ(list->getItem(1)->getName(), "panel_03");
    EXPECT_FLOAT_EQ(list->getContentSize().height, listHeight);
    EXPECT_FLOAT_EQ(plain->findByPath("content")->getContentSize().height, panelHeight);
    EXPECT_FALSE(list->isSwallowTouches());

    // Guards the choice of unit 13: should its row lose the skill, the test stops here instead of
    // failing on the item count.
    ASSERT_NE(Tank::get(13)->skillid, 0);
    auto skilled = TankInfoPanel::show(parent, 13);
    list = engine::nodeCast<engine::ListView>(skilled->findByPath("content/listview_info"));
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getItem(1)->getName(), "panel_02");
    EXPECT_FLOAT_EQ(list->getContentSize().height, listHeight + skillHeight);
    EXPECT_FLOAT_EQ(skilled->findByPath("content")->getContentSize().height, panelHeight + skillHeight);
    EXPECT_EQ(textAt(skilled, "panel_02/text_level"), "Lv.1");
    auto name = skilled->findByPath("panel_02/text_name");
    auto level = skilled->findByPath("panel_02/text_level");
    // The level label follows the end of the name with a gap of 10, so its place depends on how
    // wide the name turns out.
    EXPECT_FLOAT_EQ(level->getPositionX(), name->getPositionX() + name->getContentSize().width + 10);

    // A unit the table lacks opens nothing; a kind without bonuses shows none.
    EXPECT_EQ(TankInfoPanel::show(parent, 9999), nullptr);
    // With the list emptied, kind 1 has no entry to look up, and the card must still open with a
    // zero bonus.
    PlayerData::getInstanse()->warUnitAddAttrs.clear();
    auto bare = TankInfoPanel::show(parent, 1);
    EXPECT_EQ(runs(bare, "num_atk").second, "+0.00");
}

TEST_F(InfoPanelsTest, TheUnitCardClosesOnATapAfterItsPopIn) {
    auto card = TankInfoPanel::show(parent, 1);
    auto backdrop = card->findByPath("SwallowLayer");
    tapAt(kBeside);  // during the pop-in
    // Lets the pop-in finish and gives a close wrongly started by the early tap time to show. The
    // early tap is dropped, not kept for later.
    advance(0.3);
    EXPECT_NE(card->getParent(), nullptr);
    // A release 25 away from the press is too far to count as a tap on this card.
    dragOn(backdrop, 25);
    tapAt({320, 568});  // on the card itself
    advance(0.3);
    EXPECT_NE(card->getParent(), nullptr);
    tapAt(kBeside);
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
}

TEST_F(InfoPanelsTest, TheItemCardTakesItemsFromTheItemTableAndBuffsFromTheBuffTable) {
    auto item = ItemInfo::show(parent, ItemInfo::kItem, 47, 3);
    EXPECT_EQ(imageOf(item, "Image_bg/Image_icon"), "res/pic/common/item/icon_item47.png");
    EXPECT_EQ(textAt(item, "Image_bg/Text_name"), "铁矿5万");
    EXPECT_EQ(textAt(item, "Image_bg/Text_des"), "使用后获得5万铁矿");
    EXPECT_EQ(textAt(item, "Image_bg/Text_count"), "3");

    // Buff 5, the attack kind's second level; item 5 is an oil item.
    auto buff = ItemInfo::show(parent, ItemInfo::kPveBuff, 5, 1);
    EXPECT_EQ(imageOf(buff, "Image_bg/Image_icon"), "res/pic/common/icon/tank/btn_tank_attribute_1.png");
    // The name's key ends in 2 although the buff's id is 5, so the key cannot be built from the
    // id. The literal compared next pins the text itself, which the key lookup alone would not.
    EXPECT_EQ(textAt(buff, "Image_bg/Text_name"), *StringRes::get("PVEbuff__Name_2"));
    EXPECT_EQ(textAt(buff, "Image_bg/Text_name"), "火力强化");
    EXPECT_EQ(textAt(buff, "Image_bg/Text_des"), "战役中出战部队的攻击提升4%");
    EXPECT_EQ(textAt(buff, "Image_bg/Text_count"), "1");
    // Id 5 exists in both tables, which makes it a good probe for a lookup in the wrong one.
    EXPECT_NE(textAt(buff, "Image_bg/Text_name"), *StringRes::get("Item_Name_5"));
    // The last level of the last kind.
    auto armour = ItemInfo::show(parent, ItemInfo::kPveBuff, 21, 1);
    EXPECT_EQ(imageOf(armour, "Image_bg/Image_icon"), "res/pic/player/skill/icon_skill_armor.png");
    EXPECT_EQ(textAt(armour, "Image_bg/Text_name"), "装甲强化");

    // Unknown kinds and ids leave the layout's texts.
    auto other = ItemInfo::show(parent, 3, 47, 1);
    EXPECT_EQ(textAt(other, "Image_bg/Text_name"), "");
    EXPECT_EQ(textAt(other, "Image_bg/Text_count"), "");
    clearLog();
    auto missing = ItemInfo::show(parent, ItemInfo::kPveBuff, 22, 1);
    EXPECT_TRUE(logContains("campaign buff 22 is not in the campaign buff table"));
    EXPECT_EQ(imageOf(missing, "Image_bg/Image_icon"), "");
    EXPECT_EQ(textAt(missing, "Image_bg/Text_name"), "");
    // A buff missing from a loaded table leaves even the count blank, unlike a buff shown while
    // the table is not loaded, which keeps its count.
    EXPECT_EQ(textAt(missing, "Image_bg/Text_count"), "");
    // An item id is no buff id: buff 47 does not show item 47.
    auto notAnItem = ItemInfo::show(parent, ItemInfo::kPveBuff, 47, 1);
    EXPECT_EQ(textAt(notAnItem, "Image_bg/Text_name"), "");
    EXPECT_TRUE(logContains("campaign buff 47 is not in the campaign buff table"));
}

TEST_F(InfoPanelsTest, ABuffCardBeforeTheBuffTableLoadsShowsItsCountAndLogsOnce) {
    // Opened while the table is loaded, so that the clearing below is a change from loaded to
    // empty, the same change the second half of the test repeats.
    ItemInfo::show(parent, ItemInfo::kPveBuff, 5, 1);
    clearGameTables();
    clearLog();
    auto first = ItemInfo::show(parent, ItemInfo::kPveBuff, 5, 7);
    auto second = ItemInfo::show(parent, ItemInfo::kPveBuff, 6, 2);
    EXPECT_EQ(textAt(first, "Image_bg/Text_count"), "7");
    EXPECT_EQ(textAt(second, "Image_bg/Text_count"), "2");
    EXPECT_EQ(textAt(first, "Image_bg/Text_name"), "");
    // Counts over the whole log since clearLog() on each call, so later results include the
    // earlier lines.
    auto notLoaded = [&] {
        return std::count_if(logLines().begin(), logLines().end(), [](const std::string& line) {
            return line.find("campaign buff table (pve_buf.json) is not loaded") != std::string::npos;
        });
    };
    EXPECT_EQ(notLoaded(), 1);

    // Loaded again, the card fills; emptied again, it says so again, once.
    ASSERT_TRUE(loadGameTables());
    auto loaded = ItemInfo::show(parent, ItemInfo::kPveBuff, 6, 1);
    EXPECT_EQ(textAt(loaded, "Image_bg/Text_name"), "火力强化");
    clearGameTables();
    ItemInfo::show(parent, ItemInfo::kPveBuff, 6, 1);
    ItemInfo::show(parent, ItemInfo::kPveBuff, 6, 1);
    // The log was not cleared in between: one line from the first pair of cards and one from the
    // second make 2, although four cards met an empty table. The successful load in between is
    // what lets the message appear again.
    EXPECT_EQ(notLoaded(), 2);
}

TEST_F(InfoPanelsTest, TheItemCardClosesOnAnyTouchEndingOnItsBackdropAfterThePopIn) {
    // Effects are switched on so that the zero at the end means a silent close, not muted sound.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    auto card = ItemInfo::show(parent, ItemInfo::kItem, 47, 1);
    auto backdrop = card->findByPath("SwallowLayer");
    advance(0.2);
    tapAt(kBeside);
    advance(0.3);
    EXPECT_NE(card->getParent(), nullptr);
    tapAt({320, 568});
    EXPECT_NE(card->getParent(), nullptr);
    // A drag of 60 still closes this card, where 25 is already too far for the unit card.
    dragOn(backdrop, 60);  // no distance test
    EXPECT_NE(card->getParent(), nullptr);
    // Removal is not immediate: the card keeps its parent right after the touch and loses it
    // within this wait.
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 0);
}

}  // namespace
