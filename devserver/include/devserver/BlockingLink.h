#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FrameCutter.h"
#include "platform/OrvNetData.h"

// A plain blocking TCP client for tests that talk to the devserver without the
// game's socket layer: connect, write request frames, read reply frames with a
// time-out. Not for the frame-loop thread of a running client.
namespace devserver {

class BlockingLink {
public:
    BlockingLink() = default;
    ~BlockingLink();
    BlockingLink(const BlockingLink&) = delete;
    BlockingLink& operator=(const BlockingLink&) = delete;

    bool connect(int port, const std::string& host = "127.0.0.1");
    bool connected() const { return fd_ >= 0; }
    void close();

    bool sendBytes(std::string_view bytes);
    // A request frame made by the client's codec.
    bool send(std::string_view action, std::string_view method, std::string_view json, std::string_view callback,
              int32_t channel = 998);

    enum class Result { Frame, Timeout, Closed, Broken };
    // The next frame body, waiting at most `timeout`.
    Result receiveBody(std::string& body, std::chrono::milliseconds timeout = std::chrono::milliseconds{5000});
    // The next frame decoded as a reply or push; nothing on time-out, close or a bad body.
    std::optional<platform::OrvNetReceived> receive(std::chrono::milliseconds timeout = std::chrono::milliseconds{
                                                        5000});
    // True when the server closes the link within the time-out (frames before the close are skipped).
    bool waitClosed(std::chrono::milliseconds timeout = std::chrono::milliseconds{5000});

private:
    int fd_ = -1;
    platform::FrameCutter cutter_{platform::kMaxFrameBody};
};

}  // namespace devserver
