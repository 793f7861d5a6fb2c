# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Cross build for Linux on the processor of the row of targets.tsv that
# QOR_TARGET names (its preset), with Debian's cross g++ for its triplet; the
# built program runs here under that row's qemu-user command with the target's
# libraries: the loader is pointed at the cross toolchain's own, so that no
# foreign C library on this machine is ever mixed in.
include(${CMAKE_CURRENT_LIST_DIR}/target-row.cmake)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${qor_processor})
set(CMAKE_CXX_COMPILER ${qor_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${qor_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qor_emulator} -L /usr/${qor_triplet} -E
                                  LD_LIBRARY_PATH=/usr/${qor_triplet}/lib)
