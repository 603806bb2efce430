#include "batch_report.h"

#include <algorithm>
#include <cstdio>

#include "app/cp1252.h"
#include "app/json_writer.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

using batch::ManifestRow;
using batch::RowResult;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

}  // namespace

std::string ResultText(bool ok, int code, std::optional<bool> verified, bool unconfirmed) {
    if (!ok) {
        return TextMessage{kTextResultFailed, {std::to_string(code)}}.Text();
    }
    if (unconfirmed) {
        return GetTextUtf8(kTextResultNotConfirmed);
    }
    return GetTextUtf8(verified == true ? kTextResultVerified : kTextResultOk);
}

std::string BatchJson(const std::vector<ManifestRow>& rows, const std::vector<RowResult>& results) {
    json::Writer w(2);
    w.BeginArray();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ManifestRow& row = rows[i];
        const RowResult& r = results[i];
        w.BeginObject().Key("port").String(row.port).Key("model").String(row.model->Name);
        w.Key("name").String(row.name).Key("ok").Bool(r.ok).Key("code").Int(r.code);
        w.Key("message").StringOrNull(r.message).Key("lines");
        if (r.lines) {
            w.BeginArray();
            for (const std::string& line : *r.lines) {
                w.String(cp1252::ToUtf8(line));
            }
            w.EndArray();
        } else {
            w.Null();
        }
        w.Key("verified").BoolOrNull(r.verified).Key("seconds").Number(r.seconds, 3);
        w.Key("verify_error").StringOrNull(r.verifyError);
        w.EndObject();
    }
    w.EndArray();
    return w.Take() + "\n";
}

std::string BatchTable(const std::vector<ManifestRow>& rows,
                       const std::vector<RowResult>& results) {
    std::vector<std::vector<std::string>> table{
        {GetTextUtf8(kTextColumnPort), GetTextUtf8(kTextColumnName), GetTextUtf8(kTextColumnModel),
         GetTextUtf8(kTextColumnResult), GetTextUtf8(kTextColumnSeconds)}};
    std::size_t done = 0;
    std::string failures;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowResult& r = results[i];
        table.push_back({rows[i].port, ForTerminal(rows[i].name), rows[i].model->Name,
                         ResultText(r.ok, r.code, r.verified, r.verifyError.has_value()),
                         Seconds(r.seconds)});
        done += r.ok ? 1 : 0;
        if (r.message) {
            failures += rows[i].port + ": " + ForTerminal(*r.message) + "\n";
        } else if (r.verifyError) {
            const TextMessage said{kTextWrittenNotConfirmed, {*r.verifyError}};
            failures += rows[i].port + ": " + ForTerminal(said.Text()) + "\n";
        }
    }
    std::vector<std::size_t> widths(5, 0);
    for (const auto& line : table) {
        for (std::size_t c = 0; c < 5; ++c) {
            widths[c] = std::max(widths[c], Width(line[c]));
        }
    }
    std::string out;
    for (const auto& line : table) {
        for (std::size_t c = 0; c < 4; ++c) {
            out += PadRight(line[c], widths[c]) + "  ";
        }
        out += std::string(widths[4] - Width(line[4]), ' ') + line[4] + "\n";
    }
    out +=
        TextMessage{kTextBatchSummary, {std::to_string(done), std::to_string(rows.size())}}.Text() +
        "\n";
    return out + failures;
}

}  // namespace ardevo::cli
