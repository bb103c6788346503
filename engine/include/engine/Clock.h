#pragma once

#include <cstdint>

namespace engine {

// The one source of time. The program runs it on the real clock; tests switch
// it to virtual time, which moves only when the director advances it.
class Clock {
public:
    static Clock& instance();

    // Seconds since the clock started (monotonic).
    double now() const;
    // Seconds since the Unix epoch: the date as the game sees it.
    double epochSeconds() const;
    int64_t epochMillis() const { return static_cast<int64_t>(epochSeconds() * 1000.0); }

    bool isVirtual() const { return virtual_; }
    // Virtual time starts at 0 s with the date given (default: 2026-01-01 00:00 UTC).
    void useVirtualTime(double startEpochSeconds = 1767225600.0);
    void useRealTime();

    // Moves virtual time on; ignored on the real clock.
    void advance(double seconds);
    // Sets the date; on virtual time "now" is kept and only the date moves.
    void setEpochSeconds(double epochSeconds);

private:
    Clock();
    double realNow() const;
    double realEpoch() const;

    bool virtual_ = false;
    double virtualNow_ = 0;
    double epochOffset_ = 0;  // epoch = now + offset on virtual time
    double realStart_ = 0;
    double realEpochShift_ = 0;
};

}  // namespace engine
