#include "app/net/ReplyCache.h"

#include <map>
#include <memory>
#include <vector>

#include "app/net/Connect.h"
#include "app/util/RegisterCleanUp.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// One request for an entry and the callers waiting for it.
struct Fetch {
    std::vector<Singleton::Func> waiters;
};

struct Entry {
    bool isLocal = false;  // current: a get answers from memory
    std::optional<Json> data;
    std::shared_ptr<Fetch> fetch;  // the fetch in flight, if any
};

std::map<std::string, Entry>& entries() {
    static std::map<std::string, Entry> e;
    return e;
}

void answer(const std::shared_ptr<Fetch>& f, const Json& data) {
    auto waiters = std::move(f->waiters);
    f->waiters.clear();
    for (auto& w : waiters) {
        if (w) engine::runGuarded("Singleton", [&] { w(data); });
    }
}

// Sends the request of a fetch and stores its reply in the entry of the
// action when the fetch is still that entry's.
void create(const std::string& action, const std::string& method, const std::shared_ptr<Fetch>& f) {
    Connect::sendMsg(
        action, method, Json(),
        [action, method, f](const Json& data) {
            auto& all = entries();
            auto it = all.find(action);
            if (it != all.end() && it->second.fetch == f) {
                it->second.data = data;
                it->second.isLocal = true;
                it->second.fetch.reset();
            } else {
                engine::logf("Singleton: {}.{} replied after a newer value or fetch; not stored", action, method);
            }
            answer(f, data);
        },
        true,
        [action, method, f](int code) {
            auto& all = entries();
            auto it = all.find(action);
            if (it == all.end() || it->second.fetch != f) return;
            engine::logf("Singleton: fetching {}.{} failed ({}); the next get asks again", action, method, code);
            all.erase(it);
        });
}

}  // namespace

void Singleton::load() {
    RegisterCleanUp::register_([] { Singleton::clear(); }, false, "Singleton");
}

void Singleton::get(const std::string& action, const std::string& method, Func func) {
    auto& all = entries();
    auto it = all.find(action);
    if (it != all.end() && it->second.isLocal && it->second.data) {
        const Json value = *it->second.data;  // the function may change the cache
        if (func) func(value);
        return;
    }
    Entry& e = all[action];
    if (e.fetch) {
        e.fetch->waiters.push_back(std::move(func));
        return;
    }
    e.isLocal = false;
    auto f = std::make_shared<Fetch>();
    f->waiters.push_back(std::move(func));
    e.fetch = f;
    create(action, method, f);
}

void Singleton::set(const std::string& action, const std::string&, const Json& value) {
    const Json stored = value;  // a caller answered below may change the cache
    Entry& e = entries()[action];
    e.data = stored;
    e.isLocal = true;
    // A fetch still in flight is overtaken: its callers get this value now,
    // whatever becomes of the request, and its late reply replaces nothing.
    std::shared_ptr<Fetch> overtaken = std::move(e.fetch);
    e.fetch.reset();
    if (overtaken) answer(overtaken, stored);
}

void Singleton::setFromServer(const std::string& action, const std::string&) {
    auto it = entries().find(action);
    if (it == entries().end()) return;
    it->second.isLocal = false;
}

void Singleton::clear() { entries().clear(); }

Singleton::EntryState Singleton::state(const std::string& action) {
    auto it = entries().find(action);
    if (it == entries().end()) return EntryState::None;
    if (it->second.fetch) return EntryState::Pending;
    return it->second.isLocal ? EntryState::Current : EntryState::Stale;
}

std::optional<Json> Singleton::value(const std::string& action) {
    auto it = entries().find(action);
    if (it == entries().end()) return std::nullopt;
    return it->second.data;
}
