#include "platform/OrvNetData.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace platform {
namespace {

constexpr size_t kMaxShort = std::numeric_limits<uint16_t>::max();

// Some processors (AMD with the fast "rep movsb" glibc picks for large copies)
// copy many times slower when the destination lies just past the source
// modulo 4 KiB, and consecutive heap blocks of similar size often lie so.
// A copy of a few KiB or more therefore gets a buffer whose copied bytes sit
// well apart from the source modulo 4 KiB.
constexpr size_t kPage = 4096;
constexpr size_t kApartFrom = 4096;  // smaller copies are cheap whatever the placement
constexpr size_t kMinApart = 512;    // the distance kept either way, modulo 4 KiB

bool apart(const void* dst, const void* src) {
    const size_t d = (reinterpret_cast<uintptr_t>(dst) - reinterpret_cast<uintptr_t>(src)) & (kPage - 1);
    return d >= kMinApart && d <= kPage - kMinApart;
}

// An empty string with room for `capacity` bytes, placed so that the byte at
// `offset` is apart from `src`. Tries a few fresh blocks (each of a slightly
// different size, held until the choice is made) and keeps the first that fits.
std::string placedApart(size_t capacity, size_t offset, const char* src, size_t copied) {
    std::string out;
    out.reserve(capacity);
    if (copied < kApartFrom || apart(out.data() + offset, src)) return out;
    std::vector<std::string> held;
    for (size_t i = 1; i <= 8 && !apart(out.data() + offset, src); ++i) {
        held.push_back(std::move(out));
        out = std::string();
        out.reserve(capacity + i * (kPage / 8 + 64));
    }
    return out;
}

// Appends big-endian integers and length-prefixed strings to a buffer that was
// reserved up front, so encoding makes one allocation and writes each byte once.
class Writer {
public:
    // `big` is the one long field (the JSON text), written last.
    Writer(size_t bodySize, std::string_view big) {
        const size_t total = kFrameHeaderSize + bodySize;
        out_ = placedApart(total, total - big.size(), big.data(), big.size());
        u32(static_cast<uint32_t>(bodySize));
    }
    void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) {
        const char b[2] = {char(v >> 8), char(v)};
        out_.append(b, 2);
    }
    void u32(uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out_.append(b, 4);
    }
    void str16(std::string_view s) {
        u16(static_cast<uint16_t>(s.size()));
        out_.append(s);
    }
    void str32(std::string_view s) {
        u32(static_cast<uint32_t>(s.size()));
        out_.append(s);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// A copy of `s` in a buffer apart from it.
std::string copyApart(std::string_view s) {
    std::string out = placedApart(s.size(), 0, s.data(), s.size());
    out.append(s);
    return out;
}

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
        const std::string_view v(reinterpret_cast<const char*>(p_), n);
        if constexpr (std::is_same_v<S, std::string>) {
            s = copyApart(v);
        } else {
            s = v;
        }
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
    Writer w(body, json);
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
    r.json = copyApart(v->json);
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
    Writer w(body, json);
    w.u32(static_cast<uint32_t>(code));
    w.str16(callback);
    w.str16(msg);
    w.u8(compressed ? 1 : 0);
    w.str32(json);
    return w.take();
}

}  // namespace platform
