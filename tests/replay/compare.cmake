# Runs REPLAY on SCRIPT and compares its standard output with the .expected file beside it.
# A first line "# args: ..." in the script gives the tool's arguments.
string(REGEX REPLACE "\\.script$" ".expected" expected "${SCRIPT}")
file(STRINGS "${SCRIPT}" first LIMIT_COUNT 1)
set(args "")
if(first MATCHES "^# args: (.*)$")
  separate_arguments(args UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${REPLAY} ${args} INPUT_FILE "${SCRIPT}"
                OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "plod_replay ended with status ${status}")
endif()
file(READ "${expected}" wanted)
if(NOT actual STREQUAL wanted)
  file(WRITE "${SCRIPT}.actual" "${actual}")
  message(FATAL_ERROR "output differs from ${expected}; see ${SCRIPT}.actual")
endif()
