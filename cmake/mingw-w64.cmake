# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Cross build for Windows on the processor of the row of targets.tsv that
# QOR_TARGET names (its preset), with Debian's MinGW-w64 g++ for its triplet;
# the built program runs here under Wine, in a prefix of its own inside the
# build folder and with Wine's debug output off.
include(${CMAKE_CURRENT_LIST_DIR}/target-row.cmake)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${qor_processor})
set(CMAKE_CXX_COMPILER ${qor_triplet}-g++)
set(CMAKE_RC_COMPILER ${qor_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${qor_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# What the tests need around every Wine command, their own included: Wine
# says nothing but its errors, which a test then sees on standard error.
set(qor_test_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wine
                         WINEDEBUG=-all,err+all)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${qor_test_environment} ${qor_emulator})
