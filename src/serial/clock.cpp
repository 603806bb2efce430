#include "serial/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ardevo {
namespace {

class RealClock : public Clock {
public:
    std::uint32_t TickCount() override {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
        return static_cast<std::uint32_t>(ms.count());
    }
    void Sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        return poll(ms);
    }
};

}  // namespace

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

void SleepWithIdle(Clock& clock, std::uint32_t ms, const IdleHook& idle) {
    if (!idle) {
        clock.Sleep(ms);
        return;
    }
    while (ms > 0) {
        const std::uint32_t slice = std::min(ms, kIdleIntervalMs);
        clock.Sleep(slice);
        ms -= slice;
        idle();
    }
}

}  // namespace ardevo
