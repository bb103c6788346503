/*
 * Checks TcpStream on real loopback sockets: which address family it opens, how its connect is
 * retried, and how reads and writes report data and a lost link. A stream is first opened from a
 * host or a resolved list, then tryConnect() is repeated until it returns true, and only then are
 * bytes exchanged. Since no call on the stream blocks, the tests wait between calls for the socket
 * to become ready. Each read or write returns an IoResult, where lost and error tell an idle link
 * from a closed or reset one.
 */
#include "platform/TcpStream.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "support/LoopbackServer.h"

using platform::IpFamily;
using platform::TcpStream;

namespace {

// Asks the kernel rather than the stream, so it can confirm what family() claims. It works before
// any connect; -1 on failure matches no address family.
int socketFamily(int fd) {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) return -1;
    return ss.ss_family;
}

// Tries to connect a fresh stream, waiting for the kernel between tries.
bool connectStream(TcpStream& s, int tries = 100) {
    for (int i = 0; i < tries; ++i) {
        if (s.tryConnect()) return true;
        // The handle is fetched again on each pass, so if a try moved on to another socket, the
        // wait is on the current one.
        waitWritable(s.nativeHandle(), 10);
    }
    return false;
}

// The callback may get the data in several pieces, so they are joined, by length, which keeps zero
// bytes. The result is passed out only if asked for.
std::string readAll(TcpStream& s, TcpStream::IoResult* last = nullptr) {
    std::string got;
    auto r = s.readAvailable([&](const char* d, size_t n) { got.append(d, n); });
    if (last) *last = r;
    return got;
}

}  // namespace

TEST(TcpStream, FamilyIsIpv6WhenAnyResolvedAddressIs) {
    struct Case {
        std::vector<int> families;
        IpFamily want;
    };
    const std::vector<Case> cases = {
        {{AF_INET, AF_INET6}, IpFamily::V6}, {{AF_INET6, AF_INET}, IpFamily::V6},
        {{AF_INET6}, IpFamily::V6},          {{AF_INET}, IpFamily::V4},
        {{AF_INET, AF_INET}, IpFamily::V4},  {{}, IpFamily::V4},  // nothing resolved
    };
    for (const auto& c : cases) EXPECT_EQ(TcpStream::chooseFamily(c.families), c.want) << c.families.size();
}

TEST(TcpStream, OpenedSocketHasTheChosenFamily) {
    auto v4 = TcpStream::resolve("127.0.0.1", 80);
    auto v6 = TcpStream::resolve("::1", 80);
    // A numeric address must resolve to exactly one entry, as the candidate counts below rely on
    // it.
    ASSERT_EQ(v4.size(), 1u);
    ASSERT_EQ(v6.size(), 1u);
    auto both = v4;
    // IPv4 is put first on purpose: the socket must still be IPv6, so the choice cannot depend on
    // the order.
    both.insert(both.end(), v6.begin(), v6.end());

    struct Case {
        const char* what;
        std::vector<platform::ResolvedAddress> addresses;
        IpFamily family;
        int socketFamily;
        size_t candidates;
    };
    const std::vector<Case> cases = {
        {"IPv4 only", v4, IpFamily::V4, AF_INET, 1},
        {"IPv6 only", v6, IpFamily::V6, AF_INET6, 1},
        {"both: IPv6 socket, IPv4 mapped after", both, IpFamily::V6, AF_INET6, 2},
        {"nothing resolved", {}, IpFamily::V4, AF_INET, 0},
    };
    for (const auto& c : cases) {
        TcpStream s;
        ASSERT_TRUE(s.openResolved(c.addresses)) << c.what;
        EXPECT_EQ(s.family(), c.family) << c.what;
        EXPECT_EQ(socketFamily(s.nativeHandle()), c.socketFamily) << c.what;
        EXPECT_EQ(s.candidateCount(), c.candidates) << c.what;
    }
    TcpStream unresolved;
    // An empty host still opens an IPv4 socket, but with no address to try, connecting fails.
    ASSERT_TRUE(unresolved.open("", 80));
    EXPECT_EQ(unresolved.family(), IpFamily::V4);
    EXPECT_FALSE(unresolved.tryConnect());
}

TEST(TcpStream, Ipv6SocketReachesAnIpv4OnlyServerOfAHostWithBothFamilies) {
    LoopbackServer server;  // IPv4 only
    ASSERT_TRUE(server.ok());
    auto addresses = TcpStream::resolve("::1", server.port());  // nothing listens there
    auto v4 = TcpStream::resolve("127.0.0.1", server.port());
    addresses.insert(addresses.end(), v4.begin(), v4.end());
    TcpStream s;
    ASSERT_TRUE(s.openResolved(addresses));
    EXPECT_EQ(s.family(), IpFamily::V6);
    EXPECT_TRUE(connectStream(s));  // refused on ::1, then the mapped IPv4 address
    EXPECT_TRUE(server.accept());
}

TEST(TcpStream, ConnectCountsAlreadyConnectedAsSuccess) {
    LoopbackServer server;
    ASSERT_TRUE(server.ok());
    TcpStream s;
    ASSERT_TRUE(s.open(server.host(), server.port()));
    ASSERT_TRUE(connectStream(s));
    EXPECT_TRUE(s.isConnected());
    // A plain connect() on a connected socket fails with EISCONN. Here a repeated try has to count
    // as success.
    EXPECT_TRUE(s.tryConnect());
}

TEST(TcpStream, ConnectToARefusingOrFullServerNeverSucceeds) {
    for (auto kind : {LoopbackServer::Kind::Refusing, LoopbackServer::Kind::NeverAccept}) {
        LoopbackServer server(kind);
        ASSERT_TRUE(server.ok());
        TcpStream s;
        ASSERT_TRUE(s.open(server.host(), server.port()));
        // A refusal is definite (the caller may pause before the next try);
        // a connect the server never takes in is still in progress.
        bool refused = false;
        for (int i = 0; i < 20; ++i) {
            EXPECT_FALSE(s.tryConnect());
            // Keeps the flag once any try has failed for certain, since lastTryFailed() speaks of
            // the latest try alone.
            refused = refused || s.lastTryFailed();
            waitWritable(s.nativeHandle(), 10);
        }
        EXPECT_FALSE(s.isConnected());
        EXPECT_EQ(refused, kind == LoopbackServer::Kind::Refusing);
    }
}

TEST(TcpStream, ReadsWhatIsThereAndWritesPartially) {
    LoopbackServer server(LoopbackServer::Kind::Accepting, false, 4096);
    ASSERT_TRUE(server.ok());
    TcpStream s;
    ASSERT_TRUE(s.open(server.host(), server.port()));
    ASSERT_TRUE(connectStream(s));
    ASSERT_TRUE(server.accept());

    TcpStream::IoResult r;
    // Nothing to read yet is an ordinary result and must not be taken for a lost link.
    EXPECT_EQ(readAll(s, &r), "");
    EXPECT_FALSE(r.lost);

    ASSERT_TRUE(server.write("hello"));
    // Waits for all 5 bytes, so that a single read returns the whole word.
    ASSERT_TRUE(waitForIncoming(s.nativeHandle(), 5));
    EXPECT_EQ(readAll(s, &r), "hello");
    EXPECT_FALSE(r.lost);

    // A write larger than the buffers returns what the platform took, without blocking.
    ASSERT_TRUE(s.setSendBufferSize(4096));
    // 4 << 20 is 4,194,304 bytes, far above the 4096 asked for as send buffer, so only part of it
    // can be taken at once.
    const std::string big(4 << 20, 'x');
    auto w = s.write(big.data(), big.size());
    EXPECT_FALSE(w.lost);
    EXPECT_GT(w.bytes, 0u);
    EXPECT_LT(w.bytes, big.size());
}

TEST(TcpStream, FindsTheLinkLost) {
    struct Case {
        const char* what;
        bool reset;
    };
    for (const Case& c : {Case{"orderly close", false}, Case{"reset", true}}) {
        LoopbackServer server;
        ASSERT_TRUE(server.ok());
        TcpStream s;
        ASSERT_TRUE(s.open(server.host(), server.port()));
        ASSERT_TRUE(connectStream(s));
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(server.write("last"));
        if (c.reset) {
            // The data is read before the reset is sent, because a reset may discard bytes still
            // waiting in the socket.
            ASSERT_TRUE(waitForIncoming(s.nativeHandle(), 4));
            // The bytes already read go first; the reset comes on the next read.
            TcpStream::IoResult r;
            EXPECT_EQ(readAll(s, &r), "last") << c.what;
            server.resetClient();
            ASSERT_TRUE(waitForIncoming(s.nativeHandle(), 0, true));
            readAll(s, &r);
            EXPECT_TRUE(r.lost) << c.what;
            EXPECT_EQ(r.error, ECONNRESET) << c.what;
        } else {
            server.closeClient();
            // Waits for the 4 bytes and the end of the stream together, so one read must both
            // deliver "last" and report the loss, with error 0 for an orderly close.
            ASSERT_TRUE(waitForIncoming(s.nativeHandle(), 4, true));
            TcpStream::IoResult r;
            EXPECT_EQ(readAll(s, &r), "last") << c.what;
            EXPECT_TRUE(r.lost) << c.what;
            EXPECT_EQ(r.error, 0) << c.what;
        }
    }
    // A stream that was never opened reports a lost link at once instead of failing in some other
    // way.
    TcpStream never;
    auto r = never.readAvailable([](const char*, size_t) {});
    EXPECT_TRUE(r.lost);
    EXPECT_EQ(r.error, ENOTCONN);
    EXPECT_TRUE(never.write("x", 1).lost);
}
