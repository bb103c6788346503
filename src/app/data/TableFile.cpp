/*
 * Loads the JSON data tables and gives their rows checked access to fields. A load reads a file or
 * a text in memory, empties the table and then hands the parsed object to the table's own fill().
 * Keys and numbers go through strict parsers that return nothing unless the whole text fits.
 * RowReader answers a field of the wrong type with a fallback and a log line that names the file,
 * row and field, so one bad value does not stop a table from loading.
 */
#include "app/data/TableFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/JsonFile.h"
#include "engine/Log.h"

namespace TableFile {

namespace {

// Joined directly with the file name, so the closing slash is needed.
const std::string kFolder = "src/app/data/";

// The file's object; null after a log line naming the problem.
std::shared_ptr<const Json> checked(std::string_view file, const engine::JsonFile::Object& read) {
    using engine::JsonFile::Problem;
    switch (read.problem) {
        case Problem::none: break;
        case Problem::missing: logProblem(file, "file not found; the table stays empty"); break;
        case Problem::unparsable: logProblem(file, "does not parse as JSON; the table stays empty"); break;
        case Problem::notObject: logProblem(file, "is not a JSON object; the table stays empty"); break;
    }
    return read.json;
}

// Accepts just one spelling for each number: with leading zeros refused, "7" and "07" cannot both
// name row 7. Signs and spaces are refused too.
bool isDigits(std::string_view s) {
    if (s.empty() || s.size() > 9) return false;  // nine digits always fit an int
    if (s.size() > 1 && s[0] == '0') return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The whole number a JSON value holds, also when it is written as a decimal
// with nothing after the point (5.0); absent for anything else.
std::optional<int> jsonWhole(const Json& v) {
    if (v.is_number_integer()) {
        // Unsigned values are compared as unsigned first; read as signed, a very large one could
        // turn negative and pass for a small number.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return static_cast<int>(u);
        }
        auto i = v.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // The range is tested before the conversion, because converting a double outside the range
        // of int is undefined. 5.0 gives 5, 5.5 gives nothing.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

}  // namespace

void logProblem(std::string_view file, std::string_view what) { engine::logf("table {}: {}", file, what); }

// The result of from_chars needs no check, since isDigits() has already limited the text to at
// most nine digits. Ids are therefore 0 to 999999999.
std::optional<int> parseId(std::string_view key) {
    if (!isDigits(key)) return std::nullopt;
    int v = 0;
    std::from_chars(key.data(), key.data() + key.size(), v);
    return v;
}

// Splits at the first underscore: "3_12" gives 3 and 12. In "1_2_3" the second part is "2_3",
// which is no id, so the whole key is refused.
std::optional<std::pair<int, int>> parsePairKey(std::string_view key) {
    auto sep = key.find('_');
    if (sep == std::string_view::npos) return std::nullopt;
    auto a = parseId(key.substr(0, sep));
    auto b = parseId(key.substr(sep + 1));
    if (!a || !b) return std::nullopt;
    return std::make_pair(*a, *b);
}

// Empty pieces are kept: "a,,b" gives three, and an empty text gives one empty piece. The pieces
// are views into `text`, whose characters must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The size split() would return, without building the list; 1 for an empty text.
size_t pieceCount(std::string_view text, char sep) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), sep)) + 1;
}

namespace {
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}
}  // namespace

// Spaces and tabs around the number are allowed, anything else left over is not: " 7 " gives 7, "7
// x" nothing. A number too large for int also gives nothing.
std::optional<int> wholeNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars does not take a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> decimalNumber(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    // The fixed format does not read exponents, so "1e3" stops at the "e" and is refused as
    // incomplete. The finite test below catches "inf" and "nan", which from_chars does read.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// With two decimals 1.50 becomes "1.5" and 19.00 becomes "19". Decimals outside 0 to 9 are brought
// to the nearer end.
std::string shortNumber(double v, int decimals) {
    if (!std::isfinite(v)) return fmt::format("{}", v);
    decimals = std::clamp(decimals, 0, 9);
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // The loop needs no test for an empty text, because the decimal point stops it.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

// Holds the value at the nearer end of the int range instead of wrapping: 3000000000 becomes
// 2147483647.
int saturated(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Writes the form parsePairKey() reads; a negative number would not be read back.
std::string pairKey(int first, int second) { return std::to_string(first) + "_" + std::to_string(second); }

// Null means that the field is absent. A field holding a JSON null is found, and the typed getters
// then report it as mistyped. The pointer leads into the row's own JSON and is valid only as long
// as that is.
const Json* RowReader::find(std::string_view field) const {
    auto it = row_.find(field);
    return it == row_.end() ? nullptr : &*it;
}

void RowReader::problem(std::string_view what) const { logProblem(file_, "row " + key_ + ": " + std::string(what)); }

void RowReader::mistyped(std::string_view field, std::string_view expected, std::string_view fallback) const {
    problem("field \"" + std::string(field) + "\" is not " + std::string(expected) + "; using " +
            std::string(fallback));
}

void RowReader::missing(std::string_view field, std::string_view fallback) const {
    problem("field \"" + std::string(field) + "\" is missing; using " + std::string(fallback));
}

// An absent field and a mistyped one both give `def`, but with different log lines.
int RowReader::integer(std::string_view field, int def) const {
    const Json* v = find(field);
    if (!v) {
        missing(field, std::to_string(def));
        return def;
    }
    auto n = jsonWhole(*v);
    if (!n) {
        mistyped(field, "a whole number", std::to_string(def));
        return def;
    }
    return *n;
}

// For fields a row may leave out: absence is silent, and only a value of the wrong kind is logged.
std::optional<int> RowReader::optionalInteger(std::string_view field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    auto n = jsonWhole(*v);
    if (!n) mistyped(field, "a whole number", "nothing");
    return n;
}

double RowReader::number(std::string_view field, double def) const {
    const Json* v = find(field);
    if (!v) {
        missing(field, fmt::format("{}", def));
        return def;
    }
    // Whole numbers pass as well, since is_number() covers both kinds.
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        mistyped(field, "a number", fmt::format("{}", def));
        return def;
    }
    return v->get<double>();
}

std::string RowReader::text(std::string_view field, std::string_view def) const {
    const Json* v = find(field);
    if (!v) {
        missing(field, "\"" + std::string(def) + "\"");
        return std::string(def);
    }
    if (!v->is_string()) {
        mistyped(field, "a text", "\"" + std::string(def) + "\"");
        return std::string(def);
    }
    return v->get<std::string>();
}

std::optional<std::string> RowReader::optionalText(std::string_view field) const {
    const Json* v = find(field);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        mistyped(field, "a text", "nothing");
        return std::nullopt;
    }
    return v->get<std::string>();
}

const Json* RowReader::object(std::string_view field) const {
    const Json* v = find(field);
    if (!v) {
        missing(field, "nothing");
        return nullptr;
    }
    if (!v->is_object()) {
        mistyped(field, "an object", "nothing");
        return nullptr;
    }
    return v;
}

const Json* RowReader::array(std::string_view field) const {
    const Json* v = find(field);
    if (!v) {
        missing(field, "nothing");
        return nullptr;
    }
    if (!v->is_array()) {
        mistyped(field, "a list", "nothing");
        return nullptr;
    }
    return v;
}

// The field joins the key in log lines: a reader for "cost" inside row 7 reports its problems as
// row "7.cost".
RowReader RowReader::nested(const Json& value, std::string_view field) const {
    return RowReader(file_, key_ + "." + std::string(field), value);
}

// Reads a text key from the row and returns the text it stands for. An empty key gives an empty
// text without a lookup.
std::string RowReader::copiedText(std::string_view field, const TextLookup& lookup, std::string* keyOut) const {
    std::string key = text(field);
    // Set before the lookup, so the caller has the key even when no text is found for it.
    if (keyOut) *keyOut = key;
    if (key.empty()) return {};
    // An empty lookup function counts as finding nothing, since calling one would throw.
    std::optional<std::string> found = lookup ? lookup(key) : std::nullopt;
    if (!found) {
        problem("no text for the key \"" + key + "\" of field \"" + std::string(field) + "\"; left empty");
        return {};
    }
    return std::move(*found);
}

bool AnyTable::load(const TextLookup& text) {
    return loadFrom(checked(file_, engine::JsonFile::find(kFolder + std::string(file_))), text);
}

bool AnyTable::loadText(std::string_view content, const TextLookup& text) {
    return loadFrom(checked(file_, engine::JsonFile::parse(content)), text);
}

// Both ways of loading meet here. The table is emptied before the document is tested, so a failed
// reload leaves no old rows behind. True means that the document was readable, not that every row
// in it was accepted.
bool AnyTable::loadFrom(const std::shared_ptr<const Json>& doc, const TextLookup& text) {
    clear();
    if (!doc) return false;
    fill(*doc, text);
    return true;
}

namespace detail {

// Only reports such rows; it removes nothing from the document.
void logRowsNotObjects(std::string_view file, const Json& doc) {
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_object()) logProblem(file, "row " + key + " is not an object; skipped");
    }
}

// The caller skips the row when this returns nothing; the log line is already written.
std::optional<int> rowId(std::string_view file, const std::string& key) {
    auto id = parseId(key);
    if (!id) logProblem(file, "row key \"" + key + "\" is not a whole number; skipped");
    return id;
}

std::optional<std::pair<int, int>> rowPair(std::string_view file, const std::string& key) {
    auto pair = parsePairKey(key);
    if (!pair) logProblem(file, "row key \"" + key + "\" is not two numbers joined by \"_\"; skipped");
    return pair;
}

// An "id" field is optional and serves as a cross-check: row "12" with id 13 is logged and stays
// 12.
void checkRowId(const RowReader& reader, int id) {
    if (auto again = reader.optionalInteger("id"); again && *again != id)
        reader.problem("its id " + std::to_string(*again) + " differs from its key; the key counts");
}

// Builds the pair key in the caller's buffer, without allocating a string. Two ints take at most
// 11 characters each, 23 with the underscore, so 24 are enough. The view is not null-terminated
// and is valid only while the buffer lives unchanged.
std::string_view pairKeyIn(char (&buf)[24], int first, int second) {
    char* end = std::to_chars(buf, buf + sizeof buf, first).ptr;
    *end++ = '_';
    end = std::to_chars(end, buf + sizeof buf, second).ptr;
    return std::string_view(buf, static_cast<size_t>(end - buf));
}

}  // namespace detail

}  // namespace TableFile
