# Our own code builds without warnings; third-party headers are included as system headers by their targets.
# The project's scripts and CI make the warnings errors; a packager's build with another compiler does not
# stop on a warning that compiler is new to.
option(QUILLON_WERROR "Treat compiler warnings in Quillon's own code as errors" OFF)

function(quillon_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(QUILLON_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
