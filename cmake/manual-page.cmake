# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Writes the manual page to qor_manual from doc/qor.1.in, with the project's
# version and the date of the build, or of the release when
# SOURCE_DATE_EPOCH gives one (string(TIMESTAMP) reads it), as Debian's
# builds and scripts/release do. CMakeLists.txt includes it; a check of a
# release runs it on its own:
#   cmake -DPROJECT_VERSION=V -Dqor_manual=FILE -P cmake/manual-page.cmake
string(TIMESTAMP QOR_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../doc/qor.1.in ${qor_manual} @ONLY)
