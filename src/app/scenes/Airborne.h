#pragma once

#include <functional>
#include <optional>

#include "engine/Node.h"
#include "engine/Types.h"

// The air drop: one supply box on the city's base map, dropped by parachute
// onto one of the spots of gMaterialCoordinate and claimed by a tap
// (PlayerAction getAirborneRes). The spot last drawn is kept in the key-value
// store, so a box still waiting after a restart stands where it stood. The box
// lives on the running city's home map; a new city has none until it is made.
class Airborne {
public:
    // The key-value store's index of the spot last drawn (-1: none yet).
    static constexpr const char* kPosKey = "AirbornePosIndex";
    static constexpr const char* kBoxName = "airborne_box";
    static constexpr const char* kParachuteName = "airborne_parachute";
    // The home map's node that the box copies for its touch area.
    static constexpr const char* kClickArea = "airborne_click_area";
    static constexpr int kZOrder = 1000;
    // Where a parked box waits, outside the map.
    static constexpr float kParkX = -500, kParkY = -500;
    // The parachute hangs this far from the spot its box lands on.
    static constexpr float kParachuteDx = -40, kParachuteDy = 108;
    // The parachute's animation event at the end of its drop.
    static constexpr const char* kLandedEvent = "end";
    // The result code shown when the drop is no longer there.
    static constexpr int kGoneCode = 157;

    // Makes the box (parked off the map) on the running city's base map when
    // it has none. Nothing without a city or when the box does not build.
    static void init();
    // The push reaction: parks the box; above 0 a parachute drops onto a newly
    // drawn spot and, when it lands, the box stands there for that drop id;
    // otherwise the box stays parked.
    static void updateParachute(long long id);
    // The badge counters' reaction: above 0 the box stands on the stored spot
    // for that id (made when needed); otherwise it is parked.
    static void updateBox(long long id);
    // Parks the box, if there is one.
    static void resetBox();

    // Draws a spot index uniformly from 1 to the number of spots, stores it and
    // gives its spot; absent when the table has no spots.
    static std::optional<engine::Vec2> randPos();
    // The spot of the stored index.
    static std::optional<engine::Vec2> getSavePos();
    // The spot of an index; for -1 or an index without a spot, a newly drawn one.
    static std::optional<engine::Vec2> getPos(long long index);

    // The box on the running city's home map, or null.
    static engine::NodePtr box();
    // The drop id the box stands for (0: none).
    static long long boxId();

    // The dice of the spots: a whole number drawn uniformly from lo to hi. An
    // empty function puts back the default engine.
    using RandomSource = std::function<int(int lo, int hi)>;
    static void setRandomSource(RandomSource source);
};
