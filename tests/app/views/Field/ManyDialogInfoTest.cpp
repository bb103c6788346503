#include "app/views/Field/ManyDialogInfo.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/gVIP.h"
#include "app/scenes/WorldScene.h"
#include "app/support/UiKitFixture.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

class ManyDialogInfoTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(gVIP::load());
        gWorldScene = scene();
    }
    void TearDown() override {
        gWorldScene.reset();
        gVIP::clear();
        UiKitFixture::TearDown();
    }
};

TEST_F(ManyDialogInfoTest, OffersTheNextVipLevelThatBringsMoreMarchQueues) {
    // VIP 3 has 4 queues; VIP 4 is the first with more, from 3000 experience.
    setPlayerRecord({{"vipLv", 3}, {"vipExp", 1500}});
    auto dialog = ManyDialogInfo::create_more_produce_queues();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene().get());
    EXPECT_EQ(textNamed(dialog, "text_content"), StringRes::format("vip_upgrade_needgold", 3, 1500, 4));
    EXPECT_EQ(textNamed(dialog, "text_vip"), "VIP4");
    EXPECT_TRUE(dialog->seekNodeByName("panel_recharge")->isVisible());
    EXPECT_FALSE(probeTapGetsThrough());

    tap(dialog->seekNodeByName("btn_recharge"));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(logContains("Recharge: show on"));
}

TEST_F(ManyDialogInfoTest, AtTheTopLevelItOnlySaysSo) {
    setPlayerRecord({{"vipLv", 10}, {"vipExp", 900000}});
    auto dialog = ManyDialogInfo::create_more_produce_queues();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textNamed(dialog, "text_content"), StringRes::text("build_notice1"));
    EXPECT_FALSE(dialog->seekNodeByName("panel_recharge")->isVisible());
    tap(dialog->seekNodeByName("btn_go"));
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(ManyDialogInfoTest, TheLayoutHasEveryNodeTheDialogUses) {
    EXPECT_TRUE(engine::LayoutLoader::missingNames(
                    ManyDialogInfo::kMoreQueuesLayout,
                    {"text_content", "text_vip", "panel_recharge", "btn_recharge", "btn_go", "btn_close"})
                    .empty());
}
