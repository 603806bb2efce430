/*
 * Feeds the trail at the given path line by line into one ChainChecker, then turns the checker's
 * state into printed words and an exit status. Trouble with opening or reading goes to standard
 * error and returns kExitUsage before the verdict, so a half-read trail is not judged.
 */
#include "log_verify.h"

#include <cstdio>

#include "app/failures.h"
#include "app/text_ids.h"
#include "app/text_message.h"
#include "audit/audit_trail.h"
#include "audit/chain_words.h"
#include "audit/trail_reader.h"

namespace ardevo::cli {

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
    // With no source and neither error above, the checker is fed nothing and gives its verdict as
    // for an empty trail.
    if (source) {
        // Line by line, one held at a time.
        audit::TrailForward reader(*source);
        audit::TrailLine line;
        // FeedLine can end the loop early too, so Failed() is asked afterwards to tell a read
        // error apart.
        while (reader.Next(line) && audit::FeedLine(checker, line)) {
        }
        if (reader.Failed()) {
            std::fprintf(stderr, "ardevo-cli: %s\n",
                         TextMessage{kTextTrailUnreadable, {path}}.Text().c_str());
            return kExitUsage;
        }
    }
    for (std::size_t torn : checker.TornLines()) {
        std::printf("%s\n", audit::TornWords(torn).Text().c_str());
    }
    std::printf("%s\n", audit::VerdictWords(checker).Text().c_str());
    // Torn lines are printed but do not count here: Broken() alone decides.
    return checker.Broken() ? kExitChainBroken : kExitOk;
}

}  // namespace ardevo::cli
