/*
 * Returns the version string that the ARDEVO_VERSION macro holds at build time.
 */
#include "app/version.h"

namespace ardevo {

const char* ProgramVersion() {
    return ARDEVO_VERSION;
}

}  // namespace ardevo
