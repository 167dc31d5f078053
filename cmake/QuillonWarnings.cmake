# Our own code builds without warnings; third-party headers are included as system headers by their targets.
function(quillon_warnings target)
    if(MSVC)
        # Sources are UTF-8. Warnings stay warnings here until a build with MSVC has been run clean.
        target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    endif()
endfunction()
