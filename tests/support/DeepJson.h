#pragma once

#include <cstddef>
#include <string>

// JSON text nesting `depth` arrays, or objects, around a number.
inline std::string nestedJson(bool objects, size_t depth) {
    std::string text;
    text.reserve(depth * 5 + 1 + depth);
    for (size_t i = 0; i < depth; ++i) text += objects ? R"({"a":)" : "[";
    text += "1";
    text.append(depth, objects ? '}' : ']');
    return text;
}
