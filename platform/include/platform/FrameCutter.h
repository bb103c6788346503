#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Cuts a byte stream into frame bodies: u32 big-endian length, then the body.
// Bytes of an incomplete frame are kept for the next call.
class FrameCutter {
public:
    explicit FrameCutter(uint32_t maxBody);
    void append(const char* data, size_t n);
    enum class Status { Frame, NeedMore, TooLarge };
    // On Frame, `body` holds the next body. TooLarge means the stream is broken.
    Status next(std::string& body);
    size_t buffered() const;
    void clear();

private:
    uint32_t max_;
    std::string buf_;
    size_t pos_ = 0;  // consumed bytes at the front of buf_
};

}  // namespace platform
