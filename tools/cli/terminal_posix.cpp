/*
 * Asks isatty about the standard descriptors; an error counts as no terminal.
 */
#include <unistd.h>

#include "console.h"

namespace ardevo::cli {

bool StdinIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}
bool StdoutIsTerminal() {
    return isatty(STDOUT_FILENO) != 0;
}
bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

}  // namespace ardevo::cli
