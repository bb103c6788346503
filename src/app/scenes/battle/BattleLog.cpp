/*
 * Passes replay events, stamped with the engine clock's time, to a single shared sink. With no
 * sink set, events are dropped, but sounds are still requested from the audio player.
 */
#include "app/scenes/battle/BattleLog.h"

#include "app/util/MyAudio.h"
#include "engine/Clock.h"

namespace BattleLog {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void setSink(Sink s) { sink() = std::move(s); }

bool active() { return static_cast<bool>(sink()); }

void add(std::string_view kind, std::string detail) {
    if (!sink()) return;
    sink()(Event{engine::Clock::instance().now(), std::string(kind), std::move(detail)});
}

void sound(std::string_view path) {
    MyAudio::PlayEffect(std::string(path));
    add("sound", std::string(path));
}

}  // namespace BattleLog
