#pragma once

#include <string_view>
#include <vector>

// The non-empty pieces of a packed text between separators ("a,,b," gives
// "a" and "b"), as views into it. Header-only, with no engine headers, so
// that the readers of packed records also build on their own.
inline std::vector<std::string_view> textPieces(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t at = text.find(sep, start);
        const size_t end = at == std::string_view::npos ? text.size() : at;
        if (end > start) out.push_back(text.substr(start, end - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}
