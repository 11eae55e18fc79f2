# Writes a header holding a file's bytes as an array:
#   cmake -DINPUT=file -DOUTPUT=header.h -DNAME=kName -P embed_file.cmake
# Without INPUT the array is empty; a named INPUT that is missing is an error.
set(bytes "")
set(size 0)
if(DEFINED INPUT)
  if(NOT EXISTS "${INPUT}")
    message(FATAL_ERROR "embed_file: ${INPUT} does not exist")
  endif()
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
endif()
file(WRITE "${OUTPUT}.tmp"
     "// Generated from ${NAME}'s source file at build time.\n#pragma once\n#include <cstddef>\n"
     "inline constexpr unsigned char ${NAME}[] = {${bytes} 0};\n"
     "inline constexpr size_t ${NAME}Size = ${size};\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
