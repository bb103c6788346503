/*
 * Draws role names from word lists that are kept in one shared state and loaded on first use. load
 * fills the three pairs and seeds the random source, get picks the pair for the language and joins
 * two random words, and the setters change the same state. There is no locking, so calls must not
 * overlap between threads.
 */
#include "app/cfg/RoleNameCfg.h"

#include <array>
#include <cstdlib>
#include <random>

#include "app/cfg/StringRes.h"
#include "engine/Clock.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Types.h"

namespace RoleNameCfg {
namespace {

// loaded means that a load was tried, not that words were found.
struct State {
    bool loaded = false;
    std::array<Pair, 3> pairs;
    std::mt19937_64 rng{0};
};

State& st() {
    static State s;
    return s;
}

// The entries of a list text, each ended by a comma; empty ones (a doubled
// comma) and a last one without its comma are left out.
std::vector<std::string> entries(std::string_view text) {
    // "a,,b,c" gives "a" and "b": the empty entry has its comma at position 0, and "c" has none
    // after it.
    std::vector<std::string> out;
    for (size_t end = text.find(','); end != std::string_view::npos; end = text.find(',')) {
        if (end > 0) out.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return out;
}

std::string listText(const engine::Json& lang, const char* key) {
    if (!lang.is_object()) return {};
    auto it = lang.find(key);
    return it != lang.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ensureLoaded() {
    if (!st().loaded) load();
}

// Both lists must be non-empty, or size() - 1 would wrap to a huge index; get checks empty()
// before calling.
std::string drawFrom(const Pair& p) {
    auto& rng = st().rng;
    std::uniform_int_distribution<size_t> adj(0, p.adjectives.size() - 1);
    std::uniform_int_distribution<size_t> name(0, p.names.size() - 1);
    const auto& a = p.adjectives[adj(rng)];
    return a + p.names[name(rng)];
}

}  // namespace

void load() {
    auto& s = st();
    // Set before the file is read, so a missing file is tried and logged once rather than on each
    // name.
    s.loaded = true;
    s.pairs = {};
    // Seeded ahead of the early return below, so the numbered fallback names vary too.
    s.rng.seed(static_cast<uint64_t>(engine::Clock::instance().epochSeconds()));
    const auto read = engine::JsonFile::find(kFile);
    if (!read) {
        const bool missing = read.problem == engine::JsonFile::Problem::missing;
        engine::logf("RoleNameCfg: the word lists {} {}", kFile, missing ? "were not found" : "are not a JSON object");
        return;
    }
    const engine::Json& j = *read.json;
    // The order must match the pair numbers: index 0 is pair 1, and so on.
    static constexpr const char* kLanguages[3] = {"cn", "cntw", "en"};
    for (size_t i = 0; i < 3; ++i) {
        auto it = j.find(kLanguages[i]);
        // A language the file lacks becomes a null value, which listText turns into empty lists.
        const engine::Json lang = it != j.end() ? *it : engine::Json();
        s.pairs[i].adjectives = entries(listText(lang, "adjective"));
        s.pairs[i].names = entries(listText(lang, "name"));
    }
}

int pairForLanguage(int code) {
    if (code == StringRes::kEnglish) return 3;
    if (code == StringRes::kTraditionalChinese) return 2;
    return 1;
}

int deviceLanguage() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* value = std::getenv(v);
        // The first variable with a value decides, even if its language is neither Chinese nor
        // English: "fr_FR" gives simplified Chinese without looking further.
        if (!value || !*value) continue;
        const std::string_view locale(value);
        if (locale.rfind("zh", 0) == 0) {
            const bool traditional =
                locale.find("TW") != std::string_view::npos || locale.find("HK") != std::string_view::npos ||
                locale.find("MO") != std::string_view::npos || locale.find("Hant") != std::string_view::npos;
            return traditional ? StringRes::kTraditionalChinese : StringRes::kSimplifiedChinese;
        }
        if (locale.rfind("en", 0) == 0) return StringRes::kEnglish;
        return StringRes::kSimplifiedChinese;
    }
    return StringRes::kSimplifiedChinese;
}

int languageCode() { return g_language >= 0 ? g_language : deviceLanguage(); }

// The reference points into the shared state; a later load, setPair or reset changes what it
// shows.
const Pair& pair(int index) {
    ensureLoaded();
    if (index < 1 || index > 3) index = 1;
    return st().pairs[static_cast<size_t>(index - 1)];
}

std::string get(int) {
    ensureLoaded();
    const Pair& chosen = pair(pairForLanguage(languageCode()));
    if (!chosen.empty()) return drawFrom(chosen);
    const Pair& cn = pair(1);
    if (!cn.empty()) return drawFrom(cn);
    engine::log("RoleNameCfg: no word lists; giving a numbered name");
    // Both bounds are included, so the number has exactly four digits.
    std::uniform_int_distribution<int> digits(1000, 9999);
    return std::string(kFallbackName) + std::to_string(digits(st().rng));
}

void seed(uint64_t value) {
    // Loading first matters: load seeds from the clock and would overwrite this seed if it ran
    // later.
    ensureLoaded();
    st().rng.seed(value);
}

void setPair(int index, std::string_view adjectives, std::string_view names) {
    // A load after this point would discard the lists set here, so it has to happen first.
    ensureLoaded();
    if (index < 1 || index > 3) return;
    auto& p = st().pairs[static_cast<size_t>(index - 1)];
    p.adjectives = entries(adjectives);
    p.names = entries(names);
}

void reset() {
    st().loaded = false;
    st().pairs = {};
}

}  // namespace RoleNameCfg
