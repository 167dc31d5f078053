# cmake -DPROGRAM=<quillon-icons> -DCOMMITTED=<packaging/windows/quillon.ico> -DOUT=<file> -P CheckWindowsIcon.cmake
# Passes when the Windows icon file that the Windows build carries is the one the window's own drawing gives
# now, in every size Windows asks for (small icons, the task bar, the explorer's views, at 100 % to 200 %).
set(sizes 16 20 24 32 40 48 64 96 128 256)
execute_process(COMMAND ${PROGRAM} --ico ${OUT} ${sizes}
    RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "quillon-icons --ico failed (status '${status}'): ${err}")
endif()
file(SHA256 ${OUT} made)
file(SHA256 ${COMMITTED} committed)
if(NOT made STREQUAL committed)
    message(FATAL_ERROR "${COMMITTED} is not the icon the window draws now: write it anew with "
        "quillon-icons --ico ${COMMITTED} ${sizes}")
endif()
