#pragma once

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TcpLoop.h"
#include "devserver/DevServer.h"
#include "platform/AesHelper.h"

namespace devserver {

using Key = std::pair<std::string, std::string>;
using TcpHandlers = std::map<Key, TcpHandler>;
using HttpHandlers = std::map<Key, HttpHandler>;

struct DevServer::Impl {
    explicit Impl(DevServer& owner, Options o);

    DevServer& owner;
    Options opt;
    World world;
    platform::AesHelper aes;  // its own instance: a client in the same process keeps its own
    std::atomic<bool> running{false};
    mutable std::mutex logMu;

    mutable std::mutex regMu;
    TcpHandlers tcp, tcpDefaults;
    HttpHandlers http, httpDefaults;

    mutable std::mutex recMu;
    std::condition_variable recCv;
    std::vector<TcpRecord> tcpRec;
    std::vector<HttpRecord> httpRec;

    std::unique_ptr<httplib::Server> httpServer;
    std::thread httpThread;
    int httpPort = 0;
    std::unique_ptr<TcpLoop> tcpLoop;

    // Wakes HTTP handlers that wait out a delay when the server stops.
    std::mutex stopMu;
    std::condition_variable stopCv;
    bool stopping = false;

    std::vector<std::function<void(Side, int)>> onClose;

    void log(std::string_view line) const;
    Reply dispatchTcp(const TcpRequest& req);
    void handleHttp(const httplib::Request& req, httplib::Response& res);
    void installDefaults();
};

// The built-in handler sets.
void addGameHandlers(TcpHandlers& into, DevServer::Impl& impl);
void addChatHandlers(TcpHandlers& into, DevServer::Impl& impl);
void addPlayerHandlers(TcpHandlers& into, DevServer::Impl& impl);
void addHttpHandlers(HttpHandlers& into, DevServer::Impl& impl);
void addPaymentHttpHandlers(HttpHandlers& into, DevServer::Impl& impl);

// Form encoding as HTML forms do it: blank as "+", other bytes outside
// [A-Za-z0-9*-._] as %XX.
std::string formEncode(std::string_view s);
// An integer field that may arrive as a number or as decimal text.
std::optional<int64_t> intField(const Json& obj, const char* key);
std::optional<int64_t> intText(const std::string& s);

// Small readers shared by the handler modules.
// A member of an object; null when `obj` is no object or lacks the key.
inline const Json& memberOf(const Json& obj, const char* key) {
    static const Json none;
    if (!obj.is_object()) return none;
    const auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}
// An integer, or a float with no fraction; none for anything else (text included).
inline std::optional<int64_t> wholeValue(const Json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(d);
}
// The game links whose session is that role's.
inline std::vector<int> gameLinksOf(DevServer& server, int64_t playerId) {
    std::vector<int> out;
    for (int id : server.connections(Side::Game)) {
        if (server.world().link(id).playerId == playerId) out.push_back(id);
    }
    return out;
}
// A table of the bundle's src/app/data/ folder ("Tank.json"), the client's own
// file read through the client's reader and kept for the process; null when it
// is missing or not a JSON object (logged once). Safe from the devserver's threads.
const Json* bundleTable(const std::string& file);
// The same table; an empty object when it cannot be read.
const Json& cachedBundleTable(const std::string& file);

}  // namespace devserver
