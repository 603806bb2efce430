#pragma once
// Time as the serial link and the protocols see it. Every sleep, poll and time-out goes through
// a Clock, so tests can run five- and twenty-second waits on a fake one in microseconds.

#include <cstdint>
#include <functional>

namespace ardevo {

class Clock {
public:
    virtual ~Clock() = default;
    // A millisecond counter that wraps at 2^32, like GetTickCount.
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    // Waits at most `ms` for input. `poll(timeoutMs)` asks the device whether input is there,
    // waiting up to timeoutMs; a fake clock passes 0 and moves its own time on instead.
    virtual bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) = 0;
};

// The real, monotonic clock.
Clock& SystemClock();

// Called during long waits so a window can keep painting; at most every kIdleIntervalMs.
using IdleHook = std::function<void()>;
inline constexpr std::uint32_t kIdleIntervalMs = 50;

// Sleeps `ms` on `clock` in slices of at most kIdleIntervalMs, calling `idle` between them.
void SleepWithIdle(Clock& clock, std::uint32_t ms, const IdleHook& idle);

}  // namespace ardevo
