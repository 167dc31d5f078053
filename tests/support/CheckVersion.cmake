# cmake -DPROGRAM=... -DEXPECTED="name version" -P CheckVersion.cmake
# Passes when PROGRAM --version exits 0 and prints exactly EXPECTED on one line, and nothing else.
execute_process(COMMAND ${PROGRAM} --version
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT status EQUAL 0 OR NOT out STREQUAL "${EXPECTED}\n" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --version: status '${status}', output '${out}', errors '${err}'; "
        "expected '${EXPECTED}'")
endif()
