/*
 * Maps effect ids to animation descriptors through a table fixed at compile time, so nothing has
 * to be loaded first. An id is checked against the range once, in the row lookup, and the
 * descriptor lookup builds on that.
 */
#include "app/data/gUIeffect.h"

#include <array>

namespace gUIeffect {

namespace {

// The position is the id: entry 1 sits at index 0, so inserting or reordering lines renumbers the
// effects after them. kRotatingGlow (9) and kBuildHammer (20) rely on this. Ids 22, 27 and 28
// share their first two pieces and differ only in the third. More entries than kCount do not
// compile, but fewer would leave empty descriptors at the end.
constexpr std::array<std::string_view, kCount> kEffects{
    "res/art/UI/battle/star01;star01;star01",
    "res/art/UI/battle/star02;star02;star02",
    "res/art/UI/battle/star03;star03;star03",
    "res/art/UI/battle/star04;star04;star04",
    "res/art/UI/effect/arrows;arrow;arrow",
    "res/art/UI/effect/CircleEffect;CircleEffect;CircleEffect",
    "res/art/UI/effect/flashlight;flashlight;flashlight",
    "res/art/UI/effect/loading;loading;loading",
    "res/art/UI/effect/rotating;rotating;rotating",
    "res/art/UI/map/bird/bird1;bird1;bird1",
    "res/art/UI/map/bird/bird2;bird2;bird2",
    "res/art/UI/map/helicopter/hel1;hel1;hel1",
    "res/art/UI/map/helicopter/hel2;hel2;hel2",
    "res/art/UI/map/jeep/jeep1;jeep1;jeep1",
    "res/art/UI/map/jeep/jeep2;jeep2;jeep2",
    "res/art/UI/map/jet/jet1;jet1;jet1",
    "res/art/UI/map/jet/jet2;jet2;jet2",
    "res/art/UI/map/truck/truck1;truck1;truck1",
    "res/art/UI/map/truck/truck2;truck2;truck2",
    "res/art/UI/effect/build_hammer;build_hammer;build_hammer",
    "res/art/UI/effect/target;target;target",
    "res/art/UI/effect/red_arrow;red_arrow;red_arrow_idle",
    "res/art/UI/map/truck/truck3;truck3;truck3",
    "res/art/UI/map/truck/truck4;truck4;truck4",
    "res/art/UI/map/ani_commond/flag;flag;flag",
    "res/art/UI/map/lighting/airport;airport;airport",
    "res/art/UI/effect/red_arrow;red_arrow;red_arrow_play",
    "res/art/UI/effect/red_arrow;red_arrow;red_arrow_done",
    "res/art/UI/effect/target_inside;target_inside;target_inside",
    "res/art/UI/map/parachute;fly;unnamed",
    "res/art/UI/map/parachute;box;unnamed",
    "res/art/UI/battle/circle;circle;loop_play",
    "res/art/UI/battle/line;line;loop_play",
    "res/art/UI/effect/activity_circle;activity_circle;loop_play",
    "res/art/UI/battle/star;star_loop;unnamed",
    "res/art/UI/effect/base_fire;base_fire;loop_play",
};

}  // namespace

std::optional<Row> get(long long id) {
    if (id < 1 || id > kCount) return std::nullopt;
    // The view points at a string literal, so it stays valid for the whole run.
    return Row{static_cast<int>(id), kEffects[static_cast<size_t>(id - 1)]};
}

std::string_view effect(long long id) {
    auto row = get(id);
    return row ? row->effect : std::string_view();
}

}  // namespace gUIeffect
