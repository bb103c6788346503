/*
 * Stands between the game and the channel SDK: calls go to the bridge when there is one, and the
 * bridge's JSON answers are decoded here into callbacks, dialogs or stored values. The bridge, its
 * factory, the named values and the quit hook share one static Facade, while the server id and
 * name live in Session. The factory has to be set before hotUpdateEnd can make a bridge, and init
 * and login reach an SDK only after that. A payment passes the role to the SDK first, then the
 * order taken from the pay-order reply.
 */
#include "app/net/SDKPlatform.h"

#include <charconv>

#include <map>

#include "app/AppBase.h"
#include "app/cfg/StringRes.h"
#include "app/net/PayOrder.h"
#include "app/net/Session.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringUtil.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The state behind the static methods. reset replaces all of it; reload keeps the factory and
// beforeQuit.
struct Facade {
    std::unique_ptr<SdkBridge> bridge;
    SDKPlatform::BridgeFactory factory;
    std::map<std::string, std::string> store;
    std::function<void()> beforeQuit;
};

Facade& facade() {
    static Facade f;
    return f;
}

// Z-order of the game's exit dialog: above everything on the running scene.
constexpr int kExitDialogZOrder = 99999;

// An answer of the native side; an object, or null (logged) when it is not one.
Json decode(const std::string& text, const char* what) {
    // Parsed without exceptions: broken text gives a discarded value, which fails the object test
    // below.
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) {
        engine::logf("SDKPlatform: {} answer ignored: no JSON object", what);
        return Json();
    }
    return j;
}

// A self-program bridge does not count: it exists, but logout, setData and the SDK's exit are not
// used with it.
bool channelMode() { return facade().bridge && !facade().bridge->isSelfProgram(); }

// The hook runs first, while the application has not yet been told to exit.
void quit() {
    if (facade().beforeQuit) facade().beforeQuit();
    if (app) app->exit();
}

// Declared ahead because the two functions need each other: the dialog passes this one to the
// SDK's exit, and a "noProvide" answer opens the dialog again.
void onExitAnswer(const std::string& text);

// The game's own exit dialog. Its confirm quits, or, when the SDK has an
// exit of its own without a view, hands over to the SDK's exit.
void showExitDialog(bool confirmAsksSdk) {
    ScreenHooks::dialogs()->question(
        StringRes::text("notice"), StringRes::text("exit_notice"), StringRes::text("ok"), StringRes::text("cancel"),
        [confirmAsksSdk] {
            // The bridge is looked up at the tap, since reload or reset may have dropped it while
            // the dialog was open; in that case OK quits directly.
            if (confirmAsksSdk && facade().bridge) {
                facade().bridge->exit(onExitAnswer);
            } else {
                quit();
            }
        },
        {}, kExitDialogZOrder);
}

void onExitAnswer(const std::string& text) {
    Json j = decode(text, "exit");
    const std::string result = JsonRecord::getText(j, "result");
    if (result == "exit") {
        quit();
    } else if (result == "noProvide") {
        // With false the next OK quits by itself. With true it would ask the SDK again and could
        // go round on the same answer.
        showExitDialog(false);
    }
    // "noExit": play goes on.
}

}  // namespace

void SDKPlatform::init(InitCallback callback) {
    auto& f = facade();
    if (!f.bridge) {
        if (callback) callback(true);
        return;
    }
    f.bridge->setSDKInitListener([callback](const std::string& text) {
        Json j = decode(text, "init");
        const std::string tag = JsonRecord::getText(j, "tag");
        if (!callback) return;
        if (tag == "success") {
            callback(true);
        } else if (tag == "fail") {
            callback(false);
        }
    });
}

void SDKPlatform::hotUpdateEnd() {
    auto& f = facade();
    // An existing bridge is kept, so repeated calls still make only one.
    if (f.bridge || !f.factory) return;
    f.bridge = f.factory();
}

void SDKPlatform::reload() {
    auto& f = facade();
    f.store.clear();
    Session::setServer(std::string(), std::string());
    // The old bridge has to go first, because hotUpdateEnd makes none while one exists. Listeners
    // set on the old bridge are not carried over; init and login register theirs anew.
    f.bridge.reset();
    hotUpdateEnd();
}

bool SDKPlatform::haveSdk() { return facade().bridge != nullptr; }

bool SDKPlatform::isSelfProgram() { return !facade().bridge || facade().bridge->isSelfProgram(); }

std::string SDKPlatform::getSDKId() { return facade().bridge ? facade().bridge->getSDKId() : kSelfSdkId; }

int32_t SDKPlatform::getSDKIdNumber() {
    const std::string id = getSDKId();
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
    // The whole text has to be a number that fits int32_t and is not negative: "998" gives 998,
    // while "12a", "-5", "3000000000" and an empty id give 0.
    if (ec == std::errc() && end == id.data() + id.size() && !id.empty() && value >= 0) return value;
    engine::logf("SDKPlatform: the channel id '{}' is not a number; sending 0", id);
    return 0;
}

bool SDKPlatform::getForceUpdateParam() {
    // A bridge that does not offer the parameter counts as false, the same as no bridge.
    return facade().bridge ? facade().bridge->getForceUpdateParam().value_or(false) : false;
}

bool SDKPlatform::haveExitView() { return facade().bridge ? facade().bridge->haveExitView() : true; }

void SDKPlatform::login(ResultCallback callback) {
    if (!facade().bridge || isSelfProgram()) return;
    ScreenHooks::waitLayer()->open();
    // Registered before the login call below, so an answer that comes at once still finds its
    // listener and closes the wait layer.
    facade().bridge->setLoginListener([callback](const std::string& text) {
        ScreenHooks::waitLayer()->close();
        Json j = decode(text, "login");
        const std::string result = JsonRecord::getText(j, "result");
        if (result == "success") {
            // Only a success writes the record; a later "fail" or "logout" leaves the earlier
            // values in the store.
            auto& store = facade().store;
            store["productCode"] = JsonRecord::getText(j, "productCode");
            store["channelId"] = JsonRecord::getText(j, "channelId");
            // This value and the token are stored URL-encoded, unlike the other fields, and get
            // returns them in that form.
            store["channelUserId"] = StringUtil::encodeURL(JsonRecord::getText(j, "channelUserId"));
            store["token"] = StringUtil::encodeURL(JsonRecord::getText(j, "token"));
            store["id"] = JsonRecord::getText(j, "id");
            store["userName"] = JsonRecord::getText(j, "userName");
            if (callback) callback(true);
        } else if (result == "fail" || result == "logout") {
            // An answer with any other result closes the wait layer but calls nothing back.
            if (callback) callback(false);
        }
    });
    facade().bridge->login("login");
}

void SDKPlatform::logout() {
    Session::clearServer();
    if (channelMode()) facade().bridge->logout("logout");
}

void SDKPlatform::initRole() {
    if (!facade().bridge) return;
    const auto b = Session::role();
    if (!b || !b->loaded) {
        engine::log("SDKPlatform: no player record to pass to the SDK");
        return;
    }
    // The level goes out as the text made from task_needlevel, not as a bare number.
    facade().bridge->setRoleData(std::to_string(b->playerId), b->name, StringRes::format("task_needlevel", b->lv),
                                 Session::serverIdText(), Session::serverName());
}

void SDKPlatform::exit() {
    // There are three ways out: the game's dialog that quits by itself, the SDK's own view with
    // its answer going to onExitAnswer, or the game's dialog whose OK then calls the SDK's exit.
    if (!channelMode()) {
        showExitDialog(false);
    } else if (haveExitView()) {
        facade().bridge->exit(onExitAnswer);
    } else {
        showExitDialog(true);
    }
}

void SDKPlatform::pay(const std::string& name, int price, const Json& param, ResultCallback callback) {
    // Any bridge will do here, self-program or not, unlike in logout and setData.
    if (!facade().bridge) {
        engine::log("SDKPlatform: no SDK to pay through");
        if (callback) callback(false);
        return;
    }
    initRole();
    auto goods = goodsIdFor(price);
    if (!goods) {
        engine::logf("SDKPlatform: no goods id for the price {}; no payment started", price);
        if (callback) callback(false);
        return;
    }
    const PayOrderReply order = PayOrderReply::from(param);
    facade().bridge->pay(*goods, order.order_sn, price, name, 1, order.param, [callback](const std::string& text) {
        // The order number an "oderno" answer carries is not logged.
        const SdkPayResult result = SdkPayResult::parse(text);
        // An unreadable or unknown answer tells the caller neither success nor failure.
        if (result.kind == SdkPayResult::Kind::Unknown) return;
        if (callback) callback(result.ok());
        // Comes after the callback, so an expired token first reports false and then, once OK is
        // tapped, leads to the login scene.
        if (result.kind == SdkPayResult::Kind::TokenOver) {
            ScreenHooks::dialogs()->notice(
                "", StringRes::text("login_over_time"), StringRes::text("ok"),
                [] {
                    if (app) app->enterScene("LoginScene", Json::array({false}));
                },
                ScreenHooks::kDialogZOrder);
        }
    });
}

namespace {
constexpr const char* kServerId = "ServerId";
constexpr const char* kServerName = "ServerName";
}  // namespace

void SDKPlatform::set(const std::string& key, const std::string& value) {
    if (key == kServerId) {
        // Session takes id and name as a pair, so the half that is not being set is read back and
        // passed along unchanged.
        Session::setServer(value, Session::serverName());
    } else if (key == kServerName) {
        Session::setServer(Session::serverIdText(), value);
    } else {
        facade().store[key] = value;
    }
}

std::string SDKPlatform::get(const std::string& key) {
    if (key == kServerId) return Session::serverIdText();
    if (key == kServerName) return Session::serverName();
    auto it = facade().store.find(key);
    return it == facade().store.end() ? std::string() : it->second;
}

void SDKPlatform::setData(const std::string& key, const std::string& value) {
    // Empty values are dropped, so this cannot be used to blank a value passed to the SDK earlier.
    if (channelMode() && !key.empty() && !value.empty()) facade().bridge->setDataString(key, value);
}

std::optional<std::string> SDKPlatform::goodsIdFor(int price) {
    // Prices in fen of the gold packs 1 to 6 and the month card.
    static const std::map<int, std::string> goodsIdCig{{64800, "1"}, {32800, "2"}, {9800, "3"}, {5000, "4"},
                                                       {1800, "5"},  {600, "6"},   {3000, "7"}};
    // The price has to match exactly: 600 gives "6", while 601 gives nothing and pay then starts
    // no payment.
    auto it = goodsIdCig.find(price);
    if (it == goodsIdCig.end()) return std::nullopt;
    return it->second;
}

void SDKPlatform::setBridgeFactory(BridgeFactory factory) { facade().factory = std::move(factory); }

SdkBridge* SDKPlatform::bridge() { return facade().bridge.get(); }

void SDKPlatform::setBeforeQuit(std::function<void()> fn) { facade().beforeQuit = std::move(fn); }

void SDKPlatform::reset() {
    // The chosen server is not part of the Facade, so it has to be emptied separately below.
    facade() = Facade{};
    Session::setServer(std::string(), std::string());
}
