# quillon_windows_resources(TARGET): gives the window program its Windows resources (packaging/windows): the
# window icon in every size, the version the explorer shows, and the manifest.
function(quillon_windows_resources target)
    set(source ${PROJECT_SOURCE_DIR}/packaging/windows)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/windows-resources)
    set(QUILLON_VERSION ${PROJECT_VERSION})
    # Windows versions have four parts.
    set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
    list(TRANSFORM parts REPLACE "^$" "0")
    list(JOIN parts "." QUILLON_VERSION_QUAD)
    list(JOIN parts "," QUILLON_VERSION_COMMAS)
    quillon_read_licence(${PROJECT_SOURCE_DIR})
    set(QUILLON_ICO ${source}/quillon.ico)
    set(QUILLON_MANIFEST ${generated}/quillon.manifest)
    configure_file(${source}/quillon.manifest.in ${generated}/quillon.manifest @ONLY)
    configure_file(${source}/quillon.rc.in ${generated}/quillon.rc @ONLY)
    target_sources(${target} PRIVATE ${generated}/quillon.rc)
    set_source_files_properties(${generated}/quillon.rc PROPERTIES OBJECT_DEPENDS "${QUILLON_ICO};${QUILLON_MANIFEST}")
endfunction()
