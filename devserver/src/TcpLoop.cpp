/*
 * Runs both listening sockets and their links on one poll() thread, turning received bytes into
 * requests and handler replies into timed writes. Bytes read from a link go through its frame
 * cutter, and each decoded body is dispatched. The reply's frames enter a queue ordered by due
 * time, move from there to a link's output buffer, and then to the socket. Other threads add to
 * the queue, read the shared id list or wait on a condition variable, while links_ belongs to the
 * loop. bind() comes before start(), because the loop reads the listening descriptors without a
 * lock.
 */
#include "TcpLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/FrameCutter.h"
#include "platform/OrvNetData.h"

namespace devserver {

namespace {

int sideIndex(Side s) { return s == Side::Game ? 0 : 1; }

void setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

// A raw frame wins over everything else and is sent as it stands. Otherwise rawJson replaces the
// dumped body, and a frame without a name takes defaultName, for which schedule() passes the
// request's callback.
std::string encodeFrame(const Frame& frame, const std::string& defaultName) {
    if (frame.raw) return *frame.raw;
    const std::string json = frame.rawJson ? *frame.rawJson : frame.body.dump();
    return platform::encodeReplyFrame(frame.code, frame.name ? *frame.name : defaultName, frame.msg, json);
}

struct TcpLoop::Link {
    int id = 0;
    int fd = -1;
    Side side = Side::Game;
    platform::FrameCutter cutter{platform::kMaxFrameBody};
    std::string out;
    // Once set, runDue() adds no more frames, and writeTo() closes the link when out is empty.
    bool closeAfterFlush = false;
};

TcpLoop::TcpLoop(Dispatch dispatch, LinkEvent closed, Log log)
    : dispatch_(std::move(dispatch)), closed_(std::move(closed)), log_(std::move(log)) {}

TcpLoop::~TcpLoop() {
    // The loop thread must be joined before the descriptors it polls are closed.
    stop();
    for (int& fd : listenFd_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TcpLoop::bind(Side side, int port) {
    const int i = sideIndex(side);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("devserver: socket: ") + std::strerror(errno));
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        // The error text is taken first because close() may change errno.
        const std::string err = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("devserver: cannot listen on 127.0.0.1:" + std::to_string(port) + " for the " +
                                 sideName(side) + " side: " + err);
    }
    // With port 0 the kernel picks the port, so the bound address is read back for port() to
    // report.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // accept() loops until no connection is pending; on a blocking listener that last call would
    // hang the whole loop.
    setNonBlocking(fd);
    listenFd_[i] = fd;
    port_[i] = ntohs(addr.sin_port);
}

int TcpLoop::port(Side side) const { return port_[sideIndex(side)]; }

void TcpLoop::start() {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::runtime_error(std::string("devserver: eventfd: ") + std::strerror(errno));
    stop_ = false;
    thread_ = std::thread([this] { run(); });
}

// A second call returns early because the thread is no longer joinable. Links are closed only
// after the join, when nothing else uses links_, and closed_ is not called for them. Must not run
// on the loop thread, for example from a handler, as a thread cannot join itself.
void TcpLoop::stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    wake();
    thread_.join();
    for (auto& [id, link] : links_) ::close(link->fd);
    links_.clear();
    {
        std::lock_guard lk(linksMu_);
        linkSides_.clear();
    }
    linksCv_.notify_all();
    {
        std::lock_guard lk(queueMu_);
        queue_.clear();
    }
    settleCv_.notify_all();
}

// Callers queue their work before waking, so the loop finds it in its next runDue(). Several wakes
// before one read merge in the eventfd counter. Without an eventfd there is no loop to wake, and
// queued entries stay until it runs.
void TcpLoop::wake() {
    if (wakeFd_ < 0) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void TcpLoop::send(int connection, Side side, bool allOnSide, std::string bytes, Clock::time_point due) {
    {
        std::lock_guard lk(queueMu_);
        Out o;
        o.connection = connection;
        o.side = side;
        o.allOnSide = allOnSide;
        o.bytes = std::move(bytes);
        // The sequence number breaks ties: two frames due at the same instant leave in the order
        // they were queued, and neither overwrites the other in the map.
        queue_.emplace(std::make_pair(due, seq_++), std::move(o));
    }
    wake();
}

// A drop travels through the same queue as frames, so it takes effect after everything queued
// earlier with the same or an earlier due time.
void TcpLoop::drop(int connection, Clock::time_point due) {
    {
        std::lock_guard lk(queueMu_);
        Out o;
        o.connection = connection;
        o.drop = true;
        queue_.emplace(std::make_pair(due, seq_++), std::move(o));
    }
    wake();
}

void TcpLoop::dropAll(Side side) {
    for (int id : connections(side)) drop(id, Clock::now());
}

std::vector<int> TcpLoop::connections(Side side) const {
    std::lock_guard lk(linksMu_);
    std::vector<int> ids;
    for (const auto& [id, s] : linkSides_) {
        if (s == side) ids.push_back(id);
    }
    return ids;
}

// Takes a ticket and waits until a whole loop round that began after it has finished. If this call
// gets ticket 3 while the loop is in a round that saw 2, that round ends with settleDone_ at 2 and
// the wait goes on until the next. With no thread running it returns at once, caughtUp still true.
TcpLoop::Settled TcpLoop::settle(std::chrono::milliseconds timeout) {
    Settled out;
    if (thread_.joinable()) {
        uint64_t ticket = 0;
        {
            std::lock_guard lk(settleMu_);
            ticket = ++settleAsked_;
        }
        wake();
        std::unique_lock lk(settleMu_);
        out.caughtUp = settleCv_.wait_for(lk, timeout, [&] { return settleDone_ >= ticket || stop_; });
    }
    out.written = written_.load();
    std::lock_guard lk(queueMu_);
    out.later = !queue_.empty() || unsent_.load();
    return out;
}

// Returns at once if enough links are already open. Otherwise accept() and close() wake it to
// recount, and it gives false if the timeout ends with fewer.
bool TcpLoop::waitForConnections(Side side, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lk(linksMu_);
    return linksCv_.wait_for(lk, timeout, [&] {
        size_t n = 0;
        for (const auto& [id, s] : linkSides_) n += s == side;
        return n >= count;
    });
}

void TcpLoop::run() {
    std::vector<pollfd> fds;
    std::vector<int> ids;  // link id of each pollfd entry past the fixed ones
    while (!stop_) {
        runDue();
        // The settle() calls begun so far: what their links held is there for
        // the poll below, which starts after them.
        uint64_t seen = 0;
        bool owed = false;
        {
            std::lock_guard lk(settleMu_);
            seen = settleAsked_;
            owed = seen > settleDone_;
        }
        int timeoutMs = -1;
        {
            std::lock_guard lk(queueMu_);
            if (!queue_.empty()) {
                // Rounded up so that poll() does not wake early: an entry due in 0.4 ms waits 1
                // ms, where truncation to 0 would spin. An overdue entry gives a negative wait,
                // which is raised to 0.
                auto wait = std::chrono::ceil<std::chrono::milliseconds>(queue_.begin()->first.first - Clock::now());
                timeoutMs = static_cast<int>(std::max<int64_t>(0, wait.count()));
            }
        }
        // A settle() waits: its wake may have been read by the round before.
        if (owed) timeoutMs = 0;
        // Rebuilt each round as links come and go. The first three slots are fixed, so fds[3]
        // belongs to ids[0].
        fds.clear();
        ids.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        fds.push_back({listenFd_[0], POLLIN, 0});
        fds.push_back({listenFd_[1], POLLIN, 0});
        for (const auto& [id, link] : links_) {
            short ev = POLLIN;
            // Asked for only while output is pending; an idle socket is nearly always writable and
            // would make poll() return at once every round.
            if (!link->out.empty()) ev |= POLLOUT;
            fds.push_back({link->fd, ev, 0});
            ids.push_back(id);
        }
        int n = ::poll(fds.data(), fds.size(), timeoutMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            log_(std::string("tcp: poll failed: ") + std::strerror(errno));
            break;
        }
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            // Reading resets the eventfd counter, without which poll() would keep reporting it
            // ready.
            [[maybe_unused]] ssize_t r = ::read(wakeFd_, &v, sizeof v);
        }
        if (stop_) break;
        if (fds[1].revents & POLLIN) accept(Side::Game, listenFd_[0]);
        if (fds[2].revents & POLLIN) accept(Side::Chat, listenFd_[1]);
        for (size_t i = 3; i < fds.size(); ++i) {
            const int id = ids[i - 3];
            auto it = links_.find(id);
            if (it == links_.end()) continue;  // closed by an earlier entry of this round
            const short re = fds[i].revents;
            // Hang-ups and errors also go to readFrom(), where recv() reports them and the link is
            // closed.
            if (re & (POLLIN | POLLHUP | POLLERR)) readFrom(*it->second);
            // Looked up again because readFrom() may have destroyed the link.
            it = links_.find(id);
            if (it != links_.end() && (re & POLLOUT)) writeTo(*it->second);
        }
        // Sends what came due during this round before the settle() tickets below are marked done.
        runDue();
        bool unsent = false;
        for (const auto& [id, link] : links_) unsent = unsent || !link->out.empty();
        unsent_ = unsent;
        {
            std::lock_guard lk(settleMu_);
            // Uses the count taken before poll(), so a settle() that began during this round waits
            // for the next one.
            settleDone_ = std::max(settleDone_, seen);
        }
        settleCv_.notify_all();
    }
}

void TcpLoop::accept(Side side, int listenFd) {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto link = std::make_unique<Link>();
        link->fd = fd;
        link->side = side;
        {
            // Another thread may see the id before links_ holds it. Anything it queues for that id
            // is still handled by this thread, after the link is stored.
            std::lock_guard lk(linksMu_);
            link->id = nextId_++;
            linkSides_[link->id] = side;
        }
        log_(std::string("tcp: ") + sideName(side) + " link " + std::to_string(link->id) + " opened");
        links_[link->id] = std::move(link);
        linksCv_.notify_all();
    }
}

void TcpLoop::readFrom(Link& link) {
    // Copied because the link may be gone after dispatch_ or runDue(), leaving the reference
    // dangling.
    const int id = link.id;
    const Side side = link.side;
    bool peerClosed = false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::recv(link.fd, buf, sizeof buf, 0);
        if (n > 0) {
            link.cutter.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0) {
            peerClosed = true;  // handle what arrived first
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        close(id, "read error");
        return;
    }
    std::string body;
    for (;;) {
        // A handler's drop or a failed write may have closed the link meanwhile.
        auto it = links_.find(id);
        if (it == links_.end()) return;
        const auto st = it->second->cutter.next(body);
        if (st == platform::FrameCutter::Status::NeedMore) break;
        if (st == platform::FrameCutter::Status::TooLarge) {
            close(id, "frame length above the limit");
            return;
        }
        auto req = platform::decodeRequestBody(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        if (!req) {
            log_("tcp: link " + std::to_string(id) + ": malformed request body dropped");
            // A malformed body costs only that frame and the link stays open, unlike a frame
            // length above the limit.
            continue;
        }
        TcpRequest r{side,
                     id,
                     std::move(req->action),
                     std::move(req->method),
                     std::move(req->callback),
                     req->channel,
                     std::move(req->json),
                     nullptr};
        if (!r.json.empty()) {
            // Parsing without exceptions yields a discarded value for bad JSON. The handler then
            // sees null data, as for an empty body, with the text still in r.json.
            r.data = Json::parse(r.json, nullptr, false);
            if (r.data.is_discarded()) r.data = nullptr;
        }
        // Runs on the loop thread, so a slow handler delays every link and timed write.
        Reply reply = dispatch_(r);
        schedule(r, reply);
        runDue();  // replies without delay go out before the next request is read
    }
    if (peerClosed) close(id, "closed by the peer");
}

// Delays add up: frames with delays of 0, 100 and 50 ms are due after 0, 100 and 150 ms, and the
// drop counts from the last. Link ids start at 1, which leaves 0 in f.to to mean the asking link.
void TcpLoop::schedule(const TcpRequest& req, const Reply& reply) {
    auto t = Clock::now();
    for (const auto& f : reply.frames) {
        t += f.delay;
        const int target = f.toAllOnSide ? -1 : (f.to != 0 ? f.to : req.connection);
        send(target, req.side, f.toAllOnSide, encodeFrame(f, req.callback), t);
    }
    if (reply.drop) drop(req.connection, t + reply.dropDelay);
}

// Entries are taken out one at a time and handled with queueMu_ released, because handling one can
// close a link and run closed_, which may itself queue work.
void TcpLoop::runDue() {
    for (;;) {
        Out o;
        {
            std::lock_guard lk(queueMu_);
            if (queue_.empty() || queue_.begin()->first.first > Clock::now()) return;
            o = std::move(queue_.begin()->second);
            queue_.erase(queue_.begin());
        }
        if (o.drop) {
            auto it = links_.find(o.connection);
            if (it == links_.end()) continue;
            it->second->closeAfterFlush = true;
            writeTo(*it->second);
            continue;
        }
        // Ids are gathered first since writeTo() can erase from links_, which would break a direct
        // iteration.
        std::vector<int> targets;
        if (o.allOnSide) {
            for (const auto& [id, link] : links_) {
                if (link->side == o.side && !link->closeAfterFlush) targets.push_back(id);
            }
        } else {
            targets.push_back(o.connection);
        }
        for (int id : targets) {
            auto it = links_.find(id);
            if (it == links_.end() || it->second->closeAfterFlush) continue;
            it->second->out += o.bytes;
            writeTo(*it->second);
        }
    }
}

// Sends until the buffer is empty or the socket is full; the rest waits in out for POLLOUT. It may
// destroy the link, so callers must not touch the reference afterwards.
void TcpLoop::writeTo(Link& link) {
    while (!link.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(link.fd, link.out.data(), link.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            written_ += static_cast<uint64_t>(n);
            link.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        close(link.id, "write error");
        return;
    }
    if (link.closeAfterFlush) close(link.id, "dropped by the server");
}

void TcpLoop::close(int connection, const char* why) {
    auto it = links_.find(connection);
    if (it == links_.end()) return;
    const Side side = it->second->side;
    // Forget the link before the peer can see the close, so a test that saw
    // the close also sees the link gone.
    {
        std::lock_guard lk(linksMu_);
        linkSides_.erase(connection);
    }
    // Called with linksMu_ released, so the callback can use connections() without deadlock.
    if (closed_) closed_(side, connection);
    ::close(it->second->fd);
    links_.erase(it);
    linksCv_.notify_all();
    log_(std::string("tcp: ") + sideName(side) + " link " + std::to_string(connection) + " closed: " + why);
}

}  // namespace devserver
