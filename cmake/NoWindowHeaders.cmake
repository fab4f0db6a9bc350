# cmake -DFILES="a;b" -P NoWindowHeaders.cmake
# Fails, naming each file and line, when one of the files includes a GL or window-system header:
# the puzzle rules and the ground below every layer must build and run without a display.
set(found "")
foreach(file ${FILES})
  file(STRINGS ${file} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](GL|GLES[0-9]*|EGL|KHR|X11)/"
       OR line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]*(glut|glx|SDL)[^>\"]*[>\"]")
      string(APPEND found "${file}:${number}: includes a GL or window header: ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  # Plain lines first (a fatal message is wrapped), then the stop.
  message(NOTICE "${found}")
  message(FATAL_ERROR "The puzzle rules (which draw through render/) and src/base include no GL or window header.")
endif()
