#pragma once
// What a check of the trail's chain found, in words for a person. `ardevo-cli log --verify`
// and the history dialog say the same.

#include <cstddef>

#include "app/text_message.h"
#include "audit/chain.h"
#include "audit/trail_reader.h"

namespace ardevo::audit {

// Feeds a line as a trail reader gave it: one longer than any entry is what it is to the
// chain, a line that holds no entry. False once the chain has broken.
bool FeedLine(ChainChecker& checker, const TrailLine& line);

// "intact: N entries", or the line that broke the chain and how.
TextMessage VerdictWords(const ChainChecker& checker);
// A line torn short, which alone breaks nothing.
TextMessage TornWords(std::size_t line);

}  // namespace ardevo::audit
