#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Types.h"

// Reading the data tables of the bundle. A table is a JSON object in
// src/app/data/ (found through the file search paths, so a patch folder wins
// over the bundle) whose members are the rows under their keys. Bad input never
// throws: a missing or broken file gives an empty table, a broken row is
// skipped and a mistyped field takes its default, each with a log line naming
// the file.
namespace TableFile {

using engine::Json;

// The text of a language key, absent for a key without a text.
using TextLookup = std::function<std::optional<std::string>(std::string_view key)>;

// The rows of the table file, in key order; absent (after a log line) when the
// file is missing, does not parse or is not an object. Members that are not
// objects are left out with a log line.
std::optional<std::vector<std::pair<std::string, Json>>> readRows(std::string_view file);
// The file's whole JSON object, for tables that are one record of settings.
std::optional<Json> readObject(std::string_view file);

// A row key that is a whole number in decimal ("12"); absent for anything else.
std::optional<int> parseId(std::string_view key);
// A row key of two whole numbers joined by "_" ("1_10"); absent for anything else.
std::optional<std::pair<int, int>> parsePairKey(std::string_view key);
// The key of two numbers as the tables write it: decimal, no leading zeros.
std::string pairKey(int first, int second);

// Helpers for the cell texts of the rows. split keeps empty pieces and gives
// at least one piece; the number readers take the whole piece (spaces around
// it allowed) and give nothing for anything else.
std::vector<std::string_view> split(std::string_view text, char sep);
std::optional<int> wholeNumber(std::string_view text);
std::optional<double> decimalNumber(std::string_view text);
// A number with at most the given decimals, trailing zeros dropped: 19, 1.25, 0.5.
std::string shortNumber(double v, int decimals = 2);

// Logs a problem of one table file.
void logProblem(std::string_view file, std::string_view what);

// Typed, tolerant reads of one row's fields. A field that is missing or of the
// wrong type gives the default and a log line naming the file, row and field;
// the optional reads stay silent about a missing field.
class RowReader {
public:
    RowReader(std::string_view file, std::string key, const Json& row) : file_(file), key_(std::move(key)), row_(row) {}

    int integer(std::string_view field, int def = 0) const;
    double number(std::string_view field, double def = 0) const;
    std::string text(std::string_view field, std::string_view def = "") const;
    std::optional<int> optionalInteger(std::string_view field) const;
    std::optional<std::string> optionalText(std::string_view field) const;
    // The field's value when it is an object or an array of the kind asked
    // for; null (after a log line when present) otherwise.
    const Json* object(std::string_view field) const;
    const Json* array(std::string_view field) const;
    // A reader of a nested object; the row's own key stays in its log lines.
    RowReader nested(const Json& value, std::string_view field) const;

    // Copies the text of the key in `field` through the lookup: the text,
    // or an empty text with a log line when the lookup has none.
    std::string copiedText(std::string_view field, const TextLookup& lookup, std::string* keyOut = nullptr) const;
    // Logs a problem of this row.
    void problem(std::string_view what) const;

    std::string_view key() const { return key_; }

private:
    const Json* find(std::string_view field) const;
    void mistyped(std::string_view field, std::string_view expected, std::string_view fallback) const;
    void missing(std::string_view field, std::string_view fallback) const;

    std::string_view file_;
    std::string key_;
    const Json& row_;
};

// Rows keyed by a whole number, and rows keyed by a text such as "1_10"
// (looked up with a string_view without a copy).
template <typename Row>
using IdRows = std::map<int, Row>;
template <typename Row>
using KeyRows = std::map<std::string, Row, std::less<>>;

// Replaces `out` with the rows of the file, each made by `make(reader, id)`.
// Rows whose key is not a whole number are skipped with a log line. False
// when the file itself could not be read (the table is then empty).
template <typename Row, typename Make>
bool loadIdRows(std::string_view file, IdRows<Row>& out, Make make) {
    out.clear();
    auto rows = readRows(file);
    if (!rows) return false;
    for (auto& [key, json] : *rows) {
        auto id = parseId(key);
        if (!id) {
            logProblem(file, "row key \"" + key + "\" is not a whole number; skipped");
            continue;
        }
        RowReader reader(file, key, json);
        if (auto again = reader.optionalInteger("id"); again && *again != *id)
            reader.problem("its id " + std::to_string(*again) + " differs from its key; the key counts");
        out.emplace(*id, make(reader, *id));
    }
    return true;
}

// The same for rows keyed by two numbers joined by "_"; `make(reader, first, second)`.
template <typename Row, typename Make>
bool loadPairRows(std::string_view file, KeyRows<Row>& out, Make make) {
    out.clear();
    auto rows = readRows(file);
    if (!rows) return false;
    for (auto& [key, json] : *rows) {
        auto pair = parsePairKey(key);
        if (!pair) {
            logProblem(file, "row key \"" + key + "\" is not two numbers joined by \"_\"; skipped");
            continue;
        }
        RowReader reader(file, key, json);
        out.emplace(key, make(reader, pair->first, pair->second));
    }
    return true;
}

// The row under the key, or null.
template <typename Map, typename Key>
const typename Map::mapped_type* findRow(const Map& rows, const Key& key) {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
}

}  // namespace TableFile
