/*
 * Turns a chat server JSON body into a checked ChatLine, and a ChatLine back into JSON. readLine
 * takes each field through one of a few readers: names, content and time end in plain, which
 * repairs UTF-8 and caps the length, while numbers fall back to a default when they can't be read.
 * Only the content goes through formDecode, and it does so before plain. No state is kept between
 * calls.
 */
#include "app/util/ChatText.h"

#include <utf8.h>

#include <iterator>

#include "app/util/JsonRecord.h"

namespace ChatText {

namespace {

// The value 0 to 15 of a hexadecimal digit, -1 for any other character, so callers test for >= 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text of a field that may be a number: numbers written out, anything else empty.
std::string textOf(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return JsonRecord::asText(v);
    return {};
}

// Anything outside -1,000,000 to 1,000,000 counts as 0, which also keeps the cast to int from
// overflowing.
int smallInt(const nlohmann::json& v) {
    const auto n = JsonRecord::toIntIfAny(v);
    if (!n || *n < -1000000 || *n > 1000000) return 0;
    return static_cast<int>(*n);
}

}  // namespace

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            // With the loop's own step this passes the whole escape, so a decoded "%" is not read
            // again: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string plain(std::string_view text, size_t maxBytes) {
    std::string valid;
    valid.reserve(text.size());
    // The repair comes first because the unchecked reader below needs valid UTF-8, and because
    // U+FFFD takes three bytes that must count towards the cap.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), char32_t(0xFFFD));
    std::string out;
    out.reserve(valid.size() < maxBytes ? valid.size() : maxBytes);
    auto it = valid.begin();
    while (it != valid.end()) {
        auto start = it;
        const uint32_t cp = utf8::unchecked::next(it);
        const size_t len = static_cast<size_t>(it - start);
        // Tested before appending, so a character that doesn't fit is dropped whole: with 2 bytes
        // left, a three-byte character ends the text.
        if (out.size() + len > maxBytes) break;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            out += ' ';
        } else {
            out.append(start, it);
        }
    }
    return out;
}

ChatLine readLine(const nlohmann::json& vo) {
    ChatLine l;
    if (!vo.is_object()) return l;
    using JsonRecord::field;
    l.fromId = JsonRecord::toIntIfAny(field(vo, "fromId")).value_or(0);
    l.fromName = plain(JsonRecord::getText(vo, "fromName"), kMaxName);
    l.toId = JsonRecord::toIntIfAny(field(vo, "toId")).value_or(0);
    l.toName = plain(JsonRecord::getText(vo, "toName"), kMaxName);
    l.channel = smallInt(field(vo, "channel"));
    const auto type = JsonRecord::toIntIfAny(field(vo, "type"));
    // A missing or unreadable type means plain text, but a readable one out of smallInt's range
    // becomes 0.
    l.type = type ? smallInt(field(vo, "type")) : ChatLine::kTypeText;
    // Decoding has to come before plain: an escape such as "%00" or a lone "%FF" only becomes a
    // control character or an invalid byte once decoded, and the cap then counts decoded bytes.
    l.content = plain(formDecode(textOf(field(vo, "content"))), kMaxContent);
    l.time = plain(textOf(field(vo, "time")), kMaxName);
    l.job = smallInt(field(vo, "job"));
    l.warLv = smallInt(field(vo, "warLv"));
    const nlohmann::json& vip = field(vo, "vip");
    // Only a JSON integer counts here; unlike the other numbers, a text or a fraction leaves the
    // level at 0.
    if (vip.is_number_integer()) {
        const int64_t v = vip.get<int64_t>();
        if (v >= 1 && v <= ChatLine::kMaxVip) l.vip = static_cast<int>(v);
    }
    l.lv = JsonRecord::toIntIfAny(field(vo, "lv")).value_or(0);
    l.combat = JsonRecord::toIntIfAny(field(vo, "combat")).value_or(0);
    l.guildName = plain(JsonRecord::getText(vo, "guildName"), kMaxName);
    l.recordId = JsonRecord::toIntIfAny(field(vo, "recordId")).value_or(0);
    l.redpacketId = JsonRecord::toIntIfAny(field(vo, "redpacketId")).value_or(0);
    return l;
}

}  // namespace ChatText

nlohmann::json ChatLine::toJson() const {
    return {{"fromId", fromId},   {"fromName", fromName}, {"toId", toId},         {"toName", toName},
            {"channel", channel}, {"type", type},         {"content", content},   {"time", time},
            {"job", job},         {"warLv", warLv},       {"vip", vip},           {"lv", lv},
            {"combat", combat},   {"guildName", guildName}, {"recordId", recordId}, {"redpacketId", redpacketId}};
}
