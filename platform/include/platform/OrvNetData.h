#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The message codec shared by the client and the local test server.
//
// Every frame is u32 L (big-endian) followed by L bytes of body. Strings are
// UTF-8 with their length before them; all integers are big-endian.
//   request body:  u16 n action, u16 n method, u16 n callback, i32 channel, u32 n json
//   reply body:    i32 code, u16 n callback, u16 n msg, u8 compressed, u32 n json
// A body whose inner lengths do not fit in L is malformed and rejected.
namespace platform {

inline constexpr uint32_t kMaxFrameBody = 16u * 1024u * 1024u;

// Client side: a whole outgoing request frame.
std::string OrvNetDataSend(std::string_view action, std::string_view method, std::string_view json,
                           std::string_view callback, int32_t channel);

struct OrvNetReceived {
    std::string json;
    int32_t code = 0;
    std::string callback;
    std::string msg;
    bool compressed = false;
};

// Client side: decodes a reply or push body (without its length prefix).
std::optional<OrvNetReceived> OrvNetDataReceive(const uint8_t* body, size_t length);

// Server side of the same layouts.
struct OrvNetRequest {
    std::string action;
    std::string method;
    std::string callback;
    int32_t channel = 0;
    std::string json;
};
std::optional<OrvNetRequest> decodeRequestBody(const uint8_t* body, size_t length);
std::string encodeReplyFrame(int32_t code, std::string_view callback, std::string_view msg, std::string_view json,
                             bool compressed = false);

}  // namespace platform
