#include "platform/FrameCutter.h"

#include "platform/OrvNetData.h"

namespace platform {

FrameCutter::FrameCutter(uint32_t maxBody) : max_(maxBody) {}

void FrameCutter::append(const char* data, size_t n) {
    // Drop consumed bytes once they are at least half the buffer, so each byte
    // is moved a bounded number of times however the stream is split.
    if (pos_ > 0 && pos_ >= buf_.size() - pos_) {
        buf_.erase(0, pos_);
        pos_ = 0;
    }
    if (n > 0) buf_.append(data, n);
}

FrameCutter::Status FrameCutter::nextView(std::string_view& body) {
    if (broken_) return Status::TooLarge;
    const size_t avail = buf_.size() - pos_;
    if (avail < kFrameHeaderSize) return Status::NeedMore;
    const auto* p = reinterpret_cast<const uint8_t*>(buf_.data() + pos_);
    const uint32_t len = readFrameLength(p);
    if (len > max_) {
        broken_ = true;
        return Status::TooLarge;
    }
    if (avail - kFrameHeaderSize < len) return Status::NeedMore;
    body = std::string_view(buf_.data() + pos_ + kFrameHeaderSize, len);
    pos_ += kFrameHeaderSize + len;
    return Status::Frame;
}

FrameCutter::Status FrameCutter::next(std::string& body) {
    std::string_view v;
    Status s = nextView(v);
    if (s == Status::Frame) body.assign(v.data(), v.size());
    return s;
}

size_t FrameCutter::buffered() const { return buf_.size() - pos_; }

void FrameCutter::clear() {
    buf_.clear();
    pos_ = 0;
    broken_ = false;
}

}  // namespace platform
