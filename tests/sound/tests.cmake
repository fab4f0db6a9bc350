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

# Under the leak checker, a sample the sound layer would lose inside SDL_mixer is reported.
if(ORVANDEL_SANITIZE MATCHES "address")
  add_executable(sound_leaked_chunk_probe ${CMAKE_CURRENT_LIST_DIR}/probe/LeakedChunkProbe.cpp)
  target_link_libraries(sound_leaked_chunk_probe PRIVATE PkgConfig::SDLMIXER)
  add_test(NAME sound_leak_in_the_mixer_is_reported
    COMMAND sh -c [["$0" 2>&1 | tee /dev/stderr | grep -q 'Direct leak of .* from:']] $<TARGET_FILE:sound_leaked_chunk_probe>
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/fixtures)
  set_tests_properties(sound_leak_in_the_mixer_is_reported PROPERTIES LABELS "leak;sound"
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan.supp:print_suppressions=0")
endif()
