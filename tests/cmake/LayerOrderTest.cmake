cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE_DIR=<the tree> -DSCRATCH=<an empty folder> -P LayerOrderTest.cmake
# The layer check on a small tree of its own: it must name each include that runs up or sideways
# and each folder without a layer, and pass the includes that run down. Then it must pass the real
# tree and its README's layer line.
set(check ${SOURCE_DIR}/cmake/LayerOrder.cmake)
file(REMOVE_RECURSE ${SCRATCH})

# file | its text | the line the check must print, or "" when the file is fine
set(cases
  "base/Ground.h|#include \"app/View.h\"|src/base/Ground.h:1: base includes app/View.h, which is not below it"
  "render/Paint.cpp|#include \"render/Paint.h\"\n#include \"sound/Bell.h\"|src/render/Paint.cpp:2: render includes sound/Bell.h, which is not below it"
  "puzzle/Rule.cpp|#include \"tools/Thing.h\"|src/puzzle/Rule.cpp:1: includes tools/Thing.h, outside the source folders"
  "extra/Odd.h|#pragma once|src/extra/Odd.h: its folder src/extra has no layer"
  "Top.cpp|#include \"screens/Screens.h\"\n#include \"base/Seams.h\"\n#include <GL/gl.h>|"
  "puzzle/Fine.cpp|#include \"puzzle/Fine.h\"\n#include \"render/Sprite.h\"\n#include \"anim/Parallel.h\"\n#include \"math/Vec3.h\"\n#include \"base/Seams.h\"\n#include \"Local.h\"|"
  "screens/Play.cpp|  #  include \"app/State.h\"\n#include \"sound/Fsound.h\"|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 text)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE ${SCRATCH}/src/${name} "${text}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SCRATCH} -P ${check}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree with includes that run up:\n${out}")
endif()
set(wrong "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts count)
  list(GET parts 0 name)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  if(expected)
    string(FIND "${out}" "${expected}\n" at)
    if(at EQUAL -1)
      string(APPEND wrong "missing: ${expected}\n")
    endif()
  else()
    string(FIND "${out}" "src/${name}" at)
    if(NOT at EQUAL -1)
      string(APPEND wrong "src/${name} is fine but was named\n")
    endif()
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "${wrong}The check said:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DREADME=${SOURCE_DIR}/README.md -P ${check}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The tree or its README breaks the layer order:\n${out}")
endif()
