/*
 * Opens the prize table of an activity on the fixture's scene and reads back the texts, textures
 * and visible images of its rows. The list is flat: a heading stands at items 0, 5 and 10 with
 * four prize rows after it, so a prize row is found at (tier - 1) * 5 + position. The other path
 * is an id without a table, for which open returns null and leaves nothing to read.
 */
#include "app/views/activity/AwardingTableView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"

namespace {

class AwardingTableViewTest : public ActivityFixture {
protected:
    static std::string pic(const engine::NodePtr& n) {
        auto iv = engine::nodeCast<engine::ImageView>(n);
        return iv ? iv->getTextureName() : "<none>";
    }
};

TEST_F(AwardingTableViewTest, ThePrizeTableOfActivity81GivesUnit14OnSymbolFourOfTierThree) {
    auto v = AwardingTableView::open(scene(), 81);
    ASSERT_TRUE(v);
    auto list = v->page().find<engine::ListView>("listview_line");
    ASSERT_EQ(list->getItemCount(), 15u) << "three headings, four rows each";
    EXPECT_EQ(textNamed(list->getItem(0), "text_reward"), StringRes::text("tank_lottery_ranking1"));
    EXPECT_EQ(textNamed(list->getItem(10), "text_reward"), StringRes::text("tank_lottery_ranking3"));
    // Row (tier, position) -> unit and count.
    struct Case {
        // Item index in the flat list: 14 is tier 3, position 4, since 2 * 5 + 4 = 14.
        long item;
        int unit;
        const char* count;
        // Entry i - 1 belongs to the node icon_reward_i, because the node names count from 1.
        std::array<bool, 3> shown;
    };
    const Case cases[] = {{1, 29, "x 5", {true, true, true}},
                          {6, 25, "x 3", {false, true, true}},
                          {11, 21, "x 2", {false, false, true}},
                          {14, 14, "x 2", {false, false, true}}};
    for (const auto& c : cases) {
        auto row = list->getItem(c.item);
        auto icon = row->seekNodeByName("icon_tanke");
        EXPECT_EQ(pic(icon), Tank::get(c.unit)->icon) << c.item;
        EXPECT_EQ(textNamed(icon, "text_num"), c.count) << c.item;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(row->seekNodeByName("icon_reward_" + std::to_string(i))->isVisible(), c.shown[i - 1])
                << c.item << " symbol image " << i;
    }
    auto last = list->getItem(14);
    EXPECT_EQ(pic(last->seekNodeByName("icon_reward_3")), std::string(*gTankPullPaIcon.get(4)));

    tap(list->getItem(1)->seekNodeByName("icon_tanke"));
    EXPECT_TRUE(v->getChildByName("ItemDetail")) << "the unit's detail opens on the table";

    v->getChildByName("ItemDetail")->removeFromParent();
    advance(1);  // past the pop-up's opening, which holds touches
    tap(v->page().find("btn_close"));
    EXPECT_EQ(v->getParent(), nullptr);
}

TEST_F(AwardingTableViewTest, AnUnknownActivityOpensNoTable) {
    EXPECT_EQ(AwardingTableView::open(scene(), 36), nullptr);
    EXPECT_EQ(AwardingTableView::open(scene(), 85), nullptr);
}

}  // namespace
