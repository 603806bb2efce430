// ardevo-cli: reads and programs the header lines of a balance from the command line.

#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    return ardevo::cli::Main(std::vector<std::string>(argv + 1, argv + argc));
}
