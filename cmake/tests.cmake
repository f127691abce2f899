# SPDX-License-Identifier: MIT
# How tests are registered with CTest.

# A GoogleTest binary registered as one CTest entry, on the headless display
# (its main chooses it); nothing without BUILD_TESTING, so that GoogleTest is
# needed only to build the tests.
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
    # Our main: the headless display chosen, and a binary in which a test
    # skipped exits 77, a skip for CTest.
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest swatchwell_gtest_main)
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
