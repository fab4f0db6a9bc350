# The browser edition, built by emscripten from the same sources (scripts/web.sh runs it):
#   emcmake cmake -S . -B build-web
# A platform part is a file of its own: where src/x/Name.web.cpp stands beside src/x/Name.cpp,
# this build takes the first and the desktop build the second. Everything else is shared.

option(ORVANDEL_TESTS "Build the tests that run under node" ON)
option(ORVANDEL_WERROR "Stop the build on any compiler warning (test.sh turns it on)" OFF)
set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_compile_options(-Wall -Wextra)
if(ORVANDEL_WERROR)
  add_compile_options(-Werror)
endif()
add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build -ffile-prefix-map=${CMAKE_SOURCE_DIR}=src)

# The stb headers come from Debian's libstb-dev, outside emscripten's own sysroot: only their
# folder is added, so no other header of the machine's can reach the browser's build.
find_path(ORVANDEL_STB_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# orvandel_web_sources(OUT folder...): the .cpp files of the source folders, each platform part
# chosen for the browser.
function(orvandel_web_sources out)
  set(chosen "")
  foreach(folder ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
    foreach(file ${found})
      string(REGEX REPLACE "\\.cpp$" ".web.cpp" twin "${file}")
      if(file MATCHES "\\.web\\.cpp$" OR NOT EXISTS "${twin}")
        list(APPEND chosen ${file})
      endif()
    endforeach()
  endforeach()
  set(${out} ${chosen} PARENT_SCOPE)
endfunction()

# The same libraries as the desktop's, so that tests link what they link there.
orvandel_web_sources(ORVANDEL_BASE_SOURCES base)
add_library(orvandel_base STATIC ${ORVANDEL_BASE_SOURCES})
target_include_directories(orvandel_base PUBLIC ${CMAKE_SOURCE_DIR}/src)

orvandel_web_sources(ORVANDEL_RULES_SOURCES math anim puzzle render)
set(ORVANDEL_GRAPHICS_SOURCES "")
foreach(file ${ORVANDEL_RULES_SOURCES})
  if(file MATCHES "/render/(Graphics|ImageCheck|NoGraphics|ZlibStream|StbImage|AttribStack)[.a-z]*\\.cpp$")
    list(REMOVE_ITEM ORVANDEL_RULES_SOURCES ${file})
    if(NOT file MATCHES "NoGraphics")
      list(APPEND ORVANDEL_GRAPHICS_SOURCES ${file})
    endif()
  endif()
endforeach()
add_library(orvandel_rules STATIC ${ORVANDEL_RULES_SOURCES})
target_link_libraries(orvandel_rules PUBLIC orvandel_base)

add_library(orvandel_nographics OBJECT ${CMAKE_SOURCE_DIR}/src/render/NoGraphics.cpp)
target_link_libraries(orvandel_nographics PUBLIC orvandel_rules)

# The GL calls (stb_image in place of DevIL and zlib), the window over emscripten's GLUT, the sound
# over Web Audio and the screens.
add_library(orvandel_graphics STATIC ${ORVANDEL_GRAPHICS_SOURCES})
target_include_directories(orvandel_graphics SYSTEM PRIVATE ${ORVANDEL_STB_DIR})
target_link_libraries(orvandel_graphics PUBLIC orvandel_rules)

orvandel_web_sources(ORVANDEL_SOURCES app sound screens)
add_library(orvandel_core STATIC ${ORVANDEL_SOURCES})
# emscripten has no GL/freeglut.h; its GLUT's header declares the same calls.
target_include_directories(orvandel_core PUBLIC ${CMAKE_SOURCE_DIR}/web/include)
target_link_libraries(orvandel_core PUBLIC orvandel_graphics orvandel_rules)

# The page: the game's main, the page's session around it, and the game's data folder. GLUT,
# the fixed-function pipeline emulated over WebGL 2 (1 where a browser has no more), a heap that
# grows, the page's script given the file system and the calls it makes.
set(ORVANDEL_PAGE ${CMAKE_BINARY_DIR}/page)
add_executable(orvandel ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/web/PageSession.cpp
  ${CMAKE_SOURCE_DIR}/web/PageCalls.cpp ${CMAKE_SOURCE_DIR}/tools/launcher/Place.cpp
  ${CMAKE_SOURCE_DIR}/tools/launcher/LevelFile.cpp ${CMAKE_SOURCE_DIR}/tools/launcher/Progress.cpp
  ${CMAKE_SOURCE_DIR}/tools/launcher/ProgressFile.cpp)
target_include_directories(orvandel PRIVATE ${CMAKE_SOURCE_DIR}/tools/launcher)
target_link_libraries(orvandel PRIVATE orvandel_core)
file(GLOB_RECURSE ORVANDEL_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
list(FILTER ORVANDEL_DATA_FILES EXCLUDE REGEX "\\.md$")
target_link_options(orvandel PRIVATE -sALLOW_MEMORY_GROWTH=1 -sLEGACY_GL_EMULATION=1 -sMAX_WEBGL_VERSION=2 -lglut -lGL
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/img@/data/img"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/sounds@/data/sounds"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/level.txt@/data/level.txt"
  "SHELL:--post-js ${CMAKE_SOURCE_DIR}/web/post.js"
  -sEXPORTED_RUNTIME_METHODS=ccall,callMain,addRunDependency,removeRunDependency
  -sFORCE_FILESYSTEM=1)
set_target_properties(orvandel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANDEL_PAGE}
  LINK_DEPENDS "${ORVANDEL_DATA_FILES};${CMAKE_SOURCE_DIR}/web/post.js")

# The page's own files beside it, and the icon as its favicon.
set(ORVANDEL_PAGE_FILES index.html page.css page.js)
foreach(name ${ORVANDEL_PAGE_FILES})
  add_custom_command(OUTPUT ${ORVANDEL_PAGE}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${ORVANDEL_PAGE}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name} VERBATIM)
  list(APPEND ORVANDEL_PAGE_OUTPUTS ${ORVANDEL_PAGE}/${name})
endforeach()
foreach(size 32 256)
  add_custom_command(OUTPUT ${ORVANDEL_PAGE}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/icons/${size}.png ${ORVANDEL_PAGE}/icon-${size}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/${size}.png VERBATIM)
  list(APPEND ORVANDEL_PAGE_OUTPUTS ${ORVANDEL_PAGE}/icon-${size}.png)
endforeach()
add_custom_target(orvandel_page ALL DEPENDS ${ORVANDEL_PAGE_OUTPUTS} orvandel)

# The rules and the animations, tested as the desktop tests them, built to WebAssembly and run
# under node with the machine's files in reach. GoogleTest is built from Debian's sources.
if(ORVANDEL_TESTS)
  enable_testing()
  set(gtest_src /usr/src/googletest/googletest)
  if(NOT EXISTS ${gtest_src}/src/gtest-all.cc)
    message(FATAL_ERROR "GoogleTest's sources are not in ${gtest_src}: run scripts/setup.sh --test")
  endif()
  add_library(orvandel_web_gtest STATIC ${gtest_src}/src/gtest-all.cc ${gtest_src}/src/gtest_main.cc)
  target_include_directories(orvandel_web_gtest SYSTEM PUBLIC ${gtest_src}/include PRIVATE ${gtest_src})
  target_compile_options(orvandel_web_gtest PRIVATE -w)
  find_program(ORVANDEL_NODE NAMES node nodejs REQUIRED)
  foreach(dir anim puzzle)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*Test.cpp)
    list(FILTER tests EXCLUDE REGEX "WindowTest\\.cpp$")
    add_executable(wasm_${dir} ${tests} ${CMAKE_SOURCE_DIR}/tests/common/ScratchDir.cpp)
    if(dir STREQUAL "anim") # its allocation count
      target_sources(wasm_${dir} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common/AllocationCounter.cpp)
    endif()
    target_include_directories(wasm_${dir} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(wasm_${dir} PRIVATE ORVANDEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(wasm_${dir} PRIVATE orvandel_rules orvandel_nographics orvandel_web_gtest)
    target_link_options(wasm_${dir} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
    # node 20 fetches the program's wasm file by URL unless told not to. gtest's capture of
    # standard output needs dup(1), which node's file system does not give.
    add_test(NAME wasm_${dir} COMMAND ${ORVANDEL_NODE} --no-experimental-fetch $<TARGET_FILE:wasm_${dir}>
      --gtest_filter=-LevelSetTest.TheGamePrintsExactlyWhatTheReaderCollects)
    set_tests_properties(wasm_${dir} PROPERTIES LABELS "wasm;${dir}" TIMEOUT 600)
  endforeach()
endif()
