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

# The browser's pictures on this machine: the picture check over stb_image's inflater and the
# browser's own checksums, and stb_image's decoders, run by the same tests as the desktop's, held
# to DevIL's pixels and to the desktop's lines for every hostile picture, and fuzzed.
find_path(ORVANDEL_STB_INCLUDE stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH)
if(ORVANDEL_STB_INCLUDE)
  add_library(orvandel_web_pictures STATIC ${CMAKE_SOURCE_DIR}/src/render/ImageCheck.cpp
    ${CMAKE_SOURCE_DIR}/src/render/ZlibStream.web.cpp ${CMAKE_SOURCE_DIR}/src/render/StbImage.web.cpp)
  target_include_directories(orvandel_web_pictures SYSTEM PRIVATE ${ORVANDEL_STB_INCLUDE})
  target_link_libraries(orvandel_web_pictures PUBLIC orvandel_base)

  add_executable(test_render_web_pictures ${CMAKE_CURRENT_LIST_DIR}/ImageCheckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ZlibStreamTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StbImageTest.web.cpp)
  target_link_libraries(test_render_web_pictures PRIVATE orvandel_web_pictures orvandel_test_common
    GTest::gtest GTest::gtest_main PkgConfig::DEVIL ZLIB::ZLIB)
  target_compile_definitions(test_render_web_pictures PRIVATE ${ORVANDEL_TEST_DEFINES})
  gtest_discover_tests(test_render_web_pictures TEST_PREFIX "web." NO_PRETTY_VALUES PROPERTIES LABELS "unit;render;web")

  # The line the game prints for each hostile picture, the game's own art and the fixtures, from
  # the desktop's check and decoder and from the browser's.
  add_executable(picture_verdict_desktop ${CMAKE_CURRENT_LIST_DIR}/probe/PictureVerdict.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe/DesktopDecode.cpp)
  target_link_libraries(picture_verdict_desktop PRIVATE orvandel_graphics)
  add_executable(picture_verdict_web ${CMAKE_CURRENT_LIST_DIR}/probe/PictureVerdict.cpp
    ${CMAKE_CURRENT_LIST_DIR}/probe/WebDecode.cpp)
  target_link_libraries(picture_verdict_web PRIVATE orvandel_web_pictures)
  file(GLOB ORVANDEL_PICTURE_FIXTURES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.png
    ${CMAKE_CURRENT_LIST_DIR}/fixtures/*.jpg ${CMAKE_SOURCE_DIR}/data/img/*)
  add_test(NAME web_pictures_judged_as_on_the_desktop
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/probe/same_verdicts.sh $<TARGET_FILE:picture_verdict_desktop>
      $<TARGET_FILE:picture_verdict_web> ${CMAKE_SOURCE_DIR}/tests/scripts/make_hostile_files.py
      ${ORVANDEL_PICTURE_FIXTURES})
  set_tests_properties(web_pictures_judged_as_on_the_desktop PROPERTIES LABELS "unit;render;web")

  if(ORVANDEL_FUZZ)
    add_executable(fuzz_picture_web ${CMAKE_CURRENT_LIST_DIR}/fuzz/WebPictureFuzz.cpp)
    target_include_directories(fuzz_picture_web PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(fuzz_picture_web PRIVATE orvandel_web_pictures)
    target_link_options(fuzz_picture_web PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/web_picture_corpus)
    set(make_seeds "rm -rf '${corpus}' && mkdir -p '${corpus}' && /usr/bin/python3 '${CMAKE_SOURCE_DIR}/tests/scripts/make_hostile_files.py' '${corpus}.files' && cp '${corpus}.files'/pictures/* \"$@\" '${corpus}'")
    add_test(NAME fuzz_picture_web_regressions
      COMMAND sh -c "${make_seeds} && exec '$<TARGET_FILE:fuzz_picture_web>' -rss_limit_mb=2048 -timeout=20 '${corpus}'/*"
        seed ${ORVANDEL_PICTURE_SEEDS})
    add_test(NAME fuzz_picture_web_pass
      COMMAND sh -c "${make_seeds} && exec '$<TARGET_FILE:fuzz_picture_web>' -max_total_time=30 -rss_limit_mb=2048 -timeout=20 -max_len=65536 '${corpus}'"
        seed ${ORVANDEL_PICTURE_SEEDS})
    set_tests_properties(fuzz_picture_web_regressions fuzz_picture_web_pass PROPERTIES LABELS "fuzz;render;web" TIMEOUT 300
      RESOURCE_LOCK web_picture_corpus
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/../lsan.supp:print_suppressions=0")
  endif()
else()
  add_test(NAME test_render_web_pictures
    COMMAND sh -c "echo 'the browser picture tests need the stb headers (libstb-dev): run scripts/setup.sh --test' >&2; exit 1")
  set_tests_properties(test_render_web_pictures PROPERTIES LABELS "unit;render;web")
endif()
