# SPDX-License-Identifier: MIT
# The functions a start runs, placed side by side before the rest of the code
# (cmake/start_up_order.ld, written by scripts/start_up_order.py): the kernel
# maps a program's text in blocks around each page touched, and spread over
# the whole text the start made nearly all of it resident. The script only
# adds to the linker's own (INSERT), so a name it lists that no longer
# exists matches nothing.
option(SWATCHWELL_START_UP_ORDER "Place the code a start runs side by side" ON)

if(SWATCHWELL_START_UP_ORDER)
    add_link_options(-Wl,-T,${CMAKE_CURRENT_LIST_DIR}/start_up_order.ld)
endif()
