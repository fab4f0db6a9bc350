# The shipped campaign must pass the level tool's check.
add_test(NAME level_check COMMAND $<TARGET_FILE:orvandel-levels> check ${CMAKE_SOURCE_DIR}/data/level.txt)
set_tests_properties(level_check PROPERTIES LABELS "unit;tools")

# The tool's tests drive its classes directly and run the built tool on fixtures.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE orvandel_levels)
  target_compile_definitions(test_tools PRIVATE ORVANDEL_LEVEL_TOOL="$<TARGET_FILE:orvandel-levels>")
  add_dependencies(test_tools orvandel-levels)
endif()

# The campaign played through the real game with the tool's solutions.
if(TARGET window_tools)
  target_link_libraries(window_tools PRIVATE orvandel_levels)
  target_compile_definitions(window_tools PRIVATE ORVANDEL_LEVEL_TOOL="$<TARGET_FILE:orvandel-levels>")
endif()

# The committed pictures and sounds are exactly what their generators make.
find_program(ORVANDEL_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(ORVANDEL_SYSTEM_PYTHON AND NOT ORVANDEL_SANITIZE)
  add_test(NAME content_pictures_match COMMAND ${ORVANDEL_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/art/make_art.py --check)
  add_test(NAME content_sounds_match COMMAND ${ORVANDEL_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/sounds/make_sounds.py --check)
  set_tests_properties(content_pictures_match content_sounds_match PROPERTIES LABELS "tools" TIMEOUT 300)
  # The grade ranks levels as a person's trial and error does, measured by a script of its own.
  add_test(NAME grade_agrees_with_effort COMMAND ${ORVANDEL_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/effort.py
           ${CMAKE_CURRENT_SOURCE_DIR}/tools/fixtures/effort-ladder.txt --tool $<TARGET_FILE:orvandel-levels> --at-least 0.75)
  set_tests_properties(grade_agrees_with_effort PROPERTIES LABELS "tools" TIMEOUT 300)
  # The campaign's grades rank its levels as that effort does.
  add_test(NAME campaign_grade_agrees_with_effort COMMAND ${ORVANDEL_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/effort.py
           ${CMAKE_SOURCE_DIR}/data/level.txt --tool $<TARGET_FILE:orvandel-levels> --rho-at-least 0.75)
  set_tests_properties(campaign_grade_agrees_with_effort PROPERTIES LABELS "tools" TIMEOUT 300)
  # Among the campaign's levels of one size, the grade orders three pairs in four as a person's
  # effort does, measured by a script of its own that did not choose the levels.
  add_test(NAME campaign_grade_agrees_with_a_person COMMAND ${ORVANDEL_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tools/person.py
           ${CMAKE_SOURCE_DIR}/data/level.txt --tool $<TARGET_FILE:orvandel-levels> --pairs-at-least 0.75)
  set_tests_properties(campaign_grade_agrees_with_a_person PROPERTIES LABELS "tools" TIMEOUT 300)
endif()
