# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# The WASI system for CMake versions that do not know it (3.25; CMake 3.31
# has a platform file of its own, which it prefers to this one): programs
# are linked statically, with static libraries only. The program's name
# is set where it is built.
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set(CMAKE_FIND_LIBRARY_PREFIXES lib)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
