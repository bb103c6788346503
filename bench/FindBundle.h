// Where the benchmarks find the repository's bundle.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace bench {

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

}  // namespace bench
