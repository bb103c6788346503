/*
 * Sorts battle report types into views and turns a report's packed text into typed values and
 * display strings. The list readers share one path: textPieces cuts at commas, then at colons, and
 * a strict number parser accepts or drops each piece, so a bad piece costs only itself. readMap
 * builds on readPairs, and spyOrder rearranges such pairs for display. The functions keep no
 * state, so calls can come in any order.
 */
#include "app/unit/WarRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/util/TextPieces.h"

namespace WarRecord {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The number must fill the whole trimmed text, so "12x" fails, and overflow, infinity and NaN fail
// too. A leading plus is stripped by hand because from_chars does not accept one. On failure out
// keeps its old value.
bool decimal(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Same contract as decimal, for int64_t: "1.5" fails because parsing stops at the point.
bool whole(std::string_view s, int64_t& out) {
    s = trim(s);
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

// The length test comes first, so s[i] stays within the text.
bool digits(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

View viewFor(int64_t type) {
    if (type == kReturn) return View::Return;
    // Zero and negative types land here too.
    if (type <= kSpyCity || type == kSpyStrongpoint) return View::Spy;
    return View::War;
}

bool ownerAttacked(int64_t type) { return type % 2 != 0; }

bool ownerAttackedInLosses(int64_t type) { return (type < 50 && type % 2 != 0) || type == kArenaChallenge; }

std::vector<Pair> readPairs(std::string_view text) {
    std::vector<Pair> out;
    for (auto piece : textPieces(text, ',')) {
        const auto parts = textPieces(piece, ':');
        if (parts.size() != 2) continue;
        const auto key = trim(parts[0]);
        double count = 0;
        if (key.empty() || !decimal(parts[1], count)) continue;
        out.push_back({std::string(key), count});
    }
    return out;
}

std::vector<Triple> readTriples(std::string_view text) {
    std::vector<Triple> out;
    for (auto piece : textPieces(text, ',')) {
        const auto parts = textPieces(piece, ':');
        Triple t;
        if (parts.size() != 3 || !whole(parts[0], t.a) || !whole(parts[1], t.b) || !whole(parts[2], t.c)) continue;
        out.push_back(t);
    }
    return out;
}

std::map<std::string, double> readMap(std::string_view text) {
    std::map<std::string, double> out;
    for (auto& p : readPairs(text)) out[p.key] = p.count;
    return out;
}

std::string_view spyResourceKey(std::string_view key) {
    if (key == "hc") return "crystal";
    if (key == "hf") return "ferrum";
    if (key == "ho") return "oil";
    if (key == "hl") return "lead";
    if (key == "ht") return "titanium";
    return {};
}

std::vector<Pair> spyOrder(const std::vector<Pair>& pairs) {
    std::vector<Pair> others, resources;
    for (const auto& p : pairs) {
        const auto res = spyResourceKey(p.key);
        // Inserting at the front reverses the others: a:1, hc:2, b:3, hf:4 ends as b, a, crystal,
        // ferrum.
        if (res.empty())
            others.insert(others.begin(), p);
        else
            resources.push_back({std::string(res), p.count});
    }
    others.insert(others.end(), resources.begin(), resources.end());
    return others;
}

// Only digits and separators are checked, not ranges such as the month, and whatever follows the
// minutes is ignored.
std::string shortTime(std::string_view t) {
    // YYYY-MM-DD hh:mm[:ss]
    if (t.size() < 16 || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' || !digits(t, 8, 2) ||
        t[10] != ' ' || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2))
        return std::string(t);
    std::string out;
    out.reserve(11);
    out.append(t.substr(5, 2)).append("/").append(t.substr(8, 2)).append(" ").append(t.substr(11, 5));
    return out;
}

std::string countText(double count) {
    if (!std::isfinite(count)) return "0";
    const double rounded = std::round(count);
    // Below 9e15 a whole double is exact and fits int64_t, so the cast is well defined.
    if (std::fabs(count - rounded) < 1e-9 && std::fabs(rounded) < 9e15) {
        return std::to_string(static_cast<int64_t>(rounded));
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", count);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // 1.999 prints as "2.00", loses its zeros to become "2." and loses the point here. The point
    // also stops the zero loop, so 100.001 gives "100" and not "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace WarRecord
