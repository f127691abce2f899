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
#
# ROOT_CASES (a GoogleTest filter) names the cases that need root, for what
# ROOT_NEEDS says (mount: a file system of their own; users: a second uid).
# They are a second entry, <name>_as_root, run through
# tests/e2e/lib/privileged.py: as they are for root, in a user namespace for
# anyone else, and reported as not applicable where the machine has none.
function(swatchwell_test name)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(T "" "TIMEOUT;ROOT_NEEDS;ROOT_CASES" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    swatchwell_warnings(${name})
    # Our main: a binary in which a test skipped exits 77, a skip for CTest.
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest swatchwell_gtest_main)
    swatchwell_use_display(${name} swatchwell_platform_headless)
    set(entries ${name})
    if(T_ROOT_CASES)
        add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${T_ROOT_CASES})
        add_test(NAME ${name}_as_root
                 COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/lib/privileged.py
                         ${T_ROOT_NEEDS} -- $<TARGET_FILE:${name}> --gtest_filter=${T_ROOT_CASES})
        list(APPEND entries ${name}_as_root)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${entries} PROPERTIES TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77)
    if(T_LABELS)
        set_tests_properties(${entries} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# A test that drives other programs: when one of NEEDS (a name on PATH or an
# absolute path) is not installed, it is reported as skipped with their
# names instead of failing, and so is a script whose own tests skip.
# `make test` counts every skip as a failure.
set(SWATCHWELL_X_TEST_PROGRAMS Xvfb xdotool xwininfo xprop import convert dbus-daemon)
function(swatchwell_program_test name)
    cmake_parse_arguments(T "" "" "NEEDS;COMMAND" ${ARGN})
    add_test(NAME ${name}
             COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/lib/needs.py ${T_NEEDS}
                     -- ${T_COMMAND})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
