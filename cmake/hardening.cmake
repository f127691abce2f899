# SPDX-License-Identifier: MIT
# The hardening distributions build their packages with, in every build of
# ours too: stack protector, fortified libc calls, position-independent
# executables, read-only relocations resolved at start (RELRO, BIND_NOW).
# A distribution's own flags add to these; hardening-check tests the result.
option(SWATCHWELL_HARDENING "Build with the common hardening flags" ON)
# Linked in, only the parts of the C++ runtime the programs use are loaded,
# and two fewer libraries are mapped at start. A distribution package links it
# dynamically, so that a security update of libstdc++ reaches the programs.
option(SWATCHWELL_STATIC_LIBSTDCXX "Link libstdc++ and libgcc into the programs" ON)

if(SWATCHWELL_HARDENING)
    add_compile_options(-fstack-protector-strong)
    # Fortified calls need optimisation, and a sanitizer does the checking
    # itself. A level the distribution's flags already chose is kept.
    if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE" AND NOT SWATCHWELL_SANITIZE)
        add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    endif()
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# The link options that put the C++ runtime into a program, or none.
function(swatchwell_runtime_linkage target)
    if(SWATCHWELL_STATIC_LIBSTDCXX)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()
