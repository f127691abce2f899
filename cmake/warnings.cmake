# SPDX-License-Identifier: MIT
# Warnings are errors for the project's own targets only; third-party code
# (GoogleTest, system headers) is left alone.
function(swatchwell_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Werror)
    # g++ 12 at -O3 reports string concatenations inside libstdc++ as
    # overlapping copies (a known false positive of -Wrestrict).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# The display backend a program is linked with: the real one for the
# program, the headless one for tests, fuzzers and benchmarks. The platform's
# application library names the chosen backend as its own dependency for that
# program, so the backend is linked after it.
function(swatchwell_use_display target backend)
    set_target_properties(${target} PROPERTIES SWATCHWELL_DISPLAY ${backend})
endfunction()

# A GoogleTest binary registered as one CTest entry, on the headless display;
# nothing without BUILD_TESTING, so that GoogleTest is needed only to build
# the tests.
function(swatchwell_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    swatchwell_warnings(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    swatchwell_use_display(${name} swatchwell_platform_headless)
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
