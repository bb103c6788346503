/*
 * Holds one process-wide map of general records, filled from a server reply through init and reset
 * or one record at a time through set. Both ways take the key from the record itself, so a record
 * without a usable templateId never enters the map.
 */
#include "app/unit/GeneralData.h"

#include <optional>

#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace {

GeneralData::Map& data() {
    static GeneralData::Map m;
    return m;
}

std::optional<long long> idOf(const engine::Json& general) {
    if (!general.is_object()) return std::nullopt;
    const auto& id = JsonRecord::field(general, "templateId");
    // A number in floating-point form passes only if it equals its whole-number reading, so 12.5
    // is refused; text is refused as well.
    if (!id.is_number_integer() &&
        !(id.is_number() && id.get<double>() == static_cast<double>(JsonRecord::toInt(id)))) {
        return std::nullopt;
    }
    return JsonRecord::toInt(id);
}

}  // namespace

void GeneralData::init() {
    Connect::sendMsg("WarCollegeAction", "openWorldTroopCommander", Json(),
                     [](const Json& reply) { reset(JsonRecord::field(reply, "recruitCommanderVOs")); });
}

void GeneralData::reset(const Json& list) {
    if (!list.is_array()) {
        engine::log("GeneralData: general list ignored: a list expected");
        return;
    }
    Map fresh;
    long long pos = 0;
    for (const auto& g : list) {
        // Counted before the id test, so skipped entries use up a place: after a bad second entry
        // the third still gets 3.
        ++pos;
        auto id = idOf(g);
        if (!id) {
            engine::log("GeneralData: general without a templateId skipped");
            continue;
        }
        Json& kept = fresh[*id] = g;
        kept["_pos"] = pos;
    }
    // One step, so readers never see a half-built cache.
    data() = std::move(fresh);
}

void GeneralData::set(const Json& general) {
    auto id = idOf(general);
    if (!id) {
        engine::log("GeneralData: general without a templateId ignored");
        return;
    }
    data()[*id] = general;
}

// The pointer leads into the map. Adding other generals leaves it valid, but a successful reset
// destroys the record behind it.
const engine::Json* GeneralData::get(long long templateId) {
    auto it = data().find(templateId);
    return it == data().end() ? nullptr : &it->second;
}

const GeneralData::Map& GeneralData::all() { return data(); }
