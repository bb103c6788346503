/*
 * A blocking TCP client link: it connects, writes frames whole and reads frames back under a
 * deadline. Received bytes go into cutter_, which hands out one frame body at a time, so
 * receiveBody asks the cutter before it touches the socket. receive and waitClosed are both built
 * on receiveBody and differ in how they treat its result. fd_ is -1 while there is no connection.
 */
#include "devserver/BlockingLink.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace devserver {

BlockingLink::~BlockingLink() { close(); }

bool BlockingLink::connect(int port, const std::string& host) {
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0) return false;
    // Addresses are tried in the resolver's order until one connects, so a host with both IPv6 and
    // IPv4 addresses works when just one of them is listening.
    for (addrinfo* a = res; a; a = a->ai_next) {
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_ = fd;
            break;
        }
        ::close(fd);
    }
    freeaddrinfo(res);
    // Bytes of a half-received frame from the previous connection would otherwise be joined to the
    // first bytes of this one.
    cutter_.clear();
    return fd_ >= 0;
}

void BlockingLink::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool BlockingLink::sendBytes(std::string_view bytes) {
    if (fd_ < 0) return false;
    // A send may take just part of the bytes, so the rest is retried; a false return can leave a
    // partial frame on the wire.
    while (!bytes.empty()) {
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool BlockingLink::send(std::string_view action, std::string_view method, std::string_view json,
                        std::string_view callback, int32_t channel) {
    return sendBytes(platform::OrvNetDataSend(action, method, json, callback, channel));
}

BlockingLink::Result BlockingLink::receiveBody(std::string& body, std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        switch (cutter_.next(body)) {
            case platform::FrameCutter::Status::Frame:
                return Result::Frame;
            case platform::FrameCutter::Status::TooLarge:
                return Result::Broken;
            case platform::FrameCutter::Status::NeedMore:
                break;
        }
        if (fd_ < 0) return Result::Closed;
        // The wait is recomputed each round, so interruptions and partial frames do not extend the
        // deadline. Less than a millisecond left truncates to 0 and counts as a timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Result::Timeout;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return Result::Timeout;
        char buf[65536];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Going round again lets the cutter empty first; once it needs more bytes, the closed
            // fd_ yields Closed.
            close();
            continue;  // frames already buffered still count
        }
        cutter_.append(buf, static_cast<size_t>(n));
    }
}

std::optional<platform::OrvNetReceived> BlockingLink::receive(std::chrono::milliseconds timeout) {
    std::string body;
    if (receiveBody(body, timeout) != Result::Frame) return std::nullopt;
    return platform::OrvNetDataReceive(reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

bool BlockingLink::waitClosed(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    std::string body;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // After the deadline a zero timeout still drains frames already buffered but no longer
        // waits for new ones.
        switch (receiveBody(body, std::max(left, std::chrono::milliseconds{0}))) {
            case Result::Frame:
                continue;
            case Result::Closed:
                return true;
            case Result::Broken:
                return false;
            case Result::Timeout:
                return false;
        }
    }
}

}  // namespace devserver
