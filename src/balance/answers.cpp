#include "balance/answers.h"

#include <algorithm>
#include <cstring>

namespace ardevo::answers {

namespace {
constexpr std::size_t kGetAnswerHead = 9;  // I31 A n "
constexpr std::size_t kGetAnswerTail = 3;  // " CR LF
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
    constexpr std::size_t kDigit = 6;  // I31 A n
    if (answer.size() <= kDigit || answer[kDigit - 1] != ' ') {
        return true;
    }
    const char digit = answer[kDigit];
    return digit < '0' || digit > '9' || digit - '0' == line;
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
