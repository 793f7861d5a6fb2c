# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Sets qor_tests_possible when the tests can be built and run here, and
# otherwise says why in qor_no_tests.
include(CMakePushCheckState)

set(qor_tests_possible OFF)
find_package(GTest QUIET)
if(NOT GTest_FOUND)
  set(qor_no_tests "GoogleTest was not found (Debian: libgtest-dev)")
  return()
endif()
cmake_push_check_state(RESET)
set(CMAKE_REQUIRED_LIBRARIES util)
check_cxx_source_compiles(
  "#include <fcntl.h>
   #include <pty.h>
   #include <sys/resource.h>
   #include <unistd.h>
   int main() {
     int p[2];
     int master = -1;
     rlimit none{0, 0};
     return pipe2(p, O_CLOEXEC) + forkpty(&master, nullptr, nullptr, nullptr) +
            prlimit(0, RLIMIT_NOFILE, &none, nullptr) + (closefrom(3), 0);
   }"
  qor_has_test_calls)
cmake_pop_check_state()
if(NOT qor_has_test_calls)
  set(qor_no_tests "no forkpty, pipe2, prlimit or closefrom here")
  return()
endif()
set(qor_tests_possible ON)
