# SPDX-FileCopyrightText: 2026 QOR team
# SPDX-License-Identifier: MIT
# Reads the row of targets.tsv that QOR_TARGET names (its preset) through
# scripts/targets, the table's one reader, into qor_processor, qor_triplet
# and qor_emulator (a list), for the toolchain file that includes this.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QOR_TARGET)
execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/targets --where
          preset=${QOR_TARGET} processor triplet emulator
  OUTPUT_VARIABLE qor_row
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE qor_failed)
if(qor_failed OR NOT QOR_TARGET OR NOT qor_row)
  message(FATAL_ERROR "QOR_TARGET='${QOR_TARGET}' names no row of targets.tsv "
                      "${qor_row}")
endif()
string(REPLACE "\t" ";" qor_row "${qor_row}")
list(GET qor_row 0 qor_processor)
list(GET qor_row 1 qor_triplet)
list(GET qor_row 2 qor_emulator)
separate_arguments(qor_emulator UNIX_COMMAND "${qor_emulator}")
