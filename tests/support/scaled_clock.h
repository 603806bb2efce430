#pragma once
// A clock for transfers on several threads against real peers: the time the code sees runs
// kFactor times faster than the wall clock, for every thread alike, so a print-key set of
// six seconds takes a fraction of one while each transfer still measures its own waits.

#include <chrono>
#include <thread>

#include "serial/clock.h"

namespace ardevo::test {

class ScaledClock : public ardevo::Clock {
public:
    static constexpr std::uint32_t kFactor = 10;

    std::uint32_t TickCount() override {
        const auto real = std::chrono::steady_clock::now() - m_start;
        return static_cast<std::uint32_t>(
            1000 + std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * kFactor);
    }
    void Sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(ms * 1000 / kFactor));
    }
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        return poll(ms / kFactor);
    }

private:
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace ardevo::test
