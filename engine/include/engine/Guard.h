#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Called for an exception that escapes a callback the engine runs.
// `where` names the kind of callback, `message` is the exception's text,
// `stack` a trace taken where the error was caught.
using ErrorHandler = std::function<void(std::string_view where, std::string_view message, const std::string& stack)>;

void setErrorHandler(ErrorHandler handler);

// The default handler: 40 dashes, "ERROR: " and the message, an empty line,
// the stack, 40 dashes.
void defaultErrorHandler(std::string_view where, std::string_view message, const std::string& stack);

std::string currentStackTrace(int skip = 2);

void reportError(std::string_view where, std::string_view message);

// Runs fn; an exception is reported through the error handler and swallowed,
// so the frame loop goes on. Returns false when fn threw.
template <typename F>
bool runGuarded(std::string_view where, F&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportError(where, e.what());
    } catch (...) {
        reportError(where, "unknown exception");
    }
    return false;
}

}  // namespace engine
