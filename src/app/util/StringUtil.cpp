/*
 * Measures and screens UTF-8 text byte by byte and escapes it for URLs. The length count and the
 * character check take a character's size from its lead byte alone and jump that far, while the
 * URL encoder and the non-ASCII test go one byte at a time. No state is kept between calls.
 */
#include "app/util/StringUtil.h"

namespace StringUtil {

int getLength(std::string_view text) {
    int length = 0;
    size_t i = 0;
    // A last character that is cut short still counts in full; the step then passes the end and
    // this test stops the scan.
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x01 && b <= 0x7F) {
            length += 1;
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            length += 2;
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length += 2;
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF6) {
            length += 2;
            i += 4;
        } else {
            i += 1;
        }
    }
    return length;
}

namespace {
// The marks a name may not hold. Only their first byte is compared, so
// every three-byte character starting with one of those bytes is refused.
bool isMarkLeadByte(unsigned char b) {
    // Each mark takes three bytes, which the step of 3 relies on; a mark of another length would
    // shift later reads off the lead bytes.
    static constexpr std::string_view kMarks = "。？！，、；：「」『』‘’“”（）〔〕【】—…–．《》〈〉";
    for (size_t i = 0; i + 2 < kMarks.size(); i += 3) {
        if (static_cast<unsigned char>(kMarks[i]) == b) return true;
    }
    return false;
}

bool isAsciiAlnum(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}
}  // namespace

bool haveSpecialCode(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (isAsciiAlnum(b)) {
            i += 1;
        } else if (b >= 0xC0 && b <= 0xDF) {
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEE) {
            if (isMarkLeadByte(b)) return true;
            i += 3;
        } else {
            return true;
        }
    }
    return false;
}


bool haveChanese(std::string_view text) {
    for (unsigned char c : text) {
        if (c == 0 || c >= 0x80) return true;
    }
    return false;
}

std::string encodeURL(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (c == ' ') {
            out += '+';
        } else if (plain) {
            out += static_cast<char>(c);
        } else {
            // High half first: '/' is 0x2F and becomes %2F, and a two-byte character becomes two
            // such groups.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

}  // namespace StringUtil
