#include "log_verify.h"

#include <cstdio>
#include <string_view>

#include "app/failures.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/chain.h"
#include "audit/trail_reader.h"

namespace ardevo::cli {

namespace {

TextMessage BreakText(const audit::ChainBreak& b) {
    const std::string line = std::to_string(b.line);
    const std::string seq = std::to_string(b.seq);
    const std::string due = std::to_string(b.expected);
    switch (b.fault) {
        case audit::ChainFault::Changed:
            return {kTextChainChanged, {line}};
        case audit::ChainFault::Removed:
            return {kTextChainRemoved, {line, seq, due}};
        case audit::ChainFault::Repeated:
            return {kTextChainRepeated, {line, seq, due}};
        case audit::ChainFault::SeqChanged:
            return {kTextChainSeqChanged, {line, seq, due}};
        case audit::ChainFault::OutsideChain:
            break;
    }
    return {kTextChainOutside, {line}};
}

}  // namespace

int RunLogVerify(const std::string& path) {
    audit::ChainChecker checker;
    // A FIFO or a device in the trail's place would never end; a link is not the trail.
    audit::TrailOpen opened{};
    std::string why;
    const auto source = audit::OpenTrailSource(path, opened, why);
    if (opened == audit::TrailOpen::NotRegular || opened == audit::TrailOpen::Failed) {
        const TextMessage problem = opened == audit::TrailOpen::NotRegular
                                        ? TextMessage{kTextTrailNotRegular, {path}}
                                        : TextMessage{kTextTrailUnreadableWhy, {path, why}};
        std::fprintf(stderr, "ardevo-cli: %s\n", problem.Text().c_str());
        return kExitUsage;
    }
    if (source) {
        // Line by line, one held at a time; a line longer than any entry is fed as what it
        // is to the chain, a line that holds no entry.
        audit::TrailForward reader(*source);
        audit::TrailLine line;
        while (reader.Next(line) &&
               checker.Feed(line.tooLong ? std::string_view("{") : line.text)) {
        }
        if (reader.Failed()) {
            std::fprintf(stderr, "ardevo-cli: %s\n",
                         TextMessage{kTextTrailUnreadable, {path}}.Text().c_str());
            return kExitUsage;
        }
    }
    for (std::size_t torn : checker.TornLines()) {
        std::printf("%s\n", TextMessage{kTextChainTorn, {std::to_string(torn)}}.Text().c_str());
    }
    if (checker.Broken()) {
        std::printf("%s\n", BreakText(*checker.Broken()).Text().c_str());
        return kExitChainBroken;
    }
    std::printf("%s\n",
                TextMessage{kTextChainIntact, {std::to_string(checker.Entries())}}.Text().c_str());
    return kExitOk;
}

}  // namespace ardevo::cli
