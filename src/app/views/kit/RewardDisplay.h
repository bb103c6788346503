#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

// The reward texts of the text helpers: what a reward cell and the item
// detail pop-up show of a reward, read from the tables.
namespace StringUtil {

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

}  // namespace StringUtil
