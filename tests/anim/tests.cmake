# Ownership under a leak checker: the animation tests that build, step and delete intervals.
# test_anim has its own operator new (the allocation count); valgrind is told to leave it be.
find_program(ORVANDEL_VALGRIND valgrind)
if(ORVANDEL_VALGRIND AND NOT ORVANDEL_SANITIZE AND TARGET test_anim)
  add_test(NAME valgrind_anim_ownership
    COMMAND ${ORVANDEL_VALGRIND} --leak-check=full --error-exitcode=1 --errors-for-leak-kinds=definite,indirect
      --soname-synonyms=somalloc=nouserintercepts --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/valgrind.supp
      $<TARGET_FILE:test_anim> --gtest_filter=*Ownership*:IntervalTest.*:IntervalStepTest.*:BlendIntervalTest.*:StepAllocationTest.*
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(valgrind_anim_ownership PROPERTIES
    LABELS "leak;anim" TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
