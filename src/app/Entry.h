#pragma once

#include <string>
#include <string_view>

// What the program's entry point does before the application object runs.
namespace Entry {

// The prefix before the message of an error the handler logs.
inline constexpr std::string_view kErrorPrefix = "ERROR: ";

// The global error handler: for an error escaping any callback the engine
// runs it logs a line of 40 dashes, the prefix and the message, an empty line,
// the stack trace, and another line of 40 dashes. It only logs: the frame loop
// goes on.
void errorHandler(std::string_view where, std::string_view message, const std::string& stack);

// Installs errorHandler as the engine's error handler.
void installErrorHandler();

}  // namespace Entry
