// The new-player gift pop-up on recorded requests: rows by gift type, the
// claim's toast and its chain to the combat-power preview.
#include "app/views/activity/NewPlayerPkg.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/AttackRaise.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

Json entry(int64_t type, int64_t id, int64_t count) {
    return {{"giftType", type}, {"giftId", id}, {"giftCount", count}};
}

class NewPlayerPkgTest : public ActivityFixture {
protected:
    // Looks the pop-up up afresh each time, so the result is null as soon as it has left the
    // scene.
    engine::NodePtr popup() { return scene()->getChildByName(NewPlayerPkg::kName); }
    // Serves the pop-up and the preview alike, because both name their list list_gift.
    std::shared_ptr<engine::ListView> rows(const engine::NodePtr& root) {
        return engine::nodeCast<engine::ListView>(root->seekNodeByName("list_gift"));
    }
};

TEST_F(NewPlayerPkgTest, RowsFollowTheGiftTypesAndTheClaimToastsThemAndOpensThePreview) {
    // Type 1 points to an item, 2 to a part and 3 to a tank, as the toast below shows. Of five
    // entries, the type 4 one and item 99999, which has no table row, drop out; the others keep
    // their order and give x5, x1 and x10.
    pd()->newGiftVOs =
        Json::array({entry(1, 2, 5), entry(4, 1, 9), entry(2, 1, 1), entry(3, 1, 10), entry(1, 99999, 3)});
    NewPlayerPkg::show(scene());
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), NewPlayerPkg::kZOrder);
    auto list = rows(popup());
    ASSERT_EQ(list->getItemCount(), 3u) << "type 4 and a missing row are left out";
    const char* counts[] = {"x5", "x1", "x10"};
    for (long i = 0; i < 3; ++i) EXPECT_EQ(textNamed(list->getItem(i), "text_count"), counts[i]);
    EXPECT_EQ(popup()->seekNodeByName("btn_close"), nullptr) << "no way out but the claim";

    advance(0.5);
    tap(popup()->seekNodeByName("btn_confirm"));
    ASSERT_GE(lastSent("getNewGift"), 0);
    EXPECT_EQ(sent.back().action, "GiftAction");
    // The claim sends an empty object, not null, and names no gift.
    EXPECT_EQ(sent.back().data, Json::object());
    EXPECT_TRUE(sent.back().isShowUI);
    const Json combat = Json::array({entry(1, 3, 2)});
    answer("getNewGift", {{"state", 1}, {"combatGiftVOs", combat}});
    // Built in row order with a blank after each reward, the last one included. The item's and
    // tank's names are text keys that need a lookup, while the part's name is used as it is.
    const std::string text = StringRes::text(gItem::get(2)->name) + "x5 " + parts::get(1)->name + "x1 " +
                             StringRes::text(Tank::get(1)->name) + "x10 ";
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::format("exchange_success", text));
    // A successful claim clears the stored gifts as well as the pop-up.
    EXPECT_TRUE(pd()->newGiftVOs.is_null());
    EXPECT_EQ(popup(), nullptr) << "removed at once";
    auto preview = scene()->getChildByName(AttackRaise::kName);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(textNamed(preview, "text_title"), StringRes::text("attack_raise_tomorrow"));
    // The single row comes from combatGiftVOs in the reply, not from the gifts just claimed.
    EXPECT_EQ(rows(preview)->getItemCount(), 1u);
}

TEST_F(NewPlayerPkgTest, AFailedClaimKeepsThePopupAndAnEmptyCombatGiftOpensAnEmptyPreview) {
    pd()->newGiftVOs = Json::array({entry(1, 2, 5)});
    NewPlayerPkg::show(scene());
    advance(0.5);
    tap(popup()->seekNodeByName("btn_confirm"));
    answer("getNewGift", {{"state", 0}});
    EXPECT_NE(popup(), nullptr);
    // The gifts must survive a refused claim, so that the same pop-up can be confirmed again.
    EXPECT_TRUE(pd()->newGiftVOs.is_array());
    EXPECT_EQ(scene()->getChildByName(AttackRaise::kName), nullptr);
    // The null value stands for a reply without the field, the other for an empty list; both must
    // open a preview with no rows.
    for (const Json& combat : {Json(), Json::array()}) {
        // The first pass reuses the pop-up left by the refused claim. That pass succeeds and
        // removes it, so the second has to set the gifts and show it again.
        if (!popup()) {
            pd()->newGiftVOs = Json::array({entry(1, 2, 5)});
            NewPlayerPkg::show(scene());
            advance(0.5);
        }
        tap(popup()->seekNodeByName("btn_confirm"));
        Json reply{{"state", 1}};
        if (!combat.is_null()) reply["combatGiftVOs"] = combat;
        answer("getNewGift", reply);
        auto preview = scene()->getChildByName(AttackRaise::kName);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(rows(preview)->getItemCount(), 0u);
        // Without this the second pass could find the first preview and pass on it.
        preview->removeFromParent();
    }
}

TEST_F(NewPlayerPkgTest, ThePopupLayoutsHaveTheNodesTheCodeUses) {
    const std::vector<std::string> common = {"panel_bg",   "text_title", "list_gift",
                                             "panel_gift", "icon_gift",  "text_count"};
    // Both layouts share the common names; the gift pop-up adds only its confirm button, while the
    // online reward needs get, close and time nodes.
    std::vector<std::string> gift = common;
    gift.push_back("btn_confirm");
    std::vector<std::string> online = common;
    for (const char* n : {"btn_get", "btn_close", "text_time"}) online.push_back(n);
    EXPECT_EQ(engine::LayoutLoader::missingNames(NewPlayerPkg::kLayout, gift), std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames("csd/mainmap_popout/layer_popout_online_reward.csb", online),
              std::vector<std::string>{});
}

}  // namespace
