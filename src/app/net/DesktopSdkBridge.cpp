/*
 * Plays an SDK whose answers are JSON texts handed to listeners. Initialisation, login and exit
 * are answered from fixed or locally made values on a later scheduler turn, while a payment goes
 * out as a form POST and is answered from its reply. The closures hold their own copy of the
 * listener and no pointer to the bridge, so an answer does not need the bridge to exist still. The
 * login listener must be set before login is called, because login copies the one stored at that
 * moment.
 */
#include "app/net/DesktopSdkBridge.h"

#include <cstdlib>
#include <random>

#include "app/net/ConnectHttp.h"
#include "app/util/JsonRecord.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

namespace {

using engine::Json;

// The native side answers on a later frame, never inside the call.
void later(std::function<void()> fn) {
    engine::Director::getInstance().getScheduler().scheduleGlobalOnce([fn = std::move(fn)](float) { fn(); }, 0);
}

std::string randomToken() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    // Both bounds are inclusive: 36 characters and the closing NUL make a size of 37, so the last
    // usable index is 35.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kChars) - 2);
    std::string s;
    for (int i = 0; i < 24; ++i) s += kChars[pick(seed)];
    return s;
}

}  // namespace

DesktopSdkBridge::DesktopSdkBridge() {
    const char* user = std::getenv("TANK_DESKTOP_SDK_USER");
    user_ = user && *user ? user : "desktop";
}

bool DesktopSdkBridge::wanted() {
    const char* v = std::getenv(kEnvironment);
    return v && std::string(v) == "1";
}

std::string DesktopSdkBridge::payUrl() {
    // The search for the last slash starts at the "?" and runs backwards, so slashes in the query
    // are ignored: "pay/order.php?back=a/b" gives "pay/desktop_sdk.php". Without a "?" the whole
    // address is searched. Without a slash the result is empty, which pay treats as a failed
    // payment.
    const auto slash = g_PayOrder.rfind('/', g_PayOrder.find('?'));
    return slash == std::string::npos ? std::string() : g_PayOrder.substr(0, slash + 1) + "desktop_sdk.php";
}

void DesktopSdkBridge::setSDKInitListener(Listener listener) {
    later([listener = std::move(listener)] {
        if (listener) listener(R"({"tag":"success"})");
    });
}

void DesktopSdkBridge::setLoginListener(Listener listener) { login_ = std::move(listener); }

void DesktopSdkBridge::login(const std::string&) {
    const Json answer{{"result", "success"},  {"id", "sdk_" + user_},     {"userName", user_},
                      {"token", randomToken()}, {"channelId", kChannelId}, {"channelUserId", user_},
                      {"productCode", "desktop"}};
    later([listener = login_, text = answer.dump()] {
        if (listener) listener(text);
    });
}

void DesktopSdkBridge::exit(Listener callback) {
    later([callback = std::move(callback)] {
        if (callback) callback(R"({"result":"exit"})");
    });
}

void DesktopSdkBridge::pay(const std::string& goodsId, const std::string& orderId, int, const std::string&, int,
                           const std::string&, Listener callback) {
    const std::string url = payUrl();
    if (url.empty()) {
        engine::log("DesktopSdkBridge: no pay folder known; the payment fails");
        later([callback] {
            if (callback) callback(R"({"result":"fail"})");
        });
        return;
    }
    platform::HttpOptions options;
    options.timeoutSeconds = ConnectHttp::kTimeoutSeconds;
    platform::HttpClient::getInstance().postForm(
        url, {{"order_sn", orderId}, {"goods_id", goodsId}}, options,
        [callback](const platform::HttpResponse& r) {
            // An unfinished request or another status counts as null JSON, and a body that does
            // not parse becomes a discarded value instead of an exception, so each of these cases
            // still reaches the check below and the listener gets an answer.
            const Json reply = r.completed() && r.status == 200 ? Json::parse(r.body, nullptr, false) : Json();
            const bool paid = JsonRecord::getText(reply, "result") == "success";
            if (!paid) engine::logf("DesktopSdkBridge: the payment failed (status {})", r.status);
            if (callback) callback(paid ? R"({"result":"success"})" : R"({"result":"fail"})");
        });
}
