#pragma once
// The program's version, one number for the window, the tools and the package.

namespace ardevo {

// "1.1.0": the project's version as the build knows it.
const char* ProgramVersion();

}  // namespace ardevo
