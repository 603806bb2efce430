// ardevo-balance-sim: a virtual balance of either family on a pseudo-terminal.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/cp1252.h"
#include "header_store.h"
#include "pty_server.h"
#include "virtual_balance.h"

using namespace ardevo::sim;

namespace {

// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair. Options and ranges named here are enforced in Flag and Valued
// and have to be changed together with them.
constexpr const char* kHelp = R"(Usage: ardevo-balance-sim --model NAME [options]

A virtual balance on a pseudo-terminal. It prints the device path and a line
ARDEVO_PORTS=COMn=/dev/pts/N that points a COM name of ardevo or ardevo-cli to it,
then serves until it is killed or its standard input ends (Ctrl-D in a terminal).

Standard input: a line "p" presses the print key, "show" prints the header.
SIGUSR1 presses the print key too.

  --model NAME        catalogue model: family, line settings, longest header line
  --com N             the COM number for the ARDEVO_PORTS line (default 1)
  --serial-number S   the answer to I4 (default 1234567890)
  --header TEXT       initial header line; repeat up to five times, in order (UTF-8)
  --weight TEXT       the weight line printed after the header (default "    0.000 g")
  --store FILE        keep the header in FILE across runs (read at start, written on change)
  --local             print-key family: start outside remote mode, "H" is not answered
  --print-after MS    press the print key MS milliseconds after every open of the port
                      (counted again from each time the program discards its input)
  --lenient           answer whatever speed and handshake the program set
  --no-stdin          do not read standard input; serve until killed
  --verbose           log every byte both ways to stderr, as text and hex

Faults, for tests:
  --no-echo-for K     print-key family: no "H" echo for the K-th request after an open
  --noise             send "xy" before every echo and every answer
  --delay MS          wait MS milliseconds before every echo and answer
  --no-line-feed      end lines with CR alone
  --refuse            answer "I31 L" to every I31 and "ES" to everything else
  --forget-line K     accept programming line K but keep what it held
  --silent-after-write
                      command family: once a line was programmed, answer no reads
  --reads-fail        answer every read of a header line about the line after it

The line check: the balance reads the speed and the flow control (RTS/CTS,
XON/XOFF) that the program set on its end of the pseudo-terminal and stays
silent, as a real balance would, when they differ from the model's. Data bits
and parity cannot be seen through a pseudo-terminal (it is always eight bits
without parity), so they are not checked.

Command family: every command is one line ending in CR LF, every answer too.
  I4             -> I4 A "<serial number>"
  I31 n          -> I31 A n "<text>"          (n = 1..5)
  I31 n "<text>" -> I31 A, or I31 L for a text longer than the model's longest
                    header line or n outside 1..5 (nothing is stored)
  anything else  -> ES
Print-key family: "H" is answered with "H" in remote mode; then a record
"k<text>" CR LF programs line k (a longer text is cut to the longest header
line). The print key sends the five header lines and a weight line, each
ending in CR LF.
)";

// What Parse gathers from the command line. The header lines wait in a vector so that they can be
// counted; main copies them into the balance options. An empty store means that no file is kept.
struct Arguments {
    std::string model;
    int com = 1;
    BalanceOptions balance;
    ServerOptions server;
    std::string store;
    std::vector<std::string> header;
};

// Accepts the text only if all of it is a decimal number in range: empty text leaves end at text,
// "5x" leaves end on the x, and a number too large for long sets errno. strtol does not clear
// errno, so that happens first. value is written even when the result is false.
bool Number(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

// Exits with status 2, so callers need no return after it; main uses 1 when the pseudo-terminal
// cannot be opened.
[[noreturn]] void Usage(const std::string& why) {
    std::fprintf(stderr, "ardevo-balance-sim: %s\nTry --help.\n", why.c_str());
    std::exit(2);
}

// Option text is read as UTF-8 but the balance gets Windows-1252 bytes: "ü" comes in as C3 BC and
// leaves as the single byte FC. Text that does not fit ends the program rather than being altered.
std::string Bytes(const std::string& utf8) {
    const ardevo::cp1252::Encoded e = ardevo::cp1252::FromUtf8(utf8);
    if (!e.complete()) {
        Usage("\"" + utf8 + "\" holds a character Windows-1252 cannot hold");
    }
    return e.bytes;
}

// Takes the options that stand alone. False means that the option is not one of them, and Parse
// then tries it with a value, so a new option without a value belongs here, or it would swallow
// the next argument.
bool Flag(const std::string& a, Arguments& args) {
    if (a == "--local") {
        args.balance.remote = false;
    } else if (a == "--lenient") {
        args.server.lenient = true;
    } else if (a == "--verbose") {
        args.server.verbose = true;
    } else if (a == "--noise") {
        args.balance.noise = true;
    } else if (a == "--no-line-feed") {
        args.balance.noLineFeed = true;
    } else if (a == "--refuse") {
        args.balance.refuse = true;
    } else if (a == "--silent-after-write") {
        args.balance.silentAfterWrite = true;
    } else if (a == "--reads-fail") {
        args.balance.readsFail = true;
    } else if (a == "--no-stdin") {
        args.server.readStdin = false;
    } else {
        return false;
    }
    return true;
}

// Takes the options with a value. v is never null, because Parse checks first that another
// argument follows. A bad value or an unknown name ends in Usage.
void Valued(const std::string& a, const char* v, Arguments& args) {
    long n = 0;
    if (a == "--model") {
        args.model = v;
    } else if (a == "--com") {
        if (!Number(v, 1, 100, n)) {
            Usage("--com takes 1 to 100");
        }
        args.com = static_cast<int>(n);
    } else if (a == "--serial-number") {
        args.balance.serialNumber = Bytes(v);
    } else if (a == "--header") {
        // The balance holds five header lines, and main copies these by index without another
        // check.
        if (args.header.size() == 5) {
            Usage("at most five --header lines");
        }
        args.header.push_back(Bytes(v));
    } else if (a == "--weight") {
        args.balance.weightLine = Bytes(v);
    } else if (a == "--store") {
        args.store = v;
    } else if (a == "--print-after" || a == "--delay") {
        // The limit of 3600000 ms is one hour and fits the 32-bit fields below.
        if (!Number(v, 0, 3600000, n)) {
            Usage(a + " takes milliseconds");
        }
        if (a == "--delay") {
            args.balance.delayMs = static_cast<std::uint32_t>(n);
        } else {
            args.balance.printAfterMs = static_cast<std::uint32_t>(n);
        }
    } else if (a == "--no-echo-for") {
        if (!Number(v, 1, 5, n)) {
            Usage("--no-echo-for takes a line 1 to 5");
        }
        args.balance.noEchoForLine = static_cast<int>(n);
    } else if (a == "--forget-line") {
        if (!Number(v, 1, 5, n)) {
            Usage("--forget-line takes a line 1 to 5");
        }
        args.balance.forgetLine = static_cast<int>(n);
    } else {
        Usage("unknown option " + a);
    }
}

Arguments Parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        }
        if (Flag(a, args)) {
            continue;
        }
        if (i + 1 >= argc) {
            Usage(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown " + a);
        }
        // The next argument is the value whatever it looks like, so a text may begin with dashes:
        // --header --help sets the line "--help" and prints no help.
        Valued(a, argv[++i], args);
    }
    if (args.model.empty()) {
        Usage("--model NAME is needed");
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args = Parse(argc, argv);
    const BalanceModel* row = ardevo::FindModel(args.model);
    auto family = OptionsForModel(args.model);
    // Usage does not return, so row and family can both be dereferenced below.
    if (row == nullptr || !family) {
        Usage("no model \"" + args.model + "\" in the catalogue");
    }
    // Set after parsing, so --model may stand anywhere among the options, but before the server
    // and the balance are built from args.
    args.balance.family = family->family;
    args.balance.maxHeaderLength = family->maxHeaderLength;
    args.server.expected = row->Defaults;
    for (std::size_t i = 0; i < args.header.size(); ++i) {
        args.balance.header[i] = args.header[i];
    }
    // A store that opens replaces all five lines, so it wins over --header. When it cannot be
    // opened, as on a first run, the --header lines stay, which is why the result is not checked.
    if (!args.store.empty()) {
        LoadHeader(args.store, args.balance.header);
    }

    // A write to a pipe whose reader has gone would otherwise kill the process; now it only fails
    // with EPIPE.
    signal(SIGPIPE, SIG_IGN);
    PtyServer server(args.server);
    std::string error;
    if (!server.Open(error)) {
        std::fprintf(stderr, "ardevo-balance-sim: cannot open a pseudo-terminal: %s\n",
                     error.c_str());
        return 1;
    }
    ardevo::Clock& clock = ardevo::SystemClock();
    VirtualBalance balance(args.balance, clock);
    if (!args.store.empty()) {
        // The callback keeps its own copy of the path. A failed write is reported, and the balance
        // goes on serving.
        balance.onHeaderChanged = [path = args.store](const HeaderLines& h) {
            if (!SaveHeader(path, h)) {
                std::fprintf(stderr, "[sim] cannot write %s\n", path.c_str());
            }
        };
    }
    if (args.server.verbose) {
        balance.onEvent = [](const std::string& what) {
            std::fprintf(stderr, "[sim] %s\n", Printable(what).c_str());
        };
    }
    std::printf("%s\nARDEVO_PORTS=COM%d=%s\n", server.DevicePath().c_str(), args.com,
                server.DevicePath().c_str());
    // Into a pipe stdout is fully buffered, so without the flush a script waiting for the device
    // path would get nothing while Run is serving.
    std::fflush(stdout);
    return server.Run(balance);
}
