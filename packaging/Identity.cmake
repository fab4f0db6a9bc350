# How the game names itself to desktops and packagers. Every installed file that needs one of these
# (desktop entry, metainfo, icons, launcher, package control data, the window itself) is made
# from here.
set(ORVANDEL_APP_ID io.github.orvandel.Orvandel)   # desktop file, metainfo and icon names
set(ORVANDEL_WINDOW_CLASS Orvandel)                # WM_CLASS, which StartupWMClass must match
# One line for the desktop entry, the metainfo and the package's synopsis; software centres cut
# it past 35 characters.
set(ORVANDEL_SUMMARY "Cut shapes and lay paths in mazes")
set(ORVANDEL_GENERIC_NAME "Puzzle Game")
set(ORVANDEL_CATEGORIES Game LogicGame)
set(ORVANDEL_KEYWORDS puzzle maze path logic shapes tetromino)
set(ORVANDEL_HOMEPAGE https://github.com/orvandel/orvandel)    # also where the source is browsed
set(ORVANDEL_SCREENSHOTS https://raw.githubusercontent.com/orvandel/orvandel/main/docs) # the README's
set(ORVANDEL_DEVELOPERS "The Orvandel developers")             # also the package's vendor
set(ORVANDEL_DEVELOPER_ID io.github.orvandel)
set(ORVANDEL_MAINTAINER "${ORVANDEL_DEVELOPERS} <orvandel@users.noreply.github.com>")
# Software centres' banner behind the icon, from the icon's own sand and night blue.
set(ORVANDEL_BRAND_LIGHT "#d6b676")
set(ORVANDEL_BRAND_DARK "#283556")
# This release's date, YYYY-MM-DD: the manuals', the metainfo's and (a test holds it to this)
# the newest changelog entry's, which scripts/package.sh stamps on every file of the package.
set(ORVANDEL_RELEASE_DATE 2026-12-18)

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
