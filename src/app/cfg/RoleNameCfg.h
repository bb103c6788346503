#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The random role-name generator: an adjective directly followed by a given
// name, drawn from the word lists of the language in force. The lists live
// in "app/data/RoleName.json" (found through the search paths, so a patch can
// replace them): per language an adjective list and a given-name list, each
// one text of comma-terminated entries.
namespace RoleNameCfg {

inline constexpr const char* kFile = "app/data/RoleName.json";
// The name given when every list that could serve is empty.
inline constexpr const char* kFallbackName = "Commander";

// Pair 1 simplified Chinese, 2 traditional Chinese, 3 English.
struct Pair {
    std::vector<std::string> adjectives;
    std::vector<std::string> names;
    bool empty() const { return adjectives.empty() || names.empty(); }
};

// Reads the lists and seeds the random source with the time in seconds. A
// missing or broken file leaves empty lists (logged).
void load();
// The pair of a language code: 0 pair 3, 15 pair 2, any other pair 1.
int pairForLanguage(int code);
// g_language, or the device's language when it is unset (negative).
int languageCode();
// The device's language code from the locale (0 English, 15 traditional
// Chinese, 1 otherwise).
int deviceLanguage();
// A pair's lists (1..3; anything else gives pair 1). Loads when needed.
const Pair& pair(int index);

// A random role name; the portrait does not influence it. A pair with an
// empty list falls back to the simplified-Chinese pair, and when that is
// empty too the name is kFallbackName followed by four digits.
std::string get(int portrait);

// Tests: a fixed seed, and lists of their own for a pair.
void seed(uint64_t value);
void setPair(int index, std::string_view adjectives, std::string_view names);
// Forgets the lists; the next use loads afresh.
void reset();

}  // namespace RoleNameCfg
