/*
 * Drives one link through its states with two scheduler polls, at most one of them running at a
 * time. connect makes the first try itself and leaves later ones to the connect poll; onConnected
 * swaps that for the read poll, which flushes queued output, reads, dispatches whole frames and
 * only then acts on a loss. Closing goes through shut, and the Closed state is final because
 * connect accepts only a fresh socket. Listeners may close or release the socket, so the state is
 * checked again after dispatches.
 */
#include "app/OrvNet/OrvSocketTCP.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Types.h"
#include "platform/OrvNetData.h"
#include "platform/WireJson.h"

namespace {

std::string nextPollKey() {
    static std::atomic<uint64_t> serial{0};
    return "OrvSocketTCP#" + std::to_string(++serial);
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

}  // namespace

std::shared_ptr<OrvSocketTCP> OrvSocketTCP::create(std::string host, int port, bool isRetryConnect) {
    return std::make_shared<OrvSocketTCP>(std::move(host), port, isRetryConnect);
}

std::shared_ptr<OrvSocketTCP> OrvSocketTCP::create(std::string host, std::string_view portText, bool isRetryConnect) {
    return create(std::move(host), parsePort(portText), isRetryConnect);
}

OrvSocketTCP::OrvSocketTCP(std::string host, int port, bool isRetryConnect)
    : host_(std::move(host)), port_(port), isRetryConnect_(isRetryConnect), receive_(platform::kMaxFrameBody) {
    const std::string key = nextPollKey();
    connectKey_ = key + ".connect";
    readKey_ = key + ".read";
}

OrvSocketTCP::~OrvSocketTCP() { stopPolls(); }

// Accepts only text that is a number from its first to its last character: "8080" gives 8080,
// while "", "80a", " 80" and "70000" all give 0, which connect then refuses.
int OrvSocketTCP::parsePort(std::string_view text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return 0;
    return port;
}

// Gives null for a socket that no shared_ptr owns; such a socket has no protection against being
// destroyed during a dispatch.
std::shared_ptr<OrvSocketTCP> OrvSocketTCP::keepAlive() { return weak_from_this().lock(); }

bool OrvSocketTCP::connect(std::optional<std::string> host, std::optional<int> port,
                           std::optional<bool> isRetryConnect) {
    // Stored before the checks below, so the new values stay even when the call is refused.
    if (host) host_ = std::move(*host);
    if (port) port_ = *port;
    if (isRetryConnect) isRetryConnect_ = *isRetryConnect;
    if (host_.empty() || port_ < 1 || port_ > 65535) {
        engine::log("Host and port are necessary!");
        return false;
    }
    if (state_ != State::Created) {
        engine::logf("{}: connect refused: a socket makes one connection", name_);
        return false;
    }
    auto self = keepAlive();
    state_ = State::Connecting;
    connectPolls_ = 0;
    nextTryPoll_ = 0;
    tryGapPolls_ = 1;
    // A socket that cannot even be made now is retried by the polls like any
    // other failed try.
    tcp_.open(host_, static_cast<uint16_t>(port_));
    // An immediate success dispatches CONNECTED from inside this call, and the connect poll is
    // never started.
    if (tcp_.tryConnect()) {
        onConnected();
    } else {
        noteFailedTry();
        startPoll(true);
    }
    return true;
}

// Plans the next try. One still in progress is looked at on the next poll and leaves the gap as it
// is. If each try is refused, they fall on polls 0, 1, 3, 7 and 15; the next would be 31, but poll
// 30 ends the attempt first.
void OrvSocketTCP::noteFailedTry() {
    if (!tcp_.lastTryFailed()) {
        nextTryPoll_ = connectPolls_ + 1;
        return;
    }
    nextTryPoll_ = connectPolls_ + tryGapPolls_;
    tryGapPolls_ = std::min(tryGapPolls_ * 2, kConnectFailPolls);
}

void OrvSocketTCP::onConnectPoll() {
    auto self = keepAlive();
    if (state_ != State::Connecting) return;
    ++connectPolls_;
    // Tested before any try, so poll 29 is the last one that can still connect.
    if (connectPolls_ >= kConnectFailPolls) {
        stopPolls();
        if (logConnectFailure_) {
            engine::logf("{}: connect to {}:{} did not complete within {} s", name_, host_, port_,
                         SOCKET_CONNECT_FAIL_TIMEOUT);
        }
        events_.dispatchEvent(EVENT_CONNECT_FAILURE);
        close();
        return;
    }
    if (connectPolls_ < nextTryPoll_) return;
    if (tcp_.tryConnect()) {
        onConnected();
    } else {
        noteFailedTry();
    }
}

void OrvSocketTCP::onConnected() {
    isConnected_ = true;
    state_ = State::Connected;
    // The connect poll must be gone before listeners run.
    stopPolls();
    events_.dispatchEvent(EVENT_CONNECTED);
    // A listener may have closed the socket already.
    if (state_ == State::Connected) startPoll(false);
}

void OrvSocketTCP::onReadPoll() {
    auto self = keepAlive();
    if (state_ != State::Connected) return;
    // Sends what an earlier write left over; nothing else retries it while the owner sends no new
    // frame.
    flushSend();
    auto r = tcp_.readAvailable([this](const char* data, size_t n) { receive_.append(data, n); });
    // A loss is only noted here, so that frames received whole are still dispatched before CLOSED.
    bool lost = r.lost || writeLost_;
    bool broken = false;
    if (!dispatchFrames(&broken)) return;  // a listener closed the socket
    if (broken) {
        engine::logf("{}: frame length above {} bytes; the link to {}:{} is treated as lost", name_,
                     platform::kMaxFrameBody, host_, port_);
        lost = true;
    }
    // Only a begun frame is waited for: an idle link is the heartbeat's to judge.
    stalledPolls_ = (r.bytes > 0 || receive_.buffered() == 0) ? 0 : stalledPolls_ + 1;
    if (!lost && stalledPolls_ >= kReadTimeoutPolls) {
        engine::logf("{}: {} bytes of a frame and nothing more for {} s; the link to {}:{} is treated as lost",
                     name_, receive_.buffered(), SOCKET_READ_TIMEOUT, host_, port_);
        lost = true;
    }
    if (!lost) return;
    // Bytes of an incomplete frame are dropped with the link.
    engine::logf("{}: link to {}:{} lost", name_, host_, port_);
    lose();
}

// The state changes before the dispatch, so a CLOSED listener that calls send is refused and one
// that calls countLost has no effect. Callers must hold a keepAlive reference, since that listener
// may drop the last one.
void OrvSocketTCP::lose() {
    isConnected_ = false;
    state_ = State::Lost;
    events_.dispatchEvent(EVENT_CLOSED);
    if (state_ != State::Closed) close();
}

void OrvSocketTCP::countLost(std::string_view why) {
    if (state_ != State::Connected) return;
    auto self = keepAlive();
    engine::logf("{}: link to {}:{} counted lost: {}", name_, host_, port_, why);
    lose();
}

bool OrvSocketTCP::dispatchFrames(bool* broken) {
    std::string_view body;
    for (;;) {
        switch (receive_.nextView(body)) {
            case platform::FrameCutter::Status::NeedMore:
                return true;
            // Returns true here as well; the caller has to look at *broken to tell this from
            // waiting for more bytes.
            case platform::FrameCutter::Status::TooLarge:
                *broken = true;
                return true;
            case platform::FrameCutter::Status::Frame:
                dispatchFrame(body);
                // Closing clears the receive buffer, so no further frame may be cut from it.
                if (state_ != State::Connected) return false;
                break;
        }
    }
}

void OrvSocketTCP::dispatchFrame(std::string_view body) {
    auto frame = platform::OrvNetDataReceiveView(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    if (!frame) {
        engine::logf("{}: malformed frame of {} bytes dropped", name_, body.size());
        return;
    }
    if (frame->callback.empty()) {
        engine::logf("{}: frame of {} bytes without a callback name dropped", name_, body.size());
        return;
    }
    engine::Json data;
    const platform::WireJson verdict = platform::parseWireJson(frame->json, data);
    if (verdict != platform::WireJson::Ok) {
        // The body may carry the session key: only its name and size are logged.
        engine::logf("{}: frame '{}' dropped: its JSON text of {} bytes {}", name_, frame->callback,
                     frame->json.size(), platform::describe(verdict));
        return;
    }
    // Built by moves: the tree is handed over, never copied.
    engine::Json event = engine::Json::object();
    event["code"] = frame->code;
    event["data"] = std::move(data);
    // The views point into the receive buffer, which a listener may clear: copy the name first.
    const std::string name(frame->callback);
    if (events_.dispatchEvent(name, std::move(event)) == 0 && unheard_.insert(name).second) {
        // Unexpected server input; the body may carry the session key, so only the name.
        engine::logf("{}: no handler for '{}'; such frames are dropped", name_, name);
    }
}

// True means the frame was queued, not that it has left: the rest of a partial write goes out with
// later polls or sends.
bool OrvSocketTCP::send(std::string_view frame) {
    if (state_ != State::Connected) {
        engine::log(name_ + " is not connected.");
        return false;
    }
    if (frame.empty()) return true;
    sendBuf_.append(frame.data(), frame.size());
    flushSend();
    return true;
}

void OrvSocketTCP::flushSend() {
    // After a write loss nothing more is written; the queued bytes stay until shut drops them.
    if (sendPos_ < sendBuf_.size() && !writeLost_) {
        auto w = tcp_.write(sendBuf_.data() + sendPos_, sendBuf_.size() - sendPos_);
        sendPos_ += w.bytes;
        if (w.lost) writeLost_ = true;  // reported by the next read poll, after the frames read
    }
    if (sendPos_ == sendBuf_.size()) {
        sendBuf_.clear();
        // Sent bytes are cut off only once they are at least as many as those waiting. With 100
        // bytes queued, 30 sent leaves the buffer alone, while 60 sent moves the other 40 to the
        // front. A move thus never copies more bytes than were sent since the last one.
        sendPos_ = 0;
    } else if (sendPos_ >= sendBuf_.size() - sendPos_) {
        sendBuf_.erase(0, sendPos_);
        sendPos_ = 0;
    }
}

void OrvSocketTCP::close() {
    // Makes a second close silent, including one made by a CLOSE listener and one after
    // forceClose.
    if (state_ == State::Closed) return;
    auto self = keepAlive();
    shut();
    events_.dispatchEvent(EVENT_CLOSE);
}

void OrvSocketTCP::forceClose() { shut(); }

void OrvSocketTCP::shut() {
    tcp_.close();
    stopPolls();
    isConnected_ = false;
    state_ = State::Closed;
    receive_.clear();
    sendBuf_.clear();
    sendPos_ = 0;
}

void OrvSocketTCP::startPoll(bool connectPoll) {
    engine::Scheduler::Options o;
    o.interval = SOCKET_TICK_TIME;
    o.key = connectPoll ? connectKey_ : readKey_;
    if (connectPoll) {
        // The callback holds a bare this, so the destructor has to remove the entry through
        // stopPolls.
        scheduler().schedule([this](float) { onConnectPoll(); }, o);
        connectPolling_ = true;
    } else {
        scheduler().schedule([this](float) { onReadPoll(); }, o);
        readPolling_ = true;
    }
}

void OrvSocketTCP::stopPolls() {
    // The flags keep a socket that is not polling from touching the scheduler at all.
    if (connectPolling_) scheduler().unschedule(connectKey_, nullptr);
    if (readPolling_) scheduler().unschedule(readKey_, nullptr);
    connectPolling_ = readPolling_ = false;
}

OrvSocketTCP::Handle OrvSocketTCP::addEventListener(std::string_view name, Listener listener) {
    return events_.addEventListener(name, std::move(listener));
}

void OrvSocketTCP::removeEventListener(Handle handle) { events_.removeEventListener(handle); }

void OrvSocketTCP::removeAllEventListeners() { events_.removeAllEventListeners(); }
