// The device values of a desktop: read from the running system where it tells
// them, empty where it has no such thing (a phone's identity or operator).

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/util/Common.h"

namespace {

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return trimmed(line);
}

// PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"), unquoted.
std::string osReleaseName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string v = trimmed(line.substr(12));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
                v = v.substr(1, v.size() - 2);
            }
            if (!v.empty()) return v;
        }
    }
    return {};
}

}  // namespace

Common::DeviceInfo Common::desktopDevice() {
    DeviceInfo d;
    utsname u{};
    const bool named = uname(&u) == 0;
    // The system's name and version: the distribution's when it names one,
    // then the kernel's, which every system gives.
    std::string sys = osReleaseName();
    if (named) {
        const std::string kernel = std::string(u.sysname) + " " + u.release;
        sys = sys.empty() ? kernel : sys + " / " + kernel;
    }
    d.sysVersion = sys;
    // Machines whose firmware names them; virtual machines and containers often do not.
    d.model = firstLine("/sys/devices/virtual/dmi/id/product_name");
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) {
        d.totalMemory = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    }
    return d;
}
