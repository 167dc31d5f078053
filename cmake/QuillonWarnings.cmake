# Our own code builds without warnings; third-party headers are included as system headers by their targets.
# The project's scripts and CI make the warnings errors; a packager's build with another compiler does not
# stop on a warning that compiler is new to.
option(QUILLON_WERROR "Treat compiler warnings in Quillon's own code as errors" OFF)

function(quillon_warnings target)
    if(MSVC)
        # Sources are UTF-8. Warnings stay warnings here until a build with MSVC has been run clean.
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
        if(QUILLON_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()
