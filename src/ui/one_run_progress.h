#pragma once
// One run of a progress bar over a transfer of several steps: each protocol operation reports
// its own run up to 100, and a write reads, writes and reads back. Seen through this sink, the
// bar rises once from the first step's start to the last step's end.

#include <cstdint>

#include "balance/transfer.h"

namespace ardevo::ui {

class OneRunProgress : public IProgressSink {
public:
    OneRunProgress(IProgressSink& bar, int steps) : m_bar(bar), m_steps(steps < 1 ? 1 : steps) {}

    // A position below the last one begins the next step.
    void SetProgress(std::int32_t position) override {
        if (position < m_last && m_step + 1 < m_steps) {
            ++m_step;
        }
        m_last = position;
        m_bar.SetProgress((m_step * 100 + position) / m_steps);
    }

private:
    IProgressSink& m_bar;
    int m_steps;
    int m_step = 0;
    std::int32_t m_last = 0;
};

}  // namespace ardevo::ui
