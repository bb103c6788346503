/*
 * Builds the order for a pack from the session's server, channel and player, sends it through
 * ConnectHttp, and turns the two JSON answers of a payment into plain records: the pay-order
 * service's reply and the SDK's pay result. An order goes out only when AesHelper holds a key. The
 * reply's order_sn and param are what SDKPlatform::pay reads again and hands to the SDK, whose
 * answer then comes back through SdkPayResult::parse.
 */
#include "app/net/PayOrder.h"

#include <ctime>

#include "app/cfg/StringRes.h"
#include "app/data/gRecharge.h"
#include "app/net/ConnectHttp.h"
#include "app/net/SDKPlatform.h"
#include "app/net/Session.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"
#include "platform/AesHelper.h"

using engine::Json;

std::optional<PayOrder> PayOrder::forPack(int packId) {
    const gRecharge::Row* row = gRecharge::get(packId);
    if (!row) {
        engine::logf("PayOrder: pack {} has no row; no order", packId);
        return std::nullopt;
    }
    PayOrder o;
    o.server_id = SDKPlatform::get("ServerId");
    o.channel_id = SDKPlatform::getSDKId();
    // Without a loaded role player_id keeps its default 0, and the order is still built.
    if (const auto role = Session::role(); role && role->loaded) o.player_id = role->playerId;
    o.product_id = row->id;
    o.order_amt = row->rmb;
    o.create_time = static_cast<int64_t>(std::time(nullptr));
    return o;
}

Json PayOrder::toJson() const {
    return {{"server_id", server_id}, {"channel_id", channel_id}, {"player_id", player_id},
            {"product_id", product_id}, {"order_amt", order_amt}, {"create_time", create_time}};
}

PayOrderReply PayOrderReply::from(const Json& reply) {
    PayOrderReply r;
    r.ret = static_cast<int>(JsonRecord::getInt(reply, "ret"));
    // A service may write the order number as a number.
    auto text = [&reply](const char* key) {
        const Json& v = JsonRecord::field(reply, key);
        return v.is_number_integer() ? JsonRecord::asText(v) : JsonRecord::toText(v, {});
    };
    r.order_sn = text("order_sn");
    r.param = text("param");
    return r;
}

Json PayOrderReply::toJson() const { return {{"ret", ret}, {"order_sn", order_sn}, {"param", param}}; }

SdkPayResult SdkPayResult::parse(std::string_view jsonText) {
    SdkPayResult r;
    // The last argument turns exceptions off: malformed text gives a discarded value, which is no
    // object and so ends in the default kind Unknown.
    const Json j = Json::parse(jsonText, nullptr, false);
    if (!j.is_object()) {
        engine::log("SdkPayResult: the SDK's answer is no JSON object");
        return r;
    }
    const std::string result = JsonRecord::getText(j, "result");
    r.remain = JsonRecord::getText(j, "remain");
    // The words are matched exactly as spelled here. Any other word leaves kind at Unknown, which
    // SDKPlatform::pay drops without calling back.
    if (result == "success") {
        r.kind = Kind::Success;
    } else if (result == "oderno") {
        r.kind = Kind::OrderNo;
    } else if (result == "fail") {
        r.kind = Kind::Fail;
    } else if (result == "tokenover") {
        r.kind = Kind::TokenOver;
    }
    return r;
}

bool PayOrders::requestPayHttp(const PayOrder& order, ReplyCallback callback) {
    // Checked before anything is sent, so after a false result the callback never runs.
    if (!platform::AesHelper::getInstance().hasKey()) {
        engine::log("PayOrder: no pay-order cipher key; the order is not sent");
        ScreenHooks::dialogs()->notice("", StringRes::text("pay_unavailable"), StringRes::text("ok"), {},
                                       ScreenHooks::kDialogZOrder);
        return false;
    }
    ConnectHttp::requestPayHttp(order.toJson(), [callback = std::move(callback)](const Json& reply) {
        if (callback) callback(PayOrderReply::from(reply));
    });
    return true;
}
