/*
 * The readers test the stored type before converting, so a value of the wrong type ends in a
 * default or an absent result. Lookups go through field, whose null fails those tests like any
 * mistyped value. The integer readers share the range checks of toIntIfAny, and text is parsed
 * with the standard library, whose exceptions are caught here.
 */
#include "app/util/JsonRecord.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace JsonRecord {

const Json& field(const Json& obj, std::string_view key) {
    // Static because a reference to it is returned; a member that is found is a reference into obj
    // and lasts no longer than obj.
    static const Json none;
    if (!obj.is_object()) return none;
    auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

std::optional<int64_t> toIntIfAny(const Json& v) {
    // is_number_integer is also true for unsigned values, so those are left to the range check
    // below.
    if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // -2^63 and 2^63 are exact as doubles; anything outside (or NaN) does not fit.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

int64_t toInt(const Json& v, int64_t def) { return toIntIfAny(v).value_or(def); }

double toNumber(const Json& v, double def) {
    if (!v.is_number()) return def;
    const double d = v.get<double>();
    return std::isfinite(d) ? d : def;
}

std::string toText(const Json& v, const std::string& def) { return v.is_string() ? v.get<std::string>() : def; }

bool toBool(const Json& v, bool def) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return def;
}

std::optional<int64_t> toIntOrText(const Json& v) {
    if (!v.is_string()) return toIntIfAny(v);
    const std::string& s = v.get_ref<const std::string&>();
    try {
        size_t used = 0;
        const long long n = std::stoll(s, &used);
        // stoll stops at the first character it cannot use: "1.5" uses 1 of 3 characters and is
        // absent, though the number 1.5 gives 1.
        if (used == s.size()) return n;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<double> toNumberOrText(const Json& v) {
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        try {
            size_t used = 0;
            d = std::stod(v.get<std::string>(), &used);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // stod also accepts "inf" and "nan", which end here.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::string dump(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string asText(const Json& v) { return v.is_string() ? v.get<std::string>() : dump(v); }

}  // namespace JsonRecord
