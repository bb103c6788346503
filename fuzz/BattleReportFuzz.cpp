// Feeds arbitrary JSON text as a battle report to the report reader. Nothing
// may throw or crash, and what the reader keeps must hold together: every
// stack on a slot 1 to 6 of a unit the catalogue has, at most one stack a
// slot, every shot and aim on a side 1 or 2 and a slot 1 to 6, counts never
// below 0.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>

#include "app/data/Tank.h"
#include "app/unit/BattleReport.h"
#include "engine/Log.h"

namespace {

// The unit catalogue: units 1 to 36 exist.
void loadUnits() {
    std::string rows;
    for (int id = 1; id <= 36; ++id) {
        rows += rows.empty() ? "{" : ",";
        rows += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) + "}";
    }
    Tank::table.loadText(rows + "}");
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void checkSide(const std::vector<Battle::Slot>& side) {
    std::set<int> slots;
    for (const auto& s : side) {
        check(s.index >= 1 && s.index <= Battle::kSlots);
        check(s.baseId >= 1 && s.baseId <= 36);
        check(s.num >= 0);
        check(slots.insert(s.index).second);
    }
}

void checkAim(const Battle::Aim& a, bool sideRead) {
    if (sideRead) check(a.aimType == Battle::kBottom || a.aimType == Battle::kTop);
    check(a.index >= 1 && a.index <= Battle::kSlots);
    check(a.remain >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    loadUnits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const engine::Json j = engine::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    for (const engine::Json* body : {&j, &Battle::reportOf(j)}) {
        const Battle::Report r = Battle::readReport(*body);
        checkSide(r.atker);
        checkSide(r.defer);
        for (const auto& round : r.rounds) {
            for (const auto& shot : round.atkInfos) {
                check(shot.type == Battle::kBottom || shot.type == Battle::kTop);
                check(shot.index >= 1 && shot.index <= Battle::kSlots);
                for (const auto& a : shot.aims) checkAim(a, true);
            }
        }
        if (r.gfbSkill) {
            for (const auto& wave : r.gfbSkill->eff) {
                for (const auto& a : wave) checkAim(a, false);
            }
        }
    }
    (void)Battle::troopsOf(j);
    return 0;
}
