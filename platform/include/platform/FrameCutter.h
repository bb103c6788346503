#pragma once

#include <cstddef>
#include <cstdint>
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
    // On Frame, `body` holds the next body. TooLarge means the stream is broken:
    // a length above the maximum was read; it stays so until clear().
    Status next(std::string& body);
    // As next, without a copy: the view stays valid until the next append or clear.
    Status nextView(std::string_view& body);
    // Bytes held that no call to next has returned yet.
    size_t buffered() const;
    void clear();

private:
    uint32_t max_;
    std::string buf_;
    size_t pos_ = 0;  // consumed bytes at the front of buf_
    bool broken_ = false;
};

}  // namespace platform
