# The build check that keeps GL out of the puzzle rules stops on a file that includes a GL header,
# naming its file and line.
add_test(NAME puzzle_gl_include_stops_the_build
  COMMAND sh -c [[out=$("$0" -DFILES="$1" -P "$2" 2>&1); status=$?; echo "$out"; [ $status -ne 0 ] && echo "$out" | grep -q 'includes-gl.h:4: includes a GL or window header']]
    ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR}/render/fixtures/includes-gl.h ${CMAKE_SOURCE_DIR}/cmake/NoWindowHeaders.cmake)
set_tests_properties(puzzle_gl_include_stops_the_build PROPERTIES LABELS "unit;render")
