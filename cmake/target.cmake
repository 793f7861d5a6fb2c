# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Builds qor for another system with QOR_TARGET_TOOLCHAIN, as a build of its
# own in target/, and names the program and its emulator for the tests. The
# program lands in this build folder: qor.exe for Windows, qor.wasm for
# WebAssembly, qor elsewhere.

include(ExternalProject)

# Reads the emulator from the toolchain file; inside a function, the file's
# settings stay local and do not switch this build's compiler.
function(qor_read_toolchain file)
  include(${file})
  set(qor_launcher "${CMAKE_CROSSCOMPILING_EMULATOR}" PARENT_SCOPE)
  set(qor_test_environment "${qor_test_environment}" PARENT_SCOPE)
  set(qor_windows OFF PARENT_SCOPE)
  set(qor_suffix "" PARENT_SCOPE)
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    set(qor_windows ON PARENT_SCOPE)
    set(qor_suffix .exe PARENT_SCOPE)
  elseif(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(qor_suffix .wasm PARENT_SCOPE)
  endif()
endfunction()

get_filename_component(qor_toolchain ${QOR_TARGET_TOOLCHAIN} ABSOLUTE
                       BASE_DIR ${CMAKE_SOURCE_DIR})
qor_read_toolchain(${qor_toolchain})

# The target build gets every QOR_ option given here and the compiler and
# linker flags given from outside, so that a preset builds what it says.
set(qor_forwarded "")
get_cmake_property(qor_cache_variables CACHE_VARIABLES)
foreach(variable IN LISTS qor_cache_variables)
  if(variable MATCHES "^QOR_" AND NOT variable MATCHES
                                  "^QOR_(TARGET_TOOLCHAIN|REQUIRE_TESTS)$")
    list(APPEND qor_forwarded "-D${variable}=${${variable}}")
  endif()
endforeach()
foreach(variable CMAKE_CXX_FLAGS CMAKE_EXE_LINKER_FLAGS)
  if(${variable})
    list(APPEND qor_forwarded "-D${variable}=${${variable}}")
  endif()
endforeach()

ExternalProject_Add(
  qor-target
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/target
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${qor_toolchain}
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${CMAKE_BINARY_DIR}
             -DBUILD_TESTING=OFF
             ${qor_forwarded}
             -DQOR_TEST_HELPERS=${qor_windows}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

add_custom_target(qor ALL DEPENDS qor-target)
set(qor_program ${CMAKE_BINARY_DIR}/qor${qor_suffix})
set(qor_console_helper ${CMAKE_BINARY_DIR}/console-helper${qor_suffix})
set(qor_pipe_helper ${CMAKE_BINARY_DIR}/pipe-helper${qor_suffix})
