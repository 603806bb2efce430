#pragma once
// Progress of a batch run on a terminal: one line per balance, redrawn in place as the
// balances' threads report. A run longer than a screen shows one line that counts instead.

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "batch/batch_runner.h"

namespace ardevo::cli {

class BatchProgress : public batch::RunObserver {
public:
    // `out` is a terminal; `rows` the manifest's rows, as the lines name them.
    BatchProgress(std::FILE* out, const std::vector<batch::ManifestRow>& rows);

    void Started(std::size_t row) override;
    void Progress(std::size_t row, std::int32_t position) override;
    void Finished(std::size_t row, const batch::RowResult& result) override;

    static constexpr std::size_t kMostLines = 20;

private:
    void Draw();  // with m_mutex held
    std::string Line(std::size_t row) const;

    std::FILE* m_out;
    std::vector<std::string> m_labels;
    std::vector<int> m_position;  // -1: waiting, 0..100 running
    std::vector<std::string> m_final;
    std::size_t m_drawn = 0;  // lines on the screen from the last drawing
    std::mutex m_mutex;
};

}  // namespace ardevo::cli
