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
// A body whose inner lengths do not fit in L is malformed and rejected; so is a
// body with bytes left over after its last field. The decoders never read past
// the length they are given.
namespace platform {

inline constexpr uint32_t kMaxFrameBody = 16u * 1024u * 1024u;
inline constexpr size_t kFrameHeaderSize = 4;

// Client side: a whole outgoing request frame (length prefix included).
// Returns an empty string when the message cannot be encoded: a name longer
// than 65535 bytes or a body above kMaxFrameBody. Nothing is logged here.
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
// A body of length 0 decodes to an empty record (no callback, no JSON text).
// Returns nothing for a malformed body.
std::optional<OrvNetReceived> OrvNetDataReceive(const uint8_t* body, size_t length);

// As OrvNetDataReceive, without copies: the views point into `body` and live as long as it.
struct OrvNetReceivedView {
    std::string_view json;
    int32_t code = 0;
    std::string_view callback;
    std::string_view msg;
    bool compressed = false;
};
std::optional<OrvNetReceivedView> OrvNetDataReceiveView(const uint8_t* body, size_t length);

// Server side of the same layouts.
struct OrvNetRequest {
    std::string action;
    std::string method;
    std::string callback;
    int32_t channel = 0;
    std::string json;
};
// Returns nothing for a malformed body (an empty body included).
std::optional<OrvNetRequest> decodeRequestBody(const uint8_t* body, size_t length);
// A whole reply or push frame (length prefix included); empty when it cannot
// be encoded (as OrvNetDataSend).
std::string encodeReplyFrame(int32_t code, std::string_view callback, std::string_view msg, std::string_view json,
                             bool compressed = false);

// Reads the big-endian u32 at p (4 bytes must be there).
inline uint32_t readFrameLength(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace platform
