#pragma once
// What the command line was asked to do, and the parser that reads it from the arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/failures.h"
#include "app/text_message.h"

namespace ardevo::cli {

// Apply names only a batch's verb: read, compare, and write what differs.
enum class Command {
    None,
    Get,
    Set,
    ListModels,
    ListPorts,
    Help,
    Version,
    Batch,
    Log,
    Apply,
    Policy
};

struct Options {
    Command command = Command::None;
    std::string profile = "ardevo";
    std::optional<std::string> model;
    std::optional<std::string> port;
    std::optional<std::int32_t> baudrate;
    std::optional<std::int32_t> databits;
    std::optional<std::int32_t> parity;
    std::optional<std::int32_t> stopbits;
    std::optional<std::int32_t> handshake;
    std::optional<std::int32_t> language;  // 1031 or 1033
    std::optional<std::string> file;       // "-": standard input
    std::optional<std::string> trace;      // "-": standard error (-v)
    bool force = false;
    bool quiet = false;
    bool json = false;
    bool verify = false;    // set, batch set: asked for the read-back (made anyway); log: the chain
    bool noVerify = false;  // set, batch set: no read-back
    bool clear = false;     // set: five empty lines are meant, not forgotten
    std::vector<std::string> lines;  // UTF-8, as given
    // batch: which way, the manifest, and how many balances at once (none: all)
    std::optional<Command> batchDirection;  // Get, Set or Apply
    std::optional<std::string> manifest;
    std::optional<std::int32_t> jobs;
    bool noBackup = false;                // set, batch set: no backup read before writing
    bool check = false;                   // batch apply: read and compare, write nothing
    std::optional<std::string> printKey;  // batch apply: "write" or "skip"
    std::optional<std::string> reason;    // set, batch set, apply: why the change is made (UTF-8)
    std::optional<std::string> runId;     // batch set, apply: the run's id; log: only its entries
    std::optional<std::string> since;     // log: entries from this UTC time on ("2026-12-22")
    std::optional<std::string> until;     // log: entries up to this UTC time, itself included
    std::optional<std::int32_t> last;     // log: only the newest N entries that pass the others
};

// Something the command line must say: a catalogue text and what fills its %1, %2, ...
using Problem = TextMessage;

// Fills `options` or says why the arguments make no sense.
std::optional<Problem> ParseArguments(const std::vector<std::string>& args, Options& options);

// The language that --lang asks for anywhere in `args`, so that a complaint about an earlier
// argument already speaks it.
std::optional<std::int32_t> LanguageArgument(const std::vector<std::string>& args);

// The usage text, in the current language.
std::string HelpText();

}  // namespace ardevo::cli
