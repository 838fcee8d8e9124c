# Cross-compiles for 64-bit Windows with Debian 12's mingw-w64 (posix thread
# model, so std::thread and std::mutex work). The cross-built Qt and the static
# libraries (GoogleTest, Google Benchmark, miniupnpc) live in prefixes that are
# passed as -DDRAMLET_WIN_PREFIXES="qt;deps"; they join the mingw sysroot as
# roots for headers, libraries and CMake packages.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DRAMLET_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${DRAMLET_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRAMLET_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER  ${DRAMLET_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${DRAMLET_MINGW} ${DRAMLET_WIN_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# try_compile and nested projects (Qt's own configure checks) see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DRAMLET_WIN_PREFIXES)
