/*
 * Holds one TCP link to the chat server and carries chat lines over it in both directions. The
 * state sits in one State object: conect builds the link and attaches its listeners, the connected
 * event sends loginInit, and an accepted reply sets loggedIn. Incoming frames go from the
 * listeners through receive and deliver to the line hook. When a link is lost, forget only clears
 * the socket; the next heart finds none and calls conect again. The listeners hold the link weakly
 * and check that it is still the current one, so late events of a replaced link change nothing.
 */
#include "app/net/ChatServer.h"

#include <atomic>

#include "app/OrvNet/OrvSocketTCP.h"
#include "app/net/Connect.h"
#include "app/net/ResultPrompts.h"
#include "app/net/SDKPlatform.h"
#include "app/net/SecureStore.h"
#include "app/net/Session.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/OrvNetData.h"

namespace ChatServer {

namespace {

using engine::Json;
using Link = std::shared_ptr<OrvSocketTCP>;

// A non-null socket may still be connecting. loggedIn and sendCount belong to that socket and
// start over with a new one, while sink and lineHook outlast it.
struct State {
    Link socket;
    bool loggedIn = false;
    int sendCount = 1;
    std::string heartKey;  // the heartbeat's scheduler key while it runs
    ChatSink sink;
    LineHook lineHook;
};

// Built on first use, so a call from another static initializer also finds a constructed state.
State& st() {
    static State s;
    return s;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// Keys unique in the run, so a stale entry never touches a later director's scheduler.
std::string nextKey(const char* what) {
    static std::atomic<uint64_t> serial{0};
    return std::string("ChatServer.") + what + "#" + std::to_string(++serial);
}

// Null is never current. Without the first test, an expired weak pointer would equal an empty
// st().socket and pass.
bool isCurrent(const Link& link) { return link && link == st().socket; }

// Returns a shared copy, so the link outlives the caller's work even if the state drops it
// meanwhile. Null means no link or one still being built.
Link connectedLink() {
    Link link = st().socket;
    return link && link->isConnected() ? link : nullptr;
}

// The session key and who the player is, as the chat lines show it; read
// when the link connects.
Json loginBody() {
    Json body{{"sessionKey", SecureStore::get(Connect::kSessionKey)}};
    const auto role = Session::role();
    // Without a role record the login still goes out, with the session key alone.
    if (!role || !role->basic.is_object()) return body;
    const Json& b = role->basic;
    // The first name is the one sent, the second the one read from the record: a vipLv of 3 leaves
    // as "vip": 3.
    for (const auto& [to, from] : {std::pair{"guildId", "guildId"}, std::pair{"warLv", "warLv"},
                                   std::pair{"vip", "vipLv"}, std::pair{"lv", "lv"}, std::pair{"combat", "comat"},
                                   std::pair{"job", "job"}, std::pair{"state", "state"}}) {
        body[to] = JsonRecord::getInt(b, from);
    }
    body["name"] = JsonRecord::getText(b, "name");
    body["guildName"] = JsonRecord::getText(b, "guildName");
    return body;
}

// `body` null: the frame carries no body at all (the heartbeat).
bool send(const Link& link, const std::string& method, const Json* body, const std::string& callback) {
    const std::string frame = platform::OrvNetDataSend(kAction, method, body ? JsonRecord::dump(*body) : "",
                                                       callback, SDKPlatform::getSDKIdNumber());
    // An empty frame is how the encoder reports failure; writing it would send nothing useful, so
    // the caller gets false.
    if (frame.empty()) {
        engine::logf("ChatServer: ChatAction.{} cannot be encoded; not sent", method);
        return false;
    }
    return link->send(frame);
}

// An empty key means no heartbeat runs, so a second call does nothing.
void stopHeart() {
    auto& s = st();
    if (s.heartKey.empty()) return;
    scheduler().unschedule(s.heartKey, nullptr);
    s.heartKey.clear();
}

// Stops the running entry first, so there is at most one repeating heartbeat however often conect
// is called.
void startHeart() {
    stopHeart();
    engine::Scheduler::Options o;
    o.interval = kHeartSeconds;
    o.key = nextKey("heart");
    st().heartKey = o.key;
    scheduler().schedule([](float) { heart(); }, o);
}

// Leaves the heartbeat running, as its next beat does the rebuilding. If a loss raises several
// events, the first clears the socket and the rest fail isCurrent.
void forget(const Link& link) {
    if (!isCurrent(link)) return;
    engine::log("ChatServer: chat link closed");
    st().socket.reset();
    st().loggedIn = false;
}

void onLogin(const engine::Event& e, const Reply& succ) {
    const Json& data = JsonRecord::field(e.data, "data");
    engine::log("ChatServer: login reply");
    // A missing state reads as 0 and counts as not accepted: loggedIn stays false and the callback
    // is not run, but the link stays open.
    if (JsonRecord::getInt(data, "state", 0) != 1) return;
    st().loggedIn = true;
    if (succ) succ(data);
}

void deliver(const Json& vo) {
    ChatLine line = ChatText::readLine(vo);
    if (!line.knownChannel()) {
        engine::logf("ChatServer: a line of channel {} is shown nowhere", line.channel);
        return;
    }
    if (st().lineHook) st().lineHook(line);
}

// A pending heartbeat reply of the current link.
struct HeartWait {
    // Each sent heartbeat has its own flag, so the timer of an earlier beat never reads the answer
    // to a later one.
    bool answered = false;
};
// Holds the newest heartbeat's record; null until the first beat on a link has been sent.
std::shared_ptr<HeartWait>& heartWait() {
    static std::shared_ptr<HeartWait> w;
    return w;
}

}  // namespace

void conect(Reply succCallback) {
    auto& s = st();
    if (s.socket) return;
    auto& store = engine::UserDefault::getInstance();
    const std::string host = store.getStringForKey("chatIp");
    const std::string port = store.getStringForKey("chatPort");
    // A port that parsePort turns into zero or less is treated like a missing address.
    if (host.empty() || OrvSocketTCP::parsePort(port) <= 0) {
        // No socket: the next heartbeat reads the store again.
        engine::log("ChatServer: no chat address stored; the heartbeat tries again");
        startHeart();
        return;
    }
    Link link = OrvSocketTCP::create(host, port, false);
    link->setName("ChatSocket");
    link->setLogConnectFailure(false);
    // The link stores these listeners, so a strong pointer captured in them would keep the link
    // alive through itself.
    std::weak_ptr<OrvSocketTCP> weak = link;

    link->addEventListener(OrvSocketTCP::EVENT_CONNECTED, [weak](const engine::Event&) {
        auto self = weak.lock();
        if (!isCurrent(self)) return;
        const Json body = loginBody();
        send(self, "loginInit", &body, kLoginCallback);
    });
    for (const char* ev :
         {OrvSocketTCP::EVENT_CLOSE, OrvSocketTCP::EVENT_CLOSED, OrvSocketTCP::EVENT_CONNECT_FAILURE}) {
        link->addEventListener(ev, [weak](const engine::Event&) { forget(weak.lock()); });
    }
    link->addEventListener(kLoginCallback, [weak, succ = std::move(succCallback)](const engine::Event& e) {
        if (isCurrent(weak.lock())) onLogin(e, succ);
    });
    for (const char* name : {kChatCallback, kChatInfos}) {
        link->addEventListener(name, [weak, name](const engine::Event& e) {
            if (isCurrent(weak.lock())) receive(name, e.data);
        });
    }
    // Heartbeat replies carry no number, so this marks the newest record. With beats 60 s apart
    // and a 15 s limit, the timer's previous beat is settled by then.
    link->addEventListener(kHeartCallback, [weak](const engine::Event&) {
        if (isCurrent(weak.lock()) && heartWait()) heartWait()->answered = true;
    });

    // Set before connect(): the listeners test isCurrent and would ignore an event raised during
    // that call if the socket were not stored yet.
    s.socket = link;
    s.loggedIn = false;
    s.sendCount = 1;
    heartWait().reset();
    // On false the socket is cleared again, so the next heartbeat starts afresh instead of waiting
    // on this link.
    if (!link->connect()) forget(link);
    startHeart();
}

void disconect() {
    auto& s = st();
    if (Link link = s.socket) {
        // Listeners go first, so closing raises no event that would reach forget. A reply timer
        // still scheduled later finds the link no longer current.
        link->removeAllEventListeners();
        link->forceClose();
    }
    s.socket.reset();
    s.loggedIn = false;
    heartWait().reset();
    stopHeart();
}

void heart() {
    auto& s = st();
    if (!s.socket) {
        // Passes no callback: a login on a link rebuilt here just sets loggedIn.
        conect();
        return;
    }
    Link link = connectedLink();
    if (!link) return;  // still being built
    if (!send(link, kHeartCallback, nullptr, kHeartCallback)) return;
    auto wait = std::make_shared<HeartWait>();
    heartWait() = wait;
    std::weak_ptr<OrvSocketTCP> weak = link;
    engine::Scheduler::Options o;
    o.interval = kHeartReplyTimeout;
    o.times = 1;
    o.key = nextKey("heartReply");
    // Runs once per beat: one sent at 60 s is checked at 75 s. An answered beat, or a link
    // replaced or gone in between, is left alone.
    scheduler().schedule(
        [wait, weak](float) {
            Link l = weak.lock();
            if (wait->answered || !isCurrent(l)) return;
            l->countLost("no reply to the chat heartbeat within 15 s");
        },
        o);
}

bool sendchat(int channel, const std::string& content, const std::string& toName) {
    Link link = connectedLink();
    if (!link) {
        engine::log("ChatServer: no chat link; the line is not sent");
        return false;
    }
    const Json body{{"channel", channel}, {"content", content}, {"toName", toName}, {"type", 1}, {"recordId", ""}};
    // The answer arrives under the same name as other players' lines, so receive handles a refusal
    // too and shows its code.
    return send(link, "sendMsg", &body, kChatCallback);
}

bool sendrecord(int channel, const std::string& content, const std::string& toName, int type, int64_t recordId) {
    Link link = connectedLink();
    if (!link) {
        engine::log("ChatServer: no chat link; the record is not shared");
        return false;
    }
    Json body{{"channel", channel}, {"content", content}, {"type", type}, {"recordId", recordId}};
    // An empty name is left out of the body here, while sendchat sends it as it is.
    if (!toName.empty()) body["toName"] = toName;
    return send(link, "sendMsg", &body, kChatCallback);
}

bool sendMsg(const std::string& action, const std::string& method, const Json& body, Reply callback) {
    auto& s = st();
    // Only requests with kAction are diverted to the sink; another action still needs the link.
    if (s.sink && action == kAction) {
        s.sink(method, body, std::move(callback));
        return true;
    }
    Link link = connectedLink();
    if (!link) {
        engine::logf("ChatServer: no chat link; {}.{} not sent", action, method);
        return false;
    }
    // With the counter at 1, ChatAction and sendMsg give "ChatActionsendMsg1". The counter moves
    // on even if the send then fails, so the name is not used twice.
    const std::string name = action + method + std::to_string(s.sendCount++);
    // Stays attached until the link goes: names are not reused on one link.
    std::weak_ptr<OrvSocketTCP> weak = link;
    link->addEventListener(name, [weak, callback = std::move(callback), method](const engine::Event& e) {
        if (!isCurrent(weak.lock())) return;
        // A reply without a code reads as 0 and is handled as a failure.
        const int code = static_cast<int>(JsonRecord::getInt(e.data, "code", 0));
        if (code != 1) {
            engine::logf("ChatServer: ChatAction.{} answered code {}", method, code);
            Common::showCodeInfo(code);
            return;
        }
        if (callback) callback(JsonRecord::field(e.data, "data"));
    });
    // A null body is still dumped as JSON, unlike the heartbeat, which passes no pointer and gets
    // an empty string.
    const Json sent = body.is_null() ? Json() : body;
    return send(link, method, &sent, name);
}

void setSink(ChatSink sink) { st().sink = std::move(sink); }

void setLineHook(LineHook hook) { st().lineHook = std::move(hook); }

// A "chat" frame holds one line and must have code 1; a "chatInfos" frame holds an array of lines
// and its code is not looked at. Lines are delivered in array order.
void receive(std::string_view name, const Json& frame) {
    const Json& data = JsonRecord::field(frame, "data");
    if (name == kChatCallback) {
        const int code = static_cast<int>(JsonRecord::getInt(frame, "code", 0));
        if (code != 1) {
            engine::logf("ChatServer: a chat line answered code {}", code);
            Common::showCodeInfo(code);
            return;
        }
        engine::log("ChatServer: line received");
        deliver(data);
    } else if (name == kChatInfos) {
        const Json& infos = JsonRecord::field(data, "infos");
        if (!infos.is_array()) return;
        engine::log("ChatServer: lines received");
        for (const auto& vo : infos) deliver(vo);
    }
}

std::string systemText(const ChatLine& line) {
    // Replacement comes first, so the kMaxContent limit applies to the finished text and not to
    // the shorter or longer raw pieces.
    return ChatText::plain(StringTemp::specialReplace(line.content), ChatText::kMaxContent);
}

std::shared_ptr<OrvSocketTCP> socket() { return st().socket; }
bool isLoggedIn() { return st().loggedIn; }
// The heartbeat's key doubles as its running flag; it stays set while the link is lost and waiting
// to be rebuilt.
bool isHearing() { return !st().heartKey.empty(); }
int sendCount() { return st().sendCount; }

}  // namespace ChatServer
