// The reports against the devserver: a row of the mailbox's report tab opens
// its war report, which replays in the battle scene and shares its public
// copy; a spy row opens the spy report; deleting removes the row.
#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/MailData.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/mail/MailListView.h"
#include "app/views/mail/MailMainView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/report/ReportInterface.h"
#include "app/views/report/SpyReportView.h"
#include "app/views/report/WarReportView.h"
#include "engine/Button.h"

namespace {

using engine::Json;

class ReportFlowTest : public CityWindowFixture {
protected:
    void SetUp() override {
        CityWindowFixture::SetUp();
        while (PromptView::currentPage()) PromptView::destroyLast();
        // The mail data and the battle flag are shared beyond a single test, so both are cleared
        // on entry and on exit; a replay would otherwise leave IS_BATTLING set for the next test.
        MailData::forget();
        IS_BATTLING = false;
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (box) box->removeFromParent();
        box.reset();
        MailData::forget();
        IS_BATTLING = false;
        CityWindowFixture::TearDown();
    }
    // Waits until no wait layer is up and the server has caught up, with 300 as the limit. The
    // callers ignore the result, so a timeout shows in the assertions that follow.
    bool settled() {
        return pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
    }
    // The report of a row of the report tab.
    std::shared_ptr<ReportView> openRow(int64_t id, const char* view) {
        // The row is found by record id, not by position, and the opened view is then looked up by
        // name under the list. The result is null if the id is not listed or the view is of
        // another kind.
        auto list = box->label(2);
        auto at = list->data().indexOf(id);
        if (!at) return nullptr;
        list->openMail(list->data().records()[*at]);
        settled();
        return std::dynamic_pointer_cast<ReportView>(list->getChildByName(view));
    }
    std::shared_ptr<MailMainView> box;
};

TEST_F(ReportFlowTest, AReportRowOpensReplaysSharesAndDeletes) {
    box = MailMainView::open(city);
    ASSERT_NE(box, nullptr);
    settled();
    // Lets the opening of the window play out before a tab is selected.
    advance(0.6);
    box->setTabSelect(2);
    settled();
    ASSERT_EQ(box->label(2)->data().count(), 3u);

    auto war = std::dynamic_pointer_cast<WarReportView>(openRow(4, "WarReportView"));
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(JsonRecord::getInt(war->record(), "type"), 3);
    EXPECT_NE(textNamed(war, "text_battle_1"), "");

    war->tapReplay();
    settled();
    EXPECT_TRUE(IS_BATTLING) << "the replay plays in the battle scene";
    EXPECT_NE(war->getParent(), nullptr) << "the report stays open beneath it";

    war->tapShare();
    tapDialogAt("panel_share_to/btn_share_to_world");
    settled();
    // This reads the server's own stored record, so it proves that the copy was made there and not
    // just shown by the client.
    const Json stored = *server().world().interfaceOf(10001);
    EXPECT_EQ(stored["reports"]["4"]["pub"], true) << "the public copy stands";
    EXPECT_FALSE(toasts().empty());

    auto spy = openRow(6, "SpyReportView");
    ASSERT_NE(spy, nullptr);
    spy->tapDelete();
    settled();
    // The row must be gone on both sides: from the client's list, and from the server's mailbox,
    // which falls from 3 records to 2.
    EXPECT_FALSE(box->label(2)->data().indexOf(6).has_value());
    EXPECT_EQ((*server().world().interfaceOf(10001))["mailbox"]["records"].size(), 2u);
}

}  // namespace

namespace {

TEST_F(ReportFlowTest, AChatReportLineOpensTheSharedRecordWithItsButtonsOff) {
    auto chat = ChatMainView::getInstanse();
    ASSERT_NE(chat, nullptr);
    // What the chat window runs for a report line of the sender 10001 on record 5.
    ReportInterface::chatReport(chat, 5, 10001, false);
    settled();
    // The report becomes a child of the chat window, not of the mailbox list, so it is looked up
    // there.
    auto war = std::dynamic_pointer_cast<WarReportView>(chat->getChildByName("WarReportView"));
    ASSERT_NE(war, nullptr);
    EXPECT_TRUE(war->isChat());
    EXPECT_EQ(JsonRecord::getInt(war->record(), "type"), 6);
    auto footer = war->seekNodeByName("panel_footer_def");
    ASSERT_NE(footer, nullptr);
    // Record 5 has type 6, which uses the defence footer. The replay stays enabled because it
    // changes nothing in the owner's mailbox.
    for (const auto& [name, enabled] :
         {std::pair{"btn_delete", false}, {"btn_share", false}, {"btn_back", false}, {"btn_replay", true}}) {
        auto b = std::dynamic_pointer_cast<engine::Button>(footer->seekNodeByName(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->isEnabled(), enabled) << name;
    }
    // TearDown removes box only, so this view has to be taken off the chat window here.
    war->removeFromParent();
}

}  // namespace
