# The name under which the desktop knows the program: its desktop entry, icon and metainfo are named after it.
set(QUILLON_APP_ID org.quillon.Quillon)

# quillon_version_target(VERSION): the interface library `quillon_version`, whose generated header
# QuillonVersion.h gives the programs the version that project(VERSION) in the top-level CMakeLists.txt holds,
# and the desktop's name for them.
function(quillon_version_target version)
    set(QUILLON_VERSION ${version})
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
