#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Plain log lines on standard output, without levels. Tests may divert them.
using LogSink = std::function<void(std::string_view line)>;

void log(std::string_view line);
// Replaces the sink; an empty function restores standard output. Returns the previous sink.
LogSink setLogSink(LogSink sink);

template <typename... Args>
void logf(fmt::format_string<Args...> f, Args&&... args) {
    log(fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace engine
