#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// A steady clock that stands still until the test moves it, for the handlers
// that keep their jobs' ends on a clock (factories, research).
struct MovedClock {
    void advance(int64_t seconds) { *millis += seconds * 1000; }
    // The function the handlers read the time from.
    std::function<std::chrono::steady_clock::time_point()> clock() const {
        return [at = millis, from = start] { return from + std::chrono::milliseconds(at->load()); };
    }

    std::shared_ptr<std::atomic<int64_t>> millis = std::make_shared<std::atomic<int64_t>>(0);
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
