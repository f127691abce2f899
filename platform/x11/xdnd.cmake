# SPDX-License-Identifier: MIT
# XDND drop target, selections and the pure parsing under them, on plain xcb,
# with the port the protocol machines send their requests through (xcb_port.h;
# its frame puts need xcb-shm).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm)

add_library(swatchwell_platform_x11_dnd STATIC
    ${CMAKE_CURRENT_LIST_DIR}/atom_batch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drop_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/incr_assembly.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_name.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_notify.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_owner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_requester.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selection_transfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xdnd_message.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xdnd_source.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xdnd_target.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xcb_port.cpp)
target_include_directories(swatchwell_platform_x11_dnd PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(swatchwell_platform_x11_dnd PUBLIC swatchwell_platform_support PkgConfig::XCB)
swatchwell_warnings(swatchwell_platform_x11_dnd)

if(BUILD_TESTING)
    swatchwell_test(x11_dnd_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/drop_types_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/incr_assembly_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/selection_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/selection_transfer_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/xdnd_source_test.cpp
                ${CMAKE_CURRENT_LIST_DIR}/xdnd_target_test.cpp
        LIBS swatchwell_platform_x11_dnd)
endif()
