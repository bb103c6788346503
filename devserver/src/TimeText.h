#pragma once

#include <cstdio>
#include <ctime>
#include <string>

namespace devserver {

// The wall-clock time now as text in a strftime format, in local time or in UTC.
inline std::string timeText(const char* format, bool utc) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (utc) {
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

}  // namespace devserver
