/*
 * Clock serves elapsed and epoch time from either the system clocks or a virtual time that moves
 * when advanced by hand. Both modes keep an epoch shift apart from elapsed time.
 */
#include "engine/Clock.h"

#include <chrono>

namespace engine {

Clock& Clock::instance() {
    static Clock c;
    return c;
}

Clock::Clock() { realStart_ = realNow(); }

double Clock::realNow() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Clock::realEpoch() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double Clock::now() const { return virtual_ ? virtualNow_ : realNow() - realStart_; }

double Clock::epochSeconds() const { return virtual_ ? virtualNow_ + epochOffset_ : realEpoch() + realEpochShift_; }

void Clock::useVirtualTime(double startEpochSeconds) {
    virtual_ = true;
    virtualNow_ = 0;
    epochOffset_ = startEpochSeconds;
}

void Clock::useRealTime() {
    virtual_ = false;
    realStart_ = realNow();
    realEpochShift_ = 0;
}

void Clock::advance(double seconds) {
    if (virtual_ && seconds > 0) virtualNow_ += seconds;
}

// Changes the offset, leaving now() alone: at virtual time 10, setting 1000 stores 990, and
// epochSeconds() then returns 1000.
void Clock::setEpochSeconds(double e) {
    if (virtual_) {
        epochOffset_ = e - virtualNow_;
    } else {
        realEpochShift_ = e - realEpoch();
    }
}

}  // namespace engine
