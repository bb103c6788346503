#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Types.h"

// The order sent to the pay-order service for one pack, built at the moment
// of the tap.
struct PayOrder {
    std::string server_id;   // the game server entered ("ServerId")
    std::string channel_id;  // the channel id as text
    int64_t player_id = 0;
    int product_id = 0;  // pack 1 to 6, or 99 for the month card
    int order_amt = 0;   // the pack's price in fen
    int64_t create_time = 0;  // device clock, whole seconds since the epoch

    // The order of the pack for the player and server of this session; absent
    // (logged) for a pack without a row.
    static std::optional<PayOrder> forPack(int packId);
    engine::Json toJson() const;
};

// The decrypted reply of the pay-order service.
struct PayOrderReply {
    int ret = 0;  // 1: the order was made; anything else (or none): refused
    std::string order_sn;
    std::string param;  // handed to the SDK unchanged

    static PayOrderReply from(const engine::Json& reply);
    bool made() const { return ret == 1; }
    engine::Json toJson() const;
};

// What the SDK passes to the pay callback.
struct SdkPayResult {
    enum class Kind { Success, OrderNo, Fail, TokenOver, Unknown };
    Kind kind = Kind::Unknown;
    std::string remain;  // with OrderNo: the order number

    static SdkPayResult parse(std::string_view jsonText);
    // What a result callback is told: success and oderno true, the rest false.
    bool ok() const { return kind == Kind::Success || kind == Kind::OrderNo; }
};

namespace PayOrders {

using ReplyCallback = std::function<void(const PayOrderReply& reply)>;

// Sends the order to the pay-order service (encrypted, no wait layer); the
// callback gets each reply that decrypts, in the order replies arrive. Without
// a cipher key nothing is sent: the dialog pay_unavailable says so and the
// result is false.
bool requestPayHttp(const PayOrder& order, ReplyCallback callback);

}  // namespace PayOrders
