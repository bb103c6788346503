/*
 * Helpers shared by shop-like activity views: table rows and names by id, the player's gold,
 * number texts, the help window and reading of arguments. They take raw values from replies and
 * fall back to null, an empty string or 0, so callers can pass fields on unchecked. Nothing is
 * kept here; the gold lives in `PlayerData`.
 */
#include "app/views/activity/ShopEventKit.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gGeneral.h"
#include "app/data/gItem.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/public/DescriptView.h"

namespace ShopEventKit {

namespace {
// Yields a whole id from 1 to the largest int, or nothing: 12.5 fails the first test, 0 and -3 the
// second. The upper limit is tested before the cast, so a huge id cannot turn into that of another
// row.
std::optional<int> idOf(const Json& id) {
    // An id with a fraction names no row.
    if (id.is_number_float() && std::floor(id.get<double>()) != id.get<double>()) return std::nullopt;
    const auto v = JsonRecord::toIntIfAny(id);
    if (!v || *v <= 0 || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*v);
}
}  // namespace

const gItem::Row* item(const Json& id) {
    const auto v = idOf(id);
    return v ? gItem::get(*v) : nullptr;
}

const gGeneral::Row* general(const Json& id) {
    const auto v = idOf(id);
    return v ? gGeneral::get(*v) : nullptr;
}

std::string itemName(const Json& id) {
    const gItem::Row* row = item(id);
    return row ? StringRes::text(row->name) : std::string();
}

std::string generalName(const Json& id) {
    const gGeneral::Row* row = general(id);
    return row ? row->generalname : std::string();
}

std::string activityName(int64_t id) {
    const gActivity::Row* row = gActivity::find(id);
    return row ? row->name : std::string();
}

int64_t gold() {
    auto pd = PlayerData::getInstanse();
    return pd && pd->hasBasicData() ? JsonRecord::getInt(pd->basicData, "gold") : 0;
}

// Returns whether the gold was written. A reply without numeric gold leaves the old amount.
bool takeGold(const Json& reply) {
    const Json& g = JsonRecord::field(reply, "gold");
    auto pd = PlayerData::getInstanse();
    if (!g.is_number() || !pd || !pd->hasBasicData()) return false;
    pd->setBasicField("gold", JsonRecord::toInt(g, 0));
    return true;
}

// A string is returned as it is, and anything else that is not a number gives "0".
std::string numText(const Json& record, std::string_view key) {
    const Json& v = JsonRecord::field(record, key);
    if (!v.is_number()) return v.is_string() ? v.get<std::string>() : "0";
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Whole values below 1e15 fit an int64 exactly and are printed without a point: 250.0
        // gives "250". Others, such as 2.5, go through the format below.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return std::to_string(static_cast<int64_t>(d));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14g", d);
        return buf;
    }
    return JsonRecord::asText(v);
}

void openHelp(const engine::NodePtr& parent, std::string_view key) {
    if (parent) DescriptView::open(parent, StringTemp::Descript(StringRes::text(key)));
}

int64_t argInt(const Json& args, size_t index) {
    return args.is_array() && index < args.size() ? JsonRecord::toInt(args[index], 0) : 0;
}

// A number is not converted to text; like a missing entry, it gives an empty string.
std::string argText(const Json& args, size_t index) {
    return args.is_array() && index < args.size() && args[index].is_string() ? args[index].get<std::string>()
                                                                             : std::string();
}

}  // namespace ShopEventKit
