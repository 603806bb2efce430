/*
 * Keeps a block of terminal lines up to date while a batch runs. Labels are built once at the
 * start; each report then changes one row's position or final text and redraws the whole block
 * under the mutex, so that reports from several threads cannot mix their output.
 */
#include "batch_progress.h"

#include <algorithm>

#include "app/text_ids.h"
#include "app/text_message.h"
#include "batch_report.h"
#include "terminal_text.h"

namespace ardevo::cli {

BatchProgress::BatchProgress(std::FILE* out, const std::vector<batch::ManifestRow>& rows)
    : m_out(out), m_position(rows.size(), -1), m_final(rows.size()) {
    // The first pass finds the column widths, the second builds the labels, and the last pads them
    // to one width so that the bars line up.
    std::size_t port = 0, model = 0, width = 0;
    for (const auto& row : rows) {
        port = std::max(port, Width(row.port));
        model = std::max(model, Width(row.model->Name));
    }
    for (const auto& row : rows) {
        std::string label = PadRight(row.port, port) + "  " + PadRight(row.model->Name, model);
        if (!row.name.empty()) {
            label += "  " + ForTerminal(row.name);
        }
        width = std::max(width, Width(label));
        m_labels.push_back(std::move(label));
    }
    for (std::string& label : m_labels) {
        label = PadRight(label, width);
    }
}

// Takes no lock here, because Progress locks the mutex and it is not recursive. Position 0 turns a
// waiting row into a running one.
void BatchProgress::Started(std::size_t row) {
    Progress(row, 0);
}

void BatchProgress::Progress(std::size_t row, std::int32_t position) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_position[row] = std::clamp(position, 0, 100);
    Draw();
}

void BatchProgress::Finished(std::size_t row, const batch::RowResult& r) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_final[row] = ResultText(r.ok, r.code, r.verified, r.verifyError.has_value());
    Draw();
}

std::string BatchProgress::Line(std::size_t row) const {
    if (!m_final[row].empty()) {
        return m_labels[row] + "  " + m_final[row];
    }
    if (m_position[row] < 0) {
        return m_labels[row];
    }
    // Each mark stands for 5 percent, rounded down: 47 gives 9 marks and 11 spaces.
    const int filled = m_position[row] / 5;
    return m_labels[row] + "  [" + std::string(std::size_t(filled), '#') +
           std::string(std::size_t(20 - filled), ' ') + "] " + std::to_string(m_position[row]) +
           "%";
}

void BatchProgress::Draw() {
    std::string text;
    if (m_drawn > 0) {
        text += "\x1b[" + std::to_string(m_drawn) + "A";  // back to the first line
    }
    // The number of rows is fixed, so a run stays in one of the two forms and m_drawn matches what
    // is on the screen. Failed rows count as done here.
    if (m_labels.size() > kMostLines) {
        const auto done = std::count_if(m_final.begin(), m_final.end(),
                                        [](const std::string& f) { return !f.empty(); });
        text +=
            "\r\x1b[2K" +
            TextMessage{kTextBatchSummary, {std::to_string(done), std::to_string(m_labels.size())}}
                .Text() +
            "\n";
        m_drawn = 1;
    } else {
        for (std::size_t i = 0; i < m_labels.size(); ++i) {
            // Clearing the line first keeps the tail of a longer earlier text from showing.
            text += "\r\x1b[2K" + Line(i) + "\n";
        }
        m_drawn = m_labels.size();
    }
    std::fputs(text.c_str(), m_out);
    std::fflush(m_out);
}

}  // namespace ardevo::cli
