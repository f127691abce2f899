# SPDX-License-Identifier: MIT
# Installs the freedesktop thumbnailer entry for colour files, naming the
# thumbnailer by its installed path (without any DESTDIR staging prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${swatchwell_bindir}/swatchwell-thumbnailer")
# Exec splits its value at spaces unless quoted.
set(exec_program "${program}")
if(program MATCHES " ")
    set(exec_program "\"${program}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${swatchwell_datadir}/thumbnailers/swatchwell.thumbnailer")
message(STATUS "Installing: ${entry}")
configure_file("${swatchwell_thumbnailer_template}" "${entry}" @ONLY)
