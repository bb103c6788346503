#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devserver/DevServer.h"

namespace devserver {

// Both TCP sides of the server on one thread: listening sockets, links, and a
// queue of timed writes, all driven by poll(). Other threads hand it work
// through the queue and wake it with an eventfd.
class TcpLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Dispatch = std::function<Reply(const TcpRequest&)>;
    using LinkEvent = std::function<void(Side, int connection)>;
    using Log = std::function<void(const std::string&)>;

    TcpLoop(Dispatch dispatch, LinkEvent closed, Log log);
    ~TcpLoop();

    // Binds 127.0.0.1:port (0 = any free port) for a side; throws std::runtime_error.
    void bind(Side side, int port);
    int port(Side side) const;
    void start();
    void stop();

    // Thread-safe. connection -1 with allOnSide = every link of `side` at send time.
    void send(int connection, Side side, bool allOnSide, std::string bytes, Clock::time_point due);
    void drop(int connection, Clock::time_point due);
    void dropAll(Side side);
    std::vector<int> connections(Side side) const;
    bool waitForConnections(Side side, size_t count, std::chrono::milliseconds timeout);

    // What settle() found: whether the loop caught up in time, the bytes it
    // has written to links so far, and whether frames wait for a later time
    // (or for room in a link's socket).
    struct Settled {
        bool caughtUp = true;
        uint64_t written = 0;
        bool later = false;
    };
    // Thread-safe. Returns once the loop has read and answered every byte its
    // links held when the call began and has written every frame due by then.
    Settled settle(std::chrono::milliseconds timeout);

private:
    struct Link;
    struct Out {
        int connection = -1;
        Side side = Side::Game;
        bool allOnSide = false;
        bool drop = false;
        std::string bytes;
    };

    void run();
    void wake();
    void accept(Side side, int listenFd);
    void readFrom(Link& link);
    void writeTo(Link& link);
    void close(int connection, const char* why);
    void schedule(const TcpRequest& req, const Reply& reply);
    void runDue();

    Dispatch dispatch_;
    LinkEvent closed_;
    Log log_;
    int listenFd_[2] = {-1, -1};
    int port_[2] = {0, 0};
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};

    // Links are touched only by the loop thread; the id list is shared.
    std::map<int, std::unique_ptr<Link>> links_;
    mutable std::mutex linksMu_;
    std::condition_variable linksCv_;
    std::map<int, Side> linkSides_;
    int nextId_ = 1;

    std::mutex queueMu_;
    std::map<std::pair<Clock::time_point, uint64_t>, Out> queue_;
    uint64_t seq_ = 0;

    // settle(): tickets asked for and the last one the loop has gone round for.
    std::mutex settleMu_;
    std::condition_variable settleCv_;
    uint64_t settleAsked_ = 0;
    uint64_t settleDone_ = 0;
    std::atomic<uint64_t> written_{0};
    std::atomic<bool> unsent_{false};
};

std::string encodeFrame(const Frame& frame, const std::string& defaultName);

}  // namespace devserver
