// Feeds arbitrary reply and push bodies to every applier of the player state.
// Nothing may throw or crash; a record read and written back must read the
// same again; and what the state holds must always dump as JSON.
//
// The input is the JSON text of a body as the game socket decodes it. Each
// applier gets the whole body, and each member of it (a reply's pieces), one
// after the other on the same state, so later appliers see what earlier ones
// left.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "app/unit/PlayerState.h"
#include "engine/Log.h"

namespace {

using engine::Json;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

template <typename R>
void roundTrip(const Json& j) {
    const Json once = JsonRecord::write(JsonRecord::read<R>(j));
    const Json twice = JsonRecord::write(JsonRecord::read<R>(once));
    check(once == twice);
}

void applyAll(PlayerState& state, const Json& body) {
    for (const auto& [name, applier] : PlayerState::pushAppliers()) (state.*applier)(body);
    state.applyLoadInterface(body);
    state.applyPlayerInfo(body);
    state.applyTroops(body);
    state.applyGarrisons(body);
    state.delEnemyIncoming(JsonRecord::getInt(body, "troopId"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Json body = Json::parse(data, data + size, nullptr, false);
    if (body.is_discarded()) return 0;

    PlayerState state;
    applyAll(state, body);
    if (body.is_object() || body.is_array()) {
        for (const auto& member : body) applyAll(state, member);
    }

    const BasicData basic = state.basic();
    check(JsonRecord::write(basic).is_object());
    roundTrip<BasicData>(body);
    roundTrip<BaseBuildVO>(body);
    roundTrip<OutsideBlockVO>(body);
    roundTrip<FriendTroopVO>(body);
    for (const auto& [key, troop] : state.FriendTroop) {
        check(key == PlayerState::troopKey(troop.playerId, troop.armyId));
    }
    check(!state.toJson().dump().empty());
    return 0;
}
