# The Exec value that runs one program by its full path. Paths of plain characters stand as they
# are; any other path is quoted by the desktop entry rules: inside double quotes, " ` $ and \ take
# a backslash, then the value's own escaping doubles every backslash, and % is written %%.
function(orvandel_desktop_exec path out)
  if(path MATCHES "^[A-Za-z0-9/._+-]+$")
    set(${out} "${path}" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()
