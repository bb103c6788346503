#include "support/HttpTestServer.h"

#include "engine/Director.h"

HttpTestServer::~HttpTestServer() { stop(); }

bool HttpTestServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    // The socket listens once bound, so requests made before the thread runs wait in its queue.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only takes effect on a running server: wait for the thread to get there.
    while (!server_.is_running()) std::this_thread::yield();
    return true;
}

void HttpTestServer::stop() {
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool runFramesUntil(const std::function<bool()>& done, int maxFrames) {
    auto& director = engine::Director::getInstance();
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        director.mainLoop(director.getAnimationInterval());
    }
    return done();
}
