#pragma once

// Readers for the value shapes of layout files (private to the layout loader
// and the timeline). Each returns nothing for a value of the wrong shape, so
// the caller can log the key and the file.

#include <optional>
#include <string>

#include "engine/Types.h"

namespace engine::layoutjson {

std::optional<float> number(const Json& v);
std::optional<int> integer(const Json& v);
std::optional<bool> boolean(const Json& v);
std::optional<std::string> string(const Json& v);
// [x, y] or {"x":, "y":}.
std::optional<Vec2> vec2(const Json& v);
// [w, h] or {"width":, "height":}.
std::optional<Size> size(const Json& v);
// [x, y, w, h] or {"x":, "y":, "width":, "height":}.
std::optional<Rect> rect(const Json& v);
// [r, g, b], {"r":, "g":, "b":} or "#rrggbb" (an alpha entry is ignored).
std::optional<Color3B> color3(const Json& v);
// [r, g, b, a], {"r":, "g":, "b":, "a":}, "#rrggbb" or "#rrggbbaa" (alpha 255 when absent).
std::optional<Color4B> color4(const Json& v);

Json toJson(const Vec2& v);
Json toJson(const Size& s);
Json toJson(const Rect& r);
Json toJson(const Color3B& c);
Json toJson(const Color4B& c);
// "#rrggbb".
std::string hexColor(const Color3B& c);

}  // namespace engine::layoutjson
