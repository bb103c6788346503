#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's payments: gold packs and the month card bought through the
// game server (PayAction) or through the desktop SDK's pay call, the month
// card's daily gold, and the credit announced as notifyTradeFinished. Money
// never changes hands here, so a purchase is credited only while the world's
// test-payments setting is on (tank-devserver --test-payments); otherwise it
// is refused with code 3 and nothing changes.
//   PayAction buyGold {goodsId: 1 to 6 or 99} -> {} then the push
//       notifyTradeFinished {state 1, gold, vipExp, vipLv, firstPay}: a pack
//       adds its gold; the pack's gold (the card's 280) is VIP experience and
//       the VIP level follows the VIP table; firstPay 0 becomes 1. The month
//       card adds 30 days (refused with code 21 while more than 30 are left)
//       and also pushes notifyMonthCardInfo. An unknown goods id: code 3.
//   getMonthCardInfo {} -> {remainDay, canGet}: canGet 1 while the card runs
//       and today's gold is not claimed.
//   getMonthCardGold {} -> {state 1, getGold 100} and gold + 100, or {state 0}
//       when nothing can be claimed.
// The desktop SDK's pay call (HTTP, pay/desktop_sdk.php, fields order_sn and
// goods_id) pays an order the pay-order service made, once: the goods id must
// be the one of the order's price. Its answer is the SDK's pay result,
// {"result": "success"} or {"result": "fail"}; the credit comes as above.
// Days are the clock's seconds / 86400. Codes: -2 no role on the link.
namespace devserver {

// Seconds on the payments' clock; unset: the wall clock. Tests pass one they move.
using PaymentClock = std::function<int64_t()>;

inline constexpr int kMonthCardId = 99;
inline constexpr int64_t kMonthCardDays = 30;
inline constexpr int64_t kMonthCardDailyGold = 100;

std::map<std::pair<std::string, std::string>, TcpHandler> paymentHandlers(World& world, PaymentClock clock = {});
// Sets them on a running or stopped server (they replace handlers of the same
// names); the world's payments start afresh, test payments off.
void installPaymentHandlers(DevServer& server, PaymentClock clock = {});
// Whether purchases are credited in this world (off until turned on).
void setTestPayments(World& world, bool on);
bool testPayments(const World& world);
// Credits a purchase of the goods id to the role, as buyGold does, and pushes
// the result to the role's game links; false (nothing changed) when test
// payments are off, the id is unknown or the role has no record. The desktop
// SDK's pay call ends here.
bool creditPurchase(DevServer& server, int64_t playerId, int goodsId);
// The pay-order service's orders by order number, kept until paid.
void rememberOrder(World& world, const std::string& orderSn, const Json& order);
// The channel's goods id of a price in fen; empty for another price.
std::string goodsIdForPrice(int64_t fen);

}  // namespace devserver
