#pragma once

#include <functional>

// The result-code prompts (part of the Common helpers): every reply code other
// than 1 that reaches the player is shown through showCodeInfo, as the
// result-code table gPrompt_1 says; modules may attach a function to a code
// that runs once the player has confirmed that code's one-button dialog.
namespace Common {

using CodeFunc = std::function<void()>;

// Loads the module: the code functions start empty.
void load();

// Makes the function the code's function, replacing any earlier one.
void registerCodeFunc(int code, CodeFunc fn);
// Shows the prompt of the code: a toast (type 0), a one-button dialog that
// runs the code's function after OK (type 1), the notice that offers the
// recharge window (type 2), the march-queue dialog (type 3), a plain
// one-button dialog (any other type), or "error code:" with the number when
// the table has no row for the code. Returns at once.
void showCodeInfo(int code);

// Whether a function is registered for the code.
bool hasCodeFunc(int code);

}  // namespace Common
