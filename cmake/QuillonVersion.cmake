# The name under which the desktop knows the program: its desktop entry, icon and metainfo are named after it.
set(QUILLON_APP_ID org.quillon.Quillon)

# quillon_version_target(VERSION): the interface library `quillon_version`, whose generated header
# QuillonVersion.h gives the programs the version that project(VERSION) in the top-level CMakeLists.txt holds,
# the desktop's name for them and the copyright and licence that LICENSE states.
function(quillon_version_target version)
    set(QUILLON_VERSION ${version})
    quillon_read_licence(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/QuillonVersion.h.in
        ${CMAKE_BINARY_DIR}/generated/version/QuillonVersion.h @ONLY)
    add_library(quillon_version INTERFACE)
    target_include_directories(quillon_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)
endfunction()

# For the stand-alone projects over the product's sources: the version as the top-level project() states it.
function(quillon_read_project_version root out_var)
    file(STRINGS ${root}/CMakeLists.txt line REGEX "^project\\(Quillon VERSION [0-9.]+")
    string(REGEX REPLACE "^project\\(Quillon VERSION ([0-9.]+).*" "\\1" version "${line}")
    if(NOT version MATCHES "^[0-9.]+$")
        message(FATAL_ERROR "No version in the project() line of ${root}/CMakeLists.txt")
    endif()
    set(${out_var} ${version} PARENT_SCOPE)
endfunction()

# quillon_read_licence(ROOT): the licence of Quillon's own code as ROOT/LICENSE states it, the one place it is
# kept. Sets QUILLON_LICENSE_NAME ("MIT License", its first line), QUILLON_LICENSE (the SPDX name, "MIT") and
# QUILLON_COPYRIGHT ("2026 The Quillon developers", from its "Copyright (c)" line) in the caller.
function(quillon_read_licence root)
    # ninja takes "a/cmake/../LICENSE" and "a/LICENSE" for one file: the name is made plain once.
    get_filename_component(licence ${root}/LICENSE ABSOLUTE)
    file(STRINGS ${licence} name LIMIT_COUNT 1)
    file(STRINGS ${licence} copyright REGEX "^Copyright \\(c\\) [0-9]+")
    list(LENGTH copyright copyright_lines)
    if(NOT name STREQUAL "MIT License" OR NOT copyright_lines EQUAL 1)
        message(FATAL_ERROR "${licence} is not the MIT License with one \"Copyright (c) YEAR HOLDER\" line")
    endif()
    string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright "${copyright}")
    # A changed LICENSE configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})
    set(QUILLON_LICENSE_NAME ${name} PARENT_SCOPE)
    set(QUILLON_LICENSE MIT PARENT_SCOPE)
    set(QUILLON_COPYRIGHT ${copyright} PARENT_SCOPE)
endfunction()
