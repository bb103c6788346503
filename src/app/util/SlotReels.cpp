/*
 * Turns the stops sent for a three-reel draw into reel values, and those into step counts, step
 * times and symbols. readStops checks the text, runOf gives the run of one reel, and stepSeconds
 * and runSeconds time it. The base step counts are multiples of kSymbols, so a reel that starts
 * from symbol 1 and runs base plus value steps ends on symbolOf(value). gridRows stands apart and
 * reads reward texts through StringTemp.
 */
#include "app/util/SlotReels.h"

#include <charconv>

#include "app/util/StringTemp.h"

namespace SlotReels {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<int64_t> wholeNumber(std::string_view s) {
    s = trimmed(s);
    // from_chars takes a minus sign but no plus sign, so a plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Keep these multiples of 4: otherwise symbolAfterStep at the last step would differ from symbolOf
// of the value.
constexpr int kBaseSteps[kReels] = {40, 100, 80};
constexpr double kBaseSeconds[kReels] = {0.2, 0.1, 0.12};
constexpr int kSlowSteps = 10;

}  // namespace

std::optional<Values> readStops(std::string_view text) {
    Values out{};
    int n = 0;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        auto v = wholeNumber(piece);
        // The count is tested before n indexes kBaseSteps. A trailing comma also fails here, as
        // its empty piece is no number.
        if (!v || n >= kReels) return std::nullopt;
        // Bounded before any arithmetic: a stop near the ends of the range would overflow.
        const int64_t lo = kStopOffset + 1 - kBaseSteps[n];
        // For reel 1 the accepted stops are -35 to 9964, which give 1 to 10000 steps.
        const int64_t hi = kStopOffset + kMaxSteps - kBaseSteps[n];
        if (*v < lo || *v > hi) return std::nullopt;
        out[static_cast<size_t>(n)] = static_cast<int>(*v - kStopOffset);
        ++n;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (n != kReels) return std::nullopt;
    return out;
}

int symbolOf(int64_t value) {
    // The second remainder is needed because % keeps a negative sign: value 0 gives -1, then 3,
    // and so symbol 4.
    const int64_t m = ((value - 1) % kSymbols + kSymbols) % kSymbols;
    return static_cast<int>(m) + 1;
}

// Cell 3 shows the resting symbol itself. With s = 1, cells 1 to 4 show 3, 2, 1, 4.
int cellSymbol(int s, int k) { return symbolOf(static_cast<int64_t>(s) + 3 - k); }

Run runOf(int reel, int value) {
    if (reel < 1 || reel > kReels) return {};
    return {kBaseSteps[reel - 1] + value, kBaseSeconds[reel - 1]};
}

double stepSeconds(const Run& run, int k) {
    if (k < 1 || k > run.steps) return 0;
    const int rest = run.steps - k;
    // With ten steps left the factor is 1, and it grows by one per step to 11 on the last. A run
    // of 41 steps at 0.2 s takes (41 + 55) * 0.2 = 19.2 s.
    return rest <= kSlowSteps ? run.base * (11 - rest) : run.base;
}

double runSeconds(const Run& run) {
    double total = 0;
    for (int k = 1; k <= run.steps; ++k) total += stepSeconds(run, k);
    return total;
}

int symbolAfterStep(int k) { return symbolOf(k); }

std::array<bool, kReels> matches(const Values& v) {
    std::array<bool, kReels> out{};
    for (int i = 0; i < kReels; ++i)
        for (int j = i + 1; j < kReels; ++j)
            if (v[static_cast<size_t>(i)] == v[static_cast<size_t>(j)])
                out[static_cast<size_t>(i)] = out[static_cast<size_t>(j)] = true;
    return out;
}

Json gridRows(std::string_view rewards) {
    // In "12:3:6~10:50" the match ends after "6~10"; the lone "50" then starts no triple and is
    // skipped.
    Json rows = StringTemp::toPartByStr(rewards, "rewardId", "rewardCount", "supplies");
    Json out = Json::array();
    if (!rows.is_array()) return out;
    for (auto& r : rows) {
        if (!r.is_object()) continue;
        // The range is kept as its text (6~10); a bare number as its digits.
        Json& s = r["supplies"];
        if (!s.is_string()) s = s.dump();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace SlotReels
