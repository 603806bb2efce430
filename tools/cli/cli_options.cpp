/*
 * Turns the argument vector into an Options and rejects combinations that do not fit together.
 * ParseArguments walks the arguments from left to right: what looks like an option goes through
 * Option to a row of kOptionRules, whose function stores the value or refuses it, and the rest
 * goes to Positional, which first picks the command and then collects its words. Each step returns
 * an empty optional on success or a Problem that ends the walk. Check comes last, because whether
 * an option fits depends on the command, which may stand behind it on the line.
 */
#include "cli_options.h"

#include <algorithm>
#include <utility>

#include "app/ascii.h"
#include "app/option_names.h"
#include "app/text_ids.h"

namespace ardevo::cli {

namespace {

using Outcome = std::optional<Problem>;
using Names = std::span<const OptionName>;

// A value by its word ("even", "1.5", "software", "de").
Outcome Named(Names names, const std::string& option, const std::string& value,
              std::optional<std::int32_t>& out) {
    // `out` is assigned before the test, so a refused word leaves it empty. LanguageArgument
    // relies on this: it drops the returned Problem and looks at `out` alone.
    out = OptionCode(names, value);
    if (!out) {
        return Problem{kTextTakesChoice, {option, OptionChoices(names), value}};
    }
    return std::nullopt;
}

// Adds no range check to what WholeNumber accepts; an option with a lower bound goes through
// CountFromOne instead.
Outcome Numeric(const std::string& option, const std::string& value,
                std::optional<std::int32_t>& out) {
    out = WholeNumber(value);
    if (!out) {
        return Problem{kTextTakesNumber, {option, value}};
    }
    return std::nullopt;
}

Outcome CountFromOne(const std::string& option, const std::string& value,
                     std::optional<std::int32_t>& out) {
    // Numeric must succeed first, because `*out` is read below. A parsed 0 is refused there but
    // stays in `out`; the returned Problem ends the parse.
    if (auto problem = Numeric(option, value, out)) {
        return problem;
    }
    if (*out < 1) {
        return Problem{kTextJobsFromOne, {option, value}};
    }
    return std::nullopt;
}

// A run's id travels into every audit entry and report row, and people pass it on in
// scripts: letters, digits and a few marks, so that it never needs quoting.
Outcome RunId(const std::string& option, const std::string& value, Options& o) {
    // Counted in bytes: 128 pass, 129 do not. The ranges below are spelled out so that the locale
    // has no say, and a non-ASCII letter fails because its UTF-8 bytes lie outside them.
    constexpr std::size_t kMaxRunId = 128;
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.' || c == '_' || c == ':';
    });
    if (value.empty() || value.size() > kMaxRunId || !plain) {
        return Problem{kTextBadRunId, {option, value}};
    }
    o.runId = value;
    return std::nullopt;
}

// Keeps the word itself, not a code as Named does. The comparison is exact, so "Write" is refused.
Outcome PrintKey(const std::string& option, const std::string& value, Options& o) {
    if (value != "write" && value != "skip") {
        return Problem{kTextTakesChoice, {option, "write|skip", value}};
    }
    o.printKey = value;
    return std::nullopt;
}

// A reason of blanks alone is none, as the window's reason dialog takes it: a policy that
// requires one must not be met by `--reason ""`.
Outcome Reason(const std::string& value, Options& o) {
    // The last --reason decides: a blank one after a real one clears it again. Otherwise the
    // trimmed text is stored, not the text as given.
    const std::string_view given = ascii::Trim(value);
    if (given.empty()) {
        o.reason.reset();
    } else {
        o.reason = std::string(given);
    }
    return std::nullopt;
}

// A template because `profile` is a plain string while the other targets are optional. Nothing is
// checked: `--port ""` leaves `port` present but empty, which the checks below count as given.
template <typename Target>
Outcome Assign(Target& out, const std::string& value) {
    out = value;
    return std::nullopt;
}

// One option: its long name, its one-letter form (0: none), whether a value follows, and
// what it does with the value (the option's spelling comes along for messages).
struct OptionRule {
    const char* name;
    char letter;
    bool valued;
    // A plain function pointer, so the lambdas in the table cannot capture anything and reach
    // their target through `o`. For an option without a value, `value` arrives as "".
    Outcome (*apply)(const std::string& option, const std::string& value, Options& o);
};

// Overwrites a command chosen earlier, so of `--policy --list-ports` the second one counts.
Outcome SetCommand(Options& o, Command command) {
    o.command = command;
    return std::nullopt;
}

Outcome SetFlag(bool& flag) {
    flag = true;
    return std::nullopt;
}

// The table's entries stay one line each, whatever they do.
using Arg = const std::string&;

// FindOptionRule returns the first row that matches, so names and letters must stay unique.
// --verbose and --trace share one field: -v stores "-", just as `--trace -` does, and the later of
// the two wins.
const OptionRule kOptionRules[] = {
    {"--help", 'h', false, [](Arg, Arg, Options& o) { return SetCommand(o, Command::Help); }},
    {"--version", 'V', false, [](Arg, Arg, Options& o) { return SetCommand(o, Command::Version); }},
    {"--list-models", 0, false,
     [](Arg, Arg, Options& o) { return SetCommand(o, Command::ListModels); }},
    {"--list-ports", 0, false,
     [](Arg, Arg, Options& o) { return SetCommand(o, Command::ListPorts); }},
    {"--force", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.force); }},
    {"--quiet", 'q', false, [](Arg, Arg, Options& o) { return SetFlag(o.quiet); }},
    {"--json", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.json); }},
    {"--verify", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.verify); }},
    {"--no-verify", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.noVerify); }},
    {"--no-backup", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.noBackup); }},
    {"--clear", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.clear); }},
    {"--check", 0, false, [](Arg, Arg, Options& o) { return SetFlag(o.check); }},
    {"--print-key", 0, true, [](Arg n, Arg v, Options& o) { return PrintKey(n, v, o); }},
    {"--run-id", 0, true, [](Arg n, Arg v, Options& o) { return RunId(n, v, o); }},
    {"--jobs", 'j', true, [](Arg n, Arg v, Options& o) { return CountFromOne(n, v, o.jobs); }},
    {"--policy", 0, false, [](Arg, Arg, Options& o) { return SetCommand(o, Command::Policy); }},
    {"--reason", 0, true, [](Arg, Arg v, Options& o) { return Reason(v, o); }},
    {"--since", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.since, v); }},
    {"--until", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.until, v); }},
    {"--last", 0, true, [](Arg n, Arg v, Options& o) { return CountFromOne(n, v, o.last); }},
    {"--verbose", 'v', false, [](Arg, Arg, Options& o) { return Assign(o.trace, "-"); }},
    {"--trace", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.trace, v); }},
    {"--profile", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.profile, v); }},
    {"--model", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.model, v); }},
    {"--port", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.port, v); }},
    {"--file", 0, true, [](Arg, Arg v, Options& o) { return Assign(o.file, v); }},
    {"--baud", 0, true, [](Arg n, Arg v, Options& o) { return Numeric(n, v, o.baudrate); }},
    {"--databits", 0, true, [](Arg n, Arg v, Options& o) { return Numeric(n, v, o.databits); }},
    {"--parity", 0, true,
     [](Arg n, Arg v, Options& o) { return Named(ParityOptionNames(), n, v, o.parity); }},
    {"--stopbits", 0, true,
     [](Arg n, Arg v, Options& o) { return Named(StopbitsOptionNames(), n, v, o.stopbits); }},
    {"--handshake", 0, true,
     [](Arg n, Arg v, Options& o) { return Named(HandshakeOptionNames(), n, v, o.handshake); }},
    {"--lang", 0, true,
     [](Arg n, Arg v, Options& o) { return Named(LanguageOptionNames(), n, v, o.language); }},
};

const OptionRule* FindOptionRule(const std::string& spelled) {
    for (const OptionRule& rule : kOptionRules) {
        // The short form is exactly two characters, so letters cannot be bundled or carry a value:
        // "-qv" and "-j4" match no row. Case counts, since 'v' and 'V' are different options.
        const bool letter = spelled.size() == 2 && rule.letter != 0 && spelled[1] == rule.letter;
        if (spelled == rule.name || letter) {
            return &rule;
        }
    }
    return nullptr;
}

// "-x" with a letter, or "--word": anything else ("-", "-5 kg", "") is a header line.
bool LooksLikeOption(const std::string& arg) {
    // The size test also protects Option, which reads arg[1] without testing the length again.
    if (arg.size() < 2 || arg[0] != '-') {
        return false;
    }
    const char c = arg[1];
    return c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// batch get|set|apply MANIFEST
Outcome BatchPositional(const std::string& arg, Options& o) {
    // The direction must come first. Once it is set, the next word is the manifest whatever it
    // says: `batch set get` reads a manifest named "get". A third word falls through to the usage
    // text.
    if (!o.batchDirection && (arg == "get" || arg == "set" || arg == "apply")) {
        o.batchDirection = arg == "get"   ? Command::Get
                           : arg == "set" ? Command::Set
                                          : Command::Apply;
        return std::nullopt;
    }
    if (o.batchDirection && !o.manifest) {
        o.manifest = arg;
        return std::nullopt;
    }
    return Problem{kTextBatchUsage, {}};
}

// The first word names the command, unless an option such as --list-ports has already set one.
// From then on the command decides what a further word means: batch takes its direction and
// manifest, set takes header lines, and the others refuse it.
Outcome Positional(const std::string& arg, Options& o) {
    if (o.command == Command::None) {
        if (arg == "get") {
            o.command = Command::Get;
        } else if (arg == "set") {
            o.command = Command::Set;
        } else if (arg == "batch") {
            o.command = Command::Batch;
        } else if (arg == "log") {
            o.command = Command::Log;
        } else {
            return Problem{kTextUnknownCommand, {arg}};
        }
        return std::nullopt;
    }
    if (o.command == Command::Batch) {
        return BatchPositional(arg, o);
    }
    if (o.command == Command::Log) {
        return Problem{kTextLogTakesNoArguments, {arg}};
    }
    if (o.command != Command::Set) {
        return Problem{kTextGetTakesNoLines, {}};
    }
    // Tested before the push, so five lines are accepted and the sixth is refused.
    if (o.lines.size() == 5) {
        return Problem{kTextMoreThanFive, {}};
    }
    o.lines.push_back(arg);
    return std::nullopt;
}

// The checks of a write: on by default, each may be opted out of, never both ways at once.
Outcome CheckWriteOptions(const Options& o, bool anySet) {
    const char* sets = "set, batch set";
    // `anySet` is also true for batch apply, so --verify passes there. Log is let through as well,
    // because it has its own meaning for the flag.
    if (o.verify && !anySet && o.command != Command::Log) {
        return Problem{kTextGoesWith, {"--verify", "set, batch set, log"}};
    }
    if (o.noVerify && !anySet) {
        return Problem{kTextGoesWith, {"--no-verify", sets}};
    }
    if (o.noBackup && !anySet) {
        return Problem{kTextGoesWith, {"--no-backup", sets}};
    }
    if (o.verify && o.noVerify) {
        return Problem{kTextCannotGoTogether, {"--verify", "--no-verify"}};
    }
    if (o.clear && o.command != Command::Set) {
        return Problem{kTextGoesWith, {"--clear", "set"}};
    }
    // Check has already refused --file together with lines, so at most one of the two is present
    // here and the message can name it.
    if (o.clear && (!o.lines.empty() || o.file)) {
        return Problem{kTextCannotGoTogether, {"--clear", o.file ? "--file" : "header lines"}};
    }
    return std::nullopt;
}

// apply reads before it writes, since the read is its compare, and always verifies.
Outcome CheckApply(const Options& o) {
    const bool apply = o.command == Command::Batch && o.batchDirection == Command::Apply;
    if (apply && (o.noBackup || o.noVerify)) {
        return Problem{kTextApplyAlwaysChecks, {o.noBackup ? "--no-backup" : "--no-verify"}};
    }
    if ((o.check || o.printKey) && !apply) {
        return Problem{kTextGoesWith, {o.check ? "--check" : "--print-key", "batch apply"}};
    }
    // An unset batchDirection would also differ from Get and count as a write. CheckBatchAndLog
    // rules that out by asking for the manifest first, which is stored only once a direction is
    // known.
    const bool writes = (o.command == Command::Batch && o.batchDirection != Command::Get) ||
                        o.command == Command::Set;
    if (o.runId && !writes && o.command != Command::Log) {
        return Problem{kTextGoesWith, {"--run-id", "set, batch set, batch apply, log"}};
    }
    return std::nullopt;
}

Outcome CheckBatchAndLog(const Options& o) {
    const bool batch = o.command == Command::Batch;
    const bool batchSet = batch && o.batchDirection == Command::Set;
    const bool apply = batch && o.batchDirection == Command::Apply;  // which always verifies
    if (batch && !o.manifest) {
        return Problem{kTextBatchUsage, {}};
    }
    // Must run before CheckWriteOptions, which is told that apply counts as a set and would let
    // `batch apply m --no-verify` through.
    if (auto problem = CheckApply(o)) {
        return problem;
    }
    if (auto problem = CheckWriteOptions(o, o.command == Command::Set || batchSet || apply)) {
        return problem;
    }
    if (o.reason && o.command != Command::Set && !batchSet && !apply) {
        return Problem{kTextGoesWith, {"--reason", "set, batch set, batch apply"}};
    }
    if (o.jobs && !batch) {
        return Problem{kTextGoesWith, {"--jobs", "batch"}};
    }
    // Walked in this order, so with several of them given outside log, the first in the list is
    // the one named.
    for (const auto& [given, name] :
         {std::pair{o.since.has_value(), "--since"}, std::pair{o.until.has_value(), "--until"},
          std::pair{o.last.has_value(), "--last"}}) {
        if (given && o.command != Command::Log) {
            return Problem{kTextGoesWith, {name, "log"}};
        }
    }
    if (batch && o.trace) {
        return Problem{kTextTraceNotForBatch, {}};
    }
    // The manifest takes the place of these options. --lang and --profile are not among them and
    // remain usable with batch.
    if (batch && (o.model || o.port || o.file || o.baudrate || o.databits || o.parity ||
                  o.stopbits || o.handshake)) {
        return Problem{kTextBatchTakesManifest, {}};
    }
    return std::nullopt;
}

// The listing commands and --policy return before the other checks, so options beside them are not
// held against the command. The --file test comes before CheckBatchAndLog, whose checks can then
// take --file to mean a set without header lines.
Outcome Check(const Options& o) {
    if (o.command == Command::ListModels || o.command == Command::ListPorts ||
        o.command == Command::Policy) {
        return std::nullopt;
    }
    if (o.command == Command::None) {
        return Problem{kTextSayGetOrSet, {}};
    }
    if (o.file && (o.command != Command::Set || !o.lines.empty())) {
        return Problem{kTextFileGoesWithSet, {}};
    }
    return CheckBatchAndLog(o);
}

// One option at args[i], with its value inline ("--baud=9600") or in the next argument.
Outcome Option(const std::vector<std::string>& args, std::size_t& i, Options& o) {
    const std::string& arg = args[i];
    const std::size_t eq = arg.find('=');
    // Long options alone are split, at the first '=': `--reason=a=b` gives "a=b", while "-j=4"
    // stays whole and is looked up as it stands.
    const bool inline_value = eq != std::string::npos && arg[1] == '-';
    const std::string spelled = inline_value ? arg.substr(0, eq) : arg;
    const OptionRule* rule = FindOptionRule(spelled);
    if (rule == nullptr) {
        return Problem{kTextUnknownOption, {spelled}};
    }
    if (!rule->valued) {
        // Even an empty value is refused: `--quiet=` has an '=' and so counts as inline.
        if (inline_value) {
            return Problem{kTextTakesNoValue, {spelled}};
        }
        return rule->apply(spelled, "", o);
    }
    if (inline_value) {
        return rule->apply(spelled, arg.substr(eq + 1), o);
    }
    if (i + 1 >= args.size()) {
        return Problem{kTextNeedsValue, {spelled}};
    }
    // Advances the caller's index past the value, so the loop in ParseArguments does not see it
    // again. The value is taken whatever it looks like: `--reason --force` makes "--force" the
    // reason.
    return rule->apply(spelled, args[++i], o);
}

bool Answers(Command command) {
    return command == Command::Help || command == Command::Version;
}

}  // namespace

// Stops at the first Problem and leaves `o` as filled so far; Main still opens the profile named
// in it. A fault that stands before --help is therefore reported in place of the help.
std::optional<Problem> ParseArguments(const std::vector<std::string>& args, Options& o) {
    bool onlyLines = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After "--" each argument is positional, a second "--" included: `set -- -a --` stores
        // the lines "-a" and "--".
        if (onlyLines || !LooksLikeOption(a)) {
            if (auto problem = Positional(a, o)) {
                return problem;
            }
        } else if (a == "--") {
            onlyLines = true;
        } else if (auto problem = Option(args, i, o)) {
            return problem;
        } else if (Answers(o.command)) {
            // --help and --version answer whatever else the line holds.
            return std::nullopt;
        }
    }
    return Check(o);
}

// A scan of its own, since ParseArguments may stop before it reaches --lang. It ends at "--",
// behind which the words are header lines. The last word that names a language wins, and an
// unknown one is passed over: `--lang de --lang xx` still gives the code for "de".
std::optional<std::int32_t> LanguageArgument(const std::vector<std::string>& args) {
    std::optional<std::int32_t> language;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            break;
        }
        std::optional<std::int32_t> found;
        if (args[i] == "--lang" && i + 1 < args.size()) {
            Named(LanguageOptionNames(), args[i], args[i + 1], found);
        } else if (args[i].rfind("--lang=", 0) == 0) {
            // 7 is the length of "--lang=", so what follows is the bare word.
            Named(LanguageOptionNames(), "--lang", args[i].substr(7), found);
        }
        if (found) {
            language = found;
        }
    }
    return language;
}

// Speaks whatever language is set at the time of the call, so UseLanguage has to come first.
std::string HelpText() {
    return GetTextUtf8(kTextHelp);
}

}  // namespace ardevo::cli
