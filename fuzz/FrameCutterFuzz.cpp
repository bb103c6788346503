// Cuts an arbitrary stream, appended in arbitrary pieces, and compares the
// bodies with a straight reading of the whole stream. The first two bytes pick
// the body limit (so the too-large path is reached) and the piece sizes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FrameCutter.h"
#include "platform/OrvNetData.h"

using platform::FrameCutter;

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t maxBody = uint32_t(data[0]) * 64;
    uint32_t rng = data[1] * 2654435761u + 1;
    const char* stream = reinterpret_cast<const char*>(data + 2);
    const size_t n = size - 2;

    // Reference: read the whole stream at once.
    std::vector<std::string> want;
    bool wantBroken = false;
    size_t pos = 0;
    while (n - pos >= 4) {
        uint32_t len = platform::readFrameLength(data + 2 + pos);
        if (len > maxBody) {
            wantBroken = true;
            break;
        }
        if (n - pos - 4 < len) break;
        want.emplace_back(stream + pos + 4, len);
        pos += 4 + len;
    }

    FrameCutter cutter(maxBody);
    std::vector<std::string> got;
    bool broken = false;
    size_t fed = 0;
    while (fed < n && !broken) {
        rng = rng * 1103515245u + 12345u;
        size_t piece = std::min<size_t>(n - fed, 1 + (rng >> 16) % 97);
        cutter.append(stream + fed, piece);
        fed += piece;
        std::string body;
        for (;;) {
            auto s = cutter.next(body);
            if (s == FrameCutter::Status::Frame) {
                got.push_back(body);
                continue;
            }
            broken = s == FrameCutter::Status::TooLarge;
            break;
        }
    }
    check(got == want);
    check(broken == wantBroken);
    if (!broken) check(cutter.buffered() == n - pos);
    return 0;
}
