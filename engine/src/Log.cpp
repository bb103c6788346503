#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
// Platform code may log from a worker thread (the devserver's, a cipher call there).
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void log(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (auto& s = sink()) {
        s(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

LogSink setLogSink(LogSink s) {
    std::lock_guard lock(logMutex());
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace engine
