#pragma once

#include <functional>
#include <utility>

#include "engine/Backend.h"
#include "engine/Director.h"

// A headless backend that runs a function once as a frame's input step (before
// the timers), the way a window backend feeds touches and keys.
class InputBackend : public engine::HeadlessBackend {
public:
    std::function<void(engine::Director&)> onPoll;
    void pollInput(engine::Director& d) override {
        if (auto fn = std::exchange(onPoll, nullptr)) fn(d);
    }
};
