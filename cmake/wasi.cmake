# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Build for WebAssembly (WASI) as the row of targets.tsv that QOR_TARGET
# names (its preset), with Debian's clang, wasi-libc and libc++ for wasm32:
# one qor.wasm that any WASI runtime runs. Here it runs under the row's
# emulator, Node with the project's runner (scripts/run-wasi.mjs); a word
# of the emulator that names a file of the project is made absolute. CMake
# 3.25 does not know the system: Platform/WASI.cmake beside this says it.
include(${CMAKE_CURRENT_LIST_DIR}/target-row.cmake)

list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR ${qor_processor})
# clang runs binaryen's wasm-opt on an optimised link whenever it finds one
# in its own folder or on PATH, which would change the module's bytes by
# what happens to be installed and where. The build runs wasm-opt itself
# after the link, with arguments of its own (CMakeLists.txt); clang is
# called in LLVM's folder, where no wasm-opt is, and links with PATH
# holding only that folder, with that folder's wasm-ld.
find_program(qor_clang clang++ REQUIRED)
get_filename_component(qor_clang ${qor_clang} REALPATH)
get_filename_component(qor_clang_folder ${qor_clang} DIRECTORY)
set(CMAKE_CXX_COMPILER ${qor_clang_folder}/clang++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=${qor_clang_folder}/wasm-ld)
set(CMAKE_CXX_LINKER_LAUNCHER env PATH=${qor_clang_folder})
set(CMAKE_CXX_COMPILER_TARGET ${qor_triplet})
set(CMAKE_SYSROOT /usr)
# install --strip strips the module with LLVM's strip, which knows WebAssembly.
set(CMAKE_STRIP llvm-strip)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(qor_runner "")
foreach(word IN LISTS qor_emulator)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/../${word})
    get_filename_component(word ${CMAKE_CURRENT_LIST_DIR}/../${word} ABSOLUTE)
  endif()
  list(APPEND qor_runner ${word})
endforeach()
# Node reads the certificates that NODE_EXTRA_CA_CERTS names (where a
# machine trusts a proxy's, say) at every start, which here takes about as
# long as the rest of a run of qor; the runner makes no connection.
set(CMAKE_CROSSCOMPILING_EMULATOR env NODE_EXTRA_CA_CERTS= ${qor_runner})
