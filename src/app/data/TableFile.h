#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
// The number of pieces split gives, without making them.
size_t pieceCount(std::string_view text, char sep);
std::optional<int> wholeNumber(std::string_view text);
std::optional<double> decimalNumber(std::string_view text);
// A number with at most the given decimals, trailing zeros dropped: 19, 1.25, 0.5.
std::string shortNumber(double v, int decimals = 2);
// A wide result brought into int, the nearest end of its range when outside:
// sums of table values must not overflow whatever a patched file holds.
int saturated(long long v);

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

// The row under the key, or null.
template <typename Map, typename Key>
const typename Map::mapped_type* findRow(const Map& rows, const Key& key) {
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
}

// A row declares the fields of its file once, as the player records do:
//     template <class S, class V>
//     static void fields(S& s, V& v) {
//         v.key(s.id);                          // the row's key: an id, its two numbers, or its text
//         v("art", s.art, "0");                 // a field, and the default when it is missing or mistyped
//         v.copied("name", s.name, s.nameKey);  // a language key whose text the row keeps
//         v("reward", s.reward);                // a nested object of a type with fields of its own
//         v.object("coordinate", [&](auto& c) { c("x", s.x); c("y", s.y); });  // one kept in the row
//         v.list("rewards", s.rewards, "a reward");  // a list of objects; the noun names a bad entry
//     }
// Field types: int, double, std::string, std::optional<int> and
// std::optional<std::string> (absent when missing), and types with fields.
template <typename T, typename V>
concept HasFields = requires(T& t, V& v) {
    T::fields(t, v);
};

// Reads the declared fields of one row through its reader, with the reader's
// log lines and defaults.
class FieldReader {
public:
    FieldReader(const RowReader& row, const TextLookup& text, std::string_view key = {}, int first = 0, int second = 0)
        : row_(row), text_(text), key_(key), first_(first), second_(second) {}

    void operator()(std::string_view field, int& out, int def = 0) const { out = row_.integer(field, def); }
    void operator()(std::string_view field, double& out, double def = 0) const { out = row_.number(field, def); }
    void operator()(std::string_view field, std::string& out, std::string_view def = "") const {
        out = row_.text(field, def);
    }
    void operator()(std::string_view field, std::optional<int>& out) const { out = row_.optionalInteger(field); }
    void operator()(std::string_view field, std::optional<std::string>& out) const { out = row_.optionalText(field); }
    template <typename T>
    requires HasFields<T, FieldReader>
    void operator()(std::string_view field, T& out) const {
        object(field, [&](FieldReader& in) { T::fields(out, in); });
    }

    // The fields of a nested object; left as they are (after a log line)
    // when the row has no such object.
    template <typename Declare>
    void object(std::string_view field, Declare&& declare) const {
        if (const Json* value = row_.object(field)) {
            RowReader nested = row_.nested(*value, field);
            FieldReader in(nested, text_);
            declare(in);
        }
    }
    // The entries of a list of objects, each read by its type's fields;
    // entries that are not objects are skipped with a log line.
    template <typename T>
    void list(std::string_view field, std::vector<T>& out, std::string_view entry) const {
        const Json* values = row_.array(field);
        if (!values) return;
        for (size_t i = 0; i < values->size(); ++i) {
            const Json& value = (*values)[i];
            if (!value.is_object()) {
                row_.problem(std::string(entry) + " is not an object; skipped");
                continue;
            }
            RowReader nested = row_.nested(value, std::string(field) + "." + std::to_string(i));
            FieldReader in(nested, text_);
            T::fields(out.emplace_back(), in);
        }
    }
    // The text of the language key in the field, through the lookup (empty,
    // after a log line, when it has none); the key is kept in `key`.
    void copied(std::string_view field, std::string& out, std::string& key) const {
        out = row_.copiedText(field, text_, &key);
    }

    // The row's key: its id, its two numbers, or its text.
    void key(int& id) const { id = first_; }
    void key(int& first, int& second) const {
        first = first_;
        second = second_;
    }
    void key(std::string& out) const { out = std::string(key_); }

private:
    const RowReader& row_;
    const TextLookup& text_;
    std::string_view key_;
    int first_, second_;
};

namespace detail {
template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;
}  // namespace detail

// Writes the declared fields of a row into a JSON object, replacing members of
// the same name: copied texts as the text, absent optionals not at all. The
// key is not written.
class FieldWriter {
public:
    explicit FieldWriter(Json& out) : out_(out) {}

    template <typename T, typename... Default>
    void operator()(std::string_view field, const T& value, const Default&...) const {
        if constexpr (HasFields<const T, FieldWriter>) {
            object(field, [&](FieldWriter& in) { T::fields(value, in); });
        } else if constexpr (detail::kIsOptional<T>) {
            if (value) out_[std::string(field)] = *value;
        } else {
            out_[std::string(field)] = value;
        }
    }
    template <typename Declare>
    void object(std::string_view field, Declare&& declare) const {
        Json nested = Json::object();
        FieldWriter in(nested);
        declare(in);
        out_[std::string(field)] = std::move(nested);
    }
    template <typename T>
    void list(std::string_view field, const std::vector<T>& values, std::string_view) const {
        Json entries = Json::array();
        for (const T& value : values) {
            Json entry = Json::object();
            FieldWriter in(entry);
            T::fields(value, in);
            entries.push_back(std::move(entry));
        }
        out_[std::string(field)] = std::move(entries);
    }
    void copied(std::string_view field, const std::string& text, const std::string&) const {
        out_[std::string(field)] = text;
    }
    template <typename... Key>
    void key(const Key&...) const {}

private:
    Json& out_;
};

template <typename Row>
void writeFields(const Row& row, Json& into) {
    FieldWriter writer(into);
    Row::fields(row, writer);
}

// One table file, as the registry of the game tables loads and clears it.
class AnyTable {
public:
    explicit AnyTable(std::string_view file) : file_(file) {}
    AnyTable(const AnyTable&) = delete;
    AnyTable& operator=(const AnyTable&) = delete;
    virtual ~AnyTable() = default;

    // The file, relative to src/app/data/.
    std::string_view file() const { return file_; }
    // Replaces the rows with those of the file, found through the search
    // paths, or with those of the file's content in memory; `text` gives the
    // texts rows copy. False, with the table empty, when the file is missing,
    // does not parse or is not an object (each logged).
    bool load(const TextLookup& text = {});
    bool loadText(std::string_view content, const TextLookup& text = {});
    virtual void clear() = 0;

protected:
    // Fills the emptied table from the file's object.
    virtual void fill(const Json& doc, const TextLookup& text) = 0;

private:
    bool loadFrom(const std::shared_ptr<const Json>& doc, const TextLookup& text);

    std::string_view file_;
};

// How the rows of a table are keyed: by a whole number ("12"), or by two
// joined by "_" ("1_10"), kept under the key's text.
enum class Keys { id, pair };

namespace detail {
// Logs each member of the file that is not an object (such rows are skipped).
void logRowsNotObjects(std::string_view file, const Json& doc);
// The key's numbers; absent after a log line when the key is not of the kind.
std::optional<int> rowId(std::string_view file, const std::string& key);
std::optional<std::pair<int, int>> rowPair(std::string_view file, const std::string& key);
// Logs a row whose "id" field differs from its key.
void checkRowId(const RowReader& reader, int id);
// pairKey written into `buf`, without an allocation.
std::string_view pairKeyIn(char (&buf)[24], int first, int second);
}  // namespace detail

// A row that derives values from its fields, or checks across them, once they
// are read: `static void finish(Row& row, const TableFile::RowReader& reader);`
// (problems are logged through the reader).
template <typename Row>
concept HasFinish = requires(Row& row, const RowReader& reader) {
    Row::finish(row, reader);
};

// The rows of one table file, each read through Row::fields and then
// Row::finish when the row has one. A row whose key is not of the table's kind
// is skipped with a log line; a row of an id-keyed table whose "id" differs
// from its key is logged, and the key counts.
template <typename Row, Keys K = Keys::id>
class Table final : public AnyTable {
public:
    using Rows = std::conditional_t<K == Keys::id, IdRows<Row>, KeyRows<Row>>;
    // Run on each row once its fields are read, in place of Row::finish.
    using Finish = void (*)(Row& row, const RowReader& reader);

    explicit Table(std::string_view file, Finish finish = rowFinish()) : AnyTable(file), finish_(finish) {}

    const Rows& rows() const { return rows_; }
    void clear() override { rows_.clear(); }

    // The row under the key, or null.
    const Row* get(int id) const requires(K == Keys::id) { return findRow(rows_, id); }
    const Row* get(std::string_view key) const requires(K == Keys::pair) { return findRow(rows_, key); }
    const Row* get(int first, int second) const requires(K == Keys::pair) {
        char buf[24];
        return get(detail::pairKeyIn(buf, first, second));
    }

protected:
    void fill(const Json& doc, const TextLookup& text) override {
        detail::logRowsNotObjects(file(), doc);
        for (const auto& [key, value] : doc.items()) {
            if (!value.is_object()) continue;
            if constexpr (K == Keys::id) {
                auto id = detail::rowId(file(), key);
                if (!id) continue;
                RowReader reader(file(), key, value);
                detail::checkRowId(reader, *id);
                rows_.emplace(*id, make(reader, text, key, *id, 0));
            } else {
                auto pair = detail::rowPair(file(), key);
                if (!pair) continue;
                RowReader reader(file(), key, value);
                rows_.emplace(key, make(reader, text, key, pair->first, pair->second));
            }
        }
    }

private:
    static constexpr Finish rowFinish() {
        if constexpr (HasFinish<Row>) {
            return &Row::finish;
        } else {
            return nullptr;
        }
    }

    Row make(const RowReader& reader, const TextLookup& text, std::string_view key, int first, int second) const {
        Row row;
        FieldReader in(reader, text, key, first, second);
        Row::fields(row, in);
        if (finish_) finish_(row, reader);
        return row;
    }

    Finish finish_;
    Rows rows_;
};

// A table module is a namespace with its Row, its file, its table and the
// entry points its callers use, bound to that table so that no module writes
// them out:
//     inline TableFile::Table<Row> table{kFile};        // listed in GameTables.cpp
//     inline constexpr TableFile::Load<table> load;     // load(text = {}): false when the file was not read
//     inline constexpr TableFile::Clear<table> clear;   // clear()
//     inline constexpr TableFile::Get<table> get;       // get(id), or get(key) and get(first, second): the row or null
//     inline constexpr TableFile::RowsOf<table> rows;   // rows(): every row by its key
//     inline constexpr TableFile::Find<table> find;     // find(id) of an id-keyed table: see Find
template <auto& T>
struct Load {
    bool operator()(const TextLookup& text = {}) const { return T.load(text); }
};
template <auto& T>
struct Clear {
    void operator()() const { T.clear(); }
};
template <auto& T>
struct Get {
    template <typename... Key>
    auto operator()(const Key&... key) const -> decltype(T.get(key...)) {
        return T.get(key...);
    }
};
template <auto& T>
struct RowsOf {
    const auto& operator()() const { return T.rows(); }
};
// The row of an id the server names; null for any id the table lacks, also one
// outside the range of int.
template <auto& T>
struct Find {
    auto operator()(std::int64_t id) const -> decltype(T.get(0)) {
        if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) return nullptr;
        return T.get(static_cast<int>(id));
    }
};

}  // namespace TableFile
