#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/net/ConnectHttp.h"
#include "engine/Events.h"
#include "engine/Node.h"
#include "engine/Types.h"

class OrvSocketTCP;

// The request layer over the game socket. It opens the link to the game
// server, numbers and sends requests, routes each reply to its caller by the
// reply's callback name and its result code, covers the screen with the wait
// layer and a 10 s time-out while a request that asked for it is outstanding,
// keeps the registry of push handlers (each name a window's or its core
// module's), and reopens a dropped link silently.
//
// Result codes of a reply: 1 runs the request's callback and then tells the
// novice guide the action and method; -2 (no session on the server) offers the
// session key again (reConnectNotBuild); any other code shows its prompt
// (Common::showCodeInfo), and for -1 and -3 that prompt leads back to the login
// scene. Request and reply bodies are never logged: several carry the session key.
//
// Pushes: one whose result code is not 1, or whose data the check declared for
// its name refuses, is dropped with a log line and reaches no handler.
//
// A lost link that had carried a request is reopened; a failed reopening is
// followed by the next after a pause doubling from kReconnectFirstPause to
// kReconnectPauseCap, and an outage is logged once, not once per attempt. A
// heartbeat (sendHeartbeat) left unanswered for kHeartReplyTimeout counts the
// link lost, as does a frame stalled half-way (OrvSocketTCP's read time-out).
class Connect {
public:
    using Json = engine::Json;
    // Runs with the reply's data on a code-1 reply.
    using Callback = std::function<void(const Json& data)>;
    // Told why a request will not run its callback (for now): the reply's result
    // code, kFailTimeout when the time-out passed (a late reply still runs the
    // callback), kFailNoLink when there was no link to send on.
    using FailCallback = std::function<void(int code)>;
    // Runs with (data, code) for every push of its name.
    using PushHandler = std::function<void(const Json& data, int code)>;
    // Runs each time a link comes up, told whether it is a reconnect.
    using ConnectFunc = std::function<void(bool isReconnect)>;

    static constexpr int kFailTimeout = 0;
    static constexpr int kFailNoLink = 1;

    // Seconds a request with the wait layer waits for its reply.
    static constexpr float CONECTTIME = 10.0f;
    // Seconds a heartbeat waits for its reply before the link counts as lost.
    static constexpr float kHeartReplyTimeout = 15.0f;
    // The pause before the next reconnect attempt after a failed one.
    static constexpr float kReconnectFirstPause = 0.1f;
    static constexpr float kReconnectPauseCap = 3.2f;
    // The wait layer the screens draw.
    static constexpr const char* kWaitLayout = "csd/ConnectWaitLayer.csb";
    static constexpr int kWaitLayerZOrder = 1000;
    static constexpr const char* kWaitLayerName = "ConnectWaitLayer";

    // A request handed to a replacement sink.
    struct Request {
        std::string action;
        std::string method;
        Json data;
        Callback callback;
        bool isShowUI = true;
        FailCallback onFail;
    };
    using Sink = std::function<void(const Request&)>;

    // Loads the module: registers the full clean-up (full-only).
    static void load();

    // Opens a new link to host:port and makes it the current one; the callback
    // runs with `isReconnect` each time that link comes up. A first connect
    // shows the wait layer; a reconnect is silent. The previous link is closed
    // and its listeners (pending replies and pushes) are never called again.
    static void conect(const std::string& host, int port, ConnectFunc onConnected, bool isReconnect = false);

    // Sends one request: numbered on the current link, its callback name the
    // method followed by the number. `data` null goes out as "null". With
    // `isShowUI` the wait layer shows and the 10 s time-out starts. Without a
    // current link nothing happens (onFail hears kFailNoLink). On a link that
    // is not connected yet the request is numbered and listened for but not
    // written.
    static void sendMsg(const std::string& action, const std::string& method, const Json& data = Json(),
                        Callback callback = {}, bool isShowUI = true, FailCallback onFail = {});

    // A window's handler: attaches it to the pushes of that name on the
    // current link, replacing an earlier window's handler of the name. Nothing
    // without a link. A name a core module owns is refused with a log line:
    // the core's handler stays. (`register` is a C++ keyword, hence the underscore.)
    static void register_(const std::string& name, PushHandler handler);
    // A core module's handler: the module owns the name until the full
    // clean-up, replacing a window's handler (logged) or its own earlier one;
    // a name another module owns is refused (logged). Before a link exists
    // the handler waits, silently, for registerAllMsg to attach it.
    static void registerCore(const std::string& owner, const std::string& name, PushHandler handler);
    // The core module that owns the name; empty for a window's name or none.
    static std::string ownerOf(const std::string& name);
    // Detaches and forgets a window's handler of that name; a core module's
    // handler stays (logged).
    static void unregister(const std::string& name);
    // Attaches to the current link every handler not attached to it yet.
    static void registerAllMsg();

    // What the data of a push must be for its handler to run: null when the
    // data is accepted, otherwise what was expected ("a level"), for the log
    // line. Declared by the module that folds the push; kept across clean-ups.
    using BodyCheck = const char* (*)(const Json& data);
    static void expectBody(const std::string& name, BodyCheck check);

    // Called from inside a reply's callback: the reply's data is refused
    // (wrong shape). The callback should return at once; the request layer
    // logs `why` with the request's name and tells the guide nothing.
    static void refuse(std::string why);

    // Sends a heartbeat request (no wait layer, callback on a code-1 reply)
    // and counts the link lost when no reply comes within kHeartReplyTimeout.
    static void sendHeartbeat(const std::string& action, const std::string& method, Callback callback = {});

    // The reaction to code -2: sends LoginAction reConnect with the stored
    // session key; state 0 in the reply runs the on-connected callback again.
    static void reConnectNotBuild();

    // The full clean-up: force-closes the current link (no events), removes all
    // its listeners, empties the push registry and forgets the link. Time-outs
    // already armed still run.
    static void cleanUp();

    // Shows the wait layer (replacing one shown) on the running scene through
    // the screens' wait-layer hook and returns it; null without a running
    // scene or without the hook.
    static engine::NodePtr openLoad();
    static void closeLoad();
    // The HTTP transports (login service, pay order); see ConnectHttp.
    static void requestHttp(const platform::HttpFields& fields, ConnectHttp::Callback callback);
    static void requestPayHttp(const Json& order, ConnectHttp::Callback callback, const std::string& url = "");

    // --- state, for the screens that need it and for tests ---
    static std::shared_ptr<OrvSocketTCP> getSocket();
    static int getMessageCount();
    static engine::NodePtr getWaitLayer();
    // Names in the push registry, and whether a name is attached to the current link.
    static std::vector<std::string> registeredNames();
    static bool isAttached(const std::string& name);

    // While a sink is set, sendMsg hands every request to it instead of the
    // game socket (screens tested without a server). An empty function restores
    // the socket path.
    static void setSink(Sink sink);

    // The key-value store key of the session key.
    static constexpr const char* kSessionKey = "sessionKey";
};
