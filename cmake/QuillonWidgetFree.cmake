# The widget-free libraries (platform, png, files, lists, matching) stay portable and never include QtGui or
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
