# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# The hardening that Debian gives its own programs, each flag only where the
# compiler and linker take it, so that other toolchains still build qor. The
# flags are GCC's and Clang's; another compiler (MSVC) keeps its own defaults.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

include(CMakePushCheckState)

# Clang only warns about a flag that it does not use on the target (Apple's
# clang about -fstack-clash-protection, say): a probe must see that as a no.
set(qor_probe_flags "")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(qor_probe_flags
      "-Werror=unused-command-line-argument -Werror=unknown-warning-option")
endif()

# Sets result when the linker takes flag, with the probe flags and any
# compile flags given after it.
function(qor_links flag result)
  cmake_push_check_state(RESET)
  string(JOIN " " CMAKE_REQUIRED_FLAGS ${qor_probe_flags} ${ARGN})
  check_linker_flag(CXX ${flag} ${result})
  cmake_pop_check_state()
endfunction()

# Each is tried on a function that it changes, compiled and linked, since
# some toolchains (MinGW) need a library of their own for it at link time;
# the compiler refuses one that its processor lacks (-fcf-protection outside
# x86).
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "qor_has${flag}" known)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_FLAGS "${qor_probe_flags} ${flag}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${flag})
  check_cxx_source_compiles(
    "void fill(char*); int main() { char b[4096]; fill(b); return b[0]; }
     void fill(char* b) { b[0] = 0; }"
    ${known})
  cmake_pop_check_state()
  if(${known})
    target_compile_options(qor PRIVATE ${flag})
    target_link_options(qor PRIVATE ${flag})
  endif()
endforeach()

# Level 3 needs a compiler that knows dynamic object sizes; it only works
# when optimising. A sanitizer build turns it off (QOR_FORTIFY), since the
# checked copies it makes are calls that AddressSanitizer cannot see into.
if(QOR_FORTIFY AND NOT WIN32)
  check_cxx_source_compiles(
    "int main(int argc, char**) { char b[4]; return __builtin_dynamic_object_size(b + argc, 0) != 0; }"
    qor_has_dynamic_object_size)
  if(qor_has_dynamic_object_size)
    set(qor_fortify 3)
  else()
    set(qor_fortify 2)
  endif()
  target_compile_options(
    qor PRIVATE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${qor_fortify}>)
endif()

# A WebAssembly module is one static program already, its return addresses
# out of reach of its memory and nothing relocated as it runs: the link
# flags below are for processes of a real system.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  return()
endif()

# A static program is position-independent where the toolchain can link one
# (-static-pie), and plain -static where it cannot, as with several of Debian
# 12's cross toolchains, whose C library has no rcrt1.o.
if(QOR_STATIC)
  qor_links(-static-pie qor_has_static_pie -fPIE)
  if(qor_has_static_pie)
    message(STATUS "qor: linked statically, position-independent (-static-pie)")
    # By hand: the position-independent property would add -pie after it.
    target_compile_options(qor PRIVATE -fPIE)
    target_link_options(qor PRIVATE -static-pie)
  else()
    qor_links(-static qor_has_static)
    if(NOT qor_has_static)
      message(FATAL_ERROR "QOR_STATIC: this toolchain cannot link a static "
                          "program (neither -static-pie nor -static)")
    endif()
    message(STATUS "qor: linked statically (-static): this toolchain "
                   "cannot link -static-pie")
    target_link_options(qor PRIVATE -static)
  endif()
else()
  set_target_properties(qor PROPERTIES POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
endif()

# Full RELRO, and no link to a library that nothing uses (libstdc++, libm).
foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
  string(MAKE_C_IDENTIFIER "qor_has${flag}" known)
  qor_links(${flag} ${known})
  if(${known})
    target_link_options(qor PRIVATE ${flag})
  endif()
endforeach()

# MinGW's runtime goes inside qor.exe, so that it needs only the DLLs that
# every Windows has.
if(MINGW)
  target_link_options(qor PRIVATE -static)
endif()
