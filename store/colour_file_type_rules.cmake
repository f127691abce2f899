# SPDX-License-Identifier: MIT
# Writes OUT, a header holding what the installed MIME package (IN) says of
# the colour file type besides its description: the magic and the glob. A
# package that a save writes from a build-tree copy then defines the type as
# an installed one does, and the two cannot drift apart.
file(READ "${IN}" package)
string(FIND "${package}" "</comment>\n" from)
string(FIND "${package}" "  </mime-type>" to)
if(from EQUAL -1 OR to EQUAL -1 OR to LESS from)
    message(FATAL_ERROR "${IN}: no <comment> line followed by </mime-type>")
endif()
math(EXPR from "${from} + 11")
math(EXPR length "${to} - ${from}")
string(SUBSTRING "${package}" ${from} ${length} rules)
string(FIND "${rules}" ")xml\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${IN}: holds the raw string's end")
endif()
file(WRITE "${OUT}"
     "// Generated from resources/desktop/swatchwell-mime.xml; do not edit.\n"
     "#pragma once\n\n"
     "// The elements of the colour file type's entry after its comment.\n"
     "inline constexpr const char* colour_file_type_rules = R\"xml(${rules})xml\";\n")
