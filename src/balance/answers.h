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

// The text of a reading I31 answer: nine bytes before it, three after it; an answer shorter
// than twelve bytes holds none.
std::string ParseGetAnswer(const std::string& answer);

// What an accepted I4 answer carries after "I4 A", such as the balance's serial number: without
// the spaces around it, its line end and a pair of double quotes that enclose it.
std::string ParseIdentity(const std::string& answer);

// A header line as printed by a print-key balance: the received line without its last two
// bytes (CR LF); two bytes or fewer give an empty line.
std::string PrintKeyLine(const std::string& received);

// The record that programs print-key line k: the digit, the text, CR LF.
std::string PrintKeyRecord(int line, const std::string& text);

}  // namespace ardevo::answers
