# Cross build for Linux on the processor of the row of targets.tsv that
# QOR_TARGET names (its preset), with Debian's cross g++ for its triplet; the
# built program runs here under that row's qemu-user command with the target's
# libraries: the loader is pointed at the cross toolchain's own, so that no
# foreign C library on this machine is ever mixed in.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QOR_TARGET)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../targets.tsv qor_rows REGEX
     "^${QOR_TARGET}\t")
if(NOT QOR_TARGET OR NOT qor_rows)
  message(FATAL_ERROR "QOR_TARGET='${QOR_TARGET}' names no row of targets.tsv")
endif()
string(REPLACE "\t" ";" qor_row "${qor_rows}")
list(GET qor_row 4 qor_triplet)
list(GET qor_row 5 qor_emulator)
separate_arguments(qor_emulator UNIX_COMMAND "${qor_emulator}")
list(GET qor_row 2 qor_processor)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${qor_processor})
set(CMAKE_CXX_COMPILER ${qor_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${qor_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qor_emulator} -L /usr/${qor_triplet} -E
                                  LD_LIBRARY_PATH=/usr/${qor_triplet}/lib)
