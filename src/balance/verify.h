#pragma once
// Writing a header so that nothing is lost and nothing is taken on trust: the lines a balance
// held are read first (the backup), and after writing it is read back and compared byte for
// byte (verify). Only the command family can be read without a hand at the balance; a
// print-key balance is written as it always was, and its verify stays "not possible".
//
// Every front end writes through WriteAndRecord, so a write is judged and recorded the same
// way whoever asks for it: the window, the command line and each row of a batch.

#include <optional>
#include <string>
#include <vector>

#include "app/texts.h"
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
    // With the backup read: send nothing when the balance already holds the lines.
    bool onlyIfDifferent = false;
    // Read and compare as far as the other options go, and end there: nothing is sent.
    bool compareOnly = false;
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
    std::optional<TextId> verifyFailure;  // why the read-back failed after a write that took
};

// One write as whoever keeps its record sees it.
struct WriteRecord {
    const BalanceModel& model;
    const Transfer& transfer;     // where the lines go: its port name, its port map
    const HeaderLines& sent;      // as meant (Begun) and as sent (Done)
    const WriteOutcome& outcome;  // what the steps have found so far
    int code = 0;                 // Done: the exit status the write ends with; Begun: 0
};

// Keeps the record of writes. Begun comes after the backup was read and before the first byte
// of the new lines is sent; Done comes once the write ended, however it ended, for every write
// that began. Neither may throw.
class WriteRecorder {
public:
    virtual ~WriteRecorder() = default;
    // False refuses the write: nothing is sent and Done does not follow.
    virtual bool Begun(const WriteRecord& record) = 0;
    virtual void Done(const WriteRecord& record) = 0;
};

enum class WriteEnd {
    Written,      // every line was acknowledged; `verified` says what a read-back found
    Unconfirmed,  // every line was acknowledged, but the read-back failed (`verifyFailure`)
    Mismatch,     // written, but the read-back found other lines (`differing`)
    Failed,       // a step failed: `failure`, or `error` for anything that is not a TextId
    NoOperation,  // the model has no operation for it: nothing was sent, nothing recorded
    Refused,      // the recorder refused it before anything was sent
    Unchanged,    // onlyIfDifferent: the balance held the lines; nothing sent, nothing recorded
    Compared,     // compareOnly: read as asked, nothing sent, nothing recorded
};

struct WriteResult {
    WriteEnd end = WriteEnd::NoOperation;
    int code = 0;                   // the command line's exit status for this write
    std::optional<TextId> failure;  // Failed: what the step threw (app/failures.h)
    std::string error;              // Failed without a TextId: what stopped it, in words
    WriteOutcome outcome;           // how far the write got
};

// Backs up, writes and verifies as `options` ask and the model allows, telling `recorder` when
// the write begins and when it is done. Throws nothing: every end, with the exit status it
// stands for, is in the result. A backup that fails stops the write before anything is sent.
WriteResult WriteAndRecord(const BalanceModel& model, const Transfer& transfer,
                           const HeaderLines& lines, const WriteOptions& options,
                           WriteRecorder& recorder);

}  // namespace ardevo
