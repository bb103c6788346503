#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

// Text helpers for names and inputs and URL encoding (the reward texts are
// in views/kit/RewardDisplay.h).
namespace StringUtil {

// The display length used for name limits: an ASCII character counts 1 and
// any other character 2, whatever its length in bytes. Lead bytes decide how
// far to step; the bytes after a lead byte are not checked, and a stray
// continuation byte (or 0x00, 0xF7 and above) adds nothing.
int getLength(std::string_view text);

// True when the text holds a character outside the allowed set: ASCII letters
// and digits, two-byte characters, and three-byte characters whose first byte
// is 0xE0 to 0xEE other than the first bytes of the CJK marks (0xE2 and
// 0xE3: punctuation, symbols, kana). Anything else (space, ASCII punctuation,
// 0xEF full-width forms, four-byte characters, stray bytes) is forbidden.
// An empty text gives false.
bool haveSpecialCode(std::string_view text);

// True as soon as a byte is 0x00 or 0x80 and above.
bool haveChanese(std::string_view text);
// Every byte other than a letter, digit, ".", "-" or a blank as %XX, then blanks as "+".
std::string encodeURL(std::string_view text);

}  // namespace StringUtil
