#pragma once
// ardevo-cli log --verify: checks the trail's chain line by line.

#include <string>

namespace ardevo::cli {

// Prints "intact: N entries" and returns 0, or names the first line that breaks the chain and
// returns 8; torn lines are named first. 2 when the trail cannot be read.
int RunLogVerify(const std::string& path);

}  // namespace ardevo::cli
