# A program that starts the sound bank during static construction, as the game does.
add_executable(sound_static_probe ${CMAKE_CURRENT_LIST_DIR}/probe/StaticBankProbe.cpp)
target_link_libraries(sound_static_probe PRIVATE orvandel_core)
if(TARGET test_sound)
  add_dependencies(test_sound sound_static_probe)
  target_compile_definitions(test_sound PRIVATE SOUND_STATIC_PROBE="$<TARGET_FILE:sound_static_probe>")
endif()

# Static start and static teardown must leave nothing behind. Valgrind and sanitizers do not mix.
find_program(ORVANDEL_VALGRIND valgrind)
if(ORVANDEL_VALGRIND AND NOT ORVANDEL_SANITIZE)
  add_test(NAME sound_static_probe_valgrind
    COMMAND ${ORVANDEL_VALGRIND} --error-exitcode=9 --leak-check=full
      --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect
      $<TARGET_FILE:sound_static_probe> 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/fixtures)
  set_tests_properties(sound_static_probe_valgrind PROPERTIES LABELS "unit;sound" TIMEOUT 180
    ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()

# How long the sound start-up takes with a long track, streamed against decoded whole.
find_package(benchmark QUIET)
find_program(ORVANDEL_SOX sox)
find_program(ORVANDEL_LAME lame)
if(ORVANDEL_BENCH AND benchmark_FOUND AND ORVANDEL_SOX AND ORVANDEL_LAME)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/sound/long_track.mp3
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/sound
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/fixtures/make_fixtures.sh --long 90 ${CMAKE_CURRENT_BINARY_DIR}/sound/long_track.mp3
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/make_fixtures.sh VERBATIM)
  add_custom_target(sound_long_track DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/sound/long_track.mp3)
  add_executable(bench_sound_start ${CMAKE_CURRENT_LIST_DIR}/bench/SoundStartBench.cpp)
  target_link_libraries(bench_sound_start PRIVATE orvandel_core benchmark::benchmark)
  target_compile_definitions(bench_sound_start PRIVATE
    SOUND_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures"
    SOUND_LONG_TRACK="${CMAKE_CURRENT_BINARY_DIR}/sound/long_track.mp3")
  add_dependencies(bench_sound_start sound_long_track)
endif()
