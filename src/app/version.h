#pragma once
// The program's version, one number for the window, the tools and the package.

namespace ardevo {

// "1.0.0.1": the project's version as the build knows it.
const char* ProgramVersion();

}  // namespace ardevo
