/*
 * Feeds hand-built byte streams to a FrameCutter and checks which bodies come out, which status
 * ends the run and how many bytes stay behind. Input comes from frame(), which puts a four-byte
 * big-endian length before a body, and drain() pulls bodies until the cutter stops answering
 * Frame. Bytes are appended first and read afterwards, on cutters local to each test, so no state
 * passes between tests.
 */
#include "platform/FrameCutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/OrvNetData.h"

using platform::FrameCutter;
using Status = FrameCutter::Status;

namespace {

std::string frame(const std::string& body) {
    uint32_t n = uint32_t(body.size());
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + body;
}

// Drains every complete body.
std::vector<std::string> drain(FrameCutter& c, Status* last = nullptr) {
    std::vector<std::string> out;
    std::string body;
    Status s;
    while ((s = c.next(body)) == Status::Frame) out.push_back(body);
    if (last) *last = s;
    return out;
}

}  // namespace

TEST(FrameCutter, CutsWholeFramesInOrderAndKeepsTheRest) {
    FrameCutter c(platform::kMaxFrameBody);
    // The last frame is cut to 6 of its 8 bytes: the full length and "fo". The cutter then knows
    // the size but must wait for two more bytes.
    std::string stream = frame("one") + frame("") + frame("three") + frame("four").substr(0, 6);
    c.append(stream.data(), stream.size());
    Status last;
    EXPECT_EQ(drain(c, &last), (std::vector<std::string>{"one", "", "three"}));
    EXPECT_EQ(last, Status::NeedMore);
    EXPECT_EQ(c.buffered(), 6u);
    std::string rest = frame("four").substr(6);
    c.append(rest.data(), rest.size());
    EXPECT_EQ(drain(c), (std::vector<std::string>{"four"}));
    EXPECT_EQ(c.buffered(), 0u);
}

TEST(FrameCutter, AnySplitOfTheStreamGivesTheSameFrames) {
    const std::vector<std::string> bodies = {"a", "", std::string(300, 'b'), "ccc", std::string(70000, 'd')};
    std::string stream;
    for (const auto& b : bodies) stream += frame(b);
    // Sizes 1, 2 and 3 split the four-byte length itself, 5 ends inside or just after short
    // frames, 4096 spreads the 70000-byte body over many appends, and the last size delivers
    // everything at once.
    for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(5), size_t(4096), stream.size()}) {
        FrameCutter c(platform::kMaxFrameBody);
        std::vector<std::string> got;
        for (size_t i = 0; i < stream.size(); i += chunk) {
            c.append(stream.data() + i, std::min(chunk, stream.size() - i));
            for (auto& b : drain(c)) got.push_back(b);
        }
        EXPECT_EQ(got, bodies) << "chunk " << chunk;
        EXPECT_EQ(c.buffered(), 0u);
    }
}

TEST(FrameCutter, LengthAboveTheMaximumBreaksTheStreamUntilCleared) {
    struct Case {
        uint32_t max;
        uint32_t len;
        Status want;
    };
    const std::vector<Case> cases = {
        {platform::kMaxFrameBody, platform::kMaxFrameBody, Status::NeedMore},
        {platform::kMaxFrameBody, platform::kMaxFrameBody + 1, Status::TooLarge},
        {platform::kMaxFrameBody, 0xffffffffu, Status::TooLarge},
        {10, 10, Status::NeedMore},
        {10, 11, Status::TooLarge},
    };
    for (const auto& k : cases) {
        FrameCutter c(k.max);
        std::string head{char(k.len >> 24), char(k.len >> 16), char(k.len >> 8), char(k.len)};
        // Only the length is appended, so a permitted one gives NeedMore and an excessive one must
        // be refused before any body byte arrives.
        c.append(head.data(), head.size());
        std::string body;
        EXPECT_EQ(c.next(body), k.want) << k.len;
        if (k.want == Status::TooLarge) {
            std::string more = frame("x");
            c.append(more.data(), more.size());
            EXPECT_EQ(c.next(body), Status::TooLarge);  // stays broken
            // The same frame was refused just above; clear() must drop both the bad length and the
            // bytes queued behind it.
            c.clear();
            c.append(more.data(), more.size());
            EXPECT_EQ(c.next(body), Status::Frame);
            EXPECT_EQ(body, "x");
        }
    }
}

TEST(FrameCutter, ViewAndCopyAgree) {
    FrameCutter c(100);
    std::string s = frame("hello") + frame("world");
    c.append(s.data(), s.size());
    std::string_view v;
    // nextView() consumes its frame just as next() does, which is why the following call yields
    // "world".
    ASSERT_EQ(c.nextView(v), Status::Frame);
    EXPECT_EQ(v, "hello");
    std::string b;
    ASSERT_EQ(c.next(b), Status::Frame);
    EXPECT_EQ(b, "world");
    EXPECT_EQ(c.nextView(v), Status::NeedMore);
}
