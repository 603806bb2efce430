/*
 * Turns the outcome of a batch run into text, either a JSON array for programs or an aligned table
 * for people. Both forms walk the rows and their results by the same index, so the two lists must
 * be parallel, with a result for every row. The kind of run decides which JSON keys appear, how a
 * result is worded and which summary closes the table. The short result wording is also used by
 * the live progress display.
 */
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

// Writes exactly one value, so it must directly follow a Key call. Absent lines become null, which
// a reader can tell from an array of empty strings. The bytes are Windows-1252 and JSON needs
// Unicode, hence the conversion.
void Lines(json::Writer& w, const std::optional<HeaderLines>& lines) {
    if (!lines) {
        w.Null();
        return;
    }
    w.BeginArray();
    for (const std::string& line : *lines) {
        w.String(cp1252::ToUtf8(line));
    }
    w.EndArray();
}

// What apply adds to a row: whether it needed a write, what the balance held, whether it was
// left alone, and who the balance said it was.
void ApplyKeys(json::Writer& w, const RowResult& r) {
    w.Key("changed").BoolOrNull(r.changed).Key("before");
    Lines(w, r.write.before);
    w.Key("skipped").Bool(r.skipped).Key("identity").StringOrNull(r.identity);
}

// An apply row's result: what it found, or would do under --check.
std::string ApplyResultText(const RowResult& r, bool check) {
    // Failure and a failed confirmation come first, so that neither is hidden behind a skipped or
    // unchanged result.
    if (!r.ok || r.verifyError) {
        return ResultText(r.ok, r.code, r.verified, r.verifyError.has_value());
    }
    if (r.skipped) {
        return GetTextUtf8(kTextResultSkipped);
    }
    // No value means that it is not known whether the row differs, which is not the same as false.
    // This test must also come before the dereference below.
    if (!r.changed) {
        return GetTextUtf8(kTextResultWouldWrite);
    }
    if (!*r.changed) {
        return GetTextUtf8(kTextResultUnchanged);
    }
    if (check) {
        return GetTextUtf8(kTextResultWouldChange);
    }
    // Comparing with true makes both a false and an absent verification read as written, not as
    // changed.
    return GetTextUtf8(r.verified == true ? kTextResultChanged : kTextResultWritten);
}

std::string Summary(const std::vector<RowResult>& results, const ReportKind& kind) {
    std::size_t done = 0;
    std::size_t changed = 0;
    for (const RowResult& r : results) {
        done += r.ok ? 1 : 0;
        // A row that failed is left out even if a difference had been found. Under check the same
        // count tells how many rows would change.
        changed += r.ok && r.changed.value_or(false) ? 1 : 0;
    }
    const std::string all = std::to_string(results.size());
    if (!kind.apply) {
        return TextMessage{kTextBatchSummary, {std::to_string(done), all}}.Text();
    }
    const TextId id = kind.check ? kTextCheckSummary : kTextApplySummary;
    return TextMessage{id, {std::to_string(done), all, std::to_string(changed)}}.Text();
}

}  // namespace

// Failure outranks everything, then an unconfirmed write. A verification that is absent or false
// gives the plain OK text.
std::string ResultText(bool ok, int code, std::optional<bool> verified, bool unconfirmed) {
    if (!ok) {
        return TextMessage{kTextResultFailed, {std::to_string(code)}}.Text();
    }
    if (unconfirmed) {
        return GetTextUtf8(kTextResultNotConfirmed);
    }
    return GetTextUtf8(verified == true ? kTextResultVerified : kTextResultOk);
}

std::string BatchJson(const std::vector<ManifestRow>& rows, const std::vector<RowResult>& results,
                      const ReportKind& kind) {
    json::Writer w(2);
    w.BeginArray();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ManifestRow& row = rows[i];
        const RowResult& r = results[i];
        w.BeginObject().Key("port").String(row.port).Key("model").String(row.model->Name);
        w.Key("name").String(row.name).Key("ok").Bool(r.ok).Key("code").Int(r.code);
        w.Key("message").StringOrNull(r.message).Key("lines");
        Lines(w, r.lines);
        w.Key("verified").BoolOrNull(r.verified).Key("seconds").Number(r.seconds, 3);
        w.Key("verify_error").StringOrNull(r.verifyError);
        if (kind.apply) {
            // ApplyKeys already writes the identity, so the Get branch is an alternative and the
            // key appears once per object.
            ApplyKeys(w, r);
        } else if (kind.direction == batch::Direction::Get) {
            w.Key("identity").StringOrNull(r.identity);
        }
        // Depends on the direction alone, so an apply run that carries direction Set gets its run
        // id as well.
        if (kind.direction == batch::Direction::Set) {
            w.Key("run_id").StringOrNull(kind.runId);
        }
        // The audit outcome has its own object: a row can succeed on the balance and still have an
        // audit problem.
        w.Key("audit").BeginObject().Key("ok").Bool(!r.auditProblem);
        w.Key("message").StringOrNull(r.auditProblem).EndObject();
        w.EndObject();
    }
    w.EndArray();
    return w.Take() + "\n";
}

std::string BatchTable(const std::vector<ManifestRow>& rows, const std::vector<RowResult>& results,
                       const ReportKind& kind) {
    std::vector<std::vector<std::string>> table{
        {GetTextUtf8(kTextColumnPort), GetTextUtf8(kTextColumnName), GetTextUtf8(kTextColumnModel),
         GetTextUtf8(kTextColumnResult), GetTextUtf8(kTextColumnSeconds)}};
    std::string failures;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowResult& r = results[i];
        const std::string result =
            kind.apply ? ApplyResultText(r, kind.check)
                       : ResultText(r.ok, r.code, r.verified, r.verifyError.has_value());
        table.push_back({rows[i].port, ForTerminal(rows[i].name), rows[i].model->Name, result,
                         Seconds(r.seconds)});
        // One line per row at most: a message takes precedence over a verification error. These
        // lines are collected apart and follow the summary, so long texts do not widen the table.
        if (r.message) {
            failures += rows[i].port + ": " + EscapeControls(*r.message, true) + "\n";
        } else if (r.verifyError) {
            const TextMessage said{kTextWrittenNotConfirmed, {*r.verifyError}};
            failures += rows[i].port + ": " + EscapeControls(said.Text(), true) + "\n";
        }
    }
    // The titles are row 0 of the table, so they count towards the widths too.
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
        // The last column is aligned right by padding in front: in a column 7 wide, "3.20" gets
        // three spaces. With two decimals in each cell the decimal points line up.
        out += std::string(widths[4] - Width(line[4]), ' ') + line[4] + "\n";
    }
    return out + Summary(results, kind) + "\n" + failures;
}

}  // namespace ardevo::cli
