#include "balance/answers.h"

#include <algorithm>
#include <cstring>

namespace ardevo::answers {

namespace {
constexpr std::size_t kGetAnswerHead = 9;  // I31 A n "
constexpr std::size_t kGetAnswerTail = 3;  // " CR LF
constexpr std::size_t kLineDigit = 6;      // I31 A n

// The command's or answer's name: everything before the first blank or line end.
std::string NameOf(const std::string& text) {
    return text.substr(0, text.find_first_of(" \r\n"));
}

// "I" and digits: the name of a command of this family, so surely no answer to another one.
bool IsCommandName(const std::string& name) {
    return name.size() >= 2 && name[0] == 'I' &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "I31 A n \"": an answer that carries a line's text.
bool IsReadingAnswer(const std::string& answer) {
    return answer.size() > kLineDigit + 2 && answer.compare(0, kLineDigit, "I31 A ") == 0 &&
           answer[kLineDigit] >= '0' && answer[kLineDigit] <= '9' &&
           answer[kLineDigit + 1] == ' ' && answer[kLineDigit + 2] == '"';
}
}  // namespace

std::string BuildSetCommand(int line, const std::string& text) {
    return "I31 " + std::to_string(line) + " \"" + text + "\"\r\n";
}

std::string BuildGetCommand(int line) {
    return "I31 " + std::to_string(line) + "\r\n";
}

bool AnswerBegins(const std::string& answer, const std::string& prefix) {
    // A NUL ends the text the balance's answer is judged by; what follows it does not count.
    const std::size_t textLength = std::strlen(answer.c_str());
    return textLength >= prefix.size() && answer.compare(0, prefix.size(), prefix) == 0;
}

std::string ParseGetAnswer(const std::string& answer) {
    if (answer.size() < kGetAnswerHead + kGetAnswerTail) {
        return {};
    }
    // The text may hold double quotes of its own, so the closing one is the last.
    const std::size_t close = answer.rfind('"');
    if (close != std::string::npos && close >= kGetAnswerHead) {
        return answer.substr(kGetAnswerHead, close - kGetAnswerHead);
    }
    return answer.substr(kGetAnswerHead, answer.size() - kGetAnswerHead - kGetAnswerTail);
}

bool AnswerIsForLine(const std::string& answer, int line) {
    if (answer.size() <= kLineDigit || answer[kLineDigit - 1] != ' ') {
        return true;
    }
    const char digit = answer[kLineDigit];
    return digit < '0' || digit > '9' || digit - '0' == line;
}

bool AnswerComplete(const std::string& line) {
    if (line.empty() || line.back() != '\r') {
        return false;
    }
    const std::size_t quotes = static_cast<std::size_t>(std::count(line.begin(), line.end(), '"'));
    return quotes == 0 || (quotes >= 2 && line.size() >= 2 && line[line.size() - 2] == '"');
}

AnswerRelation RelateAnswer(const std::string& answer, const std::string& command) {
    const std::string name = NameOf(answer);
    const std::string sent = NameOf(command);
    if (name != sent) {
        return IsCommandName(name) ? AnswerRelation::Stale : AnswerRelation::Ours;
    }
    if (sent != "I31" || !IsReadingAnswer(answer)) {
        return AnswerRelation::Ours;
    }
    const bool writing = command.find('"') != std::string::npos;
    const int line = command.size() > 4 ? command[4] - '0' : 0;  // "I31 n"
    return writing || !AnswerIsForLine(answer, line) ? AnswerRelation::Stale : AnswerRelation::Ours;
}

std::string PrintKeyLine(const std::string& received) {
    if (received.size() <= 2) {
        return {};
    }
    return received.substr(0, received.size() - 2);
}

std::string PrintKeyRecord(int line, const std::string& text) {
    return std::to_string(line) + text + "\r\n";
}

std::string ParseIdentity(const std::string& answer) {
    std::string rest = answer.substr(std::min(answer.size(), std::strlen(kIdentifyAccepted)));
    const auto keep = [](char c) { return c != ' ' && c != '\r' && c != '\n' && c != '\t'; };
    while (!rest.empty() && !keep(rest.back())) {
        rest.pop_back();
    }
    const auto first = std::find_if(rest.begin(), rest.end(), keep);
    rest.erase(rest.begin(), first);
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = rest.substr(1, rest.size() - 2);
    }
    return rest;
}

}  // namespace ardevo::answers
