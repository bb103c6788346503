#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

// One chat line as the chat server sends it (a "chat" frame's body or one
// element of a "chatInfos" list), read with checks: texts are decoded once,
// made valid UTF-8 without control characters and capped; numbers that are
// missing or mistyped take their defaults.
struct ChatLine {
    static constexpr int64_t kSystemId = -200;
    static constexpr int kWorld = 1, kArmyGroup = 2, kPrivate = 3;
    static constexpr int kTypeText = 1, kTypeReport = 3, kTypeReplay = 4, kTypeRedPacket = 6;
    // The highest VIP level a badge is drawn for; any other value shows none.
    static constexpr int kMaxVip = 15;

    int64_t fromId = 0;
    std::string fromName;
    int64_t toId = 0;
    std::string toName;
    int channel = 0;
    int type = kTypeText;
    std::string content;  // decoded
    std::string time;     // as received, numbers written out
    int job = 0;
    int warLv = 0;
    int vip = 0;  // 0 unless an integer 1..kMaxVip
    int64_t lv = 0;
    int64_t combat = 0;
    std::string guildName;
    int64_t recordId = 0;
    int64_t redpacketId = 0;

    bool system() const { return fromId == kSystemId; }
    bool knownChannel() const { return channel >= kWorld && channel <= kPrivate; }
    // The fields the player card reads, as the server named them.
    nlohmann::json toJson() const;
};

namespace ChatText {

// The longest content and name kept, in bytes (cut at a character boundary).
inline constexpr size_t kMaxContent = 1024;
inline constexpr size_t kMaxName = 64;

// HTML form decoding: "+" is a blank, "%" and two hexadecimal digits that
// byte; a "%" without two digits stays as it is.
std::string formDecode(std::string_view text);
// Valid UTF-8 (invalid bytes become U+FFFD), control characters and NUL as
// blanks, at most `maxBytes` bytes.
std::string plain(std::string_view text, size_t maxBytes);
// A line of the server; a body that is no object gives a line of channel 0.
ChatLine readLine(const nlohmann::json& vo);

}  // namespace ChatText
