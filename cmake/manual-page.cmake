# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Writes the manual page to qor_manual from doc/qor.1.in, with the project's
# version and that version's date, which its entry in NEWS.md gives
# ("## VERSION (YYYY-MM-DD)"): one date for the manual of a version, however
# and whenever it is built. CMakeLists.txt includes it; a check of a
# release runs it on its own:
#   cmake -DPROJECT_VERSION=V -Dqor_manual=FILE -P cmake/manual-page.cmake
set(qor_news ${CMAKE_CURRENT_LIST_DIR}/../NEWS.md)
file(STRINGS ${qor_news} qor_entry REGEX "^## ")
string(REPLACE "." "\\." qor_version_pattern "${PROJECT_VERSION}")
list(FILTER qor_entry INCLUDE REGEX
     "^## ${qor_version_pattern} \\([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\\)$")
if(NOT qor_entry)
  message(FATAL_ERROR "NEWS.md has no entry '## ${PROJECT_VERSION} (YYYY-MM-DD)', "
                      "whose date the manual page takes")
endif()
string(REGEX REPLACE "^.*\\((.*)\\)$" "\\1" QOR_DATE "${qor_entry}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qor_news})
configure_file(${CMAKE_CURRENT_LIST_DIR}/../doc/qor.1.in ${qor_manual} @ONLY)
