#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/net/PayOrder.h"
#include "app/net/SDKPlatform.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class ListView;
class Widget;
}  // namespace engine

// The recharge window: the gold packs (tab 1) and the month card (tab 2).
// With a channel SDK a purchase asks the pay-order service for an order and
// hands it to the SDK; without one it asks the game server (buyGold). Only
// the server's notifyTradeFinished changes gold; the header shows the player
// record again every second.
class Recharge : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/recharge/ui_recharge_main.csb";
    static constexpr int kGoldTab = 1;
    static constexpr int kMonthCardTab = 2;
    static constexpr const char* kMonthCardPush = "notifyMonthCardInfo";
    // More days left than this and the card cannot be bought again.
    static constexpr int kMonthCardLimit = 30;
    static constexpr float kHeaderSeconds = 1.0f;
    static constexpr const char* kRegisteredType = "1";

    using ExitListener = std::function<void(const std::string& event)>;

    // Opens the window on the parent. Without a page (or page 1): on the gold
    // tab at once, returned. Page 2: asks for the month card first and opens
    // on its tab only with a successful reply; returns null.
    static std::shared_ptr<Recharge> show(const engine::NodePtr& parent, std::optional<int> page = std::nullopt);

    std::string typeName() const override { return "Recharge"; }
    void onExit() override;

    // Called once with "exit" when the window leaves the scene; a later call replaces it.
    void setRemoveNoticeParent(ExitListener listener);
    // The SDK path's hand-over of a made order (guest check, then the SDK).
    void pay(const PayOrderReply& reply, const std::string& name, int price,
             SDKPlatform::ResultCallback callback = {});
    // The path without an SDK: buyGold for the goods id (guest check first).
    void testPay(int goodsId);

    void selectPack(int packId);
    int selectedPack() const { return recharge_data; }
    void refreshHeader();
    // Applies a month-card info ({remainDay, canGet}).
    void applyMonthCardInfo(const engine::Json& info);
    int remainDays() const { return remainDay; }

    engine::NodePtr goldPage() const { return tabs_[0]; }
    engine::NodePtr monthCardPage() const { return tabs_[1]; }
    std::shared_ptr<engine::ListView> list() const { return list_; }

private:
    friend class PanelTabLayer;
    Recharge() = default;
    void init(int tab, std::optional<engine::Json> monthCardInfo);
    void showTab(int index);
    void showRechargeList();
    void fillPack(const std::shared_ptr<engine::Widget>& row, int packId);
    void drawSelected(const engine::NodePtr& row, bool selected);
    // Starts a purchase of the pack by the build's path; `name` is the product name the SDK shows.
    void buy(int packId, const std::string& name);
    // True when the account is an own-login guest; then the bind dialog is shown.
    static bool guestAsked(const std::weak_ptr<Recharge>& window);
    // The SDK path's hand-over; the window may have closed since the order was asked for.
    static void handOver(const std::weak_ptr<Recharge>& window, const PayOrderReply& reply, const std::string& name,
                         int price, SDKPlatform::ResultCallback callback);
    void showMonthCard();
    void setupMonthCard();
    void requestMonthCardInfo();
    std::shared_ptr<Recharge> self();

    engine::LayoutResult Recharge_;
    engine::NodePtr tabs_[2];
    std::shared_ptr<engine::ListView> list_;
    engine::NodePtr firstRow_;
    const int mouthCardId = 99;
    int recharge_data = 0;  // the selected pack id; 0 until the gold list shows
    bool hasShowRechargeList = false;
    bool hasShowMonthcard = false;
    int remainDay = 0;
    std::optional<engine::Json> monthCard_data;
    ExitListener exitListener_;
    bool exited_ = false;
};
