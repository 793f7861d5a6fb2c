# Cross build for Windows x86-64 with Debian's MinGW-w64 g++; the built
# program runs here under Wine, in a prefix of its own inside the build folder
# and with Wine's debug output off.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# What the tests need around every Wine command, their own included: Wine
# says nothing but its errors, which a test then sees on standard error.
set(qor_test_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine
                         WINEDEBUG=-all,err+all)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${qor_test_environment} wine)
