#include "cli.h"

#include <cstdio>
#include <fstream>

#include "app/cp1252.h"
#include "app/failures.h"
#include "app/texts.h"
#include "balance/protocols.h"
#include "console.h"
#include "diagnostics/port_diagnosis.h"
#include "diagnostics/text_format.h"
#include "read_only_profile.h"
#include "serial/param_names.h"
#include "serial/port_map.h"
#include "serial/port_names.h"
#include "serial/serial_port.h"
#include "settings/port_assignments.h"
#include "settings/settings.h"
#include "terminal_text.h"

namespace ardevo::cli {

namespace {

int Complain(int status, const std::string& what) {
    WriteLine(stderr, "ardevo-cli: " + what, StderrIsTerminal(), true);
    return status;
}

void ApplyOverrides(const Options& o, CSettings& settings) {
    // The model first: its defaults come along, as answering Yes in the window brings them.
    if (o.model)
        settings.StoreModel(*o.model, true);
    if (o.port)
        settings.StorePort(*o.port);
    if (o.baudrate)
        settings.StoreBaudrate(*o.baudrate);
    if (o.databits)
        settings.StoreDatabits(*o.databits);
    if (o.parity)
        settings.StoreParity(*o.parity);
    if (o.stopbits)
        settings.StoreStopbits(*o.stopbits);
    if (o.handshake)
        settings.StoreHandshake(*o.handshake);
}

int ListModels() {
    for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
        const LineSettings& d = row->Defaults;
        std::printf(
            "%-6s %-9s %5d baud, %d data bits, parity %s, stop bits %s, handshake %s, "
            "lines up to %d characters\n",
            row->Name, FamilyName(row->Family), d.Baudrate, d.Databits,
            ParamText(kParamParity, d.Parity).c_str(),
            ParamText(kParamStopbits, d.Stopbits).c_str(),
            ParamText(kParamHandshake, d.Handshake).c_str(), row->MaxHeaderLength);
    }
    return kExitOk;
}

int ListPorts(Profile& profile) {
    ProfilePortAssignments lasting(profile);
    const auto ports = MakePortMap(&lasting);
    static const char* const kState[] = {"free", "no such device", "in use"};
    for (int n = kFirstComNumber; n <= kLastComNumber; ++n) {
        const std::string name = ComName(n);
        const int probe = CSerialPort::Probe(name, *ports);
        if (probe == kProbeMissing)
            continue;
        std::string description = ports->DescribePort(name);
        if (description.empty())
            description = ports->ResolvePortDevice(name);
        std::printf("%-6s %-7s %s\n", name.c_str(), probe >= 0 ? kState[probe] : "unusable",
                    description.c_str());
    }
    return kExitOk;
}

// Reads at most five lines; a trailing CR of a line written on Windows goes.
bool ReadLinesFile(const std::string& path, std::vector<std::string>& lines, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lines.size() == 5) {
            if (line.empty() && in.peek() == EOF)
                break;
            why = path + " holds more than five lines";
            return false;
        }
        lines.push_back(line);
    }
    return true;
}

// UTF-8 from the person to the balance's Windows-1252; nothing goes out if one character
// cannot be held.
bool Encode(const std::vector<std::string>& utf8, HeaderLines& lines, std::string& why) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const cp1252::Encoded e = cp1252::FromUtf8(utf8[i]);
        if (!e.complete()) {
            why = "line " + std::to_string(i + 1) +
                  " holds a character that Windows-1252 "
                  "cannot hold (at byte " +
                  std::to_string(e.firstUnmappable + 1) + "); nothing was sent";
            return false;
        }
        lines[i] = e.bytes;
    }
    return true;
}

int StatusOf(TextId id) {
    switch (id) {
        case kFailPortOpen:
            return kExitPort;
        case kFailLineSettings:
        case kFailHandshake:
            return kExitLineSettings;
        case kFailNoData:
        case kFailLineHeld:
            return kExitNoData;
        case kFailNulInLine:
            return kExitUsage;
        default:
            return kExitFailure;
    }
}

int Get(CSettings& settings, ConsoleProgress& progress) {
    HeaderLines lines{};
    const bool done = settings.GetHeader(lines);
    progress.Finish();
    if (!done)
        return kExitNoOperation;
    const bool terminal = StdoutIsTerminal();
    for (const std::string& line : lines) {
        WriteLine(stdout, cp1252::ToUtf8(line), terminal);
    }
    return kExitOk;
}

int Set(const Options& o, CSettings& settings, ConsoleProgress& progress) {
    std::vector<std::string> utf8 = o.lines;
    std::string why;
    if (o.file && !ReadLinesFile(*o.file, utf8, why))
        return Complain(kExitUsage, why);
    HeaderLines lines{};
    if (!Encode(utf8, lines, why))
        return Complain(kExitUsage, why);
    if (AnyOutsidePrintableAscii(lines) && !o.force) {
        return Complain(kExitUsage, GetTextUtf8(133) + " (--force sends them)");
    }
    const bool done = settings.SetHeader(lines);
    progress.Finish();
    if (!done)
        return kExitNoOperation;
    std::printf("%s\n", GetTextUtf8(108).c_str());
    return kExitOk;
}

int Transfer(const Options& o, CSettings& settings) {
    const BalanceModel* row = settings.CurrentModel();
    if (row == nullptr) {
        std::string why = "no balance model chosen; give --model NAME (see --list-models)";
        if (!settings.GetModel().empty()) {
            why = Echo(settings.GetModel());
            why.insert(0, 1, '"');
            why.append("\" is no model of the catalogue");
        }
        return Complain(kExitNoOperation, why);
    }
    ConsoleBoxes boxes;
    ConsoleProgress progress;
    settings.SetMessageBoxes(&boxes);
    settings.SetProgressSink(&progress);
    try {
        return o.command == Command::Get ? Get(settings, progress) : Set(o, settings, progress);
    } catch (TextId id) {
        progress.Finish();
        return Complain(StatusOf(id), TransferFailureMessage(id, settings));
    }
}

void WarnOnceIfNotKept(const CSettings& settings) {
    if (settings.ProfileWriteFailed()) {
        Complain(kExitOk, "warning: a setting could not be written to the profile");
    }
}

}  // namespace

int Run(const Options& o, Profile& userProfile) {
    ReadOnlyProfile profile(userProfile);
    g_languageId =
        o.language ? *o.language : profile.GetProfileInt(kSectionLocale, "LanguageID", 0);
    int status = kExitOk;
    if (o.command == Command::ListModels) {
        status = ListModels();
    } else if (o.command == Command::ListPorts) {
        status = ListPorts(profile);
    } else {
        CSettings settings(profile);
        settings.Load();
        ApplyOverrides(o, settings);
        status = Transfer(o, settings);
        WarnOnceIfNotKept(settings);
    }
    return status;
}

}  // namespace ardevo::cli
