#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Types.h"

// A cache of server replies, one entry per action name, for data several
// screens need and that is costly to ask for again. An entry answers from
// memory while it is current; otherwise get asks the server.
//
// An entry counts as current only once a code-1 reply (or a value given to
// set) is stored in it. Callers of get while a fetch is pending wait for that
// fetch and are all answered when its reply arrives. A fetch that fails (a
// result code other than 1, the time-out, no link) leaves no entry, so the
// next get fetches again; its callers are answered only if its reply still
// comes, as the request layer does for any late reply. A set while a fetch is
// pending answers that fetch's callers with the value set, and the fetch's
// reply then changes nothing.
class Singleton {
public:
    using Json = engine::Json;
    using Func = std::function<void(const Json& data)>;

    // Loads the module: registers clear as an every-time clean-up.
    static void load();

    // Calls the function at once with the cached value when the action's entry
    // is current; otherwise with the reply of a fetch when it comes.
    static void get(const std::string& action, const std::string& method, Func func);
    // Stores the value as the action's cached value and makes it current;
    // callers waiting on a pending fetch get this value at once.
    static void set(const std::string& action, const std::string& method, const Json& value);
    // Marks the entry stale: the next get asks the server again. Nothing
    // without an entry.
    static void setFromServer(const std::string& action, const std::string& method);
    // Forgets every entry.
    static void clear();

    // The state of an action's entry (tests, dumps).
    enum class EntryState { None, Pending, Current, Stale };
    static EntryState state(const std::string& action);
    // The stored value; absent when nothing is stored.
    static std::optional<Json> value(const std::string& action);
};
