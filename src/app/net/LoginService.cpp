/*
 * Performs the account calls of the login service: each builds a form, posts it through
 * ConnectHttp and judges the reply by its status and code. A successful login, guest login or
 * registration first writes values to the store and then hands control on through runNext, to the
 * caller's own continuation or, without one, to the session start set beforehand. Binding an
 * account ends with a toast instead, and the server list and host calls pass their data straight
 * to the caller. ConnectHttp runs its callback only with a decoded reply, so transport failures
 * never reach the reactions here.
 */
#include "app/net/LoginService.h"

#include "app/cfg/StringRes.h"
#include "app/util/Common.h"
#include "app/net/ConnectHttp.h"
#include "app/util/JsonRecord.h"
#include "app/net/SDKPlatform.h"
#include "app/util/ScreenHooks.h"
#include "app/net/SecureStore.h"
#include "app/util/StringUtil.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

// A function-local static is built on first use, so it exists whenever setSessionStart or runNext
// asks for it, whatever the order in which other static objects start. Returning a reference lets
// setSessionStart replace the stored function in place.
LoginService::Next& sessionStart() {
    static LoginService::Next start;
    return start;
}

void runNext(const LoginService::Next& next) {
    // The caller's continuation replaces the session start; the two never both run. A caller that
    // passes one must start the session itself if it wants that.
    if (next) {
        next();
    } else if (sessionStart()) {
        sessionStart()();
    } else {
        engine::log("LoginService: logged in, but no session start is set");
    }
}

}  // namespace

void LoginService::setSessionStart(Next start) { sessionStart() = std::move(start); }

namespace {

// The reply's data object; an empty one when it has none.
Json dataOf(const Json& reply) {
    const Json& d = JsonRecord::field(reply, "data");
    // The result is a copy, so it does not depend on how long the reply lives, and callers can
    // iterate or look up keys without testing its type again.
    return d.is_object() ? d : Json::object();
}

// The failure reactions of the login methods.
void loginFailed(int code) {
    switch (code) {
        case LoginService::kWrongPassword:
            LoginService::showOk("a_or_p_error");
            break;
        case LoginService::kBadParameters:
            LoginService::showOk("paran_error");
            break;
        case LoginService::kGuestUnknown:
            LoginService::showOk("login_error");
            break;
        // A code without a case of its own ends the attempt without a prompt.
        default:
            break;
    }
}

}  // namespace

platform::HttpFields LoginService::fields(const std::string& m, platform::HttpFields own) {
    platform::HttpFields f{{"action", "login.do"}, {"m", m}};
    // The service's own fields go between the method and the channel id, in the order given: a
    // login sends action, m, account, password, channelId. Names are not checked for duplicates,
    // so `own` should not repeat one of the fixed three.
    for (auto& p : own) f.push_back(std::move(p));
    f.emplace_back("channelId", SDKPlatform::getSDKId());
    return f;
}

bool LoginService::isSuccess(const Json& reply) {
    const Json& status = JsonRecord::field(reply, "status");
    // Both signs must agree. A status sent as the text "true" or the number 1 is not a boolean and
    // fails, and so does a reply without a code, since codeOf then gives -1 and not 0.
    return status.is_boolean() && status.get<bool>() && codeOf(reply) == 0;
}

int LoginService::codeOf(const Json& reply) {
    const auto code = JsonRecord::toIntIfAny(JsonRecord::field(reply, "code"));
    // The range is tested before the narrowing cast. Without it a code of 4294967296 would be cut
    // to 0 and could pass for success.
    if (!code || *code < INT32_MIN || *code > INT32_MAX) return -1;
    return static_cast<int>(*code);
}

void LoginService::showOk(const std::string& key) {
    ScreenHooks::dialogs()->notice("", StringRes::text(key), StringRes::text("ok"), {}, ScreenHooks::kDialogZOrder);
}

void LoginService::copyIntoStore(const Json& data, bool toSdk) {
    if (!data.is_object()) return;
    // Each top-level key of the data becomes a store key of the same name, so the server's naming
    // decides what is written, and an existing entry of that name is replaced. Values are stored
    // as text whatever their JSON type.
    for (auto it = data.begin(); it != data.end(); ++it) {
        const std::string value = JsonRecord::asText(it.value());
        SecureStore::set(it.key(), value);
        if (toSdk) SDKPlatform::setData(it.key(), value);
    }
}

void LoginService::loginSuccess(const std::string& account, const std::string& password, const Json& data, Next next) {
    // The typed pair goes in first, so a reply that carries its own account or password overwrites
    // it. The store is flushed before runNext, so the continuation starts with the login data
    // already written out.
    SecureStore::set("account", account);
    SecureStore::set("password", password);
    copyIntoStore(data, true);
    engine::UserDefault::getInstance().flush();
    runNext(next);
}

void LoginService::login(const std::string& account, const std::string& password, Next next) {
    if (StringUtil::haveChanese(account) || StringUtil::haveChanese(password)) {
        showOk("can_not_chanese");
        return;
    }
    // Empty input ends here without a prompt or a request, and `next` is not run.
    if (account.empty() || password.empty()) return;
    ConnectHttp::requestHttp(fields("login", {{"account", account}, {"password", password}}),
                             [account, password, next = std::move(next)](const Json& reply) {
                                 if (isSuccess(reply)) {
                                     loginSuccess(account, password, dataOf(reply), next);
                                 } else {
                                     loginFailed(codeOf(reply));
                                 }
                             });
}

void LoginService::guestLogin(Next next) {
    auto& store = engine::UserDefault::getInstance();
    ConnectHttp::requestHttp(fields("guestLogin", {{"account", store.getStringForKey("account")},
                                                   {"password", SecureStore::get("password")}}),
                             [next = std::move(next)](const Json& reply) {
                                 if (!isSuccess(reply)) return;  // the player may tap again
                                 // Unlike loginSuccess, this neither stores an account and
                                 // password of its own nor forwards the data to the SDK platform;
                                 // the store changes only by what the reply holds.
                                 copyIntoStore(dataOf(reply), false);
                                 engine::UserDefault::getInstance().flush();
                                 runNext(next);
                             });
}

void LoginService::sdkLogin(Next next) {
    // Both values are read once, before the request, and captured. The pair stored on success is
    // therefore the one the server judged, even if the SDK's data changes while the reply is on
    // its way.
    const std::string account = SDKPlatform::get("id");
    const std::string token = SDKPlatform::get("token");
    ConnectHttp::requestHttp(fields("sdkLogin", {{"sid", account},
                                                 {"sign", token},
                                                 {"param1", SDKPlatform::get("productCode")},
                                                 {"param2", SDKPlatform::get("channelId")},
                                                 {"param3", SDKPlatform::get("channelUserId")}}),
                             [account, token, next = std::move(next)](const Json& reply) {
                                 if (isSuccess(reply)) {
                                     loginSuccess(account, token, dataOf(reply), next);
                                 } else {
                                     loginFailed(codeOf(reply));
                                 }
                             });
}

void LoginService::registerAccount(const std::string& account, const std::string& password, bool bind,
                                   std::function<void()> done, Next next) {
    platform::HttpFields own{{"account", account}, {"password", password}};
    // The old pair is read while the request is built, because a successful reply overwrites the
    // same store keys with the new pair.
    if (bind) {
        own.emplace_back("oldAccount", engine::UserDefault::getInstance().getStringForKey("account"));
        own.emplace_back("oldPassword", SecureStore::get("password"));
    }
    ConnectHttp::requestHttp(
        fields(bind ? "bindAccount" : "register", std::move(own)),
        [bind, account, password, done = std::move(done), next = std::move(next)](const Json& reply) {
            if (!isSuccess(reply)) {
                showOk(codeOf(reply) == kAccountExists ? "account_exist" : "register_error");
                return;
            }
            const Json data = dataOf(reply);
            SecureStore::set("account", account);
            SecureStore::set("password", password);
            // The contains test is needed: `data` is const, and looking up a missing key with []
            // on a const JSON object is not allowed. A missing type is stored as empty text, which
            // also clears the value of an earlier account.
            SecureStore::set("type", data.contains("type") ? JsonRecord::asText(data["type"]) : "");
            engine::UserDefault::getInstance().flush();
            // `done` runs for both kinds of success, after the new pair is stored and before the
            // toast or the continuation. When binding, `next` is never run, since the player keeps
            // the running session.
            if (done) done();
            if (bind) {
                ScreenHooks::dialogs()->toast(StringRes::text("account_bind_succ"));
                return;
            }
            SecureStore::set("sessionKey", data.contains("sessionKey") ? JsonRecord::asText(data["sessionKey"]) : "");
            runNext(next);
        });
}

void LoginService::getServerList(std::function<void(const Json& serverList)> then) {
    ConnectHttp::requestHttp(fields("getServerList", {{"version", Common::getVersion()}}),
                             [then = std::move(then)](const Json& reply) {
                                 if (!isSuccess(reply)) return;
                                 // The copy needs a name of its own: `list` below may refer into
                                 // it, and must stay valid until `then` has returned. A list that
                                 // is missing or not an array reaches the caller as an empty
                                 // array, while a failed reply does not call `then` at all.
                                 const Json data = dataOf(reply);
                                 const Json& list = JsonRecord::field(data, "serverList");
                                 if (then) then(list.is_array() ? list : Json::array());
                             });
}

void LoginService::getServerHost(const std::string& serverIdText, std::function<void(const Json& host)> then) {
    ConnectHttp::requestHttp(fields("getServerHost", {{"serverid", serverIdText}, {"version", Common::getVersion()}}),
                             [then = std::move(then)](const Json& reply) {
                                 // On success the caller gets the whole data object, possibly
                                 // empty, so it must check for the keys it needs. Of the failures
                                 // only kMaintenance shows a prompt; the others end silently, and
                                 // `then` runs for none of them.
                                 if (isSuccess(reply)) {
                                     if (then) then(dataOf(reply));
                                 } else if (codeOf(reply) == kMaintenance) {
                                     showOk("Prompt_123");
                                 }
                             });
}
