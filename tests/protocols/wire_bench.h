#pragma once
// A header protocol against a peer on a pseudo-terminal, all on the test's thread and on a fake
// clock: every time the code under test sleeps, waits or reports progress, the peer reads what
// the port wrote and sends what it has to send by then. Bytes at the balance side are kept with
// their fake time, so tests see exactly what crossed the line and when.

#include <QMetaType>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/texts.h"
#include "balance/models.h"
#include "fake_clock.h"
#include "pty_pair.h"
#include "recording_boxes.h"
#include "serial/port_names.h"
#include "serial/posix/port_map.h"
#include "settings/memory_profile.h"
#include "settings/settings.h"
#include "virtual_balance.h"

namespace ardevo::test {

// The virtual balance of one family with that family's longest header line.
inline sim::BalanceOptions BalanceOf(sim::Family family) {
    sim::BalanceOptions o;
    o.family = family;
    o.maxHeaderLength =
        family == sim::Family::Command ? kCommandMaxHeaderLength : kPrintKeyMaxHeaderLength;
    return o;
}
inline sim::BalanceOptions CommandBalance() {
    return BalanceOf(sim::Family::Command);
}
inline sim::BalanceOptions PrintKeyBalance() {
    return BalanceOf(sim::Family::PrintKey);
}

// A progress sequence as the recording sink keeps it.
inline std::vector<std::int32_t> Positions(std::initializer_list<std::int32_t> p) {
    return p;
}

// The other end of the line, driven by the bench.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void Receive(const std::string& bytes) = 0;
    virtual std::string TakeDue() = 0;
    virtual std::optional<std::uint32_t> MsUntilNext() = 0;
};

class BalancePeer : public Peer {
public:
    BalancePeer(sim::BalanceOptions options, Clock& clock) : balance(std::move(options), clock) {
        balance.Connect();
    }
    void Receive(const std::string& bytes) override { balance.Receive(bytes); }
    std::string TakeDue() override { return balance.TakeDue(); }
    std::optional<std::uint32_t> MsUntilNext() override { return balance.MsUntilNext(); }
    sim::VirtualBalance balance;
};

// Answers every line it receives (up to its line feed) with whatever the script returns.
class ScriptPeer : public Peer {
public:
    explicit ScriptPeer(std::function<std::string(const std::string& line)> script)
        : m_script(std::move(script)) {}
    void Receive(const std::string& bytes) override {
        for (char c : bytes) {
            m_line += c;
            if (c == '\n') {
                m_out += m_script(m_line);
                m_line.clear();
            }
        }
    }
    std::string TakeDue() override { return std::exchange(m_out, {}); }
    std::optional<std::uint32_t> MsUntilNext() override {
        return m_out.empty() ? std::nullopt : std::optional<std::uint32_t>(0);
    }

private:
    std::function<std::string(const std::string&)> m_script;
    std::string m_line;
    std::string m_out;
};

struct Crossing {
    std::uint32_t at;  // fake ms since the bench started
    std::string bytes;
};

class WireClock : public FakeClock {
public:
    std::function<void()> pump;
    std::function<std::optional<std::uint32_t>()> nextPeerOutput;

    void Sleep(std::uint32_t ms) override {
        pump();
        FakeClock::Sleep(ms);
        pump();
    }
    bool WaitForInput(std::uint32_t ms, const std::function<bool(std::uint32_t)>& poll) override {
        waits.push_back(ms);
        pump();
        if (poll(0)) {
            return true;
        }
        std::uint32_t step = ms;
        if (const auto next = nextPeerOutput(); next && *next < step) {
            step = *next;
        }
        Advance(step);
        pump();
        return poll(0);
    }
};

class ProgressLog : public IProgressSink {
public:
    void SetProgress(std::int32_t position) override {
        positions.push_back(position);
        if (onProgress) {
            onProgress();
        }
    }
    std::vector<std::int32_t> positions;
    std::function<void()> onProgress;
};

class WireBench {
public:
    explicit WireBench(const std::string& model) : settings(profile) {
        settings.SetPortMap(&onlyNamedPorts);
        clock.pump = [this] { Pump(); };
        clock.nextPeerOutput = [this] {
            return peer ? peer->MsUntilNext() : std::optional<std::uint32_t>{};
        };
        settings.SetClock(&clock);
        settings.StoreModel(model, true);
        settings.StorePort("COM7");
        settings.SetProgressSink(&progress);
        settings.SetMessageBoxes(&boxes);
        // A balance that answers at once has its answer ready when the program looks.
        progress.onProgress = [this] { Pump(); };
    }

    BalancePeer& UseBalance(sim::BalanceOptions options) {
        auto p = std::make_unique<BalancePeer>(std::move(options), clock);
        BalancePeer& ref = *p;
        peer = std::move(p);
        return ref;
    }
    void UseScript(std::function<std::string(const std::string&)> script) {
        peer = std::make_unique<ScriptPeer>(std::move(script));
    }

    // Moves bytes both ways between the port and the peer.
    void Pump() {
        if (!peer) {
            return;
        }
        const std::string in = pty.Receive(0);
        if (!in.empty()) {
            received.push_back({clock.Now(), in});
            peer->Receive(in);
        }
        const std::string out = peer->TakeDue();
        if (!out.empty()) {
            sent.push_back({clock.Now(), out});
            pty.Send(out);
        }
    }

    // Everything the balance received, joined.
    std::string Received() const {
        std::string all;
        for (const Crossing& c : received) {
            all += c.bytes;
        }
        return all;
    }

    // Runs an operation and returns the TextId it threw, or nullopt when it returned.
    template <typename Op>
    std::optional<TextId> Run(Op op) {
        try {
            op();
        } catch (TextId id) {
            return id;
        }
        return std::nullopt;
    }

    PtyPair pty;
    ScopedEnv ports{serialio::kPortsVariable, PortEntry("COM7", pty)};
    WireClock clock;
    // The machine's own serial ports stay out of it: only the names given exist.
    serialio::DevicePortMap onlyNamedPorts{nullptr,
                                           [] { return std::vector<serialio::SerialDevice>{}; }};
    MemoryProfile profile;
    CSettings settings;
    ProgressLog progress;
    RecordingBoxes boxes;
    std::unique_ptr<Peer> peer;
    std::vector<Crossing> received;  // at the balance, from the program
    std::vector<Crossing> sent;      // from the balance
};

}  // namespace ardevo::test

// The wire tests put five header lines in their data tables.
Q_DECLARE_METATYPE(HeaderLines)
