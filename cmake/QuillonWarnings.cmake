# Our own code builds without warnings; third-party headers are included as system headers by their targets.
function(quillon_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
