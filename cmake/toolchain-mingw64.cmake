# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
# The programs link libgcc, libstdc++ and winpthread statically, so a bare .exe runs under Wine
# or on Windows without carrying the compiler's DLLs along.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ARDEVO_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model gives std::thread and std::this_thread::sleep_for; the win32 one of
# GCC 12 lacks them.
find_program(CMAKE_CXX_COMPILER NAMES ${ARDEVO_MINGW_TRIPLE}-g++-posix ${ARDEVO_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${ARDEVO_MINGW_TRIPLE}-gcc-posix ${ARDEVO_MINGW_TRIPLE}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${ARDEVO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ARDEVO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs the Windows programs under Wine when it is there (in the prefix of $WINEPREFIX).
find_program(ARDEVO_WINE NAMES wine wine64)
if(ARDEVO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ARDEVO_WINE})
endif()

# Debian ships no Qt for Windows: without one, build the core and the command line only.
# A -DARDEVO_WITH_QT=ON on the command line (with a Windows Qt in CMAKE_PREFIX_PATH) still wins.
set(ARDEVO_WITH_QT OFF CACHE BOOL "Build the Qt parts: window, Linux settings backend, tests")
