# Cross-builds velmora-cli.exe for 64-bit Windows with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix). The C++ runtime, libgcc and winpthread are
# linked statically, so the one .exe runs where nothing else is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests and the tool run under Wine on the build machine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
# g++ 12 warns of overlapping copies inside std::string that cannot happen
# (GCC bug 105329), at -O2 and above; the native build's g++ 12 does not reach them.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
