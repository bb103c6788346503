/*
 * Turns purchases of recharge packs into gold, VIP experience and month-card days on a role. Both
 * ways in end in credit(): the buyGold request on the game link calls it directly, while the HTTP
 * pay handler takes a remembered order, checks its price and goes through creditPurchase. They
 * share one Payments object per World, guarded by its own mutex. Making the handlers replaces that
 * object, so switching test payments on or remembering an order has to come afterwards. While test
 * payments are off, nothing is credited.
 */
#include "devserver/Payments.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/RechargeEvents.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int64_t kDay = 86400;

// Both fields are day numbers as today() counts them. The defaults stand for a card that has run
// out and was never claimed, since -1 equals no day from 1970 on.
struct Card {
    int64_t endDay = 0;        // the card runs while today is before it
    int64_t claimedDay = -1;   // the last day its gold was claimed
};

// The methods do not lock: callers hold mu throughout. It is not recursive, so locking it again
// inside them would deadlock.
struct Payments {
    std::mutex mu;
    bool testPayments = false;
    // Gives seconds since the epoch; when empty, the system clock is used.
    PaymentClock clock;
    std::map<int64_t, Card> cards;
    std::map<std::string, Json> orders;  // made and not paid yet, by order number

    // Whole division drops the time of day, so the day changes at midnight UTC: 172799 is day 1,
    // 172800 is day 2.
    int64_t today() const {
        const int64_t s = clock ? clock()
                                : std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count();
        return s / kDay;
    }
    // With endDay 130, day 100 leaves 30 and day 130 leaves 0. Looking up an unknown id adds a
    // default card, which is why this is not const.
    int64_t remainDay(int64_t id) {
        const Card& c = cards[id];
        return c.endDay > today() ? c.endDay - today() : 0;
    }
    Json cardInfo(int64_t id) {
        const int64_t remain = remainDay(id);
        return {{"remainDay", remain}, {"canGet", remain > 0 && cards[id].claimedDay != today() ? 1 : 0}};
    }
};

// The payments of each world; a new handler set starts afresh (no cards,
// test payments off), as a new server does.
std::shared_ptr<Payments> paymentsOf(const World& world, bool fresh = false) {
    // This lock guards the map alone, not the Payments in it. A fresh start swaps the map's
    // pointer; handlers made earlier keep the object they captured.
    static std::mutex mu;
    static std::map<const World*, std::shared_ptr<Payments>> all;
    std::lock_guard lk(mu);
    auto& p = all[&world];
    if (!p || fresh) p = std::make_shared<Payments>();
    return p;
}

// The pack's row of the client's recharge table; null for an unknown id.
const Json* packRow(int goodsId) {
    // The result points into the cached table, so the caller has nothing to free.
    const Json& table = cachedBundleTable("recharge.json");
    const Json& row = memberOf(table, std::to_string(goodsId).c_str());
    return row.is_object() ? &row : nullptr;
}

// The highest VIP level whose experience the total reaches.
int64_t vipLevelFor(int64_t vipExp) {
    const Json& table = cachedBundleTable("VIP.json");
    int64_t level = 0;
    if (!table.is_object()) return level;
    // Scans every row, because text keys need not come in number order ("10" sorts before "2"). If
    // levels 1, 2 and 3 need 100, 500 and 2000, a total of 600 gives 2 and 50 gives 0. Rows
    // without a whole level or exp are skipped.
    for (auto it = table.begin(); it != table.end(); ++it) {
        const auto lv = intText(it.key());
        const auto need = wholeValue(memberOf(it.value(), "exp"));
        if (lv && need && vipExp >= *need && *lv > level) level = *lv;
    }
    return level;
}

// Credited is the one outcome that has changed the role.
enum class Outcome { Credited, Off, Unknown, CardFull };

// Applies a purchase to the role (under the payments' lock).
Outcome credit(Payments& p, Role& role, int goodsId) {
    if (!p.testPayments) return Outcome::Off;
    const Json* row = packRow(goodsId);
    if (!row) return Outcome::Unknown;
    const int64_t gold = wholeValue(memberOf(*row, "gold")).value_or(0);
    if (goodsId == kMonthCardId) {
        // Renewal is allowed while no more than one full term is left. If a term were 30 days, 30
        // left could grow to 60, but 31 left is refused.
        if (p.remainDay(role.id) > kMonthCardDays) return Outcome::CardFull;
        Card& c = p.cards[role.id];
        // Counts from the later of the old end and today, so a running card loses no days and a
        // lapsed one gains none for the gap. On day 100 with a 30-day term, an end of 110 becomes
        // 140 and an end of 90 becomes 130.
        c.endDay = std::max(c.endDay, p.today()) + kMonthCardDays;
    } else {
        role.add("gold", gold);
    }
    // The month card counts here as well, although its gold is not added to the balance at
    // purchase. The experience must go up before the level is worked out from it below.
    role.add("vipExp", gold);
    noteRecharge(role.body, gold, p.today());
    role.info()["vipLv"] = vipLevelFor(role.get("vipExp"));
    if (role.get("firstPay") == 0) role.info()["firstPay"] = 1;
    role.changed = true;
    return Outcome::Credited;
}

// Carries the role's totals, not the amounts added, so it has to be built after credit().
Json tradeFinished(const Role& role) {
    return {{"state", 1},
            {"gold", role.get("gold")},
            {"vipExp", role.get("vipExp")},
            {"vipLv", role.get("vipLv")},
            {"firstPay", role.get("firstPay")}};
}

// Gives 0 for a missing id or one outside 1 to 999; the bounds also make the cast to int lossless.
int goodsIdOf(const TcpRequest& req) {
    const auto id = intField(req.data, "goodsId");
    return id && *id > 0 && *id < 1000 ? static_cast<int>(*id) : 0;
}

}  // namespace

// The handlers share ownership of the payments but hold the world by reference, so the world must
// outlive them.
std::map<std::pair<std::string, std::string>, TcpHandler> paymentHandlers(World& world, PaymentClock clock) {
    auto payments = paymentsOf(world, true);
    payments->clock = std::move(clock);
    return {
        {{"PayAction", "buyGold"},
         [&world, payments](const TcpRequest& req) {
             return onRole(world, req, [&](Role& role) {
                 const int goodsId = goodsIdOf(req);
                 std::lock_guard lk(payments->mu);
                 switch (credit(*payments, role, goodsId)) {
                     case Outcome::Off:
                     case Outcome::Unknown:
                         return Reply::withCode(kInvalid);
                     case Outcome::CardFull:
                         return Reply::withCode(kNotMet);
                     case Outcome::Credited:
                         break;
                 }
                 Reply reply = Reply::ok();
                 // The card notice goes ahead of the trade notice, in the same order as in
                 // creditPurchase.
                 if (goodsId == kMonthCardId) reply.thenPush("notifyMonthCardInfo", payments->cardInfo(role.id));
                 return reply.thenPush("notifyTradeFinished", tradeFinished(role));
             });
         }},
        {{"PayAction", "getMonthCardInfo"},
         [&world, payments](const TcpRequest& req) {
             return onRole(world, req, [&](Role& role) {
                 std::lock_guard lk(payments->mu);
                 return Reply::ok(payments->cardInfo(role.id));
             });
         }},
        {{"PayAction", "getMonthCardGold"},
         [&world, payments](const TcpRequest& req) {
             return onRole(world, req, [&](Role& role) {
                 std::lock_guard lk(payments->mu);
                 // A lapsed card or a second claim on the same day is answered with state 0 in an
                 // ok reply, not an error code. Check and mark happen under one lock, so two
                 // requests cannot both claim the day.
                 if (payments->cardInfo(role.id)["canGet"] != 1) return Reply::ok({{"state", 0}});
                 payments->cards[role.id].claimedDay = payments->today();
                 role.add("gold", kMonthCardDailyGold);
                 return Reply::ok({{"state", 1}, {"getGold", kMonthCardDailyGold}});
             });
         }},
    };
}

// Calling this again drops the world's cards and open orders and turns test payments off.
void installPaymentHandlers(DevServer& server, PaymentClock clock) {
    for (auto& [key, handler] : paymentHandlers(server.world(), std::move(clock)))
        server.setHandler(key.first, key.second, handler);
}

void setTestPayments(World& world, bool on) {
    auto p = paymentsOf(world);
    std::lock_guard lk(p->mu);
    p->testPayments = on;
}

bool testPayments(const World& world) {
    auto p = paymentsOf(world);
    std::lock_guard lk(p->mu);
    return p->testPayments;
}

// Works on a copy of the role's body and stores it only once credited, so a refusal leaves the
// stored role as it was. A player without game links is still credited; there is just nobody to
// notify.
bool creditPurchase(DevServer& server, int64_t playerId, int goodsId) {
    World& world = server.world();
    auto body = playerId > 0 ? world.interfaceOf(playerId) : std::nullopt;
    if (!body || !body->is_object()) return false;
    Role role{playerId, std::move(*body)};
    auto p = paymentsOf(world);
    Json card;
    {
        // The card's state is captured under the lock, which is released before the role is stored
        // and the notices go out.
        std::lock_guard lk(p->mu);
        if (credit(*p, role, goodsId) != Outcome::Credited) return false;
        card = p->cardInfo(playerId);
    }
    world.setInterface(playerId, role.body);
    for (int link : gameLinksOf(server, playerId)) {
        if (goodsId == kMonthCardId) server.pushTo(link, "notifyMonthCardInfo", card);
        server.pushTo(link, "notifyTradeFinished", tradeFinished(role));
    }
    return true;
}

// An order with a number already held replaces the earlier one.
void rememberOrder(World& world, const std::string& orderSn, const Json& order) {
    auto p = paymentsOf(world);
    std::lock_guard lk(p->mu);
    p->orders[orderSn] = order;
}

// Prices are in hundredths of a yuan: 64800 is 648 yuan and gives "1". An unlisted price gives
// empty text.
std::string goodsIdForPrice(int64_t fen) {
    static const std::map<int64_t, std::string> ids{{64800, "1"}, {32800, "2"}, {9800, "3"}, {5000, "4"},
                                                    {1800, "5"},  {600, "6"},   {3000, "7"}};
    auto it = ids.find(fen);
    return it == ids.end() ? std::string() : it->second;
}

void addPaymentHttpHandlers(HttpHandlers& into, DevServer::Impl& impl) {
    DevServer& server = impl.owner;
    into[{"pay/desktop_sdk.php", ""}] = [&impl, &server](const HttpRequest& r) {
        auto field = [&r](const char* name) {
            auto it = r.fields.find(name);
            return it == r.fields.end() ? std::string() : it->second;
        };
        const auto fail = HttpReply::json({{"result", "fail"}});
        Json order;
        {
            // Finding and erasing under one lock lets an order be used once, even if a later check
            // refuses it. The block must end before creditPurchase, which locks the same mutex.
            auto p = paymentsOf(server.world());
            std::lock_guard lk(p->mu);
            auto it = p->orders.find(field("order_sn"));
            if (it == p->orders.end()) {
                impl.log("http: desktop SDK pay for an order the service did not make");
                return fail;
            }
            order = it->second;
            p->orders.erase(it);
        }
        const int64_t product = intField(order, "product_id").value_or(0);
        const int64_t amount = intField(order, "order_amt").value_or(0);
        // Clamping keeps the cast within int: -5 looks up row 0, and 5000 looks up row 1000.
        const Json* row = packRow(static_cast<int>(std::clamp<int64_t>(product, 0, 1000)));
        // The order's amount must equal the pack's price and also map to the goods id sent: 600
        // needs a row with rmb 600 and a goods_id of "6".
        if (!row || wholeValue(memberOf(*row, "rmb")) != amount || goodsIdForPrice(amount) != field("goods_id")) {
            impl.log("http: desktop SDK pay whose goods and price do not match the pack");
            return fail;
        }
        if (!creditPurchase(server, intField(order, "player_id").value_or(0), static_cast<int>(product))) {
            impl.log("http: desktop SDK pay refused (test payments off, or no such role)");
            return fail;
        }
        return HttpReply::json({{"result", "success"}});
    };
}

}  // namespace devserver
