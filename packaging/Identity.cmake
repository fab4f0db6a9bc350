# How the game names itself to desktops and packagers. Every installed file that needs one of these
# (desktop entry, metainfo, icons, launcher, package control data, the window itself) is made
# from here.
set(ORVANDEL_APP_ID io.github.orvandel.Orvandel)   # desktop file, metainfo and icon names
set(ORVANDEL_WINDOW_CLASS Orvandel)                # WM_CLASS, which StartupWMClass must match
set(ORVANDEL_SUMMARY "Cut pieces of pulsing matter and lay a path through a maze")
set(ORVANDEL_GENERIC_NAME "Puzzle Game")
set(ORVANDEL_CATEGORIES Game LogicGame)
set(ORVANDEL_KEYWORDS puzzle maze path logic shapes tetromino)
set(ORVANDEL_HOMEPAGE https://github.com/orvandel/orvandel)
set(ORVANDEL_SCREENSHOTS https://raw.githubusercontent.com/orvandel/orvandel/main/docs) # the README's
set(ORVANDEL_DEVELOPERS "The Orvandel developers")
set(ORVANDEL_MAINTAINER "${ORVANDEL_DEVELOPERS} <orvandel@users.noreply.github.com>")

# The icon in every size the art generator draws, smallest first: packaging/icons/<size>.png.
file(GLOB ORVANDEL_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/*.png)
list(SORT ORVANDEL_ICON_FILES COMPARE NATURAL)
set(ORVANDEL_ICON_SIZES "")
foreach(file IN LISTS ORVANDEL_ICON_FILES)
  get_filename_component(size ${file} NAME_WE)
  list(APPEND ORVANDEL_ICON_SIZES ${size})
endforeach()

# Builds the window's class and its icons (up to 128 px, what docks and switchers show) into a
# target's sources.
function(orvandel_add_window_identity target)
  set(out ${CMAKE_BINARY_DIR}/generated/WindowIdentityData.cpp)
  set(sizes "")
  set(files "")
  foreach(file size IN ZIP_LISTS ORVANDEL_ICON_FILES ORVANDEL_ICON_SIZES)
    if(size LESS_EQUAL 128)
      list(APPEND sizes ${size})
      list(APPEND files ${file})
    endif()
  endforeach()
  list(JOIN sizes "," sizes)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${out} -DWINDOW_CLASS=${ORVANDEL_WINDOW_CLASS}
      -DICON_DIR=${CMAKE_SOURCE_DIR}/packaging/icons -DSIZES=${sizes}
      -P ${CMAKE_SOURCE_DIR}/cmake/WindowIdentityData.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/WindowIdentityData.cmake ${CMAKE_SOURCE_DIR}/packaging/Identity.cmake
    COMMENT "Building the window's class and icons into the game" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
