#include "cli_options.h"

#include <charconv>
#include <map>

namespace ardevo::cli {

namespace {

using Names = std::map<std::string, std::int32_t>;

const Names kParity{{"none", 0}, {"odd", 1}, {"even", 2}, {"mark", 3}, {"space", 4}};
const Names kStopbits{{"1", 0}, {"1.5", 1}, {"2", 2}};
const Names kHandshake{{"off", 0}, {"hardware", 1}, {"software", 2}};
const Names kLanguage{{"de", 1031}, {"en", 1033}};

std::optional<std::int32_t> Integer(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> Named(const Names& names, const std::string& option,
                                 const std::string& value, std::optional<std::int32_t>& out) {
    const auto it = names.find(value);
    if (it == names.end()) {
        std::string choices;
        for (const auto& [name, code] : names) {
            choices += (choices.empty() ? "" : "|") + name;
        }
        return option + " takes " + choices + ", not \"" + value + "\"";
    }
    out = it->second;
    return std::nullopt;
}

std::optional<std::string> Numeric(const std::string& option, const std::string& value,
                                   std::optional<std::int32_t>& out) {
    out = Integer(value);
    if (!out) {
        return option + " takes a whole number, not \"" + value + "\"";
    }
    return std::nullopt;
}

std::optional<std::string> Valued(const std::string& option, const std::string& value, Options& o) {
    if (option == "--profile")
        o.profile = value;
    else if (option == "--model")
        o.model = value;
    else if (option == "--port")
        o.port = value;
    else if (option == "--file")
        o.file = value;
    else if (option == "--baud")
        return Numeric(option, value, o.baudrate);
    else if (option == "--databits")
        return Numeric(option, value, o.databits);
    else if (option == "--parity")
        return Named(kParity, option, value, o.parity);
    else if (option == "--stopbits")
        return Named(kStopbits, option, value, o.stopbits);
    else if (option == "--handshake")
        return Named(kHandshake, option, value, o.handshake);
    else if (option == "--lang")
        return Named(kLanguage, option, value, o.language);
    else
        return "unknown option " + option;
    return std::nullopt;
}

std::optional<std::string> Positional(const std::string& arg, Options& o) {
    if (o.command == Command::None) {
        if (arg == "get")
            o.command = Command::Get;
        else if (arg == "set")
            o.command = Command::Set;
        else
            return "unknown command \"" + arg + "\" (get or set)";
        return std::nullopt;
    }
    if (o.command != Command::Set) {
        return "get takes no lines";
    }
    if (o.lines.size() == 5) {
        return "a balance has five header lines, not more";
    }
    o.lines.push_back(arg);
    return std::nullopt;
}

std::optional<std::string> Check(Options& o) {
    if (o.command == Command::None) {
        return "say get or set (or --list-models, --list-ports, --help)";
    }
    if (o.file && (o.command != Command::Set || !o.lines.empty())) {
        return "--file goes with set and replaces the lines on the command line";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseArguments(const std::vector<std::string>& args, Options& o) {
    bool onlyLines = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyLines || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            if (auto e = Positional(a, o))
                return e;
            continue;
        }
        if (a == "--")
            onlyLines = true;
        else if (a == "--help") {
            o.command = Command::Help;
            return std::nullopt;
        } else if (a == "--list-models")
            o.command = Command::ListModels;
        else if (a == "--list-ports")
            o.command = Command::ListPorts;
        else if (a == "--force")
            o.force = true;
        else if (i + 1 >= args.size())
            return a + " needs a value";
        else if (auto e = Valued(a, args[++i], o))
            return e;
    }
    if (o.command == Command::ListModels || o.command == Command::ListPorts) {
        return std::nullopt;
    }
    return Check(o);
}

const char* const kHelpText = R"(Usage: ardevo-cli [options] get
       ardevo-cli [options] set [LINE1 [LINE2 ... LINE5]]
       ardevo-cli [options] set --file FILE
       ardevo-cli [--profile NAME] --list-models | --list-ports | --help

Reads or programs the five header lines of a balance, with the model, port and
line settings that the ardevo window stored. Nothing given here is stored.

  get                  print the five header lines, one per line (UTF-8)
  set LINE...          program the lines (UTF-8); missing lines are sent empty;
                       write -- before lines that begin with --
  --file FILE          set: read up to five lines from FILE (UTF-8)
  --force              send lines with characters outside printable ASCII
  --model NAME         use this model and its default line settings
  --port COMn          use this port
  --baud N             line speed
  --databits N         data bits
  --parity none|odd|even|mark|space
  --stopbits 1|1.5|2
  --handshake off|hardware|software
  --lang de|en         language of the messages (default: the stored one)
  --profile NAME       read the settings of the application NAME (default ardevo)
  --list-models        the balance models, their family and line settings
  --list-ports         the COM names and the devices they stand for

The line options override single values after --model has brought its defaults.
Print-key balances ask for the print key (get) or for remote mode (set) on
standard error; on a terminal the program waits for Enter, otherwise it goes on.

A line with a character outside printable ASCII (a control character, an umlaut)
may not show right on the balance: it is refused unless --force is given. Lines
travel as Windows-1252; a character that Windows-1252 cannot hold is refused.

Exit status:
  0  success
  1  an unexpected failure
  2  usage: bad arguments, unreadable file, refused characters
  3  the port cannot be opened
  4  the port refuses the line settings or the handshake
  5  no data: the balance did not answer as expected
  6  no model chosen, an unknown model, or a model without this operation
)";

}  // namespace ardevo::cli
