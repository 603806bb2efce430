#pragma once
// A clock for tests: time moves only when the code under test sleeps or waits, so waits of
// seconds take no time. Input can be scheduled to arrive at a given moment.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "serial/clock.h"

namespace ardevo::test {

class FakeClock : public ardevo::Clock {
public:
    explicit FakeClock(std::uint32_t start = 0) : m_now(start) {}

    std::uint32_t TickCount() override {
        const std::uint32_t now = m_now;
        if (m_tickStep != 0) {
            Advance(m_tickStep);
        }
        return now;
    }
    void Sleep(std::uint32_t ms) override {
        sleeps.push_back(ms);
        Advance(ms);
    }
    // Asks the device without waiting; when nothing is there, time moves on to the end of the
    // wait or to the next scheduled input, whichever comes first.
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        waits.push_back(ms);
        if (poll(0)) {
            return true;
        }
        std::uint32_t step = ms;
        for (const Event& e : m_events) {
            if (e.action && e.at - m_now <= step) {
                step = e.at - m_now;
            }
        }
        Advance(step);
        return poll(0);
    }

    std::uint32_t Now() const { return m_now; }
    // Every TickCount call also moves time by `ms`, for loops that never wait.
    void SetTickStep(std::uint32_t ms) { m_tickStep = ms; }
    // Runs `action` once time has reached `at` (wrapping like a tick counter).
    void At(std::uint32_t at, std::function<void()> action) {
        m_events.push_back({at, std::move(action)});
    }
    void Advance(std::uint32_t ms) {
        const std::uint32_t from = m_now;
        m_now += ms;
        for (Event& e : m_events) {
            if (e.action && e.at - from <= ms) {
                auto action = std::move(e.action);
                e.action = nullptr;
                action();
            }
        }
    }

    std::vector<std::uint32_t> sleeps;
    std::vector<std::uint32_t> waits;

private:
    struct Event {
        std::uint32_t at;
        std::function<void()> action;
    };
    std::uint32_t m_now;
    std::uint32_t m_tickStep = 0;
    std::vector<Event> m_events;
};

}  // namespace ardevo::test
