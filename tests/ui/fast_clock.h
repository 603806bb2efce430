#pragma once
// A clock for tests against a real peer: every wait and sleep takes a tenth of its time for
// real, so the peer has time to answer, while the time the code sees runs ten times faster.
// A 20-second wait for a silent balance passes in two.

#include <chrono>
#include <thread>

#include "serial/clock.h"

namespace ardevo::test {

class FastClock : public ardevo::Clock {
public:
    static constexpr std::uint32_t kFactor = 10;

    std::uint32_t TickCount() override { return m_now; }
    void Sleep(std::uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms / kFactor));
        m_now += ms;
    }
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        if (poll(ms / kFactor)) {
            return true;
        }
        m_now += ms;
        return false;
    }

private:
    std::uint32_t m_now = 1000;
};

}  // namespace ardevo::test
