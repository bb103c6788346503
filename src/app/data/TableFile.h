#pragma once

#include <functional>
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

// Logs a problem of one table file.
void logProblem(std::string_view file, std::string_view what);

// Typed, tolerant reads of one row's fields. A field that is missing or of the
// wrong type gives the default and a log line naming the file, row and field;
// the optional reads stay silent about a missing field.
class RowReader {
public:
    RowReader(std::string_view file, std::string key, const Json& row)
        : file_(file), key_(std::move(key)), row_(row) {}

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

}  // namespace TableFile
