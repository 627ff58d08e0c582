# cmake -DINPUT=<loader.swf> -DOUTPUT=<LoaderBytes.cpp> -P EmbedLoader.cmake
# Writes the loader movie that tools/moviegen made as a C++ byte array, so that it travels inside
# whichever program links the Flash player.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} is empty")
endif()
# Sixteen bytes a line.
set(bytes "")
math(EXPR last "${digits} - 1")
foreach(offset RANGE 0 ${last} 32)
  string(SUBSTRING "${hex}" ${offset} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " line "${line}")
  string(STRIP "${line}" line)
  string(APPEND bytes "  ${line}\n")
endforeach()
file(WRITE ${OUTPUT}
"// Made by flash_player/player/EmbedLoader.cmake from the loader movie of tools/moviegen.
#include \"flash_player/player/LoaderMovie.h\"

namespace {

const uint8_t LoaderBytes[] = {
${bytes}};

}  // namespace

std::span<const uint8_t> LoaderMovie()
{
  return LoaderBytes;
}
")
