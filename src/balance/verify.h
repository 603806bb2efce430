#pragma once
// Writing a header so that nothing is lost and nothing is taken on trust: the lines a balance
// held are read first (the backup), and after writing it is read back and compared byte for
// byte (verify). Only the command family can be read without a hand at the balance; a
// print-key balance is written as it always was, and its verify stays "not possible".

#include <optional>
#include <string>
#include <vector>

#include "balance/models.h"
#include "balance/transfer.h"

namespace ardevo {

// Whether the model's header can be read back without a person pressing its print key.
bool CanReadBack(const BalanceModel& model);

// Lines 1 to 5 whose bytes differ.
std::vector<int> DifferingLines(const HeaderLines& sent, const HeaderLines& read);

struct WriteOptions {
    bool backup = false;  // read the header first (command family only)
    bool verify = false;  // read it back afterwards and compare (command family only)
};

// How far a write got and what it found. Filled as the steps go, so that it tells the truth
// after a failure too.
struct WriteOutcome {
    std::optional<HeaderLines> before;    // the backup, when one was read
    std::optional<std::string> identity;  // what the I4 answer carried, when one was read
    bool attempted = false;               // the write began: some lines may have been sent
    std::optional<bool> verified;         // none: not asked, not possible, or not reached
    std::vector<int> differing;           // lines that read back otherwise
    std::optional<HeaderLines> readBack;  // what the balance held after the write, when read
};

// Backs up, writes and verifies as `options` ask and the model allows; false, with nothing
// sent, when the model has no operation for it. A failure of any step throws its TextId
// (app/failures.h) as the protocols do; a backup that fails stops the write before anything
// is sent. A verify that finds other lines does not throw: `verified` is false.
bool WriteHeader(const BalanceModel& model, const Transfer& transfer, const HeaderLines& lines,
                 const WriteOptions& options, WriteOutcome& outcome);

}  // namespace ardevo
