/*
 * Carries two kinds of form POST and turns their replies into JSON for the caller. Both paths pass
 * the raw response through bodyOf, which closes the wait layer and lets through only a completed,
 * non-empty status 200 body; that body is then parsed, on the pay path after decryption. A failure
 * at any step ends the request there without running the callback, so the caller itself is not
 * told. The two addresses are globals that must be filled before the first request that uses them.
 */
#include "app/net/ConnectHttp.h"

#include "app/cfg/StringRes.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"
#include "platform/AesHelper.h"

std::string g_LoginConnect;
std::string g_PayOrder;

namespace {

void showWaitLayer() { ScreenHooks::waitLayer()->open(); }
void hideWaitLayer() { ScreenHooks::waitLayer()->close(); }

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop. With "+" to "$$$", "a+b+" is replaced at 1, resumes at 4, finds the next at 5 and
// gives "a$$$b$$$". `from` must not be empty, since an empty text is found at every position.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
        s.replace(pos, from.size(), to);
    return s;
}

// The shared handling of a request's reports; gives the body of a status 200
// completion, or nothing.
std::optional<std::string> bodyOf(const platform::HttpResponse& r, std::string_view what) {
    hideWaitLayer();
    if (!r.completed()) {
        engine::logf("{}: request failed ({})", what, platform::httpErrorName(r.error));
        ScreenHooks::dialogs()->notice("", StringRes::text("connect_error"), StringRes::text("ok"), {},
                                       ScreenHooks::kDialogZOrder);
        return std::nullopt;
    }
    if (r.status != 200) {
        engine::logf("{}: code:{}", what, r.status);
        return std::nullopt;
    }
    if (r.body.empty()) {
        engine::logf("{}: empty reply", what);
        return std::nullopt;
    }
    return r.body;
}

platform::HttpOptions options() {
    platform::HttpOptions o;
    o.timeoutSeconds = ConnectHttp::kTimeoutSeconds;
    // Progress closes the wait layer too, so it can be gone before the reply is judged. bodyOf
    // closes it again, so closing must stay harmless when no layer is shown.
    o.onProgress = [](const platform::HttpProgress&) { hideWaitLayer(); };
    return o;
}

}  // namespace

void ConnectHttp::requestHttp(const platform::HttpFields& fields, Callback callback) {
    showWaitLayer();
    platform::HttpClient::getInstance().postForm(g_LoginConnect, fields, options(),
                                                 [callback = std::move(callback)](const platform::HttpResponse& r) {
                                                     auto body = bodyOf(r, "requestHttp");
                                                     if (!body) return;
                                                     auto reply = engine::Json::parse(*body, nullptr, false);
                                                     if (reply.is_discarded()) {
                                                         engine::log("requestHttp: the reply is not JSON");
                                                         return;
                                                     }
                                                     if (callback) callback(reply);
                                                 });
}

void ConnectHttp::requestPayHttp(const engine::Json& order, Callback callback, const std::string& url) {
    const std::string sealed = platform::AesHelper::getInstance().aesEncrypt(order.dump());
    // An empty result is the sign of a failed encryption. Returning here means no request starts
    // and the callback never runs.
    if (sealed.empty()) {
        engine::log("requestPayHttp: the order could not be encrypted; not sent");
        return;
    }
    platform::HttpClient::getInstance().postForm(
        url.empty() ? g_PayOrder : url, {{"data", replaceAll(sealed, "+", "$$$")}}, options(),
        [callback = std::move(callback)](const platform::HttpResponse& r) {
            auto body = bodyOf(r, "requestPayHttp");
            if (!body) return;
            auto plain = platform::AesHelper::getInstance().aesUncrypt(replaceAll(*body, "$$$", "+"));
            if (!plain) {
                engine::log("requestPayHttp: the reply does not decrypt");
                return;
            }
            auto reply = engine::Json::parse(*plain, nullptr, false);
            if (reply.is_discarded() || !reply.is_object()) {
                engine::log("requestPayHttp: the decrypted reply is not a JSON object");
                return;
            }
            if (callback) callback(reply);
        });
}
