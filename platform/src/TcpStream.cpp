/*
 * Keeps one non-blocking TCP connection that its owner drives by polling. Opening resolves a host
 * into an ordered candidate list and makes a socket; repeated tryConnect calls then advance the
 * connection, moving to the next candidate after a failure. Writing and reading work only once
 * tryConnect has returned true, and they report a lost link in their result without changing the
 * stream's state. Until close or a new open, the stream therefore still counts as connected.
 */
#include "platform/TcpStream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// The IPv4 address as an IPv4-mapped IPv6 one (::ffff:a.b.c.d), for an IPv6 socket.
ResolvedAddress mapped(const ResolvedAddress& v4) {
    ResolvedAddress out;
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&v4.addr);
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&out.addr);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = in4->sin_port;
    in6->sin6_addr.s6_addr[10] = 0xff;
    in6->sin6_addr.s6_addr[11] = 0xff;
    std::memcpy(&in6->sin6_addr.s6_addr[12], &in4->sin_addr, 4);
    out.family = AF_INET6;
    out.length = sizeof(sockaddr_in6);
    return out;
}

// The three excluded codes mean "nothing now" or "interrupted", so the connection survives them;
// other codes count as a lost link.
bool linkLostErrno(int e) { return e != EAGAIN && e != EWOULDBLOCK && e != EINTR; }

}  // namespace

TcpStream::~TcpStream() { close(); }

TcpStream::TcpStream(TcpStream&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)),
      family_(o.family_),
      candidates_(std::move(o.candidates_)),
      current_(o.current_),
      connected_(std::exchange(o.connected_, false)),
      lastTryFailed_(o.lastTryFailed_) {}

// Closes its own descriptor before taking the other's, which would otherwise leak. The source is
// left with -1, so its destructor cannot close the descriptor now owned here.
TcpStream& TcpStream::operator=(TcpStream&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
        family_ = o.family_;
        candidates_ = std::move(o.candidates_);
        current_ = o.current_;
        connected_ = std::exchange(o.connected_, false);
        lastTryFailed_ = o.lastTryFailed_;
    }
    return *this;
}

// One IPv6 result is enough to choose V6, because an IPv6 socket can also reach the IPv4 results
// in mapped form. An empty list gives V4.
IpFamily TcpStream::chooseFamily(const std::vector<int>& resolvedFamilies) {
    bool v6 = std::find(resolvedFamilies.begin(), resolvedFamilies.end(), AF_INET6) != resolvedFamilies.end();
    return v6 ? IpFamily::V6 : IpFamily::V4;
}

// Blocks while getaddrinfo runs, unlike the connection calls. An empty host or a failed lookup
// gives an empty list.
std::vector<ResolvedAddress> TcpStream::resolve(const std::string& host, uint16_t port) {
    std::vector<ResolvedAddress> out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* res = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0) return out;
    for (addrinfo* a = res; a; a = a->ai_next) {
        // The length test keeps the copy below within the sockaddr_storage size.
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ResolvedAddress r;
        r.family = a->ai_family;
        std::memcpy(&r.addr, a->ai_addr, a->ai_addrlen);
        r.length = a->ai_addrlen;
        out.push_back(r);
    }
    freeaddrinfo(res);
    return out;
}

bool TcpStream::open(const std::string& host, uint16_t port) { return openResolved(resolve(host, port)); }

// The result tells only whether a socket was made; connecting is left to tryConnect.
bool TcpStream::openResolved(const std::vector<ResolvedAddress>& addresses) {
    close();
    std::vector<int> families;
    for (const auto& a : addresses) families.push_back(a.family);
    family_ = chooseFamily(families);
    candidates_.clear();
    current_ = 0;
    const int wanted = family_ == IpFamily::V6 ? AF_INET6 : AF_INET;
    for (const auto& a : addresses) {
        if (a.family == wanted) candidates_.push_back(a);
    }
    // Native IPv6 addresses come first and mapped IPv4 ones after them: results [v4 A, v6 B]
    // become [B, ::ffff:A].
    if (family_ == IpFamily::V6) {
        for (const auto& a : addresses) {
            if (a.family == AF_INET) candidates_.push_back(mapped(a));
        }
    }
    return makeSocket();
}

// Replaces any existing descriptor, so options set on the old socket, such as the send buffer
// size, do not carry over.
bool TcpStream::makeSocket() {
    if (fd_ >= 0) ::close(fd_);
    connected_ = false;
    fd_ = ::socket(family_ == IpFamily::V6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    int one = 1, zero = 0;
    // Frames are small and answers are awaited: no Nagle delay.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Mapped IPv4 candidates are reachable only with IPV6_V6ONLY off, whatever the system default.
    if (family_ == IpFamily::V6) setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    return true;
}

// Call repeatedly until it returns true. False covers both a pending attempt and a failed one;
// lastTryFailed_ is set only when connect itself reported a failure. After close, a call makes a
// new socket and resumes at the current candidate.
bool TcpStream::tryConnect() {
    lastTryFailed_ = false;
    if (connected_) return true;
    if (fd_ < 0 && !makeSocket()) return false;
    if (candidates_.empty()) return false;
    const ResolvedAddress& a = candidates_[current_];
    // Calling connect again on the same socket polls the pending attempt; EISCONN means it
    // completed in the meantime.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a.addr), a.length) == 0 || errno == EISCONN) {
        connected_ = true;
        return true;
    }
    const int e = errno;
    // The socket is kept here, since replacing it would abandon an attempt still in progress.
    if (e == EINPROGRESS || e == EALREADY || e == EINTR || e == EAGAIN) return false;
    // This attempt failed (refused, unreachable, ...): the next try starts
    // afresh with the next address.
    lastTryFailed_ = true;
    // Wraps round, so with three candidates a failure at index 2 goes back to 0.
    current_ = (current_ + 1) % candidates_.size();
    makeSocket();
    return false;
}

// May send less than n without losing the link, when the send buffer is full; the caller must keep
// the rest, from r.bytes on, and offer it again.
TcpStream::IoResult TcpStream::write(const char* data, size_t n) {
    IoResult r;
    if (fd_ < 0 || !connected_) {
        r.lost = true;
        r.error = ENOTCONN;
        return r;
    }
    while (r.bytes < n) {
        // MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising SIGPIPE, which by
        // default ends the process.
        ssize_t w = ::send(fd_, data + r.bytes, n - r.bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            r.bytes += size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && linkLostErrno(errno)) {
            r.lost = true;
            r.error = errno;
        }
        break;
    }
    return r;
}

// Hands data to the sink in chunks that are valid only during that call, as the buffer is reused.
// Bytes delivered before a loss are still counted, so a result can carry both data and lost.
TcpStream::IoResult TcpStream::readAvailable(const Sink& sink) {
    IoResult r;
    if (fd_ < 0 || !connected_) {
        r.lost = true;
        r.error = ENOTCONN;
        return r;
    }
    char buf[64 * 1024];
    // Bounds one call so a fast sender cannot hold the caller here. The test precedes each recv,
    // so the total may pass the limit by less than one buffer.
    while (r.bytes < kMaxReadPerCall) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            sink(buf, size_t(n));
            r.bytes += size_t(n);
            continue;
        }
        if (n == 0) {
            r.lost = true;  // orderly close by the peer
            break;
        }
        if (errno == EINTR) continue;
        if (linkLostErrno(errno)) {
            r.lost = true;
            r.error = errno;
        }
        break;
    }
    return r;
}

// Can be called repeatedly. The candidates and the current index stay, which lets tryConnect
// reconnect without resolving again.
void TcpStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
}

bool TcpStream::setSendBufferSize(int bytes) {
    return fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

}  // namespace platform
