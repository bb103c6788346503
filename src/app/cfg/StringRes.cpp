/*
 * Keeps one language table in shared state and serves text lookups from it. The first lookup
 * triggers reload, which resets the language code and calls setLanguage; that reads the file and
 * swaps the table in only when the read succeeded. Lookups return copies, so texts already handed
 * out survive a change of language.
 */
#include "app/cfg/StringRes.h"

#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Types.h"

int g_language = 1;

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    bool loaded = false;
    // The language of the table held, which can differ from g_language: setLanguage does not touch
    // that variable.
    int language = -1;
    Table table;
};

State& state() {
    static State s;
    return s;
}

void ensureLoaded() {
    if (!state().loaded) StringRes::reload();
}

// Reads a table file; absent (logged) when it is missing or not a JSON object.
// Entries whose value is not a text are skipped with a log line.
std::optional<Table> readTable(std::string_view file) {
    const auto read = engine::JsonFile::find(file);
    if (!read) {
        const bool missing = read.problem == engine::JsonFile::Problem::missing;
        engine::logf("StringRes: the language table {} {}", file, missing ? "was not found" : "is not a JSON object");
        return std::nullopt;
    }
    Table table;
    size_t skipped = 0;
    for (const auto& [key, value] : read.json->items()) {
        if (value.is_string()) {
            table.emplace(key, value.get<std::string>());
        } else {
            ++skipped;
        }
    }
    if (skipped) engine::logf("StringRes: {} entries of {} are not texts and were skipped", skipped, file);
    return table;
}

}  // namespace

std::string_view StringRes::tableFile(int code) {
    switch (code) {
        case kEnglish:
            return "app/data/Language_en.json";
        case kTraditionalChinese:
            return "app/data/Language_cntw.json";
        default:
            return "app/data/Language_cn.json";
    }
}

void StringRes::setLanguage(int code) {
    auto& s = state();
    // Set even if the read fails, so a missing file is not opened again on each lookup. It also
    // keeps a later first lookup from reloading over the language chosen here.
    s.loaded = true;
    auto table = readTable(tableFile(code));
    if (!table) {
        if (s.language >= 0) engine::logf("StringRes: keeping the table of language {}", s.language);
        return;
    }
    // The table and its code change together, after the read succeeded.
    s.table = std::move(*table);
    s.language = code;
}

void StringRes::reload() {
    g_language = 1;
    setLanguage(g_language);
}

void StringRes::reset() { state() = State{}; }

std::optional<std::string> StringRes::get(std::string_view key) {
    ensureLoaded();
    const auto& t = state().table;
    // The table's transparent comparator lets find take the view without building a string.
    auto it = t.find(key);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

std::string StringRes::text(std::string_view key) {
    auto v = get(key);
    return v ? *v : missing(key);
}

std::string StringRes::missing(std::string_view key) {
    engine::logf("StringRes: no text for the key \"{}\"", key);
    return {};
}

// Loads first, so -1 comes back when no table could be read.
int StringRes::currentLanguage() {
    ensureLoaded();
    return state().language;
}

size_t StringRes::size() {
    ensureLoaded();
    return state().table.size();
}
