/*
 * Encodes request and reply frames, compares them with bytes assembled by hand, and decodes bodies
 * that are intact or damaged. A frame is a four-byte big-endian length followed by a body, and the
 * decoders take the body alone, so bodyOf() checks and strips the length first. Inside a body,
 * names and messages carry a 16-bit length and the JSON a 32-bit one. Replies go through a copying
 * decoder and a view decoder, which must agree on good and bad input.
 */
#include "platform/OrvNetData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The pointer is good only while the string lives and stays unchanged, so callers pass named
// strings rather than temporaries.
const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Shifting puts the most significant byte first whatever the byte order of the host: be16(12) is
// 00 0c and be32(204) is 00 00 00 cc.
std::string be16(uint16_t v) { return {char(v >> 8), char(v)}; }
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The body of a frame, without its length prefix (checked to be right).
std::string bodyOf(const std::string& frame) {
    EXPECT_GE(frame.size(), 4u);
    // The length counts the body only, not its own four bytes.
    EXPECT_EQ(readFrameLength(bytes(frame)), frame.size() - 4);
    return frame.substr(4);
}

}  // namespace

TEST(OrvNetData, RequestFrameHasTheDocumentedLayout) {
    // The body takes 2+12 + 2+5 + 2+6 + 4 + 4+7 = 44 bytes, so the frame begins with 00 00 00 2c
    // and is 48 bytes long. On the wire the callback and channel come before the JSON, unlike in
    // the argument list.
    std::string f = OrvNetDataSend("PlayerAction", "login", "{\"a\":1}", "login1", 204);
    std::string want =
        be16(12) + "PlayerAction" + be16(5) + "login" + be16(6) + "login1" + be32(204) + be32(7) + "{\"a\":1}";
    EXPECT_EQ(f, be32(uint32_t(want.size())) + want);
}

TEST(OrvNetData, ReplyFrameHasTheDocumentedLayout) {
    // The code -3 travels as ff ff ff fd. The single zero byte is the compressed flag, false by
    // default; it is built with a count because a "\0" literal would append nothing.
    std::string f = encodeReplyFrame(-3, "heart5", "m", "null");
    std::string want =
        be32(uint32_t(-3)) + be16(6) + "heart5" + be16(1) + "m" + std::string(1, '\0') + be32(4) + "null";
    EXPECT_EQ(f, be32(uint32_t(want.size())) + want);
}

TEST(OrvNetData, RequestRoundTrips) {
    struct Case {
        std::string action, method, json, callback;
        int32_t channel;
    };
    const std::vector<Case> cases = {
        {"PlayerAction", "getPlayerInfo", "null", "getPlayerInfo3", 998},
        {"ChatAction", "heart", "", "heart", 204},                                // no body at all
        {"", "", "", "", 0},                                                      // everything empty
        {"A", "m", "{\"名字\":\"坦克\"}", "m1", -1},                              // UTF-8, negative channel
        {std::string(65535, 'a'), "m", std::string(70000, 'x'), "c", INT32_MIN},  // longest name, long body
    };
    for (const auto& c : cases) {
        std::string body = bodyOf(OrvNetDataSend(c.action, c.method, c.json, c.callback, c.channel));
        auto r = decodeRequestBody(bytes(body), body.size());
        ASSERT_TRUE(r) << c.method;
        EXPECT_EQ(r->action, c.action);
        EXPECT_EQ(r->method, c.method);
        EXPECT_EQ(r->json, c.json);
        EXPECT_EQ(r->callback, c.callback);
        EXPECT_EQ(r->channel, c.channel);
    }
}

TEST(OrvNetData, ReplyRoundTrips) {
    struct Case {
        int32_t code;
        std::string callback, msg, json;
        // Carried as a flag only: the case with true expects its JSON back unchanged, so neither
        // side packs or unpacks the text.
        bool compressed;
    };
    const std::vector<Case> cases = {
        {1, "heart5", "", "{\"code\":1}", false},
        {-1, "leaveOnline", "msg", "null", true},
        {INT32_MAX, "", "", "", false},
        {0, "c", std::string(65535, 'm'), std::string(1 << 20, ' '), false},
    };
    for (const auto& c : cases) {
        std::string body = bodyOf(encodeReplyFrame(c.code, c.callback, c.msg, c.json, c.compressed));
        auto r = OrvNetDataReceive(bytes(body), body.size());
        ASSERT_TRUE(r) << c.callback;
        EXPECT_EQ(r->code, c.code);
        EXPECT_EQ(r->callback, c.callback);
        EXPECT_EQ(r->msg, c.msg);
        EXPECT_EQ(r->json, c.json);
        EXPECT_EQ(r->compressed, c.compressed);
        auto v = OrvNetDataReceiveView(bytes(body), body.size());
        ASSERT_TRUE(v);
        EXPECT_EQ(v->code, c.code);
        EXPECT_EQ(v->callback, c.callback);
        EXPECT_EQ(v->msg, c.msg);
        EXPECT_EQ(v->json, c.json);
        EXPECT_EQ(v->compressed, c.compressed);
        // Non-empty JSON in the view must point into the input buffer, which proves that it was
        // not copied. The body therefore has to outlive the view.
        EXPECT_TRUE(v->json.empty() || (v->json.data() >= body.data() && v->json.data() < body.data() + body.size()));
    }
}

// A reply of zero bytes counts as a valid, empty record, even with a null pointer, while an empty
// request is refused. That is why the reply prefixes tested below start at one byte.
TEST(OrvNetData, EmptyReplyBodyDecodesToAnEmptyRecord) {
    auto r = OrvNetDataReceive(nullptr, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 0);
    EXPECT_TRUE(r->callback.empty());
    EXPECT_TRUE(r->json.empty());
    EXPECT_FALSE(decodeRequestBody(nullptr, 0));
}

TEST(OrvNetData, NamesOrBodiesThatDoNotFitAreNotEncoded) {
    // One more than a 16-bit length can hold; 65535 is accepted in the round trips above. An
    // encoder reports failure by returning an empty string.
    const std::string tooLongName(65536, 'a');
    EXPECT_EQ(OrvNetDataSend(tooLongName, "m", "null", "c", 0), "");
    EXPECT_EQ(OrvNetDataSend("a", tooLongName, "null", "c", 0), "");
    EXPECT_EQ(OrvNetDataSend("a", "m", "null", tooLongName, 0), "");
    EXPECT_EQ(encodeReplyFrame(0, tooLongName, "", "null"), "");
    EXPECT_EQ(encodeReplyFrame(0, "c", tooLongName, "null"), "");
    // The JSON alone uses up the whole limit, so the fields around it push the body over.
    const std::string huge(kMaxFrameBody, 'x');
    EXPECT_EQ(OrvNetDataSend("a", "m", huge, "c", 0), "");
    EXPECT_EQ(encodeReplyFrame(0, "c", "", huge), "");
    // The largest body that fits is encoded.
    const std::string fits(kMaxFrameBody - (4 + 2 + 1 + 2 + 0 + 1 + 4), 'x');
    // The overhead is 14 bytes: code 4, callback length 2, "c" 1, message length 2, empty message
    // 0, flag 1 and JSON length 4. The outer length is not charged to the limit, hence the extra
    // 4.
    EXPECT_EQ(encodeReplyFrame(0, "c", "", fits).size(), 4 + kMaxFrameBody);
}

TEST(OrvNetData, MalformedReplyBodiesAreRejected) {
    // This body has 24 bytes: code at 0, callback length at 4, "cb" at 6, message length at 8,
    // "mm" at 10, flag at 12, JSON length at 13 and JSON at 17. The cuts below follow these
    // offsets; 15, for example, leaves two of the four JSON length bytes.
    const std::string good = bodyOf(encodeReplyFrame(7, "cb", "mm", "{\"x\":1}"));
    struct Case {
        const char* what;
        std::string body;
    };
    std::vector<Case> cases = {
        {"code cut short", good.substr(0, 3)},
        {"no callback length", good.substr(0, 4)},
        {"callback length cut", good.substr(0, 5)},
        {"callback cut", good.substr(0, 7)},
        {"no msg length", good.substr(0, 8)},
        {"msg cut", good.substr(0, 11)},
        {"no compressed flag", good.substr(0, 12)},
        {"json length cut", good.substr(0, 15)},
        {"json cut by one", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "z"},
        {"callback length past the end", be32(7) + be16(0xffff) + "cb"},
        {"json length past the end", be32(7) + be16(0) + be16(0) + std::string(1, '\0') + be32(0xffffffffu) + "{}"},
        {"json length one too long", be32(7) + be16(0) + be16(0) + std::string(1, '\0') + be32(3) + "{}"},
    };
    // Every strict prefix of a good body is rejected.
    for (size_t n = 1; n < good.size(); ++n) cases.push_back({"prefix", good.substr(0, n)});
    for (const auto& c : cases) {
        // Decode a copy in a buffer of its exact size so a read past the end shows under the sanitizer.
        std::vector<uint8_t> exact(c.body.begin(), c.body.end());
        EXPECT_FALSE(OrvNetDataReceive(exact.data(), exact.size())) << c.what << " (" << exact.size() << " bytes)";
        EXPECT_FALSE(OrvNetDataReceiveView(exact.data(), exact.size())) << c.what;
    }
    // The undamaged body still decodes, so the refusals above come from the damage and not from
    // the sample.
    EXPECT_TRUE(OrvNetDataReceive(bytes(good), good.size()));
}

TEST(OrvNetData, MalformedRequestBodiesAreRejected) {
    const std::string good = bodyOf(OrvNetDataSend("Act", "meth", "[1]", "meth1", 204));
    // In order: a byte left over after the JSON, a name length of 5 with only 3 bytes behind it, a
    // JSON length one too long, and a JSON length that would turn negative if read as a signed
    // 32-bit number.
    std::vector<std::string> cases = {
        good + "x",
        be16(5) + "Act",
        be16(3) + "Act" + be16(0) + be16(0) + be32(1) + be32(4) + "[1]",
        be16(3) + "Act" + be16(0) + be16(0) + be32(1) + be32(0x80000000u) + "[1]",
    };
    // Stops one byte short of the full body, so each cut leaves some field incomplete.
    for (size_t n = 1; n < good.size(); ++n) cases.push_back(good.substr(0, n));
    for (const auto& body : cases) {
        std::vector<uint8_t> exact(body.begin(), body.end());
        EXPECT_FALSE(decodeRequestBody(exact.data(), exact.size())) << exact.size() << " bytes";
    }
    EXPECT_TRUE(decodeRequestBody(bytes(good), good.size()));
}
