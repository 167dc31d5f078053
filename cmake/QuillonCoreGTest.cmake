# GoogleTest and the test registration of the build without Qt. Where no GoogleTest is installed for the
# target (the Windows cross build), it is built from the distribution's sources with this build's compiler.
find_package(GTest QUIET)
if(NOT GTest_FOUND)
    set(QUILLON_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build when none is installed")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${QUILLON_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(library gtest gmock gtest_main)
        if(NOT TARGET GTest::${library})
            add_library(GTest::${library} ALIAS ${library})
        endif()
    endforeach()
endif()

# Wine's Recycle Bin takes nothing while the data folder is missing.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/data)

# The environment of a test program: the fixtures, and under Wine a prefix of the build's own, no debug
# chatter, no offer to download Mono or Gecko, no menu entries in the home folder, and a UTF-8 locale
# (Wine makes Unix names in the locale's character set). The trash of the tests stays in the build folder,
# never the user's own (Wine's Recycle Bin is the freedesktop.org trash of the data folder). Elsewhere the
# test main gives each test program a home of its own (support/TestHome.h).
# The window's tests load Qt's DLLs and the compiler's from the Qt for Windows folder, and draw offscreen.
function(quillon_core_test_environment out dataHome)
    set(environment "QUILLON_FIXTURES=${QUILLON_FIXTURES_DIR}")
    if(WIN32)
        list(APPEND environment "XDG_DATA_HOME=${dataHome}")
    endif()
    if(CMAKE_CROSSCOMPILING AND WIN32)
        list(APPEND environment "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "WINEDEBUG=-all"
            "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=" "LC_ALL=C.UTF-8")
    endif()
    if(CMAKE_CROSSCOMPILING AND WIN32 AND QUILLON_QT_WINDOWS)
        # The offscreen platform takes its fonts from a folder: the prefix's, where the test scripts put Tahoma.
        # Wine keeps the toolkit's variables (QT_*) from Windows programs unless they come as WINEQT_*.
        list(APPEND environment "WINEPATH=Z:${QUILLON_QT_WINDOWS}/bin" "WINEQT_QPA_PLATFORM=offscreen"
            "WINEQT_QPA_FONTDIR=C:/windows/Fonts")
    endif()
    set(${out} "${environment}" PARENT_SCOPE)
endfunction()

# One ctest test per program, not per case: under Wine every start of a program costs about a second.
# WIDGETS: a widget test, with the main that makes the application object.
function(quillon_add_core_gtest name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set(main quillon_gtest_main)
    if(ARG_WIDGETS)
        set(main quillon_gtest_main_widgets)
    endif()
    target_link_libraries(${name} PRIVATE ${main} quillon_testsupport ${ARG_LIBS} GTest::gtest GTest::gmock)
    quillon_warnings(${name})
    add_test(NAME ${name} COMMAND ${name})
    quillon_core_test_environment(environment ${CMAKE_BINARY_DIR}/test-home/data)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
