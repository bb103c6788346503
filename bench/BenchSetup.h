// Set-up shared by the benchmarks that read the repository's bundle.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "FindBundle.h"
#include "app/cfg/StringRes.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace bench {

using SteadyClock = std::chrono::steady_clock;

// Fresh file access rooted at the bundle, with its search paths in order, and
// no texts loaded yet.
inline void readBundle(const std::string& bundle, std::initializer_list<const char*> searchPaths) {
    engine::FileUtils::resetInstance();
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(bundle);
    for (const auto* path : searchPaths) files.addSearchPath(path);
    StringRes::reset();
}

// Drops every log line while it lives; the earlier sink comes back after.
class QuietLog {
public:
    QuietLog() : earlier_(engine::setLogSink([](std::string_view) {})) {}
    ~QuietLog() { engine::setLogSink(std::move(earlier_)); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    engine::LogSink earlier_;
};

}  // namespace bench
