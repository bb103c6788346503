#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

// Text helpers for names and inputs, reward texts and URL encoding.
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

// The display record of one reward, for reward cells and the item detail pop-up.
struct RewardDisplayInfo {
    std::string icon;
    std::string title;
    std::optional<std::string> des;  // absent for prestige
    long long count = 0;
    std::optional<engine::Color3B> titleColor;  // units
    std::string backIcon;                       // parts: the quality frame
    long long que = 0;                          // parts and generals
    std::string outIcon;                        // generals: the quality frame
    long long id = 0;                           // generals
};

// Display records of a list of rewardVO ({type, baseId, num}); a reward
// without a type takes the default kind. Kinds without a display record (4,
// 6 to 16, unknown codes) and ids without a table row are skipped (logged).
std::vector<RewardDisplayInfo> getRewardsData(const engine::Json& gifts, std::optional<long long> defaultKind = {});
// "namexcount" for each reward, joined with nothing between them; a kind
// without a name (13, 15, unknown codes, missing rows) gives an empty name.
std::string getRewardString(const engine::Json& gifts);
// True as soon as a byte is 0x00 or 0x80 and above.
bool haveChanese(std::string_view text);
// Every byte other than a letter, digit, ".", "-" or a blank as %XX, then blanks as "+".
std::string encodeURL(std::string_view text);

}  // namespace StringUtil
