# cmake -DPROGRAM=quillon-match -DMAN_PAGE=....1.in -DCOMPLETION=... -P CheckCliDocs.cmake
# Passes when the options that PROGRAM --help lists are the options the man page describes (its .TP items)
# and the bash completion offers, no more and no fewer.
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE status OUTPUT_VARIABLE help TIMEOUT 20)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: status ${status}")
endif()

function(options_in text out_var)
    # An option stands at the start of a word: after a blank, a quote, "(", "[", "," or "|". Brackets
    # would join the elements of a CMake list, so they become blanks first.
    string(REGEX REPLACE "[][]" " " text "${text}")
    string(REGEX MATCHALL "(^|[ \t\n'(,|])--?[a-z0-9][a-z0-9-]*" found "${text}")
    set(options)
    foreach(word ${found})
        string(REGEX REPLACE "^[^-]+" "" option "${word}")
        list(APPEND options ${option})
    endforeach()
    list(REMOVE_DUPLICATES options)
    list(SORT options)
    set(${out_var} ${options} PARENT_SCOPE)
endfunction()

function(expect_same what documented)
    if(NOT "${documented}" STREQUAL "${help_options}")
        message(FATAL_ERROR "${what} and --help differ:\n  --help: ${help_options}\n  ${what}: ${documented}")
    endif()
endfunction()

options_in("${help}" help_options)

# The man page: the first line of every .TP item, with roff's \- read as -.
file(READ ${MAN_PAGE} man)
string(REPLACE "\\-" "-" man "${man}")
string(REGEX MATCHALL "\n\\.TP\n[^\n]*" items "${man}")
options_in("${items}" man_options)
expect_same("${MAN_PAGE}" "${man_options}")

# The completion offers the long options (a single-letter one needs no completing).
file(READ ${COMPLETION} completion)
string(REGEX MATCH "compgen -W '--[^']*'" offered "${completion}")
options_in("${offered}" completion_options)
list(FILTER help_options INCLUDE REGEX "^--")
expect_same("${COMPLETION}" "${completion_options}")
