#include "cli.h"

#include <chrono>
#include <cstdio>

#include "app/cp1252.h"
#include "app/failures.h"
#include "app/text_format.h"
#include "app/text_ids.h"
#include "audit/run_trail.h"
#include "audit/trail_recorder.h"
#include "balance/transfer.h"
#include "balance/verify.h"
#include "batch/batch_runner.h"
#include "batch_cmd.h"
#include "cli_lines.h"
#include "cli_lists.h"
#include "cli_port.h"
#include "cli_report.h"
#include "console.h"
#include "diagnostics/port_diagnosis.h"
#include "diagnostics/traffic_trace_file.h"
#include "log_cmd.h"
#include "policy_cmd.h"
#include "read_only_profile.h"
#include "serial/platform.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "settings/port_assignments.h"
#include "settings/settings.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

void ApplyOverrides(const Options& o, CSettings& settings) {
    // The model first: its defaults come along, as answering Yes in the window brings them.
    if (o.model) {
        settings.StoreModel(*o.model, true);
    }
    if (o.baudrate) {
        settings.StoreBaudrate(*o.baudrate);
    }
    if (o.databits) {
        settings.StoreDatabits(*o.databits);
    }
    if (o.parity) {
        settings.StoreParity(*o.parity);
    }
    if (o.stopbits) {
        settings.StoreStopbits(*o.stopbits);
    }
    if (o.handshake) {
        settings.StoreHandshake(*o.handshake);
    }
}

// What the flow found out, whatever the outcome; printed once at the end.
struct Outcome {
    TransferReport report;
    std::string hint;    // a second line to standard error after the message
    WriteOutcome write;  // set: how far the write got, what a read-back found
    audit::TrailRecorder recorder{nullptr, "ardevo-cli"};  // set: where the write is recorded
};

void Fail(Outcome& out, int status, std::string message) {
    out.report.ok = false;
    out.report.code = status;
    out.report.message = std::move(message);
}

std::vector<std::string> Utf8Lines(const HeaderLines& lines) {
    std::vector<std::string> utf8;
    for (const std::string& line : lines) {
        utf8.push_back(cp1252::ToUtf8(line));
    }
    return utf8;
}

// Which lines differ, then each with what was sent and what the balance holds.
std::string MismatchInFull(const HeaderLines& sent, const WriteOutcome& outcome) {
    std::string text = batch::MismatchMessage(outcome.differing);
    for (const int line : outcome.differing) {
        const std::size_t i = static_cast<std::size_t>(line - 1);
        text += "\n" + Problem{kTextLineDiffers,
                               {std::to_string(line), cp1252::ToUtf8(sent[i]),
                                cp1252::ToUtf8((*outcome.readBack)[i])}}
                           .Text();
    }
    return text;
}

// set --verify: a print-key balance cannot be read back, which is said rather than passed
// over.
void SayIfNotVerifiable(const Options& o, const BalanceModel& row) {
    if (o.verify && !CanReadBack(row) && !o.quiet) {
        std::fprintf(stderr, "ardevo-cli: %s\n", GetTextUtf8(kTextVerifyNotPossible).c_str());
    }
}

void FailTransfer(TextId id, const ardevo::Transfer& transfer, const BalanceModel& row,
                  Outcome& out) {
    Fail(out, ExitStatusOf(id), TransferFailureMessage(id, transfer));
    if (id == kFailNoData) {
        const bool printKey = row.Family == ProtocolFamily::PrintKey;
        const TextId hint = printKey ? kTextNoDataPrintKeyHint : kTextNoDataCommandHint;
        out.hint = Problem{hint, {row.Name}}.Text();
    }
}

void Get(CSettings& settings, const BalanceModel& row, Outcome& out) {
    HeaderLines lines{};
    try {
        if (!settings.GetHeader(lines)) {
            return Fail(out, kExitNoOperation, Problem{kTextNoOperation, {row.Name}}.Text());
        }
    } catch (TextId id) {
        return FailTransfer(id, settings.MakeTransfer(), row, out);
    }
    out.report.ok = true;
    out.report.lines = Utf8Lines(lines);
}

void Set(const Options& o, CSettings& settings, const BalanceModel& row, const HeaderLines& lines,
         Outcome& out) {
    const ardevo::Transfer transfer = settings.MakeTransfer();
    const WriteResult w =
        WriteAndRecord(row, transfer, lines, WriteOptions{!o.noBackup, !o.noVerify}, out.recorder);
    out.write = w.outcome;
    out.report.verified = w.outcome.verified;
    switch (w.end) {
        case WriteEnd::Written:
            out.report.ok = true;
            out.report.lines = Utf8Lines(lines);
            return SayIfNotVerifiable(o, row);
        case WriteEnd::Unconfirmed:
            out.report.ok = true;
            out.report.lines = Utf8Lines(lines);
            out.report.verifyError = GetTextUtf8(*w.outcome.verifyFailure);
            return;
        case WriteEnd::Mismatch:
            out.report.lines = Utf8Lines(lines);
            return Fail(out, w.code, MismatchInFull(lines, w.outcome));
        case WriteEnd::Failed:
            if (w.failure) {
                return FailTransfer(*w.failure, transfer, row, out);
            }
            return Fail(out, w.code, w.error);
        case WriteEnd::Refused:
            // Refused only where the begun entry could not be kept, which the recorder says.
            return Fail(out, w.code,
                        Problem{kTextNotRecorded, {out.recorder.Problem()->Text()}}.Text());
        case WriteEnd::NoOperation:
        case WriteEnd::Unchanged:  // set always writes: never asked for
        case WriteEnd::Compared:
            break;
    }
    Fail(out, w.code, Problem{kTextNoOperation, {row.Name}}.Text());
}

void Exchange(const Options& o, CSettings& settings, const BalanceModel& row,
              const HeaderLines& lines, Outcome& out) {
    ConsoleBoxes boxes(o.quiet);
    ConsoleProgress progress(o.quiet);
    settings.SetMessageBoxes(&boxes);
    settings.SetProgressSink(&progress);
    if (o.command == Command::Get) {
        Get(settings, row, out);
    } else {
        Set(o, settings, row, lines, out);
    }
    progress.Finish();
}

// Without --port the stored port (or COM1) is tried; with no serial port at all, say so.
bool NoPortAtAll(const Options& o, CSettings& settings) {
    PortMap& ports = settings.GetPortMap();
    return !o.port && CSerialPort::Probe(settings.GetPort(), ports) == kProbeMissing &&
           !AnyPortExists(ports);
}

// Checks everything that can be checked before the wire, then reads or writes.
void HeaderTransfer(const Options& o, CSettings& settings, OneRunPortMap& ports, Outcome& out) {
    const BalanceModel* row = settings.CurrentModel();
    out.report.model = row != nullptr ? row->Name : settings.GetModel();
    if (o.port) {
        std::string comName;
        if (!PortForThisRun(*o.port, ports, comName)) {
            return Fail(out, kExitUsage, Problem{PortHintText(), {*o.port}}.Text());
        }
        settings.StorePort(comName);
    }
    out.report.port = o.port ? *o.port : settings.GetPort();
    if (row == nullptr) {
        if (settings.GetModel().empty()) {
            return Fail(out, kExitNoOperation, Problem{kTextNoModel, {}}.Text());
        }
        return Fail(out, kExitNoOperation,
                    Problem{kTextUnknownModel, {Echo(settings.GetModel())}}.Text());
    }
    // Everything the command line can check is checked before anything goes on the wire.
    HeaderLines lines{};
    if (o.command == Command::Set) {
        if (auto problem = PrepareLines(o, *row, lines)) {
            return Fail(out, kExitUsage, problem->Text());
        }
    }
    if (NoPortAtAll(o, settings)) {
        return Fail(out, kExitPort, Problem{kTextNoPortsForTransfer, {}}.Text());
    }
    TrafficTraceFile trace;
    if (o.trace) {
        if (auto problem = trace.Open(*o.trace, "ardevo-cli")) {
            return Fail(out, kExitUsage, problem->Text());
        }
        trace.Note(settings.GetPort() + " = " + ports.ResolvePortDevice(settings.GetPort()));
        trace.Listen(settings.GetSerialPort());
    }
    Exchange(o, settings, *row, lines, out);
    // The transfer's outcome stands; a trace that did not reach its file must not pass for one
    // that was empty.
    if (const auto problem = trace.Finish(); problem && o.trace) {
        WriteLine(stderr, "ardevo-cli: " + problem->Text(), true);
    }
}

int Print(const Options& o, const Outcome& out) {
    const TransferReport& r = out.report;
    if (o.json) {
        std::fputs(ReportJson(r, o.command == Command::Set).c_str(), stdout);
    } else if (r.ok && o.command == Command::Get) {
        const bool terminal = StdoutIsTerminal();
        for (const std::string& line : *r.lines) {
            WriteLine(stdout, line, terminal);
        }
    } else if (r.ok && !r.verifyError && !o.quiet) {
        std::printf("%s\n", GetTextUtf8(kTextHeaderWritten).c_str());
    }
    if (r.ok && r.verifyError) {
        // Programmed, but not confirmed: said even with --quiet, as a failure would be.
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextWrittenNotConfirmed, {*r.verifyError}}.Text().c_str());
    }
    if (!r.ok) {
        // The message may quote a setting or a balance's bytes.
        WriteLine(stderr, "ardevo-cli: " + r.message, StderrIsTerminal(), true);
        if (!out.hint.empty()) {
            std::fprintf(stderr, "%s\n", out.hint.c_str());
        }
    }
    return r.code;
}

int HeaderCommand(const Options& asked, Profile& profile) {
    Options o = asked;
    // A set is checked against the machine's policy before anything is sent.
    audit::RunTrail trail(audit::MachinePolicy(), profile, "ardevo-cli", o.runId);
    if (o.command == Command::Set) {
        if (const auto refused = CheckAgainstPolicy(o, trail, o.reason.has_value())) {
            return *refused;
        }
    }
    CSettings settings(profile);
    settings.Load();
    ApplyOverrides(o, settings);
    OneRunPortMap ports(settings.GetPortMap());
    settings.SetPortMap(&ports);
    // One look for other holders serves the command's every open (backup, write, read-back).
    const serialio::HolderRun run(ports.Holders());
    Outcome out;
    const auto start = std::chrono::steady_clock::now();
    out.recorder = audit::TrailRecorder(&trail.Trail(), "ardevo-cli");
    trail.Prepare(out.recorder, o.reason);
    HeaderTransfer(o, settings, ports, out);
    if (const auto& problem = out.recorder.Problem()) {
        std::fprintf(stderr, "ardevo-cli: %s\n",
                     Problem{kTextAuditNotWritten, {problem->Text()}}.Text().c_str());
        out.report.auditProblem = problem->Text();
    }
    if (settings.ProfileWriteFailed()) {
        std::fprintf(stderr, "ardevo-cli: %s\n", GetTextUtf8(kTextSettingNotKept).c_str());
    }
    out.report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return Print(o, out);
}

}  // namespace

void UseLanguage(const std::optional<std::int32_t>& asked, Profile& profile) {
    g_languageId = asked ? *asked : profile.GetProfileInt(kSectionLocale, "LanguageID", 0);
}

int Run(const Options& o, Profile& userProfile) {
    ReadOnlyProfile profile(userProfile);
    UseLanguage(o.language, profile);
    if (o.command == Command::Batch) {
        return RunBatch(o, profile);
    }
    if (o.command == Command::Log) {
        return RunLog(o);
    }
    if (o.command == Command::Policy) {
        return PrintPolicy(o.json);
    }
    if (o.command == Command::ListModels) {
        return ListModels(o.json);
    }
    if (o.command == Command::ListPorts) {
        ProfilePortAssignments lasting(profile);
        const auto ports = MakePortMap(&lasting);
        const serialio::HolderRun run(ports->Holders());  // one look for the whole list
        return ListPorts(o.json, o.quiet, *ports);
    }
    return HeaderCommand(o, profile);
}

}  // namespace ardevo::cli
