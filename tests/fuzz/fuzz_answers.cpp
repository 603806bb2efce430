// libFuzzer: the answer parsing of both protocols, the virtual balance's command and record
// parsing, and the header store's escaping, over arbitrary bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "balance/answers.h"
#include "fake_clock.h"
#include "header_store.h"
#include "virtual_balance.h"

using namespace ardevo;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void Answers(const std::string& s) {
    for (const char* prefix : {"I31 A", "I4 A"}) {
        const std::size_t n = std::strlen(prefix);
        const bool expected = std::strlen(s.c_str()) >= n && std::memcmp(s.data(), prefix, n) == 0;
        Check(answers::AnswerBegins(s, prefix) == expected);
    }
    const std::string text = answers::ParseGetAnswer(s);
    // Always the bytes behind the nine leading ones, never more than the answer holds.
    Check(s.size() < 12 ? text.empty() : s.compare(9, text.size(), text) == 0);
    // Any text, quotes and line ends inside included, comes back from a well-formed answer,
    // whether it ends in CR LF or in CR alone.
    Check(answers::ParseGetAnswer("I31 A 3 \"" + s + "\"\r\n") == s);
    Check(answers::ParseGetAnswer("I31 A 3 \"" + s + "\"\r") == s);
    Check(answers::AnswerIsForLine("I31 A 3 \"" + s + "\"\r\n", 3));
    Check(!answers::AnswerIsForLine("I31 A 4 \"" + s + "\"\r\n", 3));
    const std::string line = answers::PrintKeyLine(s);
    Check(s.size() <= 2 ? line.empty() : line == s.substr(0, s.size() - 2));
    Check(answers::BuildSetCommand(3, s) == "I31 3 \"" + s + "\"\r\n");
}

void Balance(const std::string& s, bool printKey) {
    test::FakeClock clock;
    sim::BalanceOptions o;
    o.family = printKey ? sim::Family::PrintKey : sim::Family::Command;
    o.maxHeaderLength = printKey ? 26 : 24;
    sim::VirtualBalance balance(o, clock);
    balance.Connect();
    balance.Receive(s);
    const std::string out = balance.TakeDue();
    // An answer per line at most, and no header line beyond what the balance accepts.
    Check(out.size() <= (s.size() + 1) * 40);
    for (const std::string& h : balance.Header())
        Check(h.size() <= 26);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);
    Answers(s);
    Balance(s, false);
    Balance(s, true);
    Check(sim::UnescapeLine(sim::EscapeLine(s)) == s);
    return 0;
}
