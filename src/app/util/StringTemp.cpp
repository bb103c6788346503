/*
 * Parses the small text formats of tables and records into Json, and formats times and large
 * numbers for display. Most readers scan from left to right: they find the end of a run of
 * characters, test the separator after it, and on a mismatch jump past that run and go on.
 * decimalEntries and tripleAt hold the shared grammars, while toNumber decides for the readers
 * what counts as a number. The functions keep no state between calls, but specialReplace,
 * lastLoginTime and getJob look up texts in StringRes.
 */
#include "app/util/StringTemp.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "app/cfg/StringRes.h"
#include "app/util/RichDescript.h"

namespace StringTemp {

namespace {

// Plain ASCII comparisons do not depend on the locale and accept negative char values, so the
// bytes of UTF-8 letters simply end a run.
bool isAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// End of the run of characters accepted by `pred` from `i`.
template <typename Pred>
size_t runEnd(std::string_view t, size_t i, Pred pred) {
    while (i < t.size() && pred(t[i])) ++i;
    return i;
}
size_t alnumEnd(std::string_view t, size_t i) { return runEnd(t, i, isAlnum); }

// A field as a number, or as the text it is.
Json numberOrText(std::string_view field) {
    // The numeral's spelling is lost: "007" becomes 7, and "1e3" becomes the floating value 1000.
    if (auto n = toNumber(field)) return *n;
    return Json(std::string(field));
}

// The "key:value" entries of the decimal map format, in order.
struct DecimalEntry {
    std::string key;
    std::string value;
};
std::vector<DecimalEntry> decimalEntries(std::string_view t) {
    std::vector<DecimalEntry> out;
    size_t i = 0;
    while (i < t.size()) {
        if (!isAlnum(t[i])) {
            ++i;
            continue;
        }
        const size_t keyEnd = alnumEnd(t, i);
        if (keyEnd >= t.size() || t[keyEnd] != ':') {
            // A start later in the same run ends at the same place: skip it.
            i = keyEnd;
            continue;
        }
        // The value is a run, dots and a run, so "a:1.2.3" gives "1.2" and the remaining "3" is
        // skipped as a run without a colon. In "a:-5" the value is empty, because a sign belongs
        // to no run.
        size_t v = alnumEnd(t, keyEnd + 1);
        v = runEnd(t, v, [](char c) { return c == '.'; });
        v = alnumEnd(t, v);
        out.push_back({std::string(t.substr(i, keyEnd - i)), std::string(t.substr(keyEnd + 1, v - keyEnd - 1))});
        i = v;
    }
    return out;
}

Json decimalMap(std::string_view t) {
    Json map = Json::object();
    for (auto& e : decimalEntries(t)) {
        if (auto n = toNumber(e.value)) {
            map[e.key] = *n;
        } else {
            // Entries apply in order, so the last one for a key decides: "a:1,a:x" leaves no a at
            // all.
            map.erase(e.key);
        }
    }
    return map;
}

// Three alphanumeric runs joined by colons at `i`, the third possibly a range
// (run, tildes, run); the end of the match, or npos.
struct Triple {
    // The fields are views into the scanned text and are valid only as long as it is. An end of
    // npos marks a failed match, which is what a default Triple stands for.
    std::string_view a, b, c;
    size_t end = std::string_view::npos;
};
Triple tripleAt(std::string_view t, size_t i, bool range) {
    Triple r;
    const size_t e1 = alnumEnd(t, i);
    if (e1 == i || e1 >= t.size() || t[e1] != ':') return r;
    const size_t e2 = alnumEnd(t, e1 + 1);
    if (e2 == e1 + 1 || e2 >= t.size() || t[e2] != ':') return r;
    size_t e3 = alnumEnd(t, e2 + 1);
    if (range) {
        // The range form accepts "6~10", "6", "6~" and an empty third part. The plain form needs
        // at least one character there.
        e3 = runEnd(t, e3, [](char c) { return c == '~'; });
        e3 = alnumEnd(t, e3);
    } else if (e3 == e2 + 1) {
        return r;
    }
    r.a = t.substr(i, e1 - i);
    r.b = t.substr(e1 + 1, e2 - e1 - 1);
    r.c = t.substr(e2 + 1, e3 - e2 - 1);
    r.end = e3;
    return r;
}

Json triples(std::string_view t, const std::string& k1, const std::string& k2, const std::string& k3, bool range) {
    Json out = Json::array();
    size_t i = 0;
    while (i < t.size()) {
        if (!isAlnum(t[i])) {
            ++i;
            continue;
        }
        Triple m = tripleAt(t, i, range);
        if (m.end == std::string_view::npos) {
            // A later start within this run would meet the same character after it, so the whole
            // run is skipped. The next run may still begin a match, as in "a-1:2:3".
            i = alnumEnd(t, i);
            continue;
        }
        out.push_back({{k1, numberOrText(m.a)}, {k2, numberOrText(m.b)}, {k3, numberOrText(m.c)}});
        i = m.end;
    }
    return out;
}

// The text with every CR LF made a LF.
std::string lineFeeds(std::string_view text) {
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is dropped; a lone CR stays in the text.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        t += text[i];
    }
    return t;
}

// Whole part of a value, as "%d" gives it (the fraction cut off).
long long whole(double v) {
    if (!std::isfinite(v)) return 0;
    // Lies below the largest long long (about 9.22e18), so the cast after the clamp is always
    // defined.
    constexpr double kMax = 9.0e18;
    return static_cast<long long>(std::clamp(v, -kMax, kMax));
}
// The remainder with the sign of the divisor.
double modulo(double a, double b) { return a - std::floor(a / b) * b; }

}  // namespace

std::optional<Json> toNumber(std::string_view f) {
    // Only a decimal numeral: no spaces, no "inf" or "nan", no hexadecimal.
    size_t i = 0;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    const size_t intStart = i;
    i = runEnd(f, i, isDigit);
    // Digits on both sides of the point are counted together, so "1." and ".5" are numerals while
    // "." and a bare sign are not.
    size_t digits = i - intStart;
    bool fraction = false;
    if (i < f.size() && f[i] == '.') {
        fraction = true;
        const size_t fracStart = ++i;
        i = runEnd(f, i, isDigit);
        digits += i - fracStart;
    }
    if (digits == 0) return std::nullopt;
    bool exponent = false;
    if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
        const size_t expStart = i;
        i = runEnd(f, i, isDigit);
        // An exponent mark must have digits after it: "1e" is no number, and so it stays text in
        // numberOrText.
        if (i == expStart) return std::nullopt;
    }
    if (i != f.size()) return std::nullopt;

    std::string_view body = f;
    // from_chars does not accept a leading plus sign, though this format does.
    if (!body.empty() && body[0] == '+') body.remove_prefix(1);
    if (!fraction && !exponent) {
        long long n = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), n);
        // A whole numeral too large for long long does not return here but falls through and is
        // read as a double.
        if (ec == std::errc() && p == body.data() + body.size()) return Json(n);
    }
    double d = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), d);
    if (p != body.data() + body.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        d = (body[0] == '-' ? -1.0 : 1.0) * std::numeric_limits<double>::max();
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return Json(d);
}

std::vector<std::string> Split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    // find with an empty separator would match at start without moving on, and the loop below
    // would not end.
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
    // The rest after the last separator is added even when empty, so "a," gives "a" and "", and an
    // empty text gives one empty piece. Callers rely on this when they use the first piece
    // unchecked.
    out.emplace_back(text.substr(start));
    return out;
}

std::vector<std::string> toArray(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unlike Split, a piece counts only once its comma is reached: "a,b,c" gives a and b, and
        // a text without a comma gives an empty list.
        if (text[i] != ',') continue;
        out.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

// Pairs and bare numbers are collected in one pass, and the numbers are returned only when there
// is no pair. So "1:2,3" gives the single pair 1 and 2, while "1,2,3" gives the three numbers.
Json toTable(std::string_view t, const std::string& k1, const std::string& k2) {
    Json pairs = Json::array();
    Json numbers = Json::array();
    size_t i = 0;
    while (i < t.size()) {
        if (!isDigit(t[i])) {
            ++i;
            continue;
        }
        const size_t e1 = runEnd(t, i, isDigit);
        // A run of digits is always a numeral, so the result can be dereferenced without a test.
        numbers.push_back(*toNumber(t.substr(i, e1 - i)));
        if (e1 + 1 < t.size() && t[e1] == ':' && isDigit(t[e1 + 1])) {
            const size_t e2 = runEnd(t, e1 + 1, isDigit);
            pairs.push_back({{k1, *toNumber(t.substr(i, e1 - i))}, {k2, *toNumber(t.substr(e1 + 1, e2 - e1 - 1))}});
            i = e2;
        } else {
            i = e1;
        }
    }
    if (!pairs.empty()) return pairs;
    // No pair at all: the bare numbers. Digit runs of the pairs' search are
    // the same as a plain search's when no pair was found.
    return numbers;
}

Json toTableDecimal(std::string_view text) { return decimalMap(text); }

Json toArrayRes(std::string_view text) {
    Json out = Json::array();
    // A list keeps repeated ids and their order, which the map of toTableDecimal cannot. An entry
    // whose value is no number still gives a record, without count.
    for (auto& e : decimalEntries(text)) {
        Json rec = {{"id", e.key}};
        if (auto n = toNumber(e.value)) rec["count"] = *n;
        out.push_back(std::move(rec));
    }
    return out;
}

Json toTabByStr1(std::string_view text) {
    Json out = Json::array();
    // "1:2,3:4,5:6" is cut into a map of 1 and 3 and a map of 5. With a comma the result has two
    // maps even when one is empty, so positions stay fixed.
    const size_t comma = text.rfind(',');
    if (comma != std::string_view::npos) {
        out.push_back(decimalMap(text.substr(0, comma)));
        out.push_back(decimalMap(text.substr(comma + 1)));
        return out;
    }
    Json map = decimalMap(text);
    if (!map.empty()) out.push_back(std::move(map));
    return out;
}

Json toTabByStr2(std::string_view text, const std::string& k1, const std::string& k2, const std::string& k3) {
    return triples(text, k1, k2, k3, false);
}

Json toPartByStr(std::string_view text, const std::string& k1, const std::string& k2, const std::string& k3) {
    return triples(text, k1, k2, k3, true);
}

Json strtoTable(std::string_view text) {
    Json map = Json::object();
    for (const auto& piece : Split(text, ",")) {
        auto fields = Split(piece, ":");
        // Split returns at least one piece, so the first field exists even for an empty piece.
        // Fields after the second are ignored.
        if (fields.size() < 2) {
            map.erase(fields[0]);
            continue;
        }
        // The field is read whole and not as a run, so "a:-2" keeps its sign, and a value that is
        // no number is kept as text.
        map[fields[0]] = numberOrText(fields[1]);
    }
    return map;
}

Json toReward(std::string_view t, const std::string& kType, const std::string& kId, const std::string& kCount) {
    Json out = Json::object();
    size_t i = 0;
    while (i < t.size()) {
        if (!isAlnum(t[i])) {
            ++i;
            continue;
        }
        const size_t e1 = alnumEnd(t, i);
        size_t e2 = 0, e3 = 0;
        // The order of the tests matters: e2 and e3 are set inside the condition, and each is used
        // only after the part that sets it has passed. "item:12_5" gives type "item", id 12 and
        // count 5.
        const bool ok = e1 < t.size() && t[e1] == ':' && (e2 = alnumEnd(t, e1 + 1)) > e1 + 1 && e2 < t.size() &&
                        t[e2] == '_' && (e3 = alnumEnd(t, e2 + 1)) > e2 + 1;
        if (!ok) {
            i = e1;
            continue;
        }
        // Each match starts from an empty object, so the last one wins and no field of an earlier
        // match is left over when its own id or count is not a number.
        out = Json::object();
        out[kType] = std::string(t.substr(i, e1 - i));
        if (auto n = toNumber(t.substr(e1 + 1, e2 - e1 - 1))) out[kId] = *n;
        if (auto n = toNumber(t.substr(e2 + 1, e3 - e2 - 1))) out[kCount] = *n;
        i = e3;
    }
    return out;
}

engine::Vec2 toPosition(std::string_view text) {
    auto pieces = Split(text, ",");
    if (pieces.size() != 2) return {0, 0};
    auto coord = [](const std::string& s) {
        auto n = toNumber(s);
        // A piece that is no numeral counts as 0 on its own: "10,x" gives (10, 0).
        return n ? n->get<float>() : 0.0f;
    };
    return {coord(pieces[0]), coord(pieces[1])};
}

std::string specialReplace(std::string_view text) {
    std::string out;
    for (const auto& piece : Split(text, "@")) {
        // Empty pieces, as from a leading or doubled "@", are not looked up. A piece without a
        // text of its own is kept as it is.
        auto replaced = piece.empty() ? std::nullopt : StringRes::get(piece);
        out += replaced ? *replaced : piece;
    }
    return out;
}

std::vector<std::string> toTempEnter(std::string_view text) {
    const std::string t = lineFeeds(text);
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        // Lines are added when their line feed is reached, so the text after the last one is not
        // returned.
        if (t[i] != '\n') continue;
        out.push_back(t.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

RichDescript Descript(std::string_view text, float size, engine::Color3B color) {
    const std::string t = lineFeeds(text);
    auto pieces = Split(t, "\n");
    // One piece means there was no real line feed, so the escaped form is tried instead. A text
    // with both is cut only at the real ones, and the escaped pair stays visible.
    if (pieces.size() == 1) pieces = Split(t, "\\n");
    RichDescript d;
    d.lines.reserve(pieces.size());
    for (auto& piece : pieces) {
        RichLine line;
        line.runs.push_back({piece.empty() ? std::string(" ") : std::move(piece), color, size, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

std::string toTime(double s) {
    if (s < 3600) return fmt::format("{}m{}s", whole(s / 60), whole(modulo(s, 60)));
    if (s < 86400) {
        // 3661 s leaves r = 61 after the hour, which gives "1h1m1s".
        const double r = modulo(s, 3600);
        return fmt::format("{}h{}m{}s", whole(s / 3600), whole(r / 60), whole(modulo(r, 60)));
    }
    // Minutes and seconds are dropped from a day on: 90000 s is one day and 3600 s, so "1d1h".
    return fmt::format("{}d{}h", whole(s / 86400), whole(modulo(s, 86400) / 3600));
}

std::string toTime2(double s) {
    // Each unit is scaled first and then wrapped, and whole cuts the fraction: 90061 s is 25.02
    // hours, which wraps to 1.02 and shows as 1.
    return fmt::format("{}d{}h{}m{}s", whole(s / 86400), whole(modulo(s / 3600, 24)), whole(modulo(s / 60, 60)),
                       whole(modulo(s, 60)));
}

// Tries to match a full date and time at every run and copies whatever does not match. The six
// runs are year, month, day, hour, minute and second; only the middle four are written out again.
std::string toMailTime(std::string_view t) {
    std::string out;
    size_t i = 0;
    while (i < t.size()) {
        if (!isAlnum(t[i])) {
            out += t[i++];
            continue;
        }
        // run - run - run [blanks] run : run : run
        std::string_view runs[6];
        size_t p = i;
        bool ok = true;
        // The separator required after each run. The zero after the third stands for the blanks,
        // which have their own branch, and the zero after the sixth means nothing needs to follow.
        const char after[6] = {'-', '-', 0, ':', ':', 0};
        for (int k = 0; k < 6 && ok; ++k) {
            const size_t e = alnumEnd(t, p);
            if (e == p) {
                ok = false;
                break;
            }
            runs[k] = t.substr(p, e - p);
            p = e;
            if (k == 2) {
                const size_t e3 = p;
                p = runEnd(t, p, [](char c) {
                    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
                });
                // Without blanks the hour may share the day's run: the day
                // gives up its last character, as a backtracking match would.
                if (p == e3 && (p >= t.size() || !isAlnum(t[p])) && runs[2].size() >= 2) {
                    // In "2026-05-0312:34:56" the third run is "0312"; it is split into "031" and
                    // "2", and the next round reads "2" as the hour.
                    runs[2].remove_suffix(1);
                    p = e3 - 1;
                }
            } else if (after[k]) {
                if (p >= t.size() || t[p] != after[k])
                    ok = false;
                else
                    ++p;
            }
        }
        // Only the first run is copied before the scan goes on, since a date may begin at the next
        // one: in "x-2026-05-03 12:34:56" the try at "x" fails and the try at "2026" succeeds.
        if (!ok) {
            const size_t e = alnumEnd(t, i);
            out.append(t.substr(i, e - i));
            i = e;
            continue;
        }
        out.append(runs[1]).append("/").append(runs[2]).append(" ").append(runs[3]).append(":").append(runs[4]);
        i = p;
    }
    return out;
}

std::string serverTimetoDate(double millis) {
    if (!std::isfinite(millis)) return {};
    const double secs = std::trunc(millis / 1000.0);
    // Beyond what time_t and the calendar can hold there is no date to show.
    if (std::fabs(secs) > 1.0e15) return {};
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%m/%d %H:%M", &tm) == 0) return {};
    return buf;
}

std::string lastLoginTime(double minutes) {
    // Exactly 1440 minutes is still shown as 24 hours; 1441 is rounded up to 2 days.
    if (minutes > 1440) return StringRes::format("time_d", whole(std::ceil(minutes / 1440)));
    if (minutes < 60) return StringRes::format("time_h", 1);
    // Hours are rounded up too, so 61 minutes count as 2.
    return StringRes::format("time_h", whole(std::ceil(minutes / 60)));
}

Json toNum(double v, std::optional<int> decimals) {
    // Limits the precision passed to fmt to 0 to 20; a negative count acts as 0.
    const int p = std::clamp(decimals.value_or(1), 0, 20);
    if (!std::isfinite(v)) return std::string();
    // Negative values of any size also end here, so they get no unit letter.
    if (v < 1000) return whole(std::floor(v));
    // The value is divided by its unit and rounded by fmt: 8600 gives "8.6K", and 1234567 with two
    // decimals falls to the next line as "1.23M".
    if (v < 1e6) return fmt::format("{:.{}f}K", v / 1e3, p);
    if (v < 1e9) return fmt::format("{:.{}f}M", v / 1e6, p);
    if (v < 1e12) return fmt::format("{:.{}f}G", v / 1e9, p);
    return std::string();
}

std::string toNumText(double v, std::optional<int> decimals) {
    const Json n = toNum(v, decimals);
    // toNum returns an integer below 1000 and a string otherwise. dump would put quotes around a
    // string, so only the integer goes through it.
    return n.is_string() ? n.get<std::string>() : n.dump();
}

std::string getJob(long long post) { return StringRes::text("job_" + std::to_string(post)); }

}  // namespace StringTemp
