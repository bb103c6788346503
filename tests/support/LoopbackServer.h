#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A test-side TCP server on the loopback interface, driven synchronously by the
// test: it accepts one client, writes exactly the bytes a test gives it, reads
// what the client sent, closes or resets the link. All waits are bounded polls
// on the kernel, never sleeps.
class LoopbackServer {
public:
    enum class Kind {
        Accepting,    // listens and accepts when asked
        NeverAccept,  // listens with a full accept queue: a client's connect never completes
        Refusing,     // a bound port with no listener: a client's connect is refused
    };

    // `receiveBuffer` > 0 sets SO_RCVBUF of the accepted link (a slow, small reader).
    explicit LoopbackServer(Kind kind = Kind::Accepting, bool ipv6 = false, int receiveBuffer = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return ok_; }
    uint16_t port() const { return port_; }
    const char* host() const { return ipv6_ ? "::1" : "127.0.0.1"; }

    // Accepts the pending client connection (waits up to timeoutMs for it).
    bool accept(int timeoutMs = 5000);
    bool hasClient() const { return client_ >= 0; }
    // Writes all bytes, blocking until the kernel took them.
    bool write(std::string_view bytes);
    // Reads what the client sent: waits up to waitMs for something when nothing is there.
    std::string readAvailable(int waitMs);
    // Orderly close of the accepted link.
    void closeClient();
    // Abortive close (RST) of the accepted link.
    void resetClient();

private:
    bool fillAcceptQueue();

    Kind kind_;
    bool ipv6_;
    int receiveBuffer_;
    int listen_ = -1;
    int client_ = -1;
    int fillers_[16];
    int fillerCount_ = 0;
    uint16_t port_ = 0;
    bool ok_ = false;
};

// Waits until `fd` has at least `bytes` bytes queued for reading and, when
// `peerClosed`, the peer's close has arrived too. Waits only for the kernel to
// move loopback bytes; false after timeoutMs.
bool waitForIncoming(int fd, size_t bytes, bool peerClosed = false, int timeoutMs = 5000);
// Waits up to timeoutMs for `fd` to become writable (a connect in progress completing).
bool waitWritable(int fd, int timeoutMs);
