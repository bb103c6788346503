#pragma once

#include <functional>
#include <string>
#include <string_view>

// What a battle replay shows, step by step, as an event log: the test
// harness and the bench read it; without a sink nothing is kept.
//
// Kinds and their details, as the replay and its units write them:
//   "counter"  the round counter's text ("2/15")
//   "fire"     a firing tick of a shot: the shooter's key and the tick ("top3 1")
//   "hit"      a hit step on a unit: target key, aim type, remain ("btm2 1 40")
//   "ground"   a hit step on an empty slot: the slot's key ("top5")
//   "jet"      an air-support strike: the struck slot's key ("top2")
//   "number"   a floating damage number on a unit ("top5 -120")
//   "death"    a unit destroyed: its key
//   "buff+" / "buff-"  a skill icon or body effect added or removed ("top3 4")
//   "sound"    a battle sound played (or asked for while sound is off): its path
//   "skip"     the skip button shown
//   "end"      the end run: "natural" or "skip"
//   "pop"      the layer popped
namespace BattleLog {

struct Event {
    double time = 0;  // the engine clock's seconds
    std::string kind;
    std::string detail;
};
using Sink = std::function<void(const Event&)>;

void setSink(Sink sink);
bool active();
void add(std::string_view kind, std::string detail);
// Plays a battle sound (MyAudio::PlayEffect, which honours the sound
// switch) and records it.
void sound(std::string_view path);

}  // namespace BattleLog
