# The shipped campaign must pass the level tool's check.
add_test(NAME level_check COMMAND $<TARGET_FILE:orvandel-levels> check ${CMAKE_SOURCE_DIR}/data/level.txt)
set_tests_properties(level_check PROPERTIES LABELS "unit;tools")

# The tool's tests drive its classes directly and run the built tool on fixtures.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE orvandel_levels)
  target_compile_definitions(test_tools PRIVATE ORVANDEL_LEVEL_TOOL="$<TARGET_FILE:orvandel-levels>")
  add_dependencies(test_tools orvandel-levels)
endif()
