#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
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

// Form encoding as HTML forms do it: blank as "+", other bytes outside
// [A-Za-z0-9*-._] as %XX.
std::string formEncode(std::string_view s);
// An integer field that may arrive as a number or as decimal text.
std::optional<int64_t> intField(const Json& obj, const char* key);
std::optional<int64_t> intText(const std::string& s);

}  // namespace devserver
