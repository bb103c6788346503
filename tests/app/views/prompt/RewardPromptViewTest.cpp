/*
 * Opens RewardPromptView's dialogs, taps nodes by path and checks texts, textures, sizes and
 * callbacks. The search box and the part card are reached through PromptView::currentPage(), while
 * the quality, reward list, record and grid dialogs are found by root name among the scene's
 * children. A dialog counts as open while its parent is the scene and as closed once its parent is
 * null. Where a pop-in or slide takes time, advance() carries it to its end. Expectations read
 * from the game tables need them loaded, which the fixture does before a test and undoes after it.
 */
#include "app/views/prompt/RewardPromptView.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/showShader.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using engine::NodePtr;

class RewardPromptViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so the tables live within its
        // lifetime.
        UiKitFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on tables that
        // failed to load; TearDown still runs.
        ASSERT_TRUE(loadGameTables());
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // The dialog of that root name on the running scene (the last when several).
    NodePtr dialog(const std::string& name) {
        NodePtr found;
        // Looks at direct children only and does not stop at the first match, so a later child
        // replaces an earlier one. No match gives null, which tests also use to show that a dialog
        // is gone.
        for (const auto& c : scene()->getChildren()) {
            if (c->getName() == name) found = c;
        }
        return found;
    }
    // root must not be null; the path is relative to it.
    std::shared_ptr<engine::ListView> listOf(const NodePtr& root, const std::string& path) {
        return engine::nodeCast<engine::ListView>(root->findByPath(path));
    }
    // Reads the four selection marks in order, quality 1 at index 0. A row whose button is not
    // found counts as unselected instead of crashing the test.
    std::vector<bool> marks(const NodePtr& root) {
        std::vector<bool> out;
        for (int i = 1; i <= 4; ++i) {
            auto b = engine::nodeCast<engine::Button>(
                root->findByPath("Panel_quality_" + std::to_string(i) + "/Button_select"));
            out.push_back(b && b->isBright());
        }
        return out;
    }
};

TEST_F(RewardPromptViewTest, QualitySelectTogglesRowsSelectsAllAndStaysWhenOkRefuses) {
    // A current dialog is opened first to show that the quality dialog neither replaces nor closes
    // it.
    PromptView::type1("", "notice", "ok");
    auto notice = PromptView::currentPage();
    std::vector<std::set<int>> asked;
    // Captured by reference, so changing it later changes the answer of the callback already
    // handed to the dialog.
    bool accept = false;
    RewardPromptView::reform({"白色", "绿色", "蓝色", "紫色"}, [&](const std::set<int>& s) {
        asked.push_back(s);
        return accept;
    });
    auto page = dialog("ReformLayer");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(notice->getParent(), scene().get());  // independent of the current dialog
    EXPECT_EQ(textAt(page, "Panel_quality_3/Text_name"), "蓝色");
    EXPECT_EQ(marks(page), (std::vector<bool>{false, false, false, false}));
    auto mark = engine::nodeCast<engine::Button>(page->findByPath("Panel_quality_1/Button_select"));
    // An unselected mark is not only "not bright": it must also carry the gray look.
    EXPECT_TRUE(showShader::isDisabledLookGray(*mark));
    tap(notice->findByPath("Button_ok"));  // the notice lies above it

    // The taps go to the row panels, not to their buttons, so the whole row has to work as the
    // switch.
    for (int i : {1, 2, 4}) tap(page->findByPath("Panel_quality_" + std::to_string(i)));
    EXPECT_EQ(marks(page), (std::vector<bool>{true, true, false, true}));
    // A partial selection is filled up, and only a full one is emptied. A plain inversion of the
    // rows would give false, false, true, false here.
    tap(page->findByPath("Button_All"));  // three of four: all
    EXPECT_EQ(marks(page), (std::vector<bool>{true, true, true, true}));
    tap(page->findByPath("Button_All"));  // all: none
    EXPECT_EQ(marks(page), (std::vector<bool>{false, false, false, false}));

    tap(page->findByPath("Panel_quality_2"));
    // The callback gets quality numbers counted from 1, so row 2 arrives as {2} although its mark
    // is at index 1.
    tap(page->findByPath("Button_7"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::set<int>{2}));
    // The callback returned false, so the dialog stays and keeps its selection for another try.
    EXPECT_EQ(page->getParent(), scene().get());
    EXPECT_EQ(marks(page), (std::vector<bool>{false, true, false, false}));
    accept = true;
    tap(page->findByPath("Button_7"));
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(RewardPromptViewTest, TheSearchBoxHandsOverTheTextAndLeavesADialogItOpened) {
    // The start value tells a callback that never ran from one that got an empty text.
    std::string searched = "<none>";
    RewardPromptView::research([&](const std::string& text) {
        searched = text;
        PromptView::type1("", "没有找到", "确定");
    });
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getName(), "layer_friend_search");
    // Lets the box finish sliding in before it is used.
    advance(0.4);
    auto field = engine::nodeCast<engine::TextField>(page->findByPath("panel_name/textfield_name"));
    field->setString("tank");
    tap(page->findByPath("btn_search"));
    EXPECT_EQ(searched, "tank");
    auto notice = PromptView::currentPage();
    ASSERT_NE(notice, page);
    // The callback opened a new current dialog, so the box is already off the scene right after
    // the tap, without its closing slide.
    EXPECT_EQ(page->getParent(), nullptr);
    advance(0.4);  // the slide would have ended by now
    // If the box still ran a delayed close of the current dialog, it would have taken the notice
    // away in this time.
    EXPECT_EQ(PromptView::currentPage(), notice);
    EXPECT_EQ(notice->getParent(), scene().get());

    // Without a new dialog the box goes at the end of its slide.
    RewardPromptView::research([](const std::string&) {});
    page = PromptView::currentPage();
    advance(0.4);
    tap(page->findByPath("btn_search"));
    // The tap alone only starts the closing slide here; the box is still on the scene until that
    // time has passed.
    EXPECT_EQ(page->getParent(), scene().get());
    advance(0.4);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(RewardPromptViewTest, TheMaterialCardIsTheCurrentDialogAndNamesTheSource) {
    const parts::Row* material = parts::get(parts::kFirstMaterial);
    ASSERT_NE(material, nullptr);
    // The second round opens its card while the first one is still up, so the current page must be
    // the new card each time.
    for (int source : {1, 2}) {
        RewardPromptView::partInfo(*material, source);
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(textAt(page, "text_part"), material->name);
        EXPECT_EQ(textAt(page, "Text_way"), source == 1 ? "获取途径：补给线" : "获取途径：活动");
        // A material is drawn on the background node itself, and the separate icon_part node is
        // hidden.
        EXPECT_EQ(engine::nodeCast<engine::ImageView>(page->findByPath("icon_bg"))->getTextureName(), material->icon);
        EXPECT_FALSE(page->findByPath("icon_part")->isVisible());
    }
    PromptView::type1("", "newer", "ok");  // a newer dialog closes it
    // The lookup goes by name, so null means that neither of the two cards from the loop is left.
    EXPECT_EQ(dialog("layer_accessory_part_info"), nullptr);
}

TEST_F(RewardPromptViewTest, RewardListsCloseTheCurrentDialogButLaterDialogsOpenAboveThem) {
    PromptView::type1("", "old", "ok");
    auto old = PromptView::currentPage();
    int closed = 0;
    const int whole = 1, fragment = 133;  // a type-1 part and a fragment
    // Guards the test data: types up to 4 are expected to use the quality's icon and higher types
    // its pieceicon. If the tables change, this fails before the frame checks mislead.
    ASSERT_LE(parts::get(whole)->type, 4);
    ASSERT_GT(parts::get(fragment)->type, 4);
    // Three entries go in and two rows come out, since id 99999 has no part. The fragment
    // therefore moves up to row 1.
    RewardPromptView::reward("全部探索奖励", 1,
                             Json::array({{{"rewardId", whole}, {"rewardCount", 2}, {"supplies", 30}},
                                          {{"rewardId", 99999}, {"rewardCount", 1}, {"supplies", 1}},
                                          {{"rewardId", fragment}, {"rewardCount", 1}, {"supplies", 5}}}),
                             [&] { ++closed; });
    EXPECT_EQ(old->getParent(), nullptr);
    auto page = dialog("layer_popout_item_desc_confirm");
    ASSERT_NE(page, nullptr);
    // The list closes the current dialog but does not take its place, which is why a later
    // PromptView dialog can open without closing it.
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    auto list = listOf(page, "listview_info");
    ASSERT_EQ(list->getItemCount(), 2u);  // the unknown part is left out
    const auto* p1 = parts::get(whole);
    // Name, rewardCount 2 and supplies 30 are joined into one line.
    EXPECT_EQ(textAt(list->getItem(0), "text_content"), "获得" + p1->name + " x2，补给点+30");
    auto frame = [&](long i) {
        return engine::nodeCast<engine::ImageView>(list->getItem(i)->findByPath("icon_item"))->getTextureName();
    };
    EXPECT_EQ(frame(0), std::string(PartsQualityCfg::get(p1->que)->icon));
    EXPECT_EQ(frame(1), std::string(PartsQualityCfg::get(parts::get(fragment)->que)->pieceicon));
    // Kind 1 has a list 420 high and a confirm button; the next test covers kind 2, which is 500
    // high without one.
    EXPECT_FLOAT_EQ(list->getContentSize().height, 420);
    EXPECT_TRUE(page->findByPath("btn_confirm")->isVisible());

    advance(0.3);  // popped in
    PromptView::type1("", "above", "ok");
    auto notice = PromptView::currentPage();
    EXPECT_EQ(page->getParent(), scene().get());
    auto& order = scene()->getChildren();
    // Both iterators come from the same child list, so the greater one is the later child, here
    // the notice on top.
    EXPECT_GT(std::find(order.begin(), order.end(), notice), std::find(order.begin(), order.end(), page));
    tap(notice->findByPath("Button_ok"));
    EXPECT_EQ(notice->getParent(), nullptr);
    EXPECT_EQ(page->getParent(), scene().get());

    tap(page->findByPath("btn_confirm"));
    // The close callback belongs to the end of the closing animation, not to the tap: still 0
    // here, and 1 after 0.3 s.
    EXPECT_EQ(closed, 0);
    advance(0.3);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardPromptViewTest, ATallRewardListClosesOnATapButNotOnADrag) {
    int closed = 0;
    // Forum rewards use other keys than reward(): templateId, count and credit stand where
    // rewardId, rewardCount and supplies did.
    RewardPromptView::reward4MilitaryForum(
        "研习奖励", 2, Json::array({{{"templateId", 47}, {"count", 3}, {"credit", 12}}}), [&] { ++closed; });
    auto page = dialog("layer_popout_item_desc_confirm");
    auto list = listOf(page, "listview_info");
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(textAt(list->getItem(0), "text_content"), "获得铁矿5万 x3，学分+12");
    EXPECT_FALSE(list->getItem(0)->findByPath("icon_item")->isVisible());
    EXPECT_FLOAT_EQ(list->getContentSize().height, 500);
    EXPECT_FALSE(page->findByPath("btn_confirm")->isVisible());
    advance(0.3);
    // The dispatcher is fed world positions, so the middle of the list is converted first.
    auto c = list->convertToWorldSpace({list->getContentSize().width / 2, list->getContentSize().height / 2});
    director().getTouchDispatcher().touchBegan(3, c);
    // Moving 25 up between press and release makes this a drag. The list has to take it as
    // scrolling and stay open; the tap in place further down closes it.
    director().getTouchDispatcher().touchMoved(3, {c.x, c.y + 25});
    director().getTouchDispatcher().touchEnded(3, {c.x, c.y + 25});
    advance(0.3);
    EXPECT_EQ(page->getParent(), scene().get());
    tap(list);
    advance(0.3);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardPromptViewTest, TheDrawHistoryShowsItsRowsOrTheEmptyText) {
    // An empty array is valid input: the text node is shown and the list gets no rows.
    RewardPromptView::rewardRecord(1, Json::array());
    auto page = dialog("layer_popout_item_coin");
    auto info = page->findByPath("panel_info");
    EXPECT_TRUE(info->getChildByName("text_content")->isVisible());
    EXPECT_EQ(*info->getChildByName("text_content")->textContent(), "暂无祈福记录");
    EXPECT_EQ(listOf(page, "panel_info/listview_info")->getItemCount(), 0u);

    // The first argument picks the wording, 祈福 for 1 and 寻宝 for 2. In a record, c becomes the cost
    // line and g the gain line, while the ordinal in the title follows the position in the array.
    RewardPromptView::rewardRecord(2, Json::array({{{"c", 10}, {"g", "金币x5"}}, {{"c", 20}, {"g", "坦克"}}}));
    EXPECT_EQ(page->getParent(), scene().get());  // not closed by the second
    // Two dialogs now share this root name and the helper returns the later one, so page keeps
    // pointing at the first.
    auto second = dialog("layer_popout_item_coin");
    ASSERT_NE(second, page);
    info = second->findByPath("panel_info");
    EXPECT_FALSE(info->getChildByName("text_content")->isVisible());
    auto list = listOf(second, "panel_info/listview_info");
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(textAt(list->getItem(0), "text_content"), "第一次寻宝");
    EXPECT_EQ(textAt(list->getItem(1), "text_content"), "第二次寻宝");
    EXPECT_EQ(textAt(list->getItem(1), "text_desc_01"), "消耗：20");
    EXPECT_EQ(textAt(list->getItem(1), "text_desc_02"), "获得：坦克");
}

TEST_F(RewardPromptViewTest, TheRewardGridIsSizedByRowsOfTwoAndFillsCellsByKind) {
    // The measures are read from the layout itself, so the expected sizes follow it when the cell
    // height or list position changes.
    auto layout = engine::LayoutLoader::load(RewardPromptView::kGridLayout);
    const float cell = layout.find("panel_bg/panel_02")->getContentSize().height;
    const float listY = layout.find("panel_bg/listview_item")->getPositionY();
    const Json item = {{"type", 1}, {"baseId", 1}, {"num", 100}};
    struct Case {
        size_t gifts;
        float rows;
    };
    // Two gifts share a row and an odd one still takes a row: 3 gifts give 2 rows, 1 gives 1, 4
    // give 2.
    for (const auto& c : {Case{3, 2}, Case{1, 1}, Case{4, 2}}) {
        SCOPED_TRACE(c.gifts);
        RewardPromptView::showRewards("奖励预览", Json(std::vector<Json>(c.gifts, item)));
        auto page = dialog("layer_monthly_super");
        auto list = listOf(page, "listview_item");
        // The list, the panel and the title grow together. With cells 100 high, two rows would
        // make the list 220 and the panel 390.
        EXPECT_FLOAT_EQ(list->getContentSize().height, c.rows * cell + 20);
        EXPECT_FLOAT_EQ(page->findByPath("panel_bg")->getContentSize().height, c.rows * cell + 190);
        EXPECT_FLOAT_EQ(page->findByPath("text_title")->getPositionY(), c.rows * cell + listY + 20);
        EXPECT_EQ(list->getItemCount(), static_cast<size_t>(c.rows));
        // Taken off by hand so that the next round starts without an old grid on the scene.
        page->removeFromParent();
    }

    // The grid makes the display records itself: a general card, a part, an
    // item; gold (kind 4) has no record and takes no cell.
    const auto* general = gGeneral::get(1);
    const auto* part = parts::get(1);
    const auto* goods = gItem::get(1);
    ASSERT_TRUE(general && part && goods);
    int closed = 0;
    RewardPromptView::showRewards("奖励",
                                  Json::array({{{"type", 17}, {"baseId", 1}, {"num", 1}},
                                               {{"type", 4}, {"num", 5000}},
                                               {{"type", 5}, {"baseId", 1}, {"num", 2}},
                                               {{"type", 1}, {"baseId", 1}, {"num", 300}}}),
                                  [&] { ++closed; });
    auto page = dialog("layer_monthly_super");
    auto list = listOf(page, "listview_item");
    // Gold is skipped, so three cells remain: the general and the part in the first row, the item
    // alone in the second.
    ASSERT_EQ(list->getItemCount(), 2u);
    EXPECT_FLOAT_EQ(list->getContentSize().height, 2 * cell + 20);
    auto image = [](const NodePtr& n) { return engine::nodeCast<engine::ImageView>(n)->getTextureName(); };
    auto c0 = list->getItem(0)->getChildren()[0], c1 = list->getItem(0)->getChildren()[1];
    auto c2 = list->getItem(1)->getChildren()[0];
    // The cell template depends on the kind: a general is built from panel_01, parts and items
    // from panel_02.
    EXPECT_EQ(c0->getName(), "panel_01");
    EXPECT_EQ(image(c0->findByPath("icon/panel_outline")), std::string(*gGeneralQualityIcon.get(general->que)));
    EXPECT_EQ(image(c0->findByPath("icon/icon_reward")), general->icon);
    EXPECT_EQ(c1->getName(), "panel_02");
    // A part's background is chosen by quality and type together, with its own icon on top.
    EXPECT_EQ(image(c1->findByPath("icon")), std::string(*PartsQualityCfg::background(part->que, part->type)));
    EXPECT_EQ(image(c1->findByPath("icon/icon_reward")), part->icon);
    EXPECT_EQ(*c1->findByPath("icon/num_info")->textContent(), "x 2");
    // An item has its icon on the outer node, so the inner one is hidden; compare the part cell,
    // which uses both.
    EXPECT_FALSE(c2->findByPath("icon/icon_reward")->isVisible());
    EXPECT_EQ(image(c2->findByPath("icon")), goods->icon);
    EXPECT_EQ(*c2->findByPath("icon/num_info")->textContent(), "x 300");
    // The item's name field is a key into the string table, and a key without an entry expects an
    // empty text.
    EXPECT_EQ(*c2->findByPath("icon/text_name")->textContent(), StringRes::get(goods->name).value_or(""));
    tap(page->findByPath("btn_confirm"));
    // Checked without advance(): the grid closes and reports within the tap, unlike the reward
    // lists.
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(closed, 1);
}

}  // namespace
