#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Types.h"

// Tolerant reads of server JSON, and typed records that keep what they do not
// know. A missing or mistyped value takes its default and nothing throws.
namespace JsonRecord {

using Json = engine::Json;

// The member of an object; a null value when `obj` is no object or lacks the key.
const Json& field(const Json& obj, std::string_view key);

// Whole numbers: integers as they are, fractions cut towards zero; anything
// else, or a number outside the 64-bit range, gives the default.
int64_t toInt(const Json& v, int64_t def = 0);
// As toInt, absent where toInt gives its default.
std::optional<int64_t> toIntIfAny(const Json& v);
double toNumber(const Json& v, double def = 0);
std::string toText(const Json& v, const std::string& def = {});
// true/false, or a number (non-zero is true).
bool toBool(const Json& v, bool def = false);
// As toIntIfAny, and also decimal text that is a whole number and nothing
// else ("12", not "12 apples"), for fields that some services send as text.
std::optional<int64_t> toIntOrText(const Json& v);
// A finite number, or text that is one.
std::optional<double> toNumberOrText(const Json& v);

inline int64_t getInt(const Json& obj, std::string_view key, int64_t def = 0) { return toInt(field(obj, key), def); }
inline double getNumber(const Json& obj, std::string_view key, double def = 0) {
    return toNumber(field(obj, key), def);
}
inline std::string getText(const Json& obj, std::string_view key, const std::string& def = {}) {
    return toText(field(obj, key), def);
}
inline bool getBool(const Json& obj, std::string_view key, bool def = false) { return toBool(field(obj, key), def); }

// JSON text that never throws: invalid UTF-8 in strings is replaced.
std::string dump(const Json& v);
// A value as the text the key-value store keeps: strings as they are, any
// other value (numbers, flags, lists, objects, null) as its JSON text.
std::string asText(const Json& v);

// A record type R declares its fields once:
//     template <class Self, class V> static void fields(Self& self, V& v) { v("id", self.id); ... }
// and has a `Json extra` member for every key it does not declare. Field types:
// int64_t, double, bool, std::string, std::optional<int64_t> (absent stays
// absent), Json (kept as it came) and std::vector of record types.
template <typename R>
R read(const Json& j);
template <typename R>
Json write(const R& r);
// The records of a list; a value that is no list gives none, an entry that is
// no object is skipped.
template <typename R>
std::vector<R> readList(const Json& j);
template <typename R>
Json writeList(const std::vector<R>& list);

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

struct Reader {
    const Json& src;
    std::set<std::string, std::less<>> known;

    void operator()(const char* key, int64_t& out) {
        known.insert(key);
        out = toInt(field(src, key), out);
    }
    void operator()(const char* key, double& out) {
        known.insert(key);
        out = toNumber(field(src, key), out);
    }
    void operator()(const char* key, bool& out) {
        known.insert(key);
        out = toBool(field(src, key), out);
    }
    void operator()(const char* key, std::string& out) {
        known.insert(key);
        out = toText(field(src, key), out);
    }
    void operator()(const char* key, std::optional<int64_t>& out) {
        known.insert(key);
        if (auto v = toIntIfAny(field(src, key))) out = v;
    }
    void operator()(const char* key, Json& out) {
        known.insert(key);
        const Json& v = field(src, key);
        if (!v.is_null()) out = v;
    }
    template <typename R>
    void operator()(const char* key, std::vector<R>& out) {
        known.insert(key);
        out = readList<R>(field(src, key));
    }
};

struct Writer {
    Json& dst;

    template <typename T>
    void operator()(const char* key, const T& value) {
        if constexpr (IsVector<T>::value) {
            dst[key] = writeList(value);
        } else if constexpr (std::is_same_v<T, std::optional<int64_t>>) {
            if (value) dst[key] = *value;
        } else if constexpr (std::is_same_v<T, Json>) {
            if (!value.is_null()) dst[key] = value;
        } else {
            dst[key] = value;
        }
    }
};

}  // namespace detail

template <typename R>
R read(const Json& j) {
    R r;
    detail::Reader reader{j, {}};
    R::fields(r, reader);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!reader.known.count(it.key())) r.extra[it.key()] = it.value();
        }
    }
    return r;
}

template <typename R>
Json write(const R& r) {
    Json out = r.extra.is_object() ? r.extra : Json::object();
    detail::Writer writer{out};
    R::fields(r, writer);
    return out;
}

template <typename R>
std::vector<R> readList(const Json& j) {
    std::vector<R> out;
    if (!j.is_array()) return out;
    out.reserve(j.size());
    for (const auto& e : j) {
        if (e.is_object()) out.push_back(read<R>(e));
    }
    return out;
}

template <typename R>
Json writeList(const std::vector<R>& list) {
    Json out = Json::array();
    for (const auto& r : list) out.push_back(write(r));
    return out;
}

}  // namespace JsonRecord
