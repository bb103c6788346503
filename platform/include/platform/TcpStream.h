#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class IpFamily { V4, V6 };

// One resolved address of a host.
struct ResolvedAddress {
    int family = AF_UNSPEC;  // AF_INET or AF_INET6
    sockaddr_storage addr{};
    socklen_t length = 0;
};

// A non-blocking TCP client stream: name resolution, connect tries, partial
// writes and reads of whatever is there. Nothing here blocks except the name
// resolution in open() (getaddrinfo; hosts are mostly address literals).
class TcpStream {
public:
    struct IoResult {
        size_t bytes = 0;   // bytes written, or read into the sink
        bool lost = false;  // the platform reported the link closed, reset or not connected
        int error = 0;      // errno of the failure, 0 for an orderly close or none
    };
    using Sink = std::function<void(const char* data, size_t n)>;

    // Upper bound of one readAvailable call, so a peer that never stops sending
    // cannot hold the frame loop; the rest is read by the next call.
    static constexpr size_t kMaxReadPerCall = 64u * 1024u * 1024u;

    TcpStream() = default;
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;
    TcpStream(TcpStream&& o) noexcept;
    TcpStream& operator=(TcpStream&& o) noexcept;

    // An IPv6 socket when any resolved address is IPv6, otherwise (also when
    // nothing resolved) an IPv4 one.
    static IpFamily chooseFamily(const std::vector<int>& resolvedFamilies);
    // Every address of host:port in resolver order; empty when it does not resolve.
    static std::vector<ResolvedAddress> resolve(const std::string& host, uint16_t port);

    // resolve + openResolved.
    bool open(const std::string& host, uint16_t port);
    // Opens a non-blocking socket of the family chooseFamily picks for these
    // addresses. An IPv6 socket also reaches the IPv4 addresses (as mapped
    // addresses, after the IPv6 ones). Returns false when no socket could be made.
    bool openResolved(const std::vector<ResolvedAddress>& addresses);

    // One connect try. True when the platform reports the connection made or
    // already made (EISCONN); in progress or an error count as not yet. After a
    // definite error the next try goes to the next address on a fresh socket.
    bool tryConnect();
    bool isConnected() const { return connected_; }
    // Whether the last try ended in a definite error (refused, unreachable)
    // rather than still being in progress.
    bool lastTryFailed() const { return lastTryFailed_; }

    // Writes as much as the platform takes now (never raises SIGPIPE).
    IoResult write(const char* data, size_t n);
    // Reads everything available now into the sink (up to kMaxReadPerCall).
    IoResult readAvailable(const Sink& sink);

    void close();
    bool isOpen() const { return fd_ >= 0; }
    IpFamily family() const { return family_; }
    int nativeHandle() const { return fd_; }
    // Addresses a connect try goes through, in order.
    size_t candidateCount() const { return candidates_.size(); }
    // SO_SNDBUF of the socket (tests use a small one); false on failure.
    bool setSendBufferSize(int bytes);

private:
    bool makeSocket();

    int fd_ = -1;
    IpFamily family_ = IpFamily::V4;
    std::vector<ResolvedAddress> candidates_;
    size_t current_ = 0;
    bool connected_ = false;
    bool lastTryFailed_ = false;
};

}  // namespace platform
