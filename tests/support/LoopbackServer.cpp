#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Loopback bytes move in the sender's system call, so these deadlines are only
// reached when something is broken.
using SteadyClock = std::chrono::steady_clock;

int remainingMs(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? int(left) : 0;
}

socklen_t fillAddress(sockaddr_storage& ss, bool ipv6, uint16_t port) {
    std::memset(&ss, 0, sizeof ss);
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        a->sin6_port = htons(port);
        return sizeof(sockaddr_in6);
    }
    auto* a = reinterpret_cast<sockaddr_in*>(&ss);
    a->sin_family = AF_INET;
    a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a->sin_port = htons(port);
    return sizeof(sockaddr_in);
}

}  // namespace

LoopbackServer::LoopbackServer(Kind kind, bool ipv6, int receiveBuffer)
    : kind_(kind), ipv6_(ipv6), receiveBuffer_(receiveBuffer) {
    listen_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return;
    if (receiveBuffer_ > 0) {
        // Set before listen so the accepted link inherits it (and its window scale).
        setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
    }
    sockaddr_storage ss;
    socklen_t len = fillAddress(ss, ipv6, 0);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&ss), len) != 0) return;
    if (::getsockname(listen_, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return;
    port_ =
        ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    switch (kind) {
        case Kind::Refusing:
            ok_ = true;  // bound, so the port stays ours, but nothing listens
            break;
        case Kind::Accepting:
            ok_ = ::listen(listen_, 8) == 0;
            break;
        case Kind::NeverAccept:
            ok_ = ::listen(listen_, 0) == 0 && fillAcceptQueue();
            break;
    }
}

// With the accept queue full the kernel drops every further SYN, so a client
// stays in its connect until the queue drains, which never happens here. The
// queue's fill and limit are read back from the listener (TCP_INFO), so no
// guess about the kernel's backlog rounding is needed.
bool LoopbackServer::fillAcceptQueue() {
    for (int i = 0; i < 16; ++i) {
        tcp_info info{};
        socklen_t il = sizeof info;
        if (getsockopt(listen_, IPPROTO_TCP, TCP_INFO, &info, &il) != 0) return false;
        if (info.tcpi_unacked > info.tcpi_sacked) return true;  // queue length above its limit: full
        int fd = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        fillers_[fillerCount_++] = fd;
        sockaddr_storage ss;
        socklen_t len = fillAddress(ss, ipv6_, port_);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 && errno != EINPROGRESS) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 2000) != 1) return true;  // not completing: the queue was full already
    }
    return false;
}

LoopbackServer::~LoopbackServer() {
    if (client_ >= 0) ::close(client_);
    if (listen_ >= 0) ::close(listen_);
    for (int i = 0; i < fillerCount_; ++i) ::close(fillers_[i]);
}

bool LoopbackServer::accept(int timeoutMs) {
    if (kind_ != Kind::Accepting || listen_ < 0) return false;
    pollfd p{listen_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    client_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
}

bool LoopbackServer::write(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string LoopbackServer::readAvailable(int waitMs) {
    std::string out;
    pollfd p{client_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) != 1) return out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::recv(client_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            out.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return out;
}

void LoopbackServer::closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}

void LoopbackServer::resetClient() {
    if (client_ < 0) return;
    linger l{1, 0};
    setsockopt(client_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    closeClient();
}

bool waitForIncoming(int fd, size_t bytes, bool peerClosed, int timeoutMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int queued = 0;
        if (ioctl(fd, FIONREAD, &queued) != 0) return false;
        pollfd p{fd, short(POLLIN | POLLRDHUP), 0};
        int ready = ::poll(&p, 1, 0);
        bool closed = ready == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
        if (size_t(queued) >= bytes && (!peerClosed || closed)) return true;
        int left = remainingMs(deadline);
        if (left == 0) return false;
        // Wait for the next change on the socket (new bytes or the close).
        p.revents = 0;
        p.events = (size_t(queued) >= bytes) ? short(POLLRDHUP) : short(POLLIN);
        ::poll(&p, 1, std::min(left, 10));
    }
}

bool waitWritable(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}
