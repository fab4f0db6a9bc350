# The page, built by scripts/web.sh into ORVANDEL_WEB_PAGE, played in a real headless Chromium and
# held to the desktop game beside it. Without a page no such test is made.
set(ORVANDEL_WEB_PAGE "" CACHE PATH "The browser edition's page folder (scripts/web.sh prints it), for its tests")
add_executable(page_moves ${CMAKE_SOURCE_DIR}/tests/packaging/support/player_moves.cpp)
target_link_libraries(page_moves PRIVATE orvandel_levels orvandel_nographics)
if(ORVANDEL_WEB_PAGE)
  set(environment "ORVANDEL_WEB_PAGE=${ORVANDEL_WEB_PAGE}" "ORVANDEL_GAME=$<TARGET_FILE:orvandel>"
    "ORVANDEL_PAGE_MOVES=$<TARGET_FILE:page_moves>" "ORVANDEL_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "SDL_AUDIODRIVER=dummy")
  # One test for each group, each with its own browser (and desktop game, for those that compare):
  # Chromium draws in software on two of the machine's cores.
  foreach(group PlayTest WindowTest SoundTest PlaceTest LevelFileTest HostileFilesTest)
    add_test(NAME page_${group} COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/page_test.py -v ${group})
    set_tests_properties(page_${group} PROPERTIES LABELS "web;browser" ENVIRONMENT "${environment}" TIMEOUT 600
      PROCESSORS 2)
  endforeach()
  add_test(NAME page_campaign COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/campaign_test.py -v)
  set_tests_properties(page_campaign PROPERTIES LABELS "web;browser" ENVIRONMENT "${environment}" TIMEOUT 900
    PROCESSORS 2)
endif()
