# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix, libz-mingw-w64-dev).
# Without Qt (QUILLON_CORE_ONLY), programs link statically, so they run under Wine or on Windows without the
# compiler's DLLs beside them. With QUILLON_QT_WINDOWS, the folder of the Qt for Windows that
# scripts/build_qt_windows.sh builds, the window is built too, against Qt's DLLs and the compiler's DLLs
# that the folder carries beside them (one C++ runtime for Qt and the program); the host's Qt gives the
# build tools (moc, rcc, uic).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-compilers.cmake)

set(ZLIB_USE_STATIC_LIBS ON)
if(QUILLON_QT_WINDOWS)
    list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_QT_WINDOWS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QUILLON_QT_WINDOWS})
    set(QT_HOST_PATH /usr)
    execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
        OUTPUT_VARIABLE QUILLON_HOST_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${QUILLON_HOST_MULTIARCH}/cmake)
    # Qt 6 runs on Windows 10 and later.
    add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
else()
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
    # Windows 7 and later: the wide-character calls and FindFirstFileExW's large fetch.
    add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)
endif()

# Test programs run under Wine: Debian's wine64 package puts its program outside the PATH.
find_program(QUILLON_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUILLON_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLON_WINE})
endif()
