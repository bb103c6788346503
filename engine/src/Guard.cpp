/*
 * Reports errors with a stack trace, through a handler that can be replaced or else to the log.
 * reportError takes the trace first and swallows whatever the handler throws.
 */
#include "engine/Guard.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

#include "engine/Log.h"

namespace engine {

namespace {
ErrorHandler& handler() {
    static ErrorHandler h;
    return h;
}
}  // namespace

// Setting an empty handler brings defaultErrorHandler back.
void setErrorHandler(ErrorHandler h) { handler() = std::move(h); }

std::string currentStackTrace(int skip) {
    void* frames[64];
    int n = backtrace(frames, 64);
    // backtrace_symbols returns one malloc'd block, so freeing the array frees the strings too. If
    // it fails, each frame prints as "?".
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    std::string out;
    for (int i = skip; i < n; ++i) {
        out += "  ";
        out += symbols ? symbols.get()[i] : "?";
        out += '\n';
    }
    return out;
}

void defaultErrorHandler(std::string_view where, std::string_view message, const std::string& stack) {
    const std::string dashes(40, '-');
    log(dashes);
    log(fmt::format("ERROR: {} (in {})", message, where));
    log("");
    log(stack);
    log(dashes);
}

void reportError(std::string_view where, std::string_view message) {
    // Skips the frames of currentStackTrace and reportError themselves.
    std::string stack = currentStackTrace(2);
    try {
        if (auto& h = handler()) {
            h(where, message, stack);
        } else {
            defaultErrorHandler(where, message, stack);
        }
    } catch (...) {
        // A failing handler must not take the frame loop down.
    }
}

}  // namespace engine
