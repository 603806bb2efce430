/*
 * Puts a checker's findings into message ids with their numbers as text.
 */
#include "audit/chain_words.h"

#include <string>
#include <string_view>

#include "app/text_ids.h"

namespace ardevo::audit {

namespace {

// Changed gives no seq, since the numbers recorded belong to the entry that exposed the change,
// not to the line blamed.
TextMessage BreakWords(const ChainBreak& b) {
    const std::string line = std::to_string(b.line);
    const std::string seq = std::to_string(b.seq);
    const std::string due = std::to_string(b.expected);
    switch (b.fault) {
        case ChainFault::Changed:
            return {kTextChainChanged, {line}};
        case ChainFault::Removed:
            return {kTextChainRemoved, {line, seq, due}};
        case ChainFault::Repeated:
            return {kTextChainRepeated, {line, seq, due}};
        case ChainFault::SeqChanged:
            return {kTextChainSeqChanged, {line, seq, due}};
        case ChainFault::OutsideChain:
            break;
    }
    return {kTextChainOutside, {line}};
}

}  // namespace

// A lone "{" never parses, so the checker counts the line and lists it as torn, and later line
// numbers stay right.
bool FeedLine(ChainChecker& checker, const TrailLine& line) {
    return checker.Feed(line.tooLong ? std::string_view("{") : line.text);
}

TextMessage VerdictWords(const ChainChecker& checker) {
    if (checker.Broken()) {
        return BreakWords(*checker.Broken());
    }
    // Blank and torn lines are not in this count.
    return {kTextChainIntact, {std::to_string(checker.Entries())}};
}

TextMessage TornWords(std::size_t line) {
    return {kTextChainTorn, {std::to_string(line)}};
}

}  // namespace ardevo::audit
