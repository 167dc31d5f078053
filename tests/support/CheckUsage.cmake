# cmake -DPROGRAM=... -DNAME=quillon -P CheckUsage.cmake
# Passes when PROGRAM --help exits 0 at once, writes nothing to standard error and prints its usage, first line
# "Usage: NAME ...", instead of opening its window.
execute_process(COMMAND ${PROGRAM} --help
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^Usage: ${NAME} [^\n]*--version"
    OR NOT out MATCHES "\nDocumentation: ")
    message(FATAL_ERROR "${PROGRAM} --help: status '${status}', output '${out}', errors '${err}'")
endif()
