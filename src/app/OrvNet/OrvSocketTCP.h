#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Events.h"
#include "platform/FrameCutter.h"
#include "platform/TcpStream.h"

// The game's TCP link to one server: resolves the host, connects without
// blocking, polls the connection and the incoming bytes on the scheduler every
// 0.1 s, cuts the incoming bytes into frames and hands each decoded frame to
// its listeners as an event named after the frame's callback name, with the
// data {"code": result code, "data": the decoded JSON body} (listeners read it
// by reference; a frame's tree is never copied). A frame that does not decode,
// has no name, or whose JSON nests deeper than platform::kMaxJsonDepth is
// dropped with a log line saying why, and reading goes on. It writes outgoing
// frames that the encoder made whole, in order, as far as the platform takes
// them. A socket makes at most one connection and never reconnects by itself.
//
// Status events, in a fixed order: a failed attempt gives CONNECT_FAILURE then
// CLOSE; a lost link gives the frames that arrived complete, then CLOSED, then
// CLOSE; close() gives CLOSE; forceClose() gives nothing. A link is lost when
// the platform says so, when a frame has started and no byte of it came for
// SOCKET_READ_TIMEOUT, or when the owner counts it lost (countLost).
//
// Within one connect attempt, a try the platform refused outright is followed
// by the next after a pause that doubles (0.1 s, 0.2 s, 0.4 s, ...), so a
// server that is down is not knocked on every poll; a try still in progress
// is polled every 0.1 s.
//
// Make sockets with create(): a socket shared that way stays alive while one of
// its polls or dispatches runs, so a listener may close it and drop the last
// reference to it from inside a dispatch. Close or drop sockets before the
// director they were polled on is reset.
class OrvSocketTCP : public std::enable_shared_from_this<OrvSocketTCP> {
public:
    static constexpr const char* EVENT_CONNECTED = "SOCKET_TCP_CONNECTED";
    static constexpr const char* EVENT_CONNECT_FAILURE = "SOCKET_TCP_CONNECT_FAILURE";
    static constexpr const char* EVENT_CLOSED = "SOCKET_TCP_CLOSED";
    static constexpr const char* EVENT_CLOSE = "SOCKET_TCP_CLOSE";
    static constexpr float SOCKET_TICK_TIME = 0.1f;
    static constexpr double SOCKET_CONNECT_FAIL_TIMEOUT = 3.0;
    // The connect poll that fails the attempt: the wait is counted in whole
    // polls, so 30 polls of 0.1 s are exactly 3 s.
    static constexpr int kConnectFailPolls = 30;
    // A frame begun and not continued for this long counts the link lost.
    static constexpr double SOCKET_READ_TIMEOUT = 10.0;
    static constexpr int kReadTimeoutPolls = 100;

    using Handle = engine::Events::Handle;
    using Listener = engine::Events::Listener;

    // A socket that is not connected and has no timers. Port 0 means none.
    static std::shared_ptr<OrvSocketTCP> create(std::string host = {}, int port = 0, bool isRetryConnect = false);
    // The port given as text (the chat client's way); text that is not a port means none.
    static std::shared_ptr<OrvSocketTCP> create(std::string host, std::string_view portText,
                                                bool isRetryConnect = false);
    explicit OrvSocketTCP(std::string host = {}, int port = 0, bool isRetryConnect = false);
    ~OrvSocketTCP();
    OrvSocketTCP(const OrvSocketTCP&) = delete;
    OrvSocketTCP& operator=(const OrvSocketTCP&) = delete;

    // Starts the one connect attempt; given values replace the stored ones.
    // Without a host and a port it logs "Host and port are necessary!", opens
    // nothing and returns false. Results arrive as events (CONNECTED may be
    // dispatched before this returns).
    bool connect(std::optional<std::string> host = std::nullopt, std::optional<int> port = std::nullopt,
                 std::optional<bool> isRetryConnect = std::nullopt);
    // Queues a complete frame and writes at once as much as the platform takes.
    // Refused on a socket that is not connected: logs the socket's name followed
    // by " is not connected." and returns false. The bytes are never logged.
    // An empty frame (what the encoder gives for a message it cannot encode) writes nothing.
    bool send(std::string_view frame);
    // Closes the link, stops both polls and dispatches CLOSE (once).
    void close();
    // As close, without any event.
    void forceClose();
    // Treats a connected link as lost (the owner's own time-out): logs why,
    // then CLOSED and CLOSE as for a loss the platform reports. Nothing on a
    // socket that is not connected.
    void countLost(std::string_view why);
    // Whether a connect attempt that fails writes its log line (on by
    // default; an owner that retries logs once per outage itself).
    void setLogConnectFailure(bool on) { logConnectFailure_ = on; }

    Handle addEventListener(std::string_view name, Listener listener);
    void removeEventListener(Handle handle);
    void removeAllEventListeners();
    engine::Events& events() { return events_; }

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getHost() const { return host_; }
    int getPort() const { return port_; }
    bool getIsRetryConnect() const { return isRetryConnect_; }
    bool isConnected() const { return isConnected_; }
    // Time waited so far in the connect attempt.
    double getWaitConnect() const { return connectPolls_ * SOCKET_CONNECT_FAIL_TIMEOUT / kConnectFailPolls; }
    // Bytes of accepted frames not yet written.
    size_t pendingSendBytes() const { return sendBuf_.size() - sendPos_; }
    bool isConnectPolling() const { return connectPolling_; }
    bool isReadPolling() const { return readPolling_; }
    // The platform stream (tests reach the native socket through it).
    platform::TcpStream& tcp() { return tcp_; }

    static int parsePort(std::string_view text);

private:
    enum class State { Created, Connecting, Connected, Lost, Closed };

    void onConnectPoll();
    void noteFailedTry();
    void onConnected();
    void onReadPoll();
    void lose();
    void flushSend();
    // Dispatches every complete frame; false when a listener closed the socket
    // (processing stops at once) or the stream broke (sets *broken).
    bool dispatchFrames(bool* broken);
    void dispatchFrame(std::string_view body);
    void startPoll(bool connectPoll);
    void stopPolls();
    void shut();
    std::shared_ptr<OrvSocketTCP> keepAlive();

    std::string host_;
    int port_ = 0;
    std::string name_ = "OrvSocketTCP";
    bool isRetryConnect_ = false;
    bool isConnected_ = false;
    State state_ = State::Created;
    platform::TcpStream tcp_;
    engine::Events events_;
    platform::FrameCutter receive_;
    std::string sendBuf_;
    size_t sendPos_ = 0;
    // Frame names nobody listened for, logged once each.
    std::set<std::string, std::less<>> unheard_;
    bool writeLost_ = false;
    int connectPolls_ = 0;
    // The connect poll of the next try, and the polls to wait after the next refusal.
    int nextTryPoll_ = 0;
    int tryGapPolls_ = 1;
    bool logConnectFailure_ = true;
    // Read polls since the last byte came while a frame is begun.
    int stalledPolls_ = 0;
    // Scheduler keys unique in the run, so a stale socket never touches the
    // entries of a later director's scheduler.
    std::string connectKey_;
    std::string readKey_;
    bool connectPolling_ = false;
    bool readPolling_ = false;
};
