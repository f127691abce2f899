# SPDX-License-Identifier: MIT
# Warnings for the project's own targets only; third-party code (GoogleTest,
# system headers) is left alone. They are errors where the project's own
# make targets and CI ask for it: a distribution's compiler and flags may
# warn about what ours does not.
option(SWATCHWELL_WERROR "Treat warnings in the project's own code as errors" OFF)
function(swatchwell_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion)
    if(SWATCHWELL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    # g++ 12 at -O3 reports string concatenations inside libstdc++ as
    # overlapping copies (a known false positive of -Wrestrict).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()
