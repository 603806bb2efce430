/*
 * Supplies the real clock and spreads idle-hook calls over long sleeps. The throttle remembers
 * when its hook last ended, or when it was made, and measures from there with its clock's tick
 * count. Its sleep alternates between running a due hook and sleeping until the next one is due.
 */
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

IdleThrottle::IdleThrottle(Clock& clock, IdleHook hook)
    : m_clock(clock), m_hook(std::move(hook)), m_last(clock.TickCount()) {}

std::uint32_t IdleThrottle::UntilDue() const {
    // Unsigned subtraction survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, which
    // leaves 18.
    const std::uint32_t since = m_clock.TickCount() - m_last;
    return since >= kIdleIntervalMs ? 0 : kIdleIntervalMs - since;
}

void IdleThrottle::Poll() {
    if (m_hook && UntilDue() == 0) {
        m_hook();
        // Counted from the hook's end, so a hook slower than the interval cannot starve the wait.
        m_last = m_clock.TickCount();
    }
}

void IdleThrottle::Sleep(std::uint32_t ms) {
    if (!m_hook) {
        m_clock.Sleep(ms);
        return;
    }
    while (ms > 0) {
        Poll();
        const std::uint32_t slice = std::min(ms, UntilDue());
        m_clock.Sleep(slice);
        // Only slept time is counted off, so time spent in the hook comes on top of `ms`.
        ms -= slice;
    }
    Poll();
}

}  // namespace ardevo
