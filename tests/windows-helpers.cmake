# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Windows programs that give qor.exe a console or a Windows pipe under Wine
# (console-helper.cpp, pipe-helper.cpp), built with qor.exe by the Windows
# target build.
foreach(helper console-helper pipe-helper)
  add_executable(${helper} ${CMAKE_CURRENT_LIST_DIR}/${helper}.cpp)
  target_compile_features(${helper} PRIVATE cxx_std_20)
  target_compile_options(${helper} PRIVATE -municode)
  target_link_options(${helper} PRIVATE -municode -static)
endforeach()
