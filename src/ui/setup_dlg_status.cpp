// CSetupDlg's status line: which balance answered and how the last transfer ended. It stays
// until the next transfer, so a person who looks away still sees what happened.
#include <ctime>
#include <span>

#include "app/failures.h"
#include "app/text_format.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {
namespace {

struct FailureWords {
    TextId failure;
    TextId words;
};

constexpr FailureWords kFailureWords[] = {
    {kFailNoData, kTextStatusNoData},
    {kFailPortOpen, kTextStatusPortOpen},
    {kFailLineSettings, kTextStatusLineSettings},
    {kFailHandshake, kTextStatusHandshake},
    {kFailLineHeld, kTextStatusLineHeld},
    {kFailNulInLine, kTextStatusNul},
};

TextId WordsFor(TextId failure) {
    for (const FailureWords& row : kFailureWords) {
        if (row.failure == failure) {
            return row.words;
        }
    }
    return kTextStatusError;
}

std::string Joined(std::span<const int> numbers) {
    std::string text;
    for (const int n : numbers) {
        text += (text.empty() ? "" : ", ") + std::to_string(n);
    }
    return text;
}

}  // namespace

std::string StatusLineText(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!part.empty()) {
            text += (text.empty() ? "" : " \u00B7 ") + part;
        }
    }
    return text;
}

std::string LocalTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);  // the window's thread alone asks
    char text[8] = {};
    if (local == nullptr || std::strftime(text, sizeof text, "%H:%M", local) == 0) {
        return {};
    }
    return text;
}

void CSetupDlg::ShowNotice(const std::string& utf8) {
    m_status = nullptr;  // the notice's words are its giver's
    m_view.SetWindowText(kStatusLineId, utf8);
}

// The line is kept as how to say it, not as what it said, so a change of language says it
// again in the new one.
void CSetupDlg::ShowStatus(std::function<std::string()> outcome, const std::string& identity) {
    const BalanceModel* model = m_settings.CurrentModel();
    m_status = [port = m_settings.GetPort(), name = model != nullptr ? model->Name : std::string(),
                identity, outcome = std::move(outcome)] {
        return StatusLineText({port, name, identity, outcome()});
    };
    RepeatStatus();
}

void CSetupDlg::RepeatStatus() {
    if (m_status) {
        m_view.SetWindowText(kStatusLineId, m_status());
    }
}

void CSetupDlg::ShowReadStatus(const std::string& identity) {
    ShowStatus(
        [time = m_services.timeOfDay()] { return FormatText(UiText(kTextStatusRead), {time}); },
        identity);
}

void CSetupDlg::ShowWriteStatus(const WriteResult& result) {
    const WriteOutcome& outcome = result.outcome;
    const std::string identity = outcome.identity.value_or(std::string());
    switch (result.end) {
        case WriteEnd::Written:
            if (outcome.verified == true) {
                ShowStatus(
                    [time = m_services.timeOfDay()] {
                        return FormatText(UiText(kTextStatusVerified), {time});
                    },
                    identity);
            } else {
                ShowStatus([] { return UiText(kTextStatusNotConfirmed); }, identity);
            }
            return;
        case WriteEnd::Unconfirmed:
            ShowStatus([] { return UiText(kTextStatusNotConfirmed); }, identity);
            return;
        case WriteEnd::Mismatch:
            ShowStatus(
                [lines = Joined(outcome.differing)] {
                    return FormatText(UiText(kTextStatusMismatch), {lines});
                },
                identity);
            return;
        case WriteEnd::Failed:
            ShowFailureStatus(result.failure.value_or(0), identity);
            return;
        case WriteEnd::NoOperation:  // nothing was sent: the line says what it said
        case WriteEnd::Refused:
        case WriteEnd::Unchanged:  // the window always writes: never asked for
        case WriteEnd::Compared:
            return;
    }
}

void CSetupDlg::ShowFailureStatus(TextId failure, const std::string& identity) {
    ShowStatus(
        [failure] { return FormatText(UiText(kTextStatusFailed), {UiText(WordsFor(failure))}); },
        identity);
}

}  // namespace ardevo::ui
