/*
 * Keeps two process-wide lists of named functions and runs them in the order they were added, each
 * behind a guard so that one failure does not stop the rest.
 */
#include "app/util/RegisterCleanUp.h"

#include "engine/Guard.h"
#include "engine/Log.h"

namespace {

struct Entry {
    std::string name;
    RegisterCleanUp::Func fn;
};

// The list is built on first use, so it exists even for a registration made during static
// initialisation.
std::vector<Entry>& everyTime() {
    static std::vector<Entry> list;
    return list;
}

std::vector<Entry>& fullOnly() {
    static std::vector<Entry> list;
    return list;
}

void runAll(const std::vector<Entry>& list) {
    // A copy: a function may register another one while the list runs.
    const std::vector<Entry> snapshot = list;
    for (const auto& e : snapshot) {
        if (!e.fn) continue;
        if (!engine::runGuarded("RegisterCleanUp", e.fn)) {
            engine::logf("RegisterCleanUp: clean-up '{}' failed; the others still run", e.name);
        }
    }
}

}  // namespace

void RegisterCleanUp::register_(Func fn, bool isFullOnly, std::string name) {
    (isFullOnly ? fullOnly() : everyTime()).push_back({std::move(name), std::move(fn)});
}

void RegisterCleanUp::handle(bool isReconnect) {
    runAll(everyTime());
    // This list is copied only once the every-time functions are done, so a full-only function
    // that one of them registers still runs in this clean-up.
    if (!isReconnect) runAll(fullOnly());
}

std::vector<std::string> RegisterCleanUp::names(bool isFullOnly) {
    std::vector<std::string> out;
    for (const auto& e : isFullOnly ? fullOnly() : everyTime()) out.push_back(e.name);
    return out;
}

void RegisterCleanUp::reset() {
    everyTime().clear();
    fullOnly().clear();
}
