# Ownership under a leak checker: the animation and puzzle tests that build, move and delete
# intervals, matter, shapes and blocks. Both run from here so tests/puzzle keeps its own file free.
# test_anim has its own operator new (the allocation count); valgrind is told to leave it be.
find_program(ORVANDEL_VALGRIND valgrind)
if(ORVANDEL_VALGRIND AND NOT ORVANDEL_SANITIZE)
  set(ORVANDEL_VALGRIND_ARGS --leak-check=full --error-exitcode=1 --errors-for-leak-kinds=definite,indirect
    --soname-synonyms=somalloc=nouserintercepts
    --suppressions=${CMAKE_CURRENT_SOURCE_DIR}/anim/valgrind.supp)
  add_test(NAME valgrind_anim_ownership
    COMMAND ${ORVANDEL_VALGRIND} ${ORVANDEL_VALGRIND_ARGS} $<TARGET_FILE:test_anim> --gtest_filter=*Ownership*:IntervalTest.*:BlendIntervalTest.*:StepAllocationTest.*
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  add_test(NAME valgrind_puzzle_ownership
    COMMAND ${ORVANDEL_VALGRIND} ${ORVANDEL_VALGRIND_ARGS} $<TARGET_FILE:test_puzzle>
      --gtest_filter=*Ownership*:MatterTest.*:MatterGridTest.*:ShapeTest.*:CutTest.*:CutFitTest.*
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(valgrind_anim_ownership valgrind_puzzle_ownership PROPERTIES
    LABELS "leak;anim" TIMEOUT 600 ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endif()
