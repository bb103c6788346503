/*
 * Tracks marches on the client: how far each has come, which text shows it, which server request
 * acts on it and what the reply changes. The state in type steers this: states that count time run
 * it down, gathering raises nowRes, and the stationary ones have just a label. step advances a
 * march and returns the MarchStep that look computes without advancing. requestOf picks a call by
 * state, and readReply turns that call's answer into a MarchChange of march fields, a removal flag
 * and player fields. MarchBook holds the marches by troopId.
 */
#include "app/unit/WorldTroopInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/gStrongpoint.h"
#include "app/util/Common.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"

using engine::Json;

namespace {

// A share of a total as percent, 0..100; nothing to reach counts as reached.
double share(double done, double total) {
    // Written as a negation so that a NaN total also takes this exit, and the division below never
    // sees zero.
    if (!(total > 0)) return 100;
    return std::clamp(done * 100 / total, 0.0, 100.0);
}

const char* stillText(int64_t type) {
    switch (type) {
        case MarchState::kStandingBy:
            return "waiting";
        case MarchState::kDefending:
            return "defensing";
        case MarchState::kStrongpoint:
            return "occuping";
        default:
            return nullptr;
    }
}

}  // namespace

// Overwrites by top-level key through the JSON form: keys absent from change keep their present
// values, while a nested value is replaced whole. A change that is no object leaves the march
// untouched.
void WorldTroopInfo::merge(const Json& change) {
    if (!change.is_object()) return;
    Json j = toJson();
    for (auto it = change.begin(); it != change.end(); ++it) j[it.key()] = it.value();
    *this = fromJson(j);
}

MarchStep WorldTroopInfo::look() const {
    MarchStep s;
    if (MarchState::countsTime(type)) {
        const char* key =
            type == MarchState::kMarching || type == MarchState::kToGarrison ? "arrive_time" : "return_time";
        // time can run below zero in step, so the shown value is held at 0 while finished tests
        // the raw one.
        s.text = StringRes::format(key, StringTemp::toTime(std::max(time, 0.0)));
        s.percent = percent();
        s.finished = time <= 0;
    } else if (type == MarchState::kGathering) {
        s.text = StringRes::format("collect", StringTemp::toNumText(nowRes), StringTemp::toNumText(maxRes));
        s.percent = percent();
        s.finished = gatheringFull();
    } else if (const char* key = stillText(type)) {
        s.text = StringRes::text(key);
    }
    return s;
}

MarchStep WorldTroopInfo::step(double elapsed) {
    // Rounds to the nearest whole second, halves up: 0.4 counts as 0, 1.5 as 2, and a negative
    // elapsed as 0. The rounding difference is not carried to the next call.
    const double d = std::floor(std::max(elapsed, 0.0) + 0.5);
    if (MarchState::countsTime(type)) {
        time -= d;
    } else if (type == MarchState::kGathering) {
        // Not capped at maxRes here; share limits the percentage to 100 when the stock runs past
        // it.
        nowRes += d * resGather;
    }
    return look();
}

double WorldTroopInfo::percent() const {
    if (type == MarchState::kGathering) return share(nowRes, maxRes);
    // Progress is the time already spent: allTime 200 with 50 left gives 75. Without a positive
    // allTime the march counts as complete.
    if (MarchState::countsTime(type)) return allTime > 0 ? share(allTime - time, allTime) : 100;
    return 100;
}

double WorldTroopInfo::gatherSecondsLeft() const {
    // The rate test also guards the division below: a march that gathers nothing reports 0 instead
    // of infinity.
    if (gatheringFull() || !(resGather > 0)) return 0;
    // Rounded up so the load is full when the time ends: 60 missing at 7 a second is 8.57, so 9
    // seconds.
    return std::ceil((maxRes - nowRes) / resGather);
}

long long WorldTroopInfo::speedUpPrice() const { return Common::getSpendByTime(time); }

std::optional<std::string> resourceNameKey(int64_t resType) {
    static const std::array<const char*, 5> resources = {"crystal", "iron_ore", "oil", "vanadium", "titanium"};
    // Types start at 1 and the array at 0. The next range is shifted by 5, so type 8 becomes
    // "Rebel_name3".
    if (resType >= 1 && resType <= 5) return resources[static_cast<size_t>(resType - 1)];
    if (resType >= 6 && resType <= 11) return "Rebel_name" + std::to_string(resType - 5);
    return std::nullopt;
}

// Each pair is target name first, source name second. A source that reads as null is left out
// instead of copied, so merging the result cannot overwrite a held value with null.
Json renamedFields(const Json& body, std::initializer_list<std::pair<const char*, const char*>> fields) {
    Json out = Json::object();
    for (const auto& [to, from] : fields) {
        const Json& v = JsonRecord::field(body, from);
        if (!v.is_null()) out[to] = v;
    }
    return out;
}

std::string marchStateKey(int64_t type) { return "march_state" + std::to_string(type); }

std::string getName(const WorldTroopInfo& m) {
    if (m.type == MarchState::kStrongpoint) {
        // The range test runs before the cast, so an oversized sId cannot be narrowed to some
        // other row's id; it ends up as a missing row and an empty name.
        const gStrongpoint::Row* row =
            m.sId > 0 && m.sId <= 1000000 ? gStrongpoint::get(static_cast<int>(m.sId)) : nullptr;
        if (!row) {
            engine::logf("WorldTroopInfo: march {} holds strongpoint {}, which the table lacks", m.troopId, m.sId);
            return "";
        }
        return gStrongpoint::marchLabel(*row, [](std::string_view key) { return StringRes::get(key); });
    }
    std::string name;
    // The player's name takes precedence over the resource. With neither, the result is just the
    // coordinates, such as "(3,4)".
    if (!m.atkPlayer.empty()) {
        name = m.atkPlayer + StringRes::format("LV2", m.atklv);
    } else if (auto key = resourceNameKey(m.resType)) {
        name = StringRes::text(*key) + StringRes::format("LV2", m.resLv);
    }
    return name + "(" + std::to_string(m.x) + "," + std::to_string(m.y) + ")";
}

// The method names must stay spelled exactly as readReply compares them, since it chooses how to
// read an answer by that string. A state without a request gives nullopt.
std::optional<MarchRequest> requestOf(int64_t type) {
    switch (type) {
        case MarchState::kMarching:
            return MarchRequest{"WorldAction", "speedUpWroldTroop"};
        case MarchState::kGathering:
            return MarchRequest{"WorldAction", "gatherBack"};
        case MarchState::kReturning:
            return MarchRequest{"WorldAction", "speedUpWorldTroopBack"};
        case MarchState::kStandingBy:
        case MarchState::kDefending:
            return MarchRequest{"WorldAction", "garrisonBack"};
        case MarchState::kToGarrison:
            return MarchRequest{"WorldAction", "speedUpGarrison"};
        case MarchState::kFromGarrison:
            return MarchRequest{"WorldAction", "speedUpGarrisonBack"};
        case MarchState::kStrongpoint:
            return MarchRequest{"GuildwarAction", "backStrongPoint"};
        default:
            return std::nullopt;
    }
}

MarchChange readReply(const std::string& method, const Json& reply) {
    MarchChange c;
    // A reply that is no object is read as an empty one, so the branches below need no shape
    // checks of their own.
    const Json body = reply.is_object() ? reply : Json::object();
    if (method == "speedUpWroldTroop") {
        // The march's new state comes from nowstate; the reply's own type is a separate code, used
        // below only to decide removal.
        c.data = renamedFields(body, {{"troopId", "troopId"},
                                      {"type", "nowstate"},
                                      {"time", "nowTime"},
                                      {"allTime", "allTime"},
                                      {"nowRes", "nowRes"},
                                      {"resGather", "gather"},
                                      {"maxRes", "allGather"}});
        c.repairCount = JsonRecord::toIntIfAny(JsonRecord::field(body, "repairCount"));
        // Type 3: the march is back home at once.
        c.remove = JsonRecord::getInt(body, "type") == 3;
        c.playerFields = renamedFields(body, {{"gold", "gold"}});
    } else if (method == "speedUpWorldTroopBack") {
        // The march is dropped, so its id is all that is needed.
        c.data = renamedFields(body, {{"troopId", "troopId"}});
        c.remove = true;
        // The reply's fe and titan are stored under the player record's names, ferrum and
        // titanium.
        c.playerFields = renamedFields(body, {{"gold", "gold"},
                                              {"crystal", "crystal"},
                                              {"ferrum", "fe"},
                                              {"oil", "oil"},
                                              {"lead", "lead"},
                                              {"titanium", "titan"}});
    } else if (method == "speedUpGarrisonBack" || method == "backStrongPoint") {
        c.data = body;
        c.remove = true;
    } else if (method == "gatherBack" || method == "garrisonBack" || method == "speedUpGarrison") {
        c.data = body;
    } else {
        engine::logf("WorldTroopInfo: no march reply is read for {}", method);
    }
    // Only numbers go into the player record.
    for (auto it = c.playerFields.begin(); it != c.playerFields.end();) {
        // erase returns the next valid iterator; advancing the erased one would be undefined.
        it = it.value().is_number() ? std::next(it) : c.playerFields.erase(it);
    }
    return c;
}

void MarchBook::reset(const Json& list) {
    // Clearing comes first, so an unusable list leaves the book empty rather than stale. Null does
    // so without a log entry.
    marches_.clear();
    if (!list.is_array() && !list.is_object()) {
        if (!list.is_null()) engine::log("WorldTroopInfo: the march list is no list; none held");
        return;
    }
    // Over an object this visits the values and ignores the keys; the id comes from the record
    // itself.
    for (const Json& record : list) {
        const auto id = JsonRecord::toIntIfAny(JsonRecord::field(record, "troopId"));
        if (!record.is_object() || !id) {
            engine::logf("WorldTroopInfo: a march without a troopId is left out: {}", record.dump());
            continue;
        }
        // A repeated troopId replaces the earlier record.
        marches_[*id] = WorldTroopInfo::fromJson(record);
    }
}

// The pointer leads into the book's own entry, so changes through it stick, and it must not be
// used after remove or reset drops that march.
WorldTroopInfo* MarchBook::find(int64_t troopId) {
    auto it = marches_.find(troopId);
    return it == marches_.end() ? nullptr : &it->second;
}

const WorldTroopInfo* MarchBook::find(int64_t troopId) const {
    auto it = marches_.find(troopId);
    return it == marches_.end() ? nullptr : &it->second;
}

// False means no march had that id.
bool MarchBook::remove(int64_t troopId) { return marches_.erase(troopId) > 0; }
