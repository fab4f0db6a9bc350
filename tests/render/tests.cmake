# The build check that keeps GL out of the puzzle rules stops on a file that includes a GL header,
# naming its file and line.
add_test(NAME puzzle_gl_include_stops_the_build
  COMMAND sh -c [[out=$("$0" -DFILES="$1" -P "$2" 2>&1); status=$?; echo "$out"; [ $status -ne 0 ] && echo "$out" | grep -q 'includes-gl.h:4: includes a GL or window header']]
    ${CMAKE_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR}/render/fixtures/includes-gl.h ${CMAKE_SOURCE_DIR}/cmake/NoWindowHeaders.cmake)
set_tests_properties(puzzle_gl_include_stops_the_build PROPERTIES LABELS "unit;render")

# The picture check and DevIL behind it, fuzzed: the hostile pictures (made at test time by the
# fixture script) and the committed ones as regression cases, then a bounded pass seeded with them.
if(ORVANDEL_FUZZ)
  add_executable(fuzz_picture ${CMAKE_CURRENT_LIST_DIR}/fuzz/PictureFuzz.cpp)
  target_link_libraries(fuzz_picture PRIVATE orvandel_core)
  target_link_options(fuzz_picture PRIVATE -fsanitize=fuzzer)

  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/picture_corpus)
  file(GLOB ORVANDEL_PICTURE_SEEDS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.png ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.jpg)
  set(make_seeds "rm -rf '${corpus}' && mkdir -p '${corpus}' && /usr/bin/python3 '${CMAKE_SOURCE_DIR}/tests/scripts/make_hostile_files.py' '${corpus}.files' && cp '${corpus}.files'/pictures/* \"$@\" '${corpus}'")
  add_test(NAME fuzz_picture_regressions
    COMMAND sh -c "${make_seeds} && exec '$<TARGET_FILE:fuzz_picture>' -rss_limit_mb=2048 -timeout=20 '${corpus}'/*"
      seed ${ORVANDEL_PICTURE_SEEDS})
  add_test(NAME fuzz_picture_pass
    COMMAND sh -c "${make_seeds} && exec '$<TARGET_FILE:fuzz_picture>' -max_total_time=30 -rss_limit_mb=2048 -timeout=20 -max_len=65536 '${corpus}'"
      seed ${ORVANDEL_PICTURE_SEEDS})
  set_tests_properties(fuzz_picture_regressions fuzz_picture_pass PROPERTIES LABELS "fuzz;render" TIMEOUT 300
    RESOURCE_LOCK picture_corpus
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan.supp:print_suppressions=0")
endif()
