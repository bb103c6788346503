#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 in the test's own process, on a port of the
// system's choosing. Register the handlers on server(), then start(); the
// destructor stops it and joins its thread.
class HttpTestServer {
public:
    HttpTestServer() = default;
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& server() { return server_; }
    // Binds and starts serving; false when no port could be bound.
    bool start();
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path) const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
};

// A latch that server handlers wait on (the server thread may block; the test
// never does). open() lets every waiter go, now and later.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // Waits until opened or the limit passes; true when opened.
    bool wait(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, limit, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Runs frames of the director until done() holds, at most maxFrames of them.
// Returns whether done() held. Pair it with HttpClient::setBlockingPollMs so
// that each frame waits for network activity instead of spinning.
bool runFramesUntil(const std::function<bool()>& done, int maxFrames = 600);
