// Set-up shared by the benchmarks that read the repository's bundle.
#pragma once

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/cfg/StringRes.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace bench {

using SteadyClock = std::chrono::steady_clock;

// The bundle of the source tree: the first folder above the program (or the
// working folder) whose bundle holds `marker`; empty when there is none.
inline std::string findBundle(std::string_view marker) {
    std::error_code ec;
    for (auto start :
         {std::filesystem::read_symlink("/proc/self/exe", ec).parent_path(), std::filesystem::current_path(ec)}) {
        for (auto dir = start; !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "bundle" / marker)) return (dir / "bundle").string() + "/";
            if (dir == dir.parent_path()) break;
        }
    }
    return {};
}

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
