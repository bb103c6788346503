// The parts panel against the devserver: the class pages of the demo role, fit
// and take off through the detail popup, compose and decompose, the warehouse
// batches and the crystal exchange.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/AccessoryItem.h"
#include "app/util/JsonRecord.h"
#include "app/views/accessories/AccessoriesView.h"
#include "app/views/accessories/AccessoryPage.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/accessories/PartExchange.h"
#include "app/views/accessories/PartPromptView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/accessories/WareHourseView.h"
#include "app/unit/PartEntries.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/Parts.h"
#include "engine/Button.h"

namespace {

// The demo role: level 23 (slots 1 to 3 open), 1860 gold. Parts: 7001 template 1
// (tank, slot 1, green) fitted at strengthen 3 / reform 1; 7002 template 5
// (tank, slot 1, blue) at 2/1; 7003 template 77 (tank, slot 5, orange) fitted;
// 7004 template 26 (anti-tank gun, slot 2, purple); 4 fragments 129 (of part
// 5, 10 make one); 2 universal fragments; materials 238 to 244.
// Crystals 120, 40, 5.
class PartsPanelFlowTest : public CityFixture {
protected:
    // The parts handlers go in after the city is entered and before a panel opens. A test body can
    // therefore still change the server's partsState first, and openPanel then loads the changed
    // state.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
        devserver::installPartsHandlers(server());
    }
    // The panel comes off while city is still set, because panel() finds it through city. The item
    // store and the two views' static state outlive a test, so they are reset here; otherwise the
    // next test would start with this one's parts and widgets.
    void TearDown() override {
        if (auto p = panel()) p->removeFromParent();
        city.reset();
        AccessoryItem::instance().clear();
        AccessoryPage::resetForTests();
        WareHourseView::resetForTests();
        clearGameTables();
        CityFixture::TearDown();
    }
    // Null both when there is no city and when no panel hangs on it. That lets the same call serve
    // as a polling condition in openPanel and as a guard in TearDown.
    std::shared_ptr<AccessoryView> panel() {
        return city ? std::dynamic_pointer_cast<AccessoryView>(city->getChildByName("AccessoryView")) : nullptr;
    }
    // Tab 1 shows the class pages and tab 2 the warehouse. The panel is not on the city right
    // after open(), so the helper pumps until it appears.
    void openPanel(int tab = 1) {
        AccessoryView::open(city, tab);
        ASSERT_TRUE(pumpUntil([this] { return panel() != nullptr; }));
    }
    // Looks on the node the popup was opened on: the class pages put theirs on classRoot(). A null
    // result is how the tests recognise a closed popup.
    std::shared_ptr<PartPromptView> popup(const engine::NodePtr& on) {
        return std::dynamic_pointer_cast<PartPromptView>(on->getChildByName("PartPromptView"));
    }
    engine::NodePtr classRoot() { return AccessoryPage::ui()->layout.root; }
    // Swaps the whole part list on the server and writes partsState back complete, so its other
    // fields, the crystals among them, survive. The client's store is not touched: it sees the new
    // list after the next openPanel() or updateData().
    void setParts(Json list) {
        Json state = *server().world().interfaceOf(10001);
        Json ps = state["partsState"];
        ps["partsVOs"] = std::move(list);
        server().world().patchInterface(10001, {{"partsState", ps}});
    }
    // One server part record. With the defaults it is a single, unfitted part without
    // strengthening or reform, which makes it a candidate for its slot and a user of one warehouse
    // cell.
    static Json vo(int64_t id, int64_t tid, int64_t count = 1, bool eq = false, int64_t str = 0, int64_t re = 0) {
        return {{"id", id}, {"templateId", tid}, {"eq", eq}, {"strLv", str}, {"relv", re}, {"count", count}};
    }
    bool pumpReply(const std::function<bool()>& until) { return pumpUntil(until); }
    // Collects the data of the recorded calls of one parts method in the order received, so
    // front() is the earliest since the last clearRecords() and back() the latest.
    std::vector<Json> requestsOf(const char* method) {
        std::vector<Json> out;
        for (const auto& r : server().tcpRequests()) {
            if (r.action == "PartsAction" && r.method == method) out.push_back(r.data);
        }
        return out;
    }
    // Reads line n on the page of the given class, which need not be the page being shown: the
    // first test reads class 3 while page 1 is current.
    std::string line(int type, int n) {
        return textNamed(AccessoryPage::pageOf(type)->seekNodeByName("Text_item_" + std::to_string(n)), "Text_item_" + std::to_string(n));
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(PartsPanelFlowTest, TheClassPagesDrawSlotsLocksBadgesAndTotals) {
    openPanel();
    auto pages = panel()->pages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(AccessoryPage::current(), pages);
    // Four parts, the fragment stack, the universal stack and the seven materials 238 to 244 make
    // 13; a stack is one item whatever its count.
    EXPECT_EQ(AccessoryItem::instance().items().size(), 13u);
    // Tank: template 1 at 3/1 gives def 0.01 + 3 x 0.01 + 0.075 = 0.115.
    EXPECT_NEAR(pages->totals(1).at("def"), 0.115, 1e-9);
    // The total is kept as a fraction and drawn as a percentage, so 0.115 appears as 11.5.
    EXPECT_EQ(line(1, 3), StringRes::format("def_add", "11.5"));
    EXPECT_EQ(line(3, 1), StringRes::format("atk_add", "0")) << "a page without parts shows 0";
    // The only badge: anti-tank gun slot 2, where 7004 fits; slot 1 of the tank is taken.
    EXPECT_TRUE(pages->hasBadge(2, 2));
    EXPECT_FALSE(pages->hasBadge(1, 1));
    EXPECT_EQ(pages->badgeCount(), 1);
    // The warning count of tab 1 follows the slot badges: 1 here, and 0 in the next test once 7004
    // is fitted.
    EXPECT_EQ(panel()->getWarningCount(1), 1);
    // Slot 4 opens at 25: locked by the server's flag; its tap only toasts.
    EXPECT_TRUE(pages->locked(1, 4));
    pages->tapSlot(1, 4);
    EXPECT_EQ(toasts().back(), StringRes::format("part_unlock", 25));
    EXPECT_EQ(popup(classRoot()), nullptr);
    // An open empty slot without candidates asks whether to go to the supply line.
    pages->tapSlot(1, 2);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("have_not_part"));
    // Confirming leads to the supply line as a child of the panel. The fragment popup's way there,
    // tested further down, puts it on the city instead.
    tapDialogAt("Button_ok");
    EXPECT_NE(panel()->getChildByName("SupplyLineView"), nullptr) << "the supply line opens on the panel";
    // Pages turn around: previous of 1 is 4, next of 4 is 1, previous of 4 is 3.
    pages->previous();
    EXPECT_EQ(pages->currentPage(), 4);
    pages->next();
    EXPECT_EQ(pages->currentPage(), 1);
    pages->turnTo(4);
    pages->previous();
    EXPECT_EQ(pages->currentPage(), 3);
}

TEST_F(PartsPanelFlowTest, FitAndTakeOffChangeTheStoreAndTotalsOnce) {
    openPanel();
    auto pages = panel()->pages();
    auto& store = AccessoryItem::instance();
    // Slot 2 of class 2 is empty and has 7004 as its candidate, so the tap goes straight to the
    // detail popup for that part.
    pages->tapSlot(2, 2);
    auto p = popup(classRoot());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->entry()->id, 7004);
    // The same button fits and takes off. The fitted state of the entry decides which: the request
    // carries eqtype 1 for an unfitted part and 2 for a fitted one.
    p->tapEquip();
    ASSERT_TRUE(pumpUntil([&] { return store.getEquip(2, 2) != nullptr; }));
    // The store change and the closing of the popup are awaited separately, since the first does
    // not prove the second.
    ASSERT_TRUE(pumpUntil([&] { return popup(classRoot()) == nullptr; }));
    EXPECT_EQ(toasts().back(), StringRes::text("succ_equip"));
    // Read after the fit and kept for the take-off check. It must not be empty because bonus[0]
    // supplies both the attribute name and the expected value.
    const auto bonus = AccessoryItem::bonusOf(*store.getById(7004));
    ASSERT_FALSE(bonus.empty());
    // Class 2 had no fitted part before, so its total must equal this single bonus; counting the
    // fit twice would show double the value.
    EXPECT_NEAR(pages->totals(2).at(bonus[0].attr), bonus[0].value, 1e-9) << "added once";
    EXPECT_EQ(pages->badgeCount(), 0);
    EXPECT_EQ(panel()->getWarningCount(1), 0);
    // Take it off again: the slot empties, the total goes, the badge comes back.
    pages->tapSlot(2, 2);
    // The first popup closed with the fit, so the one opened by the second tap has to be looked up
    // again.
    p = popup(classRoot());
    ASSERT_NE(p, nullptr);
    p->tapEquip();
    ASSERT_TRUE(pumpUntil([&] { return store.getEquip(2, 2) == nullptr; }));
    // The attribute stays in the totals at zero: at() would throw if taking the part off removed
    // the key.
    EXPECT_NEAR(pages->totals(2).at(bonus[0].attr), 0, 1e-12);
    EXPECT_TRUE(pages->hasBadge(2, 2));
    EXPECT_TRUE(store.invariantHolds());
    // Comparing the complete list, not just the last call, also catches a request sent twice or in
    // the wrong order.
    const std::vector<Json> sentOnce = {{{"id", 7004}, {"eqtype", 1}}, {{"id", 7004}, {"eqtype", 2}}};
    EXPECT_EQ(requestsOf("eqParts2Parts"), sentOnce);
    // Closing a popup without a change leaves the totals as they were.
    pages->tapSlot(1, 1);
    p = popup(classRoot());
    ASSERT_NE(p, nullptr);
    p->tapClose();
    EXPECT_NEAR(pages->totals(1).at("def"), 0.115, 1e-9);
}

TEST_F(PartsPanelFlowTest, TheBestCandidateIsByQualityThenLevelsThenFirst) {
    PartEntries made;
    // The last two arguments are the strengthen and reform levels, compared by their sum: blueLow
    // has 1 + 0 = 1, blueHigh 1 + 1 = 2 and blueTie 2 + 0 = 2. Green reaches 18 and still loses to
    // any of them on quality.
    auto green = made.entry(1, 9, 9), blueLow = made.entry(5, 1, 0), blueHigh = made.entry(5, 1, 1),
         blueTie = made.entry(5, 2, 0);
    EXPECT_EQ(AccessoryPage::bestCandidate({green, blueLow, blueHigh, blueTie}), blueHigh);
    EXPECT_EQ(AccessoryPage::bestCandidate({green, blueLow}), blueLow) << "quality first";
    // The two ties stand in the opposite order to the first check and the other one wins, so
    // position in the list settles equal sums.
    EXPECT_EQ(AccessoryPage::bestCandidate({blueTie, blueHigh}), blueTie) << "equal levels: the first";
    EXPECT_EQ(AccessoryPage::bestCandidate({}), nullptr);
}

TEST_F(PartsPanelFlowTest, FragmentsGetComposeWithAndWithoutTheUniversalFragment) {
    struct Case {
        int64_t count, universal;
        // The StringRes key of the title expected on the popup's main button.
        const char* button;
        bool dialog;
        int wanneng;  // -1: no compose, the way to the supply line
    };
    // Ten pieces make the part. 7 + 3 universal reach 10, so a confirmation comes first and
    // wanneng is 1; 7 + 2 = 9 fall short and the button leads to the supply line; 10 of its own
    // need neither dialog nor universal pieces, so wanneng is 0.
    const Case cases[] = {{7, 3, "Synthesis", true, 1}, {7, 2, "get", false, -1}, {10, 0, "Synthesis", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " with " + std::to_string(c.universal));
        // Without this, openPanel() would find the previous case's panel at once and stop waiting
        // before the new one is there.
        if (auto p = panel()) p->removeFromParent();
        // The checks below look for the first composeParts, or for none, so the calls of earlier
        // cases must be gone.
        server().clearRecords();
        // 7001 belongs to tank slot 1 but is fitted, so it is not listed as a candidate there. The
        // candidate list for that slot thus stays empty until the composed part arrives, which the
        // last wait of the loop relies on.
        Json list = Json::array({vo(7001, 1, 1, true, 3, 1), vo(7101, 129, c.count)});
        if (c.universal > 0) list.push_back(vo(7102, 237, c.universal));
        setParts(list);
        openPanel(2);
        auto ware = panel()->warehouse();
        ware->selectTab(2);
        auto frag = AccessoryItem::instance().getById(7101);
        // The callback is what reloads the warehouse after the compose; the wait for the new part
        // at the end of the case depends on it.
        auto p = PartPromptView::open(panel(), frag, [ware] { ware->updateData(); });
        ASSERT_NE(p, nullptr);
        // Only the fragment's own pieces are counted here: 7 shows as 7/10 even when three
        // universal pieces would complete it.
        EXPECT_EQ(textNamed(p, "Text_count"), std::to_string(c.count) + "/10");
        auto equip = engine::nodeCast<engine::Button>(p->layout().find("Button_equip"));
        EXPECT_EQ(equip->getTitleText(), StringRes::text(c.button));
        p->tapEquip();
        if (c.wanneng < 0) {
            EXPECT_NE(city->getChildByName("SupplyLineView"), nullptr) << "the supply line opens beneath the panel";
            EXPECT_TRUE(requestsOf("composeParts").empty());
            continue;
        }
        if (c.dialog) {
            advance(1);
            EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("frament_unenough"));
            tapDialogAt("Button_ok");
        }
        ASSERT_TRUE(pumpUntil([&] { return !requestsOf("composeParts").empty(); }));
        // The id is that of the fragment stack, not of the part to be made.
        EXPECT_EQ(requestsOf("composeParts").front(), Json({{"id", 7101}, {"wanneng", c.wanneng}}));
        // The new part of template 5 comes with the reload of the refresh.
        ASSERT_TRUE(pumpUntil([] { return !AccessoryItem::instance().getByTypeAndPos(1, 1).empty(); }));
        EXPECT_EQ(AccessoryItem::instance().getByTypeAndPos(1, 1).front()->templateId, 5);
    }
}

TEST_F(PartsPanelFlowTest, DecomposeGoesThroughThePreviewAndLeavesTheStoreAtOnce) {
    openPanel(2);
    auto ware = panel()->warehouse();
    auto& store = AccessoryItem::instance();
    // A fitted part is refused.
    auto fitted = PartPromptView::open(panel(), store.getById(7001), [] {});
    // Refused with a toast because the part is fitted; the popup stays and has to be closed by
    // hand.
    fitted->tapDecompose();
    EXPECT_EQ(toasts().back(), StringRes::text("only_in_hourse"));
    fitted->close();
    int refreshed = 0;
    // Sampled inside the callback, because a check after the pump could not tell whether the part
    // left the store before or after the opener was told to redraw.
    bool goneAtRefresh = false;
    auto p = PartPromptView::open(panel(), store.getById(7002), [&] {
        ++refreshed;
        // Checks both the lookup by id and the candidate list of its slot, since a page that
        // redraws from the latter would offer the part again.
        goneAtRefresh = store.getById(7002) == nullptr && store.getByTypeAndPos(1, 1).empty();
    });
    advance(1);
    // Opens the preview as a child of the popup; it is the OK button in there that leads to the
    // request.
    p->tapDecompose();
    auto preview = p->getChildByName("ReformGetView");
    ASSERT_NE(preview, nullptr);
    advance(1);
    tap(preview->seekNodeByName("Button_ok"));
    ASSERT_TRUE(pumpUntil([&] { return refreshed > 0; }));
    // The wait ends at the first refresh, and this makes sure that the reply did not trigger a
    // second one along with it.
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(goneAtRefresh) << "no longer a candidate when the opener redraws";
    EXPECT_EQ(requestsOf("decomposeParts").back(), Json({{"id", 7002}}));
}

TEST_F(PartsPanelFlowTest, TheWarehouseGridsAndBatches) {
    openPanel(2);
    auto ware = panel()->warehouse();
    EXPECT_EQ(ware->currentTab(), 1);
    const auto* u = WareHourseView::ui();
    EXPECT_EQ(u->partCells.size(), 128u);
    EXPECT_EQ(u->framentCells.size(), 128u);
    // Two of the 128 cells are used, which leaves the 126 free ones checked next.
    EXPECT_EQ(ware->usedPartCells(), 2) << "7002 and 7004; fitted parts are not in the warehouse";
    EXPECT_EQ(ware->freePartSpace(), 126);
    // Materials: 238 holds 40.
    ware->selectTab(3);
    EXPECT_EQ(textNamed(u->materialRows.front(), "Text_count"), StringRes::format("count", 40));
    // Batch compose: 4 fragments of 10 make nothing.
    ware->selectTab(2);
    // The confirmation comes before the count is judged: the toast that nothing can be composed
    // appears after OK.
    ware->batchCompose();
    tapDialogAt("Button_ok");
    EXPECT_EQ(toasts().back(), StringRes::text("not_compose_syn"));
    // Choosing nothing, then a quality nobody has.
    EXPECT_FALSE(ware->decomposeChosen(2, {}));
    EXPECT_EQ(toasts().back(), StringRes::text("select_quality"));
    EXPECT_FALSE(ware->decomposeChosen(2, {4})) << "the universal fragment (orange) never counts";
    EXPECT_EQ(toasts().back(), StringRes::format("not_recount", StringRes::text("part_type_5")));
    // Parts of qualities 3 and 1: only 7004 (purple) is unfitted among them.
    EXPECT_TRUE(ware->decomposeChosen(1, {3, 1}));
    tapDialogAt("Button_ok");
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("batchDecomposeParts").empty(); }));
    EXPECT_EQ(requestsOf("batchDecomposeParts").front(), Json({{"type", 1}, {"decomposeType", "1,3"}}));
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getById(7004) == nullptr; }));
    EXPECT_NE(AccessoryItem::instance().getById(7002), nullptr) << "blue stays";
    EXPECT_NE(AccessoryItem::instance().getById(7001), nullptr) << "fitted green stays";
    // Switching to tab 1 and back keeps the sub-tab.
    panel()->setTabSelect(1);
    panel()->setTabSelect(2);
    EXPECT_EQ(ware->currentTab(), 2) << "the fragment sub-tab of the batch compose";
}

TEST_F(PartsPanelFlowTest, BatchComposeCountsAndRefusesOnSpace) {
    // 25 and 9 of comcount 10 make 2; the universal fragments count for nothing.
    Json list = Json::array({vo(7101, 129, 25), vo(7102, 130, 9), vo(7103, 237, 50)});
    // 127 unfitted parts in 128 cells leave one free, one less than the two parts the fragments
    // would make.
    for (int i = 0; i < 127; ++i) list.push_back(vo(8000 + i, 1));
    setParts(list);
    openPanel(2);
    auto ware = panel()->warehouse();
    EXPECT_EQ(WareHourseView::composableCount(), 2);
    EXPECT_EQ(ware->freePartSpace(), 1);
    ware->batchCompose();
    tapDialogAt("Button_ok");
    EXPECT_EQ(toasts().back(), StringRes::text("space_unenough"));
    // The space is checked on the client after the confirmation, so a refused batch sends nothing.
    EXPECT_TRUE(requestsOf("batchComposeParts").empty());
    // 130 parts: 128 drawn, the space is -2.
    for (int i = 127; i < 130; ++i) list.push_back(vo(8000 + i, 1));
    setParts(list);
    // setParts() changed the server alone; updateData() fetches the list, and the wait below holds
    // until all 130 have arrived.
    ware->updateData();
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getByType(1).size() == 130; }));
    EXPECT_EQ(ware->freePartSpace(), -2);
    // With room: the server composes both parts.
    setParts(Json::array({vo(7101, 129, 25), vo(7102, 130, 9), vo(7103, 237, 50)}));
    ware->updateData();
    // Waits until the old parts are gone. Composing earlier would still be judged against the full
    // warehouse.
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getByType(1).empty(); }));
    ware->selectTab(1);
    ware->batchCompose();
    tapDialogAt("Button_ok");
    // Two of template 5 from the 25 fragments; the 9 make nothing.
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getByType(1).size() == 2; }));
    // A stack below its comcount is left whole, and the universal pieces are not used to fill it
    // up.
    EXPECT_EQ(AccessoryItem::instance().countOf(130), 9);
    EXPECT_EQ(AccessoryItem::instance().countOf(237), 50);
}

TEST_F(PartsPanelFlowTest, ABatchComposeThatExactlyFillsTheFreeCellsIsSent) {
    // 25 and 9 of comcount 10 make 2 parts; 126 parts leave exactly 2 free cells.
    Json list = Json::array({vo(7101, 129, 25), vo(7102, 130, 9), vo(7103, 237, 50)});
    // 126 + 2 = 128, the limit itself: the batch is refused for more parts than free cells, not
    // for an equal number.
    for (int i = 0; i < 126; ++i) list.push_back(vo(8000 + i, 1));
    setParts(list);
    openPanel(2);
    auto ware = panel()->warehouse();
    ASSERT_EQ(WareHourseView::composableCount(), 2);
    ASSERT_EQ(ware->freePartSpace(), 2);
    ware->selectTab(2);
    ware->batchCompose();
    tapDialogAt("Button_ok");
    // Goes through all toasts, as a refusal need not be the last one shown.
    for (const auto& t : toasts()) EXPECT_NE(t, StringRes::text("space_unenough")) << "two parts fit two free cells";
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("batchComposeParts").empty(); }));
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getByType(1).size() == 128; }));
}

TEST_F(PartsPanelFlowTest, TheExchangeListsColoursAndRefusals) {
    EXPECT_EQ(PartExchange::offers(1).size(), 11u);
    EXPECT_EQ(PartExchange::offers(2).size(), 8u);
    EXPECT_EQ(PartExchange::offers(3).size(), 8u);
    // Offer 17 closes this list and is also bought with currency 1 below. An offer id alone does
    // not tell the crystal, which is why the request names the currency in changeset.
    EXPECT_EQ(PartExchange::offers(2).back()->id, 17);
    Json state = *server().world().interfaceOf(10001);
    Json ps = state["partsState"];
    // 5000 covers row 0 at 3000, so that gold alone blocks it; 40 is too little for offer 9 at
    // 300.
    ps["crystalVO"] = {{"blueCrystal", 5000}, {"yellowCrystal", 40}, {"redCrystal", 5}};
    server().world().patchInterface(10001, {{"partsState", ps}});
    server().world().patchPlayerInfo(10001, {{"gold", 17}});
    // Gold is held by the server and in the client's own player data; both are set to 17 so that
    // they agree.
    pd()->setBasicField("gold", 17);
    openPanel(2);
    auto ware = panel()->warehouse();
    ware->selectTab(4);
    auto ex = ware->exchange();
    // Currency 1 is preselected: the eleven rows match offers(1) without a call to choose().
    ASSERT_EQ(ex->drawn().size(), 11u);
    const auto& row0 = WareHourseView::ui()->exchangeRows[0];
    EXPECT_FALSE(ex->drawn()[0].goldOk) << "18 gold, 17 owned";
    EXPECT_TRUE(ex->drawn()[0].crystalOk) << "3000 of 5000";
    EXPECT_EQ(textNamed(row0, "Text_gcount"), "18");
    const auto& last = WareHourseView::ui()->exchangeRows[10];
    EXPECT_EQ(textNamed(last, "Text_name"), AccessoryItem::getDataById(241)->name + " x1000");
    ex->tapExchange(0);
    EXPECT_TRUE(requestsOf("exchangeParts").empty()) << "the gold-shortage dialog instead";
    // Currency 2 (40 owned) for offer 9 (300): refused by name.
    ex->choose(2);
    // The row index counts within the chosen currency's list, where row 2 is offer 9.
    ex->tapExchange(2);
    EXPECT_EQ(toasts().back(), StringRes::format("exchange_cry_unough", StringRes::text("senior_cry")));
    // Offer 17 of currency 1 (1000 of 5000): exchanged, counts reloaded.
    ex->choose(1);
    ex->tapExchange(10);
    // 5000 - 1000 = 4000.
    ASSERT_TRUE(pumpUntil([] { return AccessoryItem::instance().getCry(1) == 4000; }));
    EXPECT_EQ(requestsOf("exchangeParts").back(), Json({{"exchangeId", 17}, {"changeset", 1}}));
    // The last row yields 1000 of material 241, on top of the 20000 held before.
    EXPECT_EQ(AccessoryItem::instance().countOf(241), 21000);
}

TEST_F(PartsPanelFlowTest, AnExchangeSpendsTheCurrencyChosenAndNoOther) {
    // 1000 of each crystal; offer 9 costs 300 of currency 2, offer 12 400 of currency 3.
    Json state = *server().world().interfaceOf(10001);
    Json ps = state["partsState"];
    ps["crystalVO"] = {{"blueCrystal", 1000}, {"yellowCrystal", 1000}, {"redCrystal", 1000}};
    server().world().patchInterface(10001, {{"partsState", ps}});
    openPanel(2);
    auto ware = panel()->warehouse();
    ware->selectTab(4);
    auto ex = ware->exchange();
    struct Case {
        int currency;
        size_t row;
        // The offer id expected in the row, and the crystals of that currency left after paying:
        // 1000 - 300 = 700 and 1000 - 400 = 600.
        int64_t offer, left;
    } cases[] = {{2, 2, 9, 700}, {3, 2, 12, 600}};
    // Both cases tap row 2, but the row holds offer 9 under currency 2 and offer 12 under currency
    // 3, so a list not redrawn by choose() would show up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        ex->choose(c.currency);
        ASSERT_GT(ex->drawn().size(), c.row);
        ASSERT_EQ(ex->drawn()[c.row].offer->id, c.offer);
        // Records are not cleared between the cases, so the new request is recognised by the count
        // growing by exactly one.
        const size_t before = requestsOf("exchangeParts").size();
        ex->tapExchange(c.row);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("exchangeParts").size() == before + 1; }));
        EXPECT_EQ(requestsOf("exchangeParts").back(), Json({{"exchangeId", c.offer}, {"changeset", c.currency}}));
        EXPECT_TRUE(pumpUntil([&] { return AccessoryItem::instance().getCry(c.currency) == c.left; }));
        EXPECT_EQ(AccessoryItem::instance().getCry(1), 1000) << "the blue crystals are not touched";
    }
    // Checked again after the second case: paying with currency 3 left the 700 of currency 2
    // alone.
    EXPECT_EQ(AccessoryItem::instance().getCry(2), 700);
}

TEST_F(PartsPanelFlowTest, TheEntryListRowsAndTheBadgeAfterClose) {
    struct Case {
        int64_t lv;
        size_t rows;
    };
    // No row below level 8, one from 8 on, and two at 150.
    for (const Case c : {Case{7, 0}, Case{8, 1}, Case{150, 2}}) {
        pd()->setBasicField("lv", c.lv);
        auto list = AccessoriesView::create(city);
        list->update();
        EXPECT_EQ(list->shownRows().size(), c.rows) << "level " << c.lv;
    }
    pd()->setBasicField("lv", 23);
    // Starts from zero so that the tip icon is hidden at first and its later appearance must come
    // from closing the panel.
    pd()->getGametipsVO["partTips"] = 0;
    AccessoriesView::open(city);
    auto list = std::dynamic_pointer_cast<AccessoriesView>(city->getChildByName("AccessoriesView"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->shownRows().front()->seekNodeByName("icon_tip")->isVisible());
    tap(list->shownRows().front()->seekNodeByName("Button_go"));
    std::shared_ptr<AccessoryView> opened;
    ASSERT_TRUE(pumpUntil([&] {
        // Opened from the list, the panel is a child of the list and not of the city, so the
        // fixture's panel() is not used here.
        opened = std::dynamic_pointer_cast<AccessoryView>(list->getChildByName("AccessoryView"));
        return opened != nullptr;
    }));
    opened->setTabSelect(1);
    // Closing does several things at once: it sets partTips from the slot badges, updates the tip
    // on the list's row, empties the item store and drops the current page.
    opened->close();
    EXPECT_EQ(JsonRecord::getInt(pd()->getGametipsVO, "partTips"), 1) << "one slot badge: anti-tank gun slot 2";
    EXPECT_TRUE(list->shownRows().front()->seekNodeByName("icon_tip")->isVisible());
    EXPECT_TRUE(AccessoryItem::instance().items().empty()) << "the store is empty after close";
    EXPECT_EQ(AccessoryPage::current(), nullptr);
}

TEST_F(PartsPanelFlowTest, ClosingWithThreeSlotBadgesSetsTheCounterToOne) {
    // Besides 7004 for the anti-tank gun's slot 2: template 17 for the tank's
    // slot 2 and template 35 for slot 3 of part type 3, all open at level 23.
    Json list = server().world().interfaceOf(10001)->at("partsState").at("partsVOs");
    list.push_back(vo(7201, 17));
    list.push_back(vo(7202, 35));
    setParts(list);
    pd()->getGametipsVO["partTips"] = 0;
    openPanel(1);
    EXPECT_EQ(panel()->pages()->badgeCount(), 3);
    panel()->close();
    EXPECT_EQ(JsonRecord::getInt(pd()->getGametipsVO, "partTips"), 1) << "a flag, not the number of badges";
}

TEST_F(PartsPanelFlowTest, ClosingWithoutASlotBadgeClearsTheCounterAndTheStore) {
    // Starts at 1, so the 0 expected after closing has to be written by the close.
    pd()->getGametipsVO["partTips"] = 1;
    // The sole part is already fitted and the rest are fragments, which leaves no candidate for an
    // open slot.
    setParts(Json::array({vo(7001, 1, 1, true), vo(7101, 129, 4)}));
    openPanel(1);
    EXPECT_EQ(panel()->pages()->badgeCount(), 0);
    panel()->close();
    EXPECT_EQ(JsonRecord::getInt(pd()->getGametipsVO, "partTips"), 0);
    EXPECT_TRUE(AccessoryItem::instance().items().empty());
    // Opening again asks for the state anew.
    server().clearRecords();
    AccessoryView::open(city);
    ASSERT_TRUE(pumpUntil([this] { return !requestsOf("openPartsState").empty(); }));
}

}  // namespace
