# cmake -DPROGRAM=... -DEXPECTED="name version" -DLICENSE=.../LICENSE -P CheckVersion.cmake
# Passes when PROGRAM --version exits 0, writes nothing to standard error and prints exactly three lines:
# EXPECTED, the "Copyright (c) ..." line of LICENSE, and a line that names the licence by LICENSE's first line.
execute_process(COMMAND ${PROGRAM} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
file(STRINGS ${LICENSE} licence_name LIMIT_COUNT 1)
file(STRINGS ${LICENSE} copyright REGEX "^Copyright ")
string(REGEX MATCH "^([^\n]*)\n([^\n]*)\n([^\n]*)\n$" three_lines "${out}")
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT three_lines OR NOT CMAKE_MATCH_1 STREQUAL "${EXPECTED}"
    OR NOT CMAKE_MATCH_2 STREQUAL "${copyright}" OR NOT CMAKE_MATCH_3 MATCHES " ${licence_name}[;,. ]")
    message(FATAL_ERROR "${PROGRAM} --version: status '${status}', output '${out}', errors '${err}'; "
        "expected '${EXPECTED}', '${copyright}' and a line naming the ${licence_name}")
endif()
