# Writes OUT, a C++ source that registers the bytes of IN as the resource TYPE/NAME (see vxa_add_binary_resource).
function(resource_id_expression text result)
  if(text MATCHES "^RT_[A-Z_]+$")
    set(${result} "${text}" PARENT_SCOPE)
  elseif(text MATCHES "^[0-9]+$")
    set(${result} "MAKEINTRESOURCE(${text})" PARENT_SCOPE)
  else()
    string(REPLACE "\\" "\\\\" escaped "${text}")
    string(REPLACE "\"" "\\\"" escaped "${escaped}")
    set(${result} "\"${escaped}\"" PARENT_SCOPE)
  endif()
endfunction()

file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
if(size EQUAL 0)
  set(bytes "0")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
endif()
resource_id_expression("${TYPE}" type_expr)
resource_id_expression("${NAME}" name_expr)
file(WRITE "${OUT}.new"
"// Generated from ${IN} at build time; do not edit.
#include \"platform/resources/resource.h\"

namespace {
const unsigned char kData[] = {
  ${bytes}};
const platform::ResourceRegistrar kRegistrar(${type_expr}, ${name_expr}, kData, ${size});
}  // namespace
")
file(RENAME "${OUT}.new" "${OUT}")
