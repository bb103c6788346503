#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/World.h"

// The local test server: a stand-in for the game's HTTP services (entrance,
// version, login service, statistics, notice, pay order) and for its two TCP
// servers (game and chat), all on 127.0.0.1. It answers from a small in-memory
// world made from fixture files; tests replace handlers, read the record of
// what arrived, push frames and break links on purpose.
//
// Threads: the HTTP side runs on cpp-httplib's threads, both TCP sides on one
// poll() thread. Handlers run on those threads; every public method of
// DevServer may be called from any thread (a handler included).
namespace devserver {

using Json = nlohmann::json;
using Millis = std::chrono::milliseconds;

enum class Side { Game, Chat };
const char* sideName(Side side);

// ---- TCP -------------------------------------------------------------------

struct TcpRequest {
    Side side = Side::Game;
    int connection = 0;  // id of the link, unique for the server's lifetime
    std::string action;
    std::string method;
    std::string callback;
    int32_t channel = 0;
    std::string json;  // the text as it arrived ("null" when no data, empty when no body)
    Json data;         // the decoded text; null when empty, "null" or not JSON
};

// One frame the server sends: a reply, a push, or (with `raw`) any bytes.
struct Frame {
    int32_t code = 1;
    std::optional<std::string> name;  // callback or push name; unset = the request's callback
    Json body = Json::object();
    std::optional<std::string> rawJson;  // sent as the JSON text instead of body.dump()
    std::string msg;
    Millis delay{0};                 // wait after the previous frame of the same reply (or the request)
    std::optional<std::string> raw;  // bytes written as they are, no framing (broken frames)
    bool toAllOnSide = false;        // send to every link of the request's side instead of its own
    int to = 0;                      // another link to send to (0 = the request's own)
};

// What a TCP handler answers: frames in order, each after its delay, then
// optionally the link is dropped. An empty reply sends nothing.
struct Reply {
    std::vector<Frame> frames;
    bool drop = false;
    Millis dropDelay{0};  // after the last frame (or the request)

    static Reply ok(Json body = Json::object());
    static Reply withCode(int32_t code, Json body = Json::object());
    static Reply none();
    static Reply dropLink(Millis after = Millis{0});

    Reply& delayed(Millis d);  // the first frame waits d
    Reply& twice();            // the last frame is sent once more, right after
    Reply& thenPush(std::string name, Json body, Millis after = Millis{0}, int32_t code = 1);
    Reply& thenDrop(Millis after = Millis{0});
};

using TcpHandler = std::function<Reply(const TcpRequest&)>;

// ---- HTTP ------------------------------------------------------------------

struct HttpRequest {
    std::string verb;                           // "GET", "POST"
    std::string path;                           // without the leading "/": "login.do", "mbx_assist/getDomains.php"
    std::string m;                              // the field "m" (empty when absent)
    std::map<std::string, std::string> fields;  // query and form fields, decoded
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    Millis delay{0};
    bool drop = false;  // the connection is cut in the middle of the reply

    static HttpReply json(const Json& j);
    static HttpReply text(std::string body);
    static HttpReply status404();
    // The login service's answer: {status: code == 0, code, data}.
    static HttpReply login(int code, Json data = Json::object());
};

using HttpHandler = std::function<HttpReply(const HttpRequest&)>;

// ---- Records ---------------------------------------------------------------

struct TcpRecord : TcpRequest {};
struct HttpRecord : HttpRequest {};

// ---- The server ------------------------------------------------------------

struct Options {
    int httpPort = 0;  // 0 picks a free port
    int gamePort = 0;
    int chatPort = 0;
    std::string fixtures;       // folder of the fixture files; empty = the built-in folder
    std::string aesSettings;    // settings file of the pay-order cipher; empty = the cipher's default
    bool answerUnknown = true;  // a request without a handler gets code 1 and {} (else nothing)
    // Log lines of the server threads. Unset: standard error. The engine's log
    // is not used: it belongs to the frame-loop thread.
    std::function<void(std::string_view)> log;
};

class DevServer {
public:
    explicit DevServer(Options options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds all three sides and starts their threads. Throws std::runtime_error
    // when a port cannot be bound or a fixture cannot be read.
    void start();
    void stop();  // idempotent; also done by the destructor
    bool running() const;

    int httpPort() const;
    int gamePort() const;
    int chatPort() const;
    std::string httpBase() const;     // "http://127.0.0.1:PORT"
    std::string entranceUrl() const;  // httpBase() + "/mbx_assist/getDomains.php"

    World& world();

    // Handler registry. TCP by (action, method) for both sides; HTTP by (path, m),
    // with (path, "") answering any m that has no handler of its own. An empty
    // function removes the entry (the built-in one stays removed).
    void setHandler(const std::string& action, const std::string& method, TcpHandler handler);
    void setHttpHandler(const std::string& path, const std::string& m, HttpHandler handler);
    // The built-in handlers, for a test that wraps one.
    TcpHandler defaultHandler(const std::string& action, const std::string& method) const;
    HttpHandler defaultHttpHandler(const std::string& path, const std::string& m) const;
    void restoreDefaults();  // every handler back to the built-in set
    // Serves fixed bytes at a path (a patch zip, a version file).
    void serveFile(const std::string& path, std::string bytes, std::string contentType = "application/octet-stream");

    // The record of every request received, in arrival order.
    std::vector<TcpRecord> tcpRequests() const;
    std::vector<HttpRecord> httpRequests() const;
    void clearRecords();
    // Block the calling (test) thread until a matching request has arrived
    // (counting those already recorded) or the time-out passes.
    std::optional<TcpRecord> waitForRequest(const std::function<bool(const TcpRecord&)>& match,
                                            Millis timeout = Millis{5000});
    std::optional<TcpRecord> waitForRequest(const std::string& action, const std::string& method,
                                            Millis timeout = Millis{5000});
    std::optional<HttpRecord> waitForHttp(const std::function<bool(const HttpRecord&)>& match,
                                          Millis timeout = Millis{5000});
    std::optional<HttpRecord> waitForHttp(const std::string& path, const std::string& m = "",
                                          Millis timeout = Millis{5000});
    size_t countRequests(const std::string& action, const std::string& method) const;

    // Blocks the calling (test) thread until the TCP side has read and answered
    // every byte its links held when the call began, and written every frame
    // due by then: what the server does with what a client sent is done, so a
    // client on the virtual clock need not let its time run while it waits.
    struct Settled {
        bool caughtUp = true;   // false: the time-out passed first
        uint64_t written = 0;   // bytes written to links so far, in all
        bool later = false;     // frames wait for a later time or for room in a link
    };
    Settled settle(Millis timeout = Millis{30000});

    // Links.
    std::vector<int> connections(Side side) const;
    bool waitForConnections(Side side, size_t count, Millis timeout = Millis{5000});
    // Pushes a frame (name = the push name) to one link, or to every link of a side.
    void push(const std::string& name, const Json& body, Side side = Side::Game, int32_t code = 1);
    void pushTo(int connection, const std::string& name, const Json& body, int32_t code = 1);
    void sendFrame(int connection, Frame frame);  // frame.name must be set (or frame.raw)
    void drop(int connection);
    void dropAll(Side side);

    void log(std::string_view line) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
