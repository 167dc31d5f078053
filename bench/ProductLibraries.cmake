# What the stand-alone measurement projects under bench/ share: the product's settings and libraries, built
# from the sources as they are. Included after each project's own project() line.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

set(root ${CMAKE_CURRENT_LIST_DIR}/..)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
find_package(ZLIB REQUIRED)
set(CMAKE_AUTOMOC ON)
include(${root}/cmake/QuillonWarnings.cmake)
include(${root}/cmake/QuillonWidgetFree.cmake)
include(${root}/cmake/QuillonVersion.cmake)
quillon_read_project_version(${root} product_version)
quillon_version_target(${product_version})

include(${root}/cmake/QuillonModules.cmake)
foreach(module ${QUILLON_MODULES})
    add_subdirectory(${root}/src/${module} ${module})
endforeach()
