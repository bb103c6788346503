/*
 * Runs the game's main link: sends requests, matches replies to them, hands out pushes and
 * reconnects after a loss. A request passes through send, which numbers it and creates a Pending
 * record shared by its reply listener and its time-out. onReply then runs the callback, shows the
 * code or offers the session key again. Push handlers live in a map that outlasts any one link, so
 * registerAllMsg has to run after conect has made a new one. Link events and the reconnect timer
 * compare their link with the shared State's socket and stop when it has been replaced.
 */
#include "app/net/Connect.h"

#include <algorithm>
#include <atomic>

#include "app/AppBase.h"
#include "app/OrvNet/OrvSocketTCP.h"
#include "app/cfg/StringRes.h"
#include "app/net/ResultPrompts.h"
#include "app/util/JsonRecord.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SDKPlatform.h"
#include "app/util/ScreenHooks.h"
#include "app/net/SecureStore.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/OrvNetData.h"

namespace {

using engine::Json;
using Link = std::shared_ptr<OrvSocketTCP>;

// One push name with its handler. An event of 0 means the entry has not been attached to any link
// yet.
struct PushEntry {
    std::string name;
    Connect::PushHandler callback;
    // The listener that attaches the entry, and the link it belongs to; a
    // handle means nothing on any other link.
    engine::Events::Handle event = 0;
    std::weak_ptr<OrvSocketTCP> link;
    // The core module that owns the name; empty for a window's handler.
    std::string owner;
};

// One request waiting for its reply.
struct Pending {
    std::string action;
    std::string method;
    std::string callbackName;
    Connect::Callback callback;
    // Receives the server's result code, or kFailTimeout when the wait ran out.
    Connect::FailCallback onFail;
    // Weak because the link holds the reply listener and that listener holds this record; a strong
    // pointer would close the circle.
    std::weak_ptr<OrvSocketTCP> link;
    engine::Events::Handle listener = 0;
    std::string timeoutKey;  // empty without the wait flag
    // Set by the first reply and read by the time-out and the heartbeat check, which then do
    // nothing.
    bool answered = false;
};

struct State {
    // Non-null from conect on, whether or not the link has come up; ask isConnected before
    // writing.
    Link socket;
    std::map<std::string, PushEntry> dataCallBack;
    // By lower-cased name, as the link matches names.
    std::map<std::string, Connect::BodyCheck> bodyChecks;
    // Kept apart from the link's listeners so that reConnectNotBuild can run it again without
    // opening a new link.
    Connect::ConnectFunc connectFunc;
    std::function<void()> reConnectFunc;
    // Restarts at 0 on a new link. It numbers the callback names and also tells the close listener
    // whether the link ever carried a request.
    int messageCount = 0;
    Connect::Sink sink;
    // Failed reconnect attempts of the current outage.
    int failedReconnects = 0;
    // Set by Connect::refuse during a reply's callback.
    std::optional<std::string> refusal;
};

State& st() {
    static State s;
    return s;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// Keys unique in the run: a time-out never touches an entry of a later
// director's scheduler.
std::string nextTimeoutKey() {
    static std::atomic<uint64_t> serial{0};
    return "Connect.timeout#" + std::to_string(++serial);
}

// Null is never current, so an expired weak pointer fails here even when there is no socket at
// all.
bool isCurrent(const Link& link) { return link && link == st().socket; }

// Runs `fn` once, `seconds` from now, under `key`.
void once(float seconds, const std::string& key, std::function<void()> fn) {
    engine::Scheduler::Options o;
    o.interval = seconds;
    o.delay = seconds;
    o.times = 1;
    o.key = key;
    scheduler().schedule([fn = std::move(fn)](float) { fn(); }, o);
}

// An entry attached to a replaced link gives false: its handle must not be removed from the new
// link, and registerAllMsg has to attach it again.
bool attachedToCurrent(const PushEntry& e) { return e.event != 0 && isCurrent(e.link.lock()); }

// Why a push is not handed to its handler; empty when it is.
std::string pushRefusal(const engine::Event& ev, const Json& data, int code) {
    // The code is tested first, so a body check never sees the body of a failed push.
    if (code != 1) return "its result code is " + std::to_string(code);
    const auto& checks = st().bodyChecks;
    if (auto it = checks.find(engine::toLowerAscii(ev.name)); it != checks.end() && it->second) {
        // A check returns null for a good body, or a word for what it wanted: "array" becomes the
        // reason "array expected".
        if (const char* expected = it->second(data)) return std::string(expected) + " expected";
    }
    return {};
}

// Does not remove an earlier listener; callers do that or test attachedToCurrent first, or the
// push would be handled twice. The listener has its own copy of the handler, so it does not depend
// on where the entry is moved.
void attach(PushEntry& e, const Link& link) {
    auto handler = e.callback;
    e.event = link->addEventListener(e.name, [handler](const engine::Event& ev) {
        if (!handler) return;
        const Json& data = JsonRecord::field(ev.data, "data");
        // A push without a code reads as 0 and is dropped.
        const int code = static_cast<int>(JsonRecord::getInt(ev.data, "code", 0));
        if (const std::string why = pushRefusal(ev, data, code); !why.empty()) {
            // Only the name: push bodies stay out of the log.
            engine::logf("Connect: push '{}' dropped: {}", ev.name, why);
            return;
        }
        handler(data, code);
    });
    e.link = link;
}

// A one-button notice with the text of the key.
void notice(const char* key) {
    ScreenHooks::dialogs()->notice("", StringRes::text(key), StringRes::text("ok"), {}, ScreenHooks::kDialogZOrder);
}

void fail(const Pending& p, int code) {
    if (p.onFail) engine::runGuarded("Connect", [&] { p.onFail(code); });
}

void backToLogin() {
    if (!app) {
        engine::log("Connect: no application object; cannot return to the login scene");
        return;
    }
    app->enterScene("LoginScene", Json::array({true}));
}

void onReply(const std::shared_ptr<Pending>& p, const engine::Event& e) {
    // Only the first frame of a callback name counts.
    if (p->answered) return;
    // Set before any callback runs, so a time-out or heartbeat check that comes later sees the
    // request as settled.
    p->answered = true;
    // The timer and the listener both hold the record; taking them away lets it be freed once this
    // reply is done.
    if (!p->timeoutKey.empty()) scheduler().unschedule(p->timeoutKey, nullptr);
    if (auto link = p->link.lock()) link->removeEventListener(p->listener);
    Connect::closeLoad();

    const int code = static_cast<int>(JsonRecord::getInt(e.data, "code", 0));
    const Json& data = JsonRecord::field(e.data, "data");
    if (code == 1) {
        bool ok = true;
        if (p->callback) {
            auto& refusal = st().refusal;
            // Cleared before the callback, so a refusal left from earlier is not charged to this
            // reply.
            refusal.reset();
            ok = engine::runGuarded("Connect", [&] { p->callback(data); });
            if (!ok) engine::logf("Connect: the callback of {} failed", p->callbackName);
            // A refused reply ends here: the guide is not told that the step is complete, and
            // onFail is not run.
            if (refusal) {
                engine::logf("Connect: reply to {}.{} ({}) dropped: {}", p->action, p->method, p->callbackName,
                             *refusal);
                refusal.reset();
                return;
            }
        }
        // Reached with ok true when the callback succeeded or the request had none; a failed
        // callback does not advance the guide.
        if (ok) ScreenHooks::guide()->complete(p->action, p->method, Json());
        return;
    }
    engine::logf("Connect: {}.{} ({}) answered code {}", p->action, p->method, p->callbackName, code);
    if (code == -2) {
        // Offering the key again for the answer to the offer itself would
        // only go round in circles with the server.
        if (p->action == "LoginAction" && p->method == "reConnect") {
            engine::log("Connect: the server has no session for the stored key either; not offering it again");
        } else {
            Connect::reConnectNotBuild();
        }
    } else {
        Common::showCodeInfo(code);
    }
    // Runs for each code other than 1, after the prompt or the new offer of the key, so the caller
    // can undo its own waiting state.
    fail(*p, code);
}

// Runs the next reconnect attempt after the pause the outage has reached,
// unless another link has become current meanwhile.
void reconnectAfterPause(const Link& failed) {
    auto& s = st();
    // The shift doubles the pause per failure: factor 1 for the first, 2 for the second, 8 for the
    // fourth. Stopping at 16 keeps 1 << n within an int however long the outage lasts, and the cap
    // then limits the result.
    const int n = std::min(s.failedReconnects, 16);
    const float pause = std::min(Connect::kReconnectFirstPause * static_cast<float>(1 << n), Connect::kReconnectPauseCap);
    // The count goes up on each failure, but only the first of an outage is logged.
    if (s.failedReconnects++ == 0) {
        engine::logf("Connect: cannot reach {}:{}; retrying, the pause between attempts doubling from {} s to {} s",
                     failed->getHost(), failed->getPort(), Connect::kReconnectFirstPause, Connect::kReconnectPauseCap);
    }
    std::weak_ptr<OrvSocketTCP> weak = failed;
    once(pause, nextTimeoutKey(), [weak] {
        // A conect made during the pause replaces the socket, and this attempt then gives way to
        // it.
        if (!isCurrent(weak.lock())) return;
        // Calls a copy, because conect assigns a new reConnectFunc while it runs; calling the
        // stored one directly would destroy the function and its host string in use.
        if (auto again = st().reConnectFunc) again();
    });
}

// Leaves answered false, so one request can run onFail now and its callback later; callers must
// cope with both, in that order.
void onTimeout(const std::shared_ptr<Pending>& p) {
    if (p->answered) return;
    engine::logf("Connect: no reply to {} within {} s", p->callbackName, Connect::CONECTTIME);
    Connect::closeLoad();
    notice("timeout");
    // The listener stays: a reply that comes later still runs the callback.
    fail(*p, Connect::kFailTimeout);
}

}  // namespace

void Connect::load() { RegisterCleanUp::register_(&Connect::cleanUp, true, "Connect"); }

void Connect::conect(const std::string& host, int port, ConnectFunc onConnected, bool isReconnect) {
    auto& s = st();
    // A reconnect keeps the failure count, which is what makes the pauses grow, and it shows no
    // wait layer.
    if (!isReconnect) {
        openLoad();
        s.failedReconnects = 0;
    }

    Link previous = s.socket;
    Link link = OrvSocketTCP::create(host, port, false);
    // A reconnect's failures are logged here, once per outage.
    if (isReconnect) link->setLogConnectFailure(false);
    // The new link becomes current before the old one is closed, so a timer or event still tied to
    // the old link already fails isCurrent.
    s.socket = link;
    s.connectFunc = onConnected;
    s.reConnectFunc = [host, port, onConnected] { Connect::conect(host, port, onConnected, true); };
    // Names such as "reConnect1" can come up again on the new link without a clash, since reply
    // listeners belong to a single link.
    s.messageCount = 0;
    if (previous) {
        // Its pending replies and pushes are never to be called again.
        previous->removeAllEventListeners();
        previous->forceClose();
    }

    std::weak_ptr<OrvSocketTCP> weak = link;
    // Shared by this link's connected and close listeners; it tells a link that was lost from one
    // that never came up.
    auto cameUp = std::make_shared<bool>(false);
    link->addEventListener(OrvSocketTCP::EVENT_CONNECTED,
                           [weak, cameUp, onConnected, isReconnect](const engine::Event&) {
                               auto self = weak.lock();
                               if (!isCurrent(self)) return;
                               *cameUp = true;
                               closeLoad();
                               int& failed = st().failedReconnects;
                               if (failed > 0) {
                                   engine::logf("Connect: connected to {}:{} (reconnect) after {} failed attempts",
                                                self->getHost(), self->getPort(), failed);
                               } else {
                                   engine::logf("Connect: connected to {}:{}{}", self->getHost(), self->getPort(),
                                                isReconnect ? " (reconnect)" : "");
                               }
                               // The next outage starts again from the shortest pause and gets its
                               // own log line.
                               failed = 0;
                               if (onConnected) onConnected(isReconnect);
                           });
    // A failed reconnect schedules the next attempt without a notice; only a first connect tells
    // the player.
    link->addEventListener(OrvSocketTCP::EVENT_CONNECT_FAILURE, [weak, isReconnect](const engine::Event&) {
        auto self = weak.lock();
        if (!isCurrent(self)) return;
        closeLoad();
        if (isReconnect) {
            reconnectAfterPause(self);
            return;
        }
        notice("connect_error");
    });
    link->addEventListener(OrvSocketTCP::EVENT_CLOSE, [weak, cameUp, host, port, onConnected](const engine::Event&) {
        auto self = weak.lock();
        if (!isCurrent(self)) return;
        // Only a link that came up and carried a request is reopened; a first
        // connect that failed stays failed until the player tries again.
        if (!*cameUp || st().messageCount <= 0) return;
        engine::logf("Connect: link to {}:{} lost; reconnecting", host, port);
        Connect::conect(host, port, onConnected, true);
    });

    Common::registerCodeFunc(-1, backToLogin);
    Common::registerCodeFunc(-3, backToLogin);

    if (!link->connect()) {
        // No attempt was made (no host or port), so no event will come.
        closeLoad();
        if (!isReconnect) notice("connect_error");
    }
}

namespace {

// sendMsg's work; the request's record when it was numbered on a link, null
// when it went to the sink or there was no link.
std::shared_ptr<Pending> send(const std::string& action, const std::string& method, const Json& data,
                              Connect::Callback callback, bool isShowUI, Connect::FailCallback onFail) {
    auto& s = st();
    // The sink takes the request whole: it gets no number, no listener and no time-out. The null
    // result also keeps sendHeartbeat from starting its reply timer.
    if (s.sink) {
        s.sink(Connect::Request{action, method, data, std::move(callback), isShowUI, std::move(onFail)});
        return nullptr;
    }
    Link link = s.socket;
    if (!link) {
        engine::logf("Connect: no link; {}.{} not sent", action, method);
        // onFail runs before sendMsg returns in this case, so the caller's state must be ready for
        // it beforehand.
        if (onFail) engine::runGuarded("Connect", [&] { onFail(Connect::kFailNoLink); });
        return nullptr;
    }
    auto p = std::make_shared<Pending>();
    p->action = action;
    p->method = method;
    // The counter goes up first, so numbering starts at 1: a third request with method reConnect
    // waits for "reConnect3".
    p->callbackName = method + std::to_string(++s.messageCount);
    p->callback = std::move(callback);
    p->onFail = std::move(onFail);
    p->link = link;

    if (isShowUI) {
        Connect::openLoad();
        p->timeoutKey = nextTimeoutKey();
        // The timer's function shares the record, so the record stays alive until the time-out
        // even if the link and its listeners are gone.
        once(Connect::CONECTTIME, p->timeoutKey, [p] { onTimeout(p); });
    }
    // Attached before the frame is written, so a reply cannot arrive without a listener.
    p->listener = link->addEventListener(p->callbackName, [p](const engine::Event& e) { onReply(p, e); });

    // The request keeps its number, listener and time-out although nothing is written; with
    // isShowUI the player gets the time-out notice.
    if (!link->isConnected()) {
        engine::logf("Connect: {}.{} as {} (link not connected: not written)", action, method, p->callbackName);
        return p;
    }
    // A request without data sends the text "null" as its body, not an empty string.
    const std::string body = data.is_null() ? std::string("null") : JsonRecord::dump(data);
    const std::string frame =
        platform::OrvNetDataSend(action, method, body, p->callbackName, SDKPlatform::getSDKIdNumber());
    if (frame.empty()) {
        engine::logf("Connect: {}.{} as {} cannot be encoded; not written", action, method, p->callbackName);
        return p;
    }
    engine::logf("Connect: {}.{} as {}", action, method, p->callbackName);
    link->send(frame);
    return p;
}

}  // namespace

void Connect::sendMsg(const std::string& action, const std::string& method, const Json& data, Callback callback,
                      bool isShowUI, FailCallback onFail) {
    send(action, method, data, std::move(callback), isShowUI, std::move(onFail));
}

// Sent without the wait layer and with no onFail. Silence is reported on the link itself, through
// countLost, because a link can look connected while nothing gets through.
void Connect::sendHeartbeat(const std::string& action, const std::string& method, Callback callback) {
    auto p = send(action, method, Json(), std::move(callback), false, {});
    if (!p) return;
    Link link = p->link.lock();
    // A heartbeat that was not written has nothing to wait for.
    if (!link || !link->isConnected()) return;
    std::weak_ptr<OrvSocketTCP> weak = link;
    once(kHeartReplyTimeout, nextTimeoutKey(), [p, weak] {
        if (p->answered) return;
        Link l = weak.lock();
        // A link replaced during the wait must not be blamed for a beat sent on its predecessor.
        if (!isCurrent(l)) return;
        l->countLost("no reply to " + p->callbackName + " within " + std::to_string(int(kHeartReplyTimeout)) + " s");
    });
}

// Stored in lower case because pushRefusal looks names up that way. A second check for a name
// replaces the first, and a null one lets each body through.
void Connect::expectBody(const std::string& name, BodyCheck check) {
    st().bodyChecks[engine::toLowerAscii(name)] = check;
}

// Meant to be called from inside a reply's callback; a reason set at another time is wiped before
// the next callback starts.
void Connect::refuse(std::string why) { st().refusal = std::move(why); }

// For a window's handler: it needs a link now and is not kept for later without one. It replaces
// an earlier window's handler but never a core module's.
void Connect::register_(const std::string& name, PushHandler handler) {
    auto& s = st();
    auto it = s.dataCallBack.find(name);
    if (it != s.dataCallBack.end() && !it->second.owner.empty()) {
        engine::logf("Connect: push '{}' belongs to {}; a window's handler for it is not registered", name,
                     it->second.owner);
        return;
    }
    Link link = s.socket;
    if (!link) {
        engine::logf("Connect: no link; push handler '{}' not registered", name);
        return;
    }
    // Without this the replaced handler would stay on the link and run beside the new one.
    if (it != s.dataCallBack.end() && attachedToCurrent(it->second)) link->removeEventListener(it->second.event);
    PushEntry e;
    e.name = name;
    e.callback = std::move(handler);
    attach(e, link);
    s.dataCallBack[name] = std::move(e);
}

// The same owner may register again and replace its handler, and a window's handler gives way, but
// a name owned by another core module is left as it is.
void Connect::registerCore(const std::string& owner, const std::string& name, PushHandler handler) {
    auto& s = st();
    auto it = s.dataCallBack.find(name);
    if (it != s.dataCallBack.end()) {
        const std::string& was = it->second.owner;
        if (!was.empty() && was != owner) {
            engine::logf("Connect: push '{}' belongs to {}; {} does not take it", name, was, owner);
            return;
        }
        if (was.empty()) engine::logf("Connect: push '{}' is {}'s; the window's handler for it is dropped", name, owner);
        // attachedToCurrent is true only with a non-null socket, so the pointer needs no test of
        // its own.
        if (attachedToCurrent(it->second)) s.socket->removeEventListener(it->second.event);
    }
    PushEntry e;
    e.name = name;
    e.callback = std::move(handler);
    e.owner = owner;
    // Without a link the entry waits for registerAllMsg.
    if (Link link = s.socket) attach(e, link);
    s.dataCallBack[name] = std::move(e);
}

// Empty both for an unknown name and for a window's handler, so it cannot tell these two apart.
std::string Connect::ownerOf(const std::string& name) {
    auto it = st().dataCallBack.find(name);
    return it == st().dataCallBack.end() ? std::string() : it->second.owner;
}

void Connect::unregister(const std::string& name) {
    auto& s = st();
    auto it = s.dataCallBack.find(name);
    if (it == s.dataCallBack.end()) return;
    if (!it->second.owner.empty()) {
        engine::logf("Connect: push '{}' belongs to {}; unregister leaves its handler", name, it->second.owner);
        return;
    }
    // The listener's handle is kept only in the entry, so it must be used before the entry is
    // erased.
    if (attachedToCurrent(it->second)) s.socket->removeEventListener(it->second.event);
    s.dataCallBack.erase(it);
}

// Call it after conect, which leaves the entries tied to the old link. Entries already on the
// current link are skipped, so calling it again adds no second listener.
void Connect::registerAllMsg() {
    auto& s = st();
    Link link = s.socket;
    if (!link) return;
    for (auto& [name, e] : s.dataCallBack) {
        if (!attachedToCurrent(e)) attach(e, link);
    }
}

// Offers the stored session key on the present link instead of building a new one. State 0 runs
// the connect function as for a first connect; a missing state reads as -1 and does nothing.
void Connect::reConnectNotBuild() {
    const std::string key = SecureStore::get(kSessionKey);
    sendMsg("LoginAction", "reConnect", Json{{"sessionKey", key}}, [](const Json& data) {
        const int64_t state = JsonRecord::getInt(data, "state", -1);
        if (state != 0) {
            engine::logf("Connect: reConnect answered state {}; nothing to do", state);
            return;
        }
        if (auto f = st().connectFunc) f(false);
    });
}

// Drops the link and the push handlers of windows and core modules alike, so they have to be
// registered again. Reconnect and heartbeat timers still scheduled find no current link and stop.
void Connect::cleanUp() {
    auto& s = st();
    if (Link link = s.socket) {
        link->forceClose();
        link->removeAllEventListeners();
    }
    s.dataCallBack.clear();
    s.socket.reset();
}

engine::NodePtr Connect::openLoad() { return ScreenHooks::waitLayer()->open(); }

void Connect::closeLoad() { ScreenHooks::waitLayer()->close(); }

// May return a link that is still connecting or has already closed.
std::shared_ptr<OrvSocketTCP> Connect::getSocket() { return st().socket; }

int Connect::getMessageCount() { return st().messageCount; }

engine::NodePtr Connect::getWaitLayer() { return ScreenHooks::waitLayer()->current(); }

// Sorted by name, as the map keeps them, and including entries that wait for a link.
std::vector<std::string> Connect::registeredNames() {
    std::vector<std::string> out;
    for (const auto& [name, e] : st().dataCallBack) out.push_back(name);
    return out;
}

// False for an unknown name, for an entry registered without a link, and for one still tied to an
// earlier link.
bool Connect::isAttached(const std::string& name) {
    auto it = st().dataCallBack.find(name);
    return it != st().dataCallBack.end() && attachedToCurrent(it->second);
}

// An empty sink sends requests over the link again.
void Connect::setSink(Sink sink) { st().sink = std::move(sink); }

// HTTP requests go straight to ConnectHttp and touch neither the socket, the message counter nor
// the sink.
void Connect::requestHttp(const platform::HttpFields& fields, ConnectHttp::Callback callback) {
    ConnectHttp::requestHttp(fields, std::move(callback));
}

void Connect::requestPayHttp(const Json& order, ConnectHttp::Callback callback, const std::string& url) {
    ConnectHttp::requestPayHttp(order, std::move(callback), url);
}
