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

// Runs an idle hook at most once every kIdleIntervalMs of a clock's time, first when that much
// has passed since the throttle was made. The one rule for every wait that lets a window paint.
class IdleThrottle {
public:
    IdleThrottle(Clock& clock, IdleHook hook);
    bool Active() const { return static_cast<bool>(m_hook); }
    // Runs the hook if it is due.
    void Poll();
    // Milliseconds until the hook is due; 0 when it is due now.
    std::uint32_t UntilDue() const;
    // Sleeps `ms`, in slices that end when the hook is due, running it then.
    void Sleep(std::uint32_t ms);

private:
    Clock& m_clock;
    IdleHook m_hook;
    std::uint32_t m_last;
};

}  // namespace ardevo
