#pragma once

#include <string>

// The window test program opens its display connection once, before the
// first test, and keeps it to the end. Empty when it is open; otherwise why
// it could not be opened.
const std::string& windowDisplayProblem();
