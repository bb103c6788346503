/*
 * Opens the recharge window, lists the gold packs and starts purchases. show creates the window
 * and init loads the layout, registers the tabs, the month-card push and the header timer; showTab
 * then fills the chosen page. Tapping a pack stores its id in recharge_data, and the recharge
 * button passes that pack to buy, which goes through an order and handOver with an SDK, or through
 * testPay without one. Callbacks hold the window weakly, since replies can come after it has
 * closed. onExit undoes the push and the timer.
 */
#include "app/views/vip/Recharge.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gRecharge.h"
#include "app/data/gVIP.h"
#include "app/net/Connect.h"
#include "app/net/SecureStore.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/login/RegisterView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/FirstRecharge.h"
#include "app/views/vip/VipInfo.h"
#include "engine/CheckBox.h"
#include "engine/Director.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

constexpr const char* kAction = "PayAction";
// In tab order, but counted from 0: the page of tab 1 is tabs_[0], that of tab 2 is tabs_[1].
constexpr const char* kPages[2] = {"panel_bg", "panel_munition_bg"};

std::shared_ptr<PlayerData> player() { return PlayerData::getInstanse(); }

}  // namespace

std::shared_ptr<Recharge> Recharge::show(const engine::NodePtr& parent, std::optional<int> page) {
    if (!parent) {
        engine::log("Recharge: show without a parent; nothing opens");
        return nullptr;
    }
    engine::logf("Recharge: show on \"{}\", page {}", parent->getName(), page.value_or(kGoldTab));
    // Both ways of opening use this. It captures nothing, so the reply handler below can carry a
    // copy and run it after show has returned.
    auto open = [](const engine::NodePtr& into, int tab, std::optional<Json> info) {
        auto window = PanelTabLayer::create<Recharge>(
            into, {StringRes::text("buy_gold"),
                   std::vector<std::string>{StringRes::text("gold"), StringRes::text("month_card")}});
        into->addChild(window);
        window->init(tab, std::move(info));
        NodeTranslator::transZoomOut(window);
        return window;
    };
    // Any page other than 2 opens the gold tab, so page 7 behaves like page 1.
    if (page.value_or(kGoldTab) != kMonthCardTab) return open(parent, kGoldTab, std::nullopt);
    // The request must not keep the parent alive. If the parent has gone when the reply comes, no
    // window opens.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(kAction, "getMonthCardInfo", Json::object(), [weakParent, open](const Json& reply) {
        if (auto into = weakParent.lock()) open(into, kMonthCardTab, reply);
    });
    return nullptr;
}

std::shared_ptr<Recharge> Recharge::self() { return std::static_pointer_cast<Recharge>(shared_from_this()); }

// The month-card data is stored before setTabSelect, so it is in place when the first tab is
// shown. The tab handlers are registered before that call for the same reason.
void Recharge::init(int tab, std::optional<Json> monthCardInfo) {
    setName("Recharge");
    monthCard_data = std::move(monthCardInfo);
    Recharge_ = engine::LayoutLoader::load(kLayout);
    if (Recharge_) {
        localise(Recharge_.root);
        addChild(Recharge_.root);
        for (int i = 0; i < 2; ++i) tabs_[i] = Recharge_.find(kPages[i]);
        list_ = Recharge_.find<engine::ListView>("listview_recharge");
        // These three serve as list rows: showRechargeList moves the first two into the list and
        // clones the third for each pack. They stay hidden until then.
        for (const char* name : {"panel_first_recharge_bg", "panel_recharge_title", "panel_option"}) {
            showNode(Recharge_.root, name, false);
        }
    } else {
        engine::logf("Recharge: no layout {}", kLayout);
    }
    std::weak_ptr<Recharge> weak = self();
    for (int i = kGoldTab; i <= kMonthCardTab; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto s = weak.lock()) s->showTab(i);
        });
    }
    setTabSelect(tab);
    refreshHeader();
    // A body that is no object is ignored. Otherwise the new card state is applied first and the
    // player is told afterwards.
    Connect::register_(kMonthCardPush, [weak](const Json& body, int) {
        auto s = weak.lock();
        if (!s || !body.is_object()) return;
        s->applyMonthCardInfo(body);
        PromptView::type1("", StringRes::text("month_card_avtive"), StringRes::text("ok"));
    });
    // The header is polled, so changes to the player record show up within about a second without
    // the window listening for them.
    schedule(
        [weak](float) {
            if (auto s = weak.lock()) s->refreshHeader();
        },
        kHeaderSeconds, "header");
    ViewManager::OpenView(self());
}

void Recharge::onExit() {
    PanelTabLayer::onExit();
    if (exited_) return;
    // Set before the clean-up and the listener, so that a second onExit, even one the listener
    // causes, does not repeat them.
    exited_ = true;
    Connect::unregister(kMonthCardPush);
    unschedule("header");
    // The listener may open things on the parent; it runs after the window's own clean-up.
    if (auto listener = std::move(exitListener_)) listener("exit");
}

void Recharge::setRemoveNoticeParent(ExitListener listener) { exitListener_ = std::move(listener); }

// Runs on every tab change; the pages' visibility is switched first, then the shown page is
// filled.
void Recharge::showTab(int index) {
    if (tabs_[0]) tabs_[0]->setVisible(index == kGoldTab);
    if (tabs_[1]) tabs_[1]->setVisible(index == kMonthCardTab);
    if (index == kGoldTab) {
        showRechargeList();
    } else {
        showMonthCard();
    }
}

void Recharge::showRechargeList() {
    // The list is built once per window. Coming back to the tab keeps the rows and the selection;
    // a second run would add every pack again.
    if (hasShowRechargeList) return;
    hasShowRechargeList = true;
    auto pd = player();
    // Without a loaded player record the page shows id 0.
    const int64_t playerId = pd && pd->hasBasicData() ? pd->basic().playerId : 0;
    setText(tabs_[0], "Text_63", StringRes::format("id_info", playerId));
    if (list_) {
        const Json& firstPay = pd ? JsonRecord::field(pd->basicData, "firstPay") : Json();
        // Moves a layout row into the list. The local pointer keeps the row alive between leaving
        // its old parent and entering the list. Returns null when the layout has no such widget.
        auto moveIn = [this](const char* name) -> engine::NodePtr {
            auto row = engine::nodeCast<engine::Widget>(Recharge_.find(name));
            if (!row) return nullptr;
            row->removeFromParent();
            row->setVisible(true);
            list_->pushBackCustomItem(row);
            return row;
        };
        // The gift row appears only when firstPay is known to be 0; a missing value counts as -1
        // and shows no row. firstRow_ remembers it so that refreshHeader can remove it later.
        if (firstPay.is_number() && JsonRecord::toInt(firstPay, -1) == 0) {
            FirstRecharge::setAllItem(child(Recharge_.root, "panel_first_recharge"));
            firstRow_ = moveIn("panel_first_recharge_bg");
        }
        // The push order is the display order: gift row if present, then the title, then the
        // packs.
        moveIn("panel_recharge_title");
        auto rowTemplate = Recharge_.find("panel_option");
        for (const gRecharge::Row* pack : gRecharge::goldPacks()) {
            auto row = CardUtil::cloneRow(rowTemplate);
            if (!row) break;
            row->setVisible(true);
            // The tag links a row to its pack: selectPack finds rows by it. Tag and list entry
            // must both be in place before fillPack, because a hot pack selects itself in there.
            row->setTag(pack->id);
            list_->pushBackCustomItem(row);
            fillPack(row, pack->id);
        }
    }
    std::weak_ptr<Recharge> weak = self();
    onTap(tabs_[0], "btn_recharge", [weak] {
        auto s = weak.lock();
        // The selection is read at the tap, not when the handler is made. When recharge_data
        // matches no pack, nothing is bought. The product name is the gold amount followed by the
        // coin text.
        const gRecharge::Row* pack = s ? gRecharge::get(s->recharge_data) : nullptr;
        if (pack) s->buy(pack->id, std::to_string(pack->gold) + StringRes::text("coin"));
    });
    onTap(tabs_[0], "btn_info", [weak] {
        auto s = weak.lock();
        if (!s) return;
        engine::NodePtr city = CityView::scene();
        // The fallback parent is fetched before the window is removed, as afterwards the window
        // has no parent to give.
        if (!city) city = s->parent();
        s->removeFromParent();  // at once: no slide, no city refresh; the exit steps still run
        if (city) VipInfo::show(city);
    });
}

// An unknown pack id leaves the row as it was cloned.
void Recharge::fillPack(const std::shared_ptr<engine::Widget>& row, int packId) {
    const gRecharge::Row* pack = gRecharge::get(packId);
    if (!pack) return;
    setText(row, "num_coin", std::to_string(pack->gold));
    CardUtil::changePic(child(row, "icon_coin"), pack->icon);
    setText(row, "num_rmb", StringRes::format("price", gRecharge::priceShown(*pack)));
    showNode(row, "num_discount", pack->discount > 0);
    if (pack->discount > 0) setText(row, "num_discount", StringRes::format("discount_info", gRecharge::discountLabel(*pack)));
    // Hot wins over cheap: a pack with both marks gets only the hot banner, and one with neither
    // hides banner and text.
    const bool hot = pack->bestsell == 1, cheap = !hot && pack->affordable == 1;
    showNode(row, "icon_banner", hot || cheap);
    showNode(row, "text_hot", hot || cheap);
    if (hot || cheap) {
        CardUtil::changePic(child(row, "icon_banner"), ResIconCfg::path(hot ? "panel_hot" : "panel_cheap"));
        setText(row, "text_hot", StringRes::text(hot ? "price_hot" : "price_cheap"));
    }
    // The plain look is drawn before the selection at the end; the other way round it would wipe
    // the highlight of a hot pack.
    drawSelected(row, false);
    std::weak_ptr<Recharge> weak = self();
    DialogUtil::addClickEvent(row, [weak, packId] {
        if (auto s = weak.lock()) s->selectPack(packId);
    });
    // A hot pack is preselected. With several, each replaces the one before, so the last in list
    // order stays selected; with none, nothing is selected until a tap.
    if (hot) selectPack(packId);
}

// Changes only the look of a row (check box, background and price colour), not recharge_data. A
// row without a check box still gets the rest.
void Recharge::drawSelected(const engine::NodePtr& row, bool selected) {
    if (!row) return;
    if (auto box = engine::nodeCast<engine::CheckBox>(child(row, "checkbox_option"))) box->setSelected(selected);
    if (auto layout = engine::nodeCast<engine::Layout>(row)) {
        layout->setBackGroundImage(ResIconCfg::path(selected ? "panel_re_infoTab_highlight" : "panel_re_infoTab"));
    }
    tintText(row, "num_rmb", selected ? CommonColor::White : CommonColor::Blue2);
}

// Keeps one pack row highlighted. With pack 3 selected, choosing 5 redraws row 3 as plain, row 5
// as selected, and stores 5. Without a list, or with an unknown id, the old selection stays.
void Recharge::selectPack(int packId) {
    if (!list_ || !gRecharge::get(packId)) return;
    if (recharge_data != 0 && recharge_data != packId) {
        for (const auto& row : list_->getItems()) {
            if (row->getTag() == recharge_data) drawSelected(row, false);
        }
    }
    for (const auto& row : list_->getItems()) {
        if (row->getTag() == packId) drawSelected(row, true);
    }
    recharge_data = packId;
}

void Recharge::buy(int packId, const std::string& name) {
    if (!SDKPlatform::haveSdk()) {
        testPay(packId);
        return;
    }
    auto order = PayOrder::forPack(packId);
    // No order can be formed for this pack, so the purchase ends here without a message.
    if (!order) return;
    std::weak_ptr<Recharge> weak = self();
    // Copied out because the reply comes after this function, and its local order, have gone.
    const int price = order->order_amt;
    // Each reply goes on with the name and price of its own order, the window
    // open or not: the service has made the order.
    PayOrders::requestPayHttp(*order, [weak, name, price](const PayOrderReply& reply) {
        handOver(weak, reply, name, price, {});
    });
}

// True tells the caller to stop the purchase. Agreeing in the dialog only opens the bind form; the
// purchase is not resumed, so the player has to start it again.
bool Recharge::guestAsked(const std::weak_ptr<Recharge>& window) {
    if (SecureStore::get("type") == kRegisteredType || !SDKPlatform::isSelfProgram()) return false;
    PromptView::type2(StringRes::text("text_world00038"), StringRes::text("text_world00039"),
                      StringRes::text("text_world00040"), StringRes::text("cancel"), [window] {
                          // The bind form opens on the window, or on the city once the window has gone.
                          engine::NodePtr parent = window.lock();
                          if (!parent) parent = CityView::scene();
                          if (!parent) parent = engine::Director::getInstance().getRunningScene();
                          if (parent) RegisterView::open(parent, true);
                      });
    return true;
}

void Recharge::handOver(const std::weak_ptr<Recharge>& window, const PayOrderReply& reply, const std::string& name,
                        int price, SDKPlatform::ResultCallback callback) {
    // The guest check comes before the look at the order, so a guest sees the bind dialog even
    // when the order failed, and a made order is not passed to the SDK.
    if (guestAsked(window)) return;
    if (!reply.made()) {
        PromptView::type1("", StringRes::text("order_error"), StringRes::text("ok"));
        return;
    }
    SDKPlatform::pay(name, price, reply.toJson(), std::move(callback));
}

void Recharge::pay(const PayOrderReply& reply, const std::string& name, int price,
                   SDKPlatform::ResultCallback callback) {
    handOver(self(), reply, name, price, std::move(callback));
}

void Recharge::testPay(int goodsId) {
    // This path does not pass through handOver, so it needs its own guest check.
    if (guestAsked(self())) return;
    Connect::sendMsg(kAction, "buyGold", Json{{"goodsId", goodsId}});
}

void Recharge::refreshHeader() {
    auto pd = player();
    // Called every second, also before the player record is there; it then leaves the old texts
    // and tries again on the next tick.
    if (!pd || !pd->hasBasicData() || !tabs_[0]) return;
    const BasicData b = pd->basic();
    setText(tabs_[0], "text_coin", StringRes::format("coin_num", b.gold));
    setText(tabs_[0], "text_vip", StringRes::format("vip_lv", b.vipLv));
    const auto progress = gVIP::progress(static_cast<int>(b.vipLv), static_cast<int>(b.vipExp));
    // Below the top level the text names the next level: at level 3 it shows 4 and the experience
    // still needed.
    setText(tabs_[0], "text_desc",
            progress.atMax ? StringRes::text("vip_max")
                           : StringRes::format("vip_info", StringRes::text("vip") + std::to_string(b.vipLv + 1),
                                               progress.expNeeded));
    const Json& firstPay = JsonRecord::field(pd->basicData, "firstPay");
    // Once firstPay leaves 0, for example when it turns 1, the gift row is taken out. A missing or
    // unreadable value keeps it.
    if (firstRow_ && list_ && !firstPay.is_null() && JsonRecord::toInt(firstPay, 0) != 0) {
        const auto& items = list_->getItems();
        // The row was pushed first, so its index is 0; the comparison makes sure that no other row
        // is removed. Clearing firstRow_ afterwards ends this check for later ticks.
        if (!items.empty() && items.front() == firstRow_) list_->removeItem(0);
        firstRow_.reset();
    }
}
