/*
 * Builds the login and exit records from the chosen server, the role and the device, and posts
 * each as one form field. load has to run before the sends, since post uses the URL it copied; two
 * flags in the shared state let each record through once until reset.
 */
#include "app/net/statistics.h"

#include "app/net/Session.h"
#include "app/util/Common.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"

std::string g_Statics;

namespace statistics {

namespace {

struct State {
    std::string url;
    bool sentLogin = false;
    bool sentExit = false;
};

State& state() {
    static State s;
    return s;
}

engine::Json base(int type) {
    const auto role = Session::role();
    engine::Json basic = role ? role->basic : engine::Json();
    // value() throws on anything but an object, so without a role an empty one stands in and the
    // player id and level go out as 0.
    if (!basic.is_object()) basic = engine::Json::object();
    return {{"server", Session::serverIdText()},
            {"player_id", basic.value("playerId", engine::Json(0))},
            {"level", basic.value("lv", engine::Json(0))},
            {"type", type}};
}

void post(const engine::Json& record) {
    if (state().url.empty()) {
        engine::log("statistics: no statistics URL; record not sent");
        return;
    }
    platform::HttpClient::getInstance().postForm(state().url, {{"data", record.dump()}}, {},
                                                 [](const platform::HttpResponse&) {});
}

}  // namespace

void load() { state().url = g_Statics; }

engine::Json loginRecord() {
    engine::Json r = base(0);
    r["model"] = Common::getModel();
    r["os"] = Common::getSysVersion();
    r["screen"] = Common::getWidthAndHeight();
    r["net"] = Common::getNetworkType();
    r["operators"] = Common::getOperatorName();
    r["imei"] = Common::getImei();
    return r;
}

engine::Json exitRecord() { return base(1); }

void sendLogin() {
    if (state().sentLogin) return;
    // Set before the post and whatever becomes of it, so a record dropped for want of a URL is not
    // tried again.
    state().sentLogin = true;
    post(loginRecord());
}

void sendExit() {
    if (state().sentExit) return;
    // Tested before the flag is set, so an exit without a loaded role does not use up the one exit
    // record.
    if (const auto role = Session::role(); !role || !role->loaded) return;
    state().sentExit = true;
    post(exitRecord());
}

bool issendlogin() { return state().sentLogin; }
bool issendexit() { return state().sentExit; }

void reset() {
    state().sentLogin = false;
    state().sentExit = false;
}

}  // namespace statistics
