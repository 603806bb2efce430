#include "log_verify.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/failures.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/chain.h"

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
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    audit::ChainChecker checker;
    if (std::filesystem::exists(status)) {
        // A FIFO or a device in the trail's place would never end; a link is not the trail.
        std::ifstream in(path, std::ios::binary);
        if (!std::filesystem::is_regular_file(status) || !in) {
            std::fprintf(stderr, "ardevo-cli: %s\n",
                         TextMessage{kTextTrailUnreadable, {path}}.Text().c_str());
            return kExitUsage;
        }
        for (std::string line; std::getline(in, line) && checker.Feed(line);) {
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
