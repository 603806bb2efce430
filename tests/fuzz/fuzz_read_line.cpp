// libFuzzer: CSerialPort::ReadLine framing over a real pseudo-terminal, on a fake clock.
// Random bytes, NULs, line feeds anywhere; an input starting with 0xFF 0xFE is repeated into an
// endless line far beyond the line limit. Every byte must come out once, in order, lines must
// end at their first line feed, and no line may outgrow the limit. The port's limit is lowered
// so an endless line costs a few thousand reads, not 64 KiB of them.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fake_clock.h"
#include "pty_pair.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "serial/serial_port.h"

using namespace ardevo;

namespace {

constexpr std::size_t kLimit = 1024;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Feeds the pty whenever the reader finds it empty, so inputs larger than the pty's buffer
// stream through.
class FeedingClock : public test::FakeClock {
public:
    test::PtyPair* pty = nullptr;
    std::string pending;
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        if (!pending.empty()) {
            const std::size_t n = std::min<std::size_t>(pending.size(), 1024);
            pty->Send(std::string_view(pending).substr(0, n));
            pending.erase(0, n);
            return poll(0);
        }
        return FakeClock::WaitForInput(ms, poll);
    }
};

struct Rig {
    test::PtyPair pty;
    test::ScopedEnv ports{serialio::kPortsVariable, test::PortEntry("COM9", pty)};
    FeedingClock clock;
    serialio::DevicePortMap map{nullptr, [] { return std::vector<serialio::SerialDevice>{}; }};
    CSerialPort port;
    Rig() {
        port.SetPortMap(&map);
        clock.pty = &pty;
        port.SetClock(&clock);
        port.SetMaxLineLength(kLimit);
        Check(port.Open("COM9", 0, 0) == 0);
    }
};

// What ReadLine makes of `input`: each line up to and including its line feed (the rest at the
// end without one), cut to its first kLimit bytes.
std::string Framed(const std::string& input) {
    std::string out;
    for (std::size_t pos = 0; pos < input.size();) {
        const std::size_t feed = input.find('\n', pos);
        const std::size_t end = feed == std::string::npos ? input.size() : feed + 1;
        out += input.substr(pos, std::min(end - pos, kLimit));
        pos = end;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    std::string input(reinterpret_cast<const char*>(data), size);
    const bool endless = input.size() >= 2 && input.compare(0, 2, "\xFF\xFE") == 0;
    if (endless) {
        std::string seed = input.substr(2);
        if (seed.empty())
            seed = "x";
        input.clear();
        while (input.size() < kLimit + 5000)
            input += seed;
    }
    rig.clock.pending = input;
    std::string joined;
    std::string line;
    for (;;) {
        const bool lineFeed = rig.port.ReadLine(line, 1000);
        Check(line.size() <= kLimit);
        if (lineFeed) {
            // Ended by its line feed, or cut at the limit, where the line feed is dropped.
            Check(!line.empty());
            Check(line.back() == '\n'
                      ? line.find('\n') == line.size() - 1
                      : line.size() == kLimit && line.find('\n') == std::string::npos);
        }
        if (line.empty() && !lineFeed)
            break;
        joined += line;
    }
    Check(joined == Framed(input));
    return 0;
}
