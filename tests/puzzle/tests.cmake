# Ownership under a leak checker: the puzzle tests that build, move and delete matter, shapes and
# blocks. Valgrind and sanitizers do not mix.
find_program(ORVANDEL_VALGRIND valgrind)
if(ORVANDEL_VALGRIND AND NOT ORVANDEL_SANITIZE AND TARGET test_puzzle)
  add_test(NAME valgrind_puzzle_ownership
    COMMAND ${ORVANDEL_VALGRIND} --leak-check=full --error-exitcode=1 --errors-for-leak-kinds=definite,indirect
      --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/valgrind.supp
      $<TARGET_FILE:test_puzzle> --gtest_filter=*Ownership*:MatterTest.*:MatterGridTest.*:ShapeTest.*:CutTest.*:CutFitTest.*
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(valgrind_puzzle_ownership PROPERTIES
    LABELS "leak;puzzle" TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()

# The level reader's fuzzer: the broken level files as regression cases, then a bounded pass.
if(ORVANDEL_FUZZ)
  add_executable(fuzz_level_file ${CMAKE_CURRENT_LIST_DIR}/fuzz/LevelFileFuzz.cpp)
  target_link_libraries(fuzz_level_file PRIVATE orvandel_core)
  target_link_options(fuzz_level_file PRIVATE -fsanitize=fuzzer)

  file(GLOB ORVANDEL_BAD_LEVELS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/bad/*)
  add_test(NAME fuzz_level_file_regressions
    COMMAND fuzz_level_file -rss_limit_mb=2048 ${ORVANDEL_BAD_LEVELS})
  set_tests_properties(fuzz_level_file_regressions PROPERTIES LABELS "fuzz;puzzle" TIMEOUT 300
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan.supp:print_suppressions=0")

  # The corpus grows while the fuzzer runs, so it is a copy in the build tree, seeded afresh.
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/level_file_corpus)
  file(GLOB ORVANDEL_GOOD_LEVELS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.txt)
  # A million squares per run would leave the pass a handful of runs; the regression run has it.
  set(ORVANDEL_SEED_LEVELS ${ORVANDEL_BAD_LEVELS})
  list(FILTER ORVANDEL_SEED_LEVELS EXCLUDE REGEX "short-rows-everywhere")
  add_test(NAME fuzz_level_file_pass
    COMMAND sh -c "rm -rf '${corpus}' && mkdir -p '${corpus}' && cp \"$@\" '${corpus}' && /usr/bin/python3 '${CMAKE_SOURCE_DIR}/tests/scripts/make_hostile_files.py' '${corpus}.files' && cd '${corpus}.files/levels' && cp bom.txt bom-crlf.txt undercounted.txt overcounted.txt '${corpus}' && exec '$<TARGET_FILE:fuzz_level_file>' -max_total_time=30 -rss_limit_mb=2048 -timeout=20 -max_len=8192 '${corpus}'"
      seed ${ORVANDEL_GOOD_LEVELS} ${ORVANDEL_SEED_LEVELS})
  set_tests_properties(fuzz_level_file_pass PROPERTIES LABELS "fuzz;puzzle" TIMEOUT 180
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan.supp:print_suppressions=0")
endif()
