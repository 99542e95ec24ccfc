# Cross-compiling the servers into 32-bit Windows DLLs with Debian's
# mingw-w64 (packages g++-mingw-w64-i686-posix, mingw-w64-tools).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
#
# The posix thread model gives the C++ runtime its threads and locks
# (function-local statics, std::mutex); it is linked statically, so the
# DLLs need nothing beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CORVANE_WIDL ${mingw_prefix}-widl CACHE STRING "The IDL compiler that writes the type libraries")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
