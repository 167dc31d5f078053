# The widget-free libraries (platform, png, files, lists, matching, window) stay portable and never include QtGui or
# QtWidgets. Every header of those two modules includes its module's global header, so a folder searched
# before Qt's own, holding global headers that stop with #error, makes any such include fail to compile in
# the library's own sources, however it is reached. Their link libraries give them no QtGui include folder
# either.
set(QUILLON_WIDGET_FREE_GUARD ${CMAKE_CURRENT_LIST_DIR}/widget-free)

function(quillon_widget_free target)
    target_include_directories(${target} BEFORE PRIVATE ${QUILLON_WIDGET_FREE_GUARD})
endfunction()

# Proves at configure time that the guard still stops a QtGui include, should Qt's headers change.
function(quillon_check_widget_free_guard)
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/widget-free-probe.cpp)
    file(WRITE ${probe} "#include <QtGui/QImage>\nint main() { return 0; }\n")
    try_compile(guard_let_it_through ${CMAKE_CURRENT_BINARY_DIR}/widget-free-probe
        SOURCES ${probe}
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${QUILLON_WIDGET_FREE_GUARD}"
        LINK_LIBRARIES Qt6::Gui
        CXX_STANDARD 20
        OUTPUT_VARIABLE output)
    string(FIND "${output}" "it must build without the window system" stopped_by_guard)
    if(guard_let_it_through OR stopped_by_guard EQUAL -1)
        message(FATAL_ERROR "The widget-free guard (cmake/widget-free) no longer stops a QtGui include:\n${output}")
    endif()
endfunction()

# The widget-free libraries and the command-line tool's library need no Qt at all (they build for Windows,
# where the project has no Qt): fails the configure when one of targets links a Qt library, directly or through
# the libraries it links. Call it once every target is defined.
function(quillon_check_qt_free)
    set(pending ${ARGN})
    set(seen)
    while(pending)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${item})
        if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "Qt[0-9]+[A-Za-z]*\\.(so|a|dll|lib)")
            message(FATAL_ERROR "A library that must build without Qt links ${item} (from: ${ARGN})")
        endif()
        if(NOT TARGET ${item})
            continue()
        endif()
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
            continue()
        endif()
        get_target_property(type ${item} TYPE)
        set(properties INTERFACE_LINK_LIBRARIES)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            list(APPEND properties LINK_LIBRARIES)
        endif()
        foreach(property ${properties})
            get_target_property(links ${item} ${property})
            if(links)
                list(APPEND pending ${links})
            endif()
        endforeach()
    endwhile()
endfunction()
