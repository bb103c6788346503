#include "platform/OrvNetData.h"

#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr size_t kMaxShort = std::numeric_limits<uint16_t>::max();

// Appends big-endian integers and length-prefixed strings to a buffer that was
// sized up front, so encoding makes exactly one allocation.
class Writer {
public:
    explicit Writer(size_t bodySize) {
        out_.resize(kFrameHeaderSize + bodySize);
        p_ = reinterpret_cast<uint8_t*>(out_.data());
        u32(static_cast<uint32_t>(bodySize));
    }
    void u8(uint8_t v) { *p_++ = v; }
    void u16(uint16_t v) {
        *p_++ = uint8_t(v >> 8);
        *p_++ = uint8_t(v);
    }
    void u32(uint32_t v) {
        *p_++ = uint8_t(v >> 24);
        *p_++ = uint8_t(v >> 16);
        *p_++ = uint8_t(v >> 8);
        *p_++ = uint8_t(v);
    }
    void str16(std::string_view s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes(s);
    }
    void str32(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        bytes(s);
    }
    std::string take() { return std::move(out_); }

private:
    void bytes(std::string_view s) {
        if (!s.empty()) std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }
    std::string out_;
    uint8_t* p_;
};

// Reads the same fields; every read checks the bytes left first.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), left_(p ? n : 0) {}
    bool u8(uint8_t& v) {
        if (left_ < 1) return false;
        v = *p_;
        advance(1);
        return true;
    }
    bool u16(uint16_t& v) {
        if (left_ < 2) return false;
        v = uint16_t((uint16_t(p_[0]) << 8) | p_[1]);
        advance(2);
        return true;
    }
    bool u32(uint32_t& v) {
        if (left_ < 4) return false;
        v = readFrameLength(p_);
        advance(4);
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    template <typename S>
    bool str16(S& s) {
        uint16_t n;
        return u16(n) && bytes(n, s);
    }
    template <typename S>
    bool str32(S& s) {
        uint32_t n;
        return u32(n) && bytes(n, s);
    }
    bool atEnd() const { return left_ == 0; }

private:
    template <typename S>
    bool bytes(size_t n, S& s) {
        if (left_ < n) return false;
        s = S(reinterpret_cast<const char*>(p_), n);
        advance(n);
        return true;
    }
    void advance(size_t n) {
        p_ += n;
        left_ -= n;
    }
    const uint8_t* p_;
    size_t left_;
};

bool fitsShort(std::string_view s) { return s.size() <= kMaxShort; }

}  // namespace

std::string OrvNetDataSend(std::string_view action, std::string_view method, std::string_view json,
                           std::string_view callback, int32_t channel) {
    if (!fitsShort(action) || !fitsShort(method) || !fitsShort(callback)) return {};
    const size_t body = 2 + action.size() + 2 + method.size() + 2 + callback.size() + 4 + 4 + size_t(json.size());
    if (body > kMaxFrameBody) return {};
    Writer w(body);
    w.str16(action);
    w.str16(method);
    w.str16(callback);
    w.u32(static_cast<uint32_t>(channel));
    w.str32(json);
    return w.take();
}

std::optional<OrvNetReceivedView> OrvNetDataReceiveView(const uint8_t* body, size_t length) {
    OrvNetReceivedView r;
    if (length == 0) return r;
    Reader in(body, length);
    uint8_t compressed = 0;
    if (!in.i32(r.code) || !in.str16(r.callback) || !in.str16(r.msg) || !in.u8(compressed) || !in.str32(r.json) ||
        !in.atEnd()) {
        return std::nullopt;
    }
    r.compressed = compressed != 0;
    return r;
}

std::optional<OrvNetReceived> OrvNetDataReceive(const uint8_t* body, size_t length) {
    auto v = OrvNetDataReceiveView(body, length);
    if (!v) return std::nullopt;
    OrvNetReceived r;
    r.json = std::string(v->json);
    r.code = v->code;
    r.callback = std::string(v->callback);
    r.msg = std::string(v->msg);
    r.compressed = v->compressed;
    return r;
}

std::optional<OrvNetRequest> decodeRequestBody(const uint8_t* body, size_t length) {
    OrvNetRequest r;
    Reader in(body, length);
    if (!in.str16(r.action) || !in.str16(r.method) || !in.str16(r.callback) || !in.i32(r.channel) ||
        !in.str32(r.json) || !in.atEnd()) {
        return std::nullopt;
    }
    return r;
}

std::string encodeReplyFrame(int32_t code, std::string_view callback, std::string_view msg, std::string_view json,
                             bool compressed) {
    if (!fitsShort(callback) || !fitsShort(msg)) return {};
    const size_t body = 4 + 2 + callback.size() + 2 + msg.size() + 1 + 4 + size_t(json.size());
    if (body > kMaxFrameBody) return {};
    Writer w(body);
    w.u32(static_cast<uint32_t>(code));
    w.str16(callback);
    w.str16(msg);
    w.u8(compressed ? 1 : 0);
    w.str32(json);
    return w.take();
}

}  // namespace platform
