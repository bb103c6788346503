#pragma once

#include <string>
#include <string_view>

// The stand-in of a window that does not exist yet: its entry point shows a
// toast naming the window (text `window_not_open`) and logs one line, so a
// button that leads there does something visible and never crashes.
namespace NotOpenYet {

// The text key of the toast, a format with the window's name.
inline constexpr const char* kTextKey = "window_not_open";
// The window's name shown is the text of this prefix and the window's class
// name ("window_name_BuffInfo"), or the class name when the tables lack it.
inline constexpr const char* kNameKeyPrefix = "window_name_";

std::string displayName(std::string_view window);
void show(std::string_view window);

}  // namespace NotOpenYet
