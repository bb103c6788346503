#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

// The JSON text of a frame body, parsed with a bound on nesting. The parser
// and the tree's destruction are iterative, but every other reader of a tree
// (copies, dumps, comparisons) recurses once per level: a frame nested past the
// bound is refused before any of its deep containers is built.
namespace platform {

// Arrays and objects nested deeper than this make the frame's JSON refused.
inline constexpr int kMaxJsonDepth = 256;

enum class WireJson { Ok, NotJson, TooDeep };

// Parses `text` into `out` (null unless Ok). Never throws.
WireJson parseWireJson(std::string_view text, nlohmann::json& out, int maxDepth = kMaxJsonDepth);

// Why a frame's JSON was refused, for the log line ("does not decode", ...).
const char* describe(WireJson verdict);

}  // namespace platform
