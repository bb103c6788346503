#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void log(std::string_view line) {
    if (auto& s = sink()) {
        s(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

LogSink setLogSink(LogSink s) {
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace engine
