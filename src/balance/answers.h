#pragma once
// The bytes of both header protocols as pure functions: commands and records to send, and what
// is made of the answers. Header lines are Windows-1252 bytes and travel unchanged.

#include <string>

namespace ardevo::answers {

inline constexpr const char* kIdentifyCommand = "I4\r\n";
inline constexpr const char* kIdentifyAccepted = "I4 A";
inline constexpr const char* kHeaderAccepted = "I31 A";

// "I31 n \"text\"\r\n": the text as it stands, an inner double quote not escaped.
std::string BuildSetCommand(int line, const std::string& text);
// "I31 n\r\n"
std::string BuildGetCommand(int line);

// Whether `answer`, read as text that ends at its first NUL, begins with `prefix`.
bool AnswerBegins(const std::string& answer, const std::string& prefix);

// The text of a reading I31 answer: what follows its nine leading bytes up to the closing
// double quote, so an answer that ends in CR alone keeps its last character; without a closing
// quote, all but the last three bytes. An answer shorter than twelve bytes holds none.
std::string ParseGetAnswer(const std::string& answer);

// Whether a reading I31 answer may belong to line `line`: "I31 A" followed by a space and a
// digit must name that line; an answer without a line digit ("I31 A" alone) says nothing else.
bool AnswerIsForLine(const std::string& answer, int line);

// Whether a line read so far, ending in CR, is a whole answer though no line feed follows: one
// without double quotes (a status such as "I31 A"), or one whose text has its closing quote
// right before the CR. An opening quote alone means the text may go on.
bool AnswerComplete(const std::string& line);

// How an answer stands to the command just sent. Stale: it plainly answers another command,
// one a run before this one sent and did not wait for: another command's name ("I31 A ..." to
// I4, "I4 A ..." to I31), a reading answer about another line, or a reading answer to a write.
// Such an answer is skipped; everything else is the answer, to be accepted or refused.
enum class AnswerRelation { Ours, Stale };
AnswerRelation RelateAnswer(const std::string& answer, const std::string& command);

// What an accepted I4 answer carries after "I4 A", such as the balance's serial number: without
// the spaces around it, its line end and a pair of double quotes that enclose it.
std::string ParseIdentity(const std::string& answer);

// A header line as printed by a print-key balance: the received line without its last two
// bytes (CR LF); two bytes or fewer give an empty line.
std::string PrintKeyLine(const std::string& received);

// The record that programs print-key line k: the digit, the text, CR LF.
std::string PrintKeyRecord(int line, const std::string& text);

}  // namespace ardevo::answers
