# Writes a C++ source that holds a data file's bytes as they stand:
#   cmake -DENTRADA=<file> -DSAIDA=<source> -DNOME=<array> -P Embute.cmake
# The source defines `const unsigned char <array>[]` and
# `const std::size_t <array>Tamanho`.
file(READ "${ENTRADA}" hex HEX)
if(hex STREQUAL "")
    message(FATAL_ERROR "${ENTRADA} is empty")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Twenty bytes to a line.
string(REGEX REPLACE "((0x..,){20})" "\\1\n    " bytes "${bytes}")
get_filename_component(origem "${ENTRADA}" NAME)
file(WRITE "${SAIDA}.tmp"
    "// Generated from ${origem} by Embute.cmake: edit the data file, not this.\n"
    "#include <cstddef>\n\n"
    "extern const unsigned char ${NOME}[];\n"
    "extern const std::size_t ${NOME}Tamanho;\n\n"
    "const unsigned char ${NOME}[] = {\n    ${bytes}\n};\n"
    "const std::size_t ${NOME}Tamanho = sizeof(${NOME});\n")
file(RENAME "${SAIDA}.tmp" "${SAIDA}")
