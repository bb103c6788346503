#pragma once

#include <functional>
#include <string>
#include <vector>

// The clean-up registry: modules hand in the functions that reset their own
// state. Every-time functions run at every clean-up (a new session included);
// full-only functions run only when the client goes back to the login scene,
// after the every-time ones. Registrations are permanent and not checked for
// duplicates: a function registered twice runs twice.
class RegisterCleanUp {
public:
    using Func = std::function<void()>;

    // Appends the function to the full-only list when `fullOnly`, to the
    // every-time list otherwise. `name` labels it in log lines and listings.
    // (`register` is a C++ keyword, hence the underscore.)
    static void register_(Func fn, bool fullOnly = false, std::string name = {});
    // Runs the every-time functions in registration order, then, unless
    // `isReconnect`, the full-only ones. Each runs guarded: one that throws is
    // logged and the others still run. Functions registered while it runs
    // wait for the next clean-up.
    static void handle(bool isReconnect = false);

    // The names of one list, in registration order.
    static std::vector<std::string> names(bool fullOnly);
    // Empties both lists (tests start from a fresh registry).
    static void reset();
};
