/*
 * Turns an error report into a framed block of log lines, and hands that handler to the engine.
 */
#include "app/Entry.h"

#include "engine/Guard.h"
#include "engine/Log.h"

namespace Entry {

void errorHandler(std::string_view where, std::string_view message, const std::string& stack) {
    const std::string dashes(40, '-');
    engine::log(dashes);
    std::string line(kErrorPrefix);
    line += message;
    if (!where.empty()) {
        line += " (in ";
        line += where;
        line += ")";
    }
    engine::log(line);
    engine::log("");
    // One log line a frame of the trace.
    std::string_view rest(stack);
    while (!rest.empty()) {
        // Without a newline substr takes all that is left, so "a\nb" logs "a" and then "b".
        size_t nl = rest.find('\n');
        engine::log(rest.substr(0, nl));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    engine::log(dashes);
}

void installErrorHandler() { engine::setErrorHandler(&errorHandler); }

}  // namespace Entry
