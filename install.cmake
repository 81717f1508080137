# The installed layout, after Debian's conventions for games: the game in
# <prefix>/games, the player's tools in <prefix>/bin, the data file and the
# patch set in <prefix>/share/games/voidrake (where the game and the tools
# look when nothing lies beside them), the preset pilots as examples, the
# menu entry with its icons, the AppStream metainfo, and the man pages.
# The paths are fixed relative to the prefix, as the game's search is.

set(VOIDRAKE_DATA_DIR share/games/voidrake)
set(VOIDRAKE_DOC_DIR share/doc/voidrake)

install(TARGETS voidrake RUNTIME DESTINATION games)
install(TARGETS ${VOIDRAKE_PLAYER_TOOLS} RUNTIME DESTINATION bin)
install(FILES ${CMAKE_BINARY_DIR}/voidrake.dat ${VOIDRAKE_PATCHES} DESTINATION ${VOIDRAKE_DATA_DIR})
install(FILES assets/pilots/NOVICE.BRN assets/pilots/PILOT.BRN assets/pilots/MASTER.BRN
              assets/pilots/GURU.BRN
        DESTINATION ${VOIDRAKE_DOC_DIR}/examples)
install(FILES README.md docs/copyright DESTINATION ${VOIDRAKE_DOC_DIR})
# The documents beside the README, laid out as in the source tree so that
# its links hold: all of docs/ (the guides, their pictures, examples and
# figures) but the man pages, the copyright and the changelog, which go
# where Debian puts them.
install(DIRECTORY docs/ DESTINATION ${VOIDRAKE_DOC_DIR}/docs
        PATTERN man EXCLUDE PATTERN copyright EXCLUDE PATTERN changelog EXCLUDE)

# The menu entry starts the game by its installed path.
set(VOIDRAKE_GAME_COMMAND ${CMAKE_INSTALL_PREFIX}/games/voidrake)
configure_file(desktop/voidrake.desktop.in ${CMAKE_BINARY_DIR}/desktop/voidrake.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/voidrake.desktop DESTINATION share/applications)
foreach(size ${VOIDRAKE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/voidrake-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME voidrake.png)
endforeach()

# AppStream takes screenshots only from the web: with a home page given
# (-DVOIDRAKE_HOMEPAGE=https://...), where docs/screenshots/ are published
# under it, the metainfo names the page and the screenshots.
set(VOIDRAKE_HOMEPAGE "" CACHE STRING "The game's home page, whose docs/screenshots/ hold its screenshots")
set(VOIDRAKE_METAINFO_BINARIES "")
foreach(tool ${VOIDRAKE_PLAYER_TOOLS})
  string(APPEND VOIDRAKE_METAINFO_BINARIES "    <binary>${tool}</binary>\n")
endforeach()
set(VOIDRAKE_METAINFO_WEB "")
if(VOIDRAKE_HOMEPAGE)
  string(APPEND VOIDRAKE_METAINFO_WEB "  <url type=\"homepage\">${VOIDRAKE_HOMEPAGE}</url>\n  <screenshots>\n")
  foreach(shot title:"The title screen" dialog:"Choosing the enemy pilot" flight:"A fight"
               shipyard:"The shipyard" endgame:"The end of a game")
    string(REGEX REPLACE ":.*" "" name "${shot}")
    string(REGEX REPLACE "^[^:]*:\"(.*)\"$" "\\1" caption "${shot}")
    set(kind "")
    if(name STREQUAL "title")
      set(kind " type=\"default\"")
    endif()
    string(APPEND VOIDRAKE_METAINFO_WEB "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
           "      <image>${VOIDRAKE_HOMEPAGE}/docs/screenshots/${name}.png</image>\n    </screenshot>\n")
  endforeach()
  string(APPEND VOIDRAKE_METAINFO_WEB "  </screenshots>\n")
endif()
configure_file(desktop/voidrake.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/invalid.voidrake.voidrake.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/invalid.voidrake.voidrake.metainfo.xml DESTINATION share/metainfo)

# Man pages, compressed as Debian installs them: section 6 for the game,
# section 5 for the pilot scripts' format, section 1 for each tool. The release history goes beside the copyright.
find_program(GZIP gzip REQUIRED)
function(gzipped source packed)
  add_custom_command(OUTPUT ${packed}
    COMMAND sh -c "${GZIP} -9nc \"$0\" > \"$1\"" ${source} ${packed}
    DEPENDS ${source}
    VERBATIM)
endfunction()
gzipped(${CMAKE_SOURCE_DIR}/docs/changelog ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${VOIDRAKE_DOC_DIR})
set(MAN_PAGES ${CMAKE_BINARY_DIR}/changelog.gz)
foreach(page voidrake.6 voidrake-pilot.5 ${VOIDRAKE_PLAYER_TOOLS})
  if(NOT page MATCHES "\\.[0-9]$")
    set(page ${page}.1)
  endif()
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "docs/man/${page} is missing: every tool a player runs has its man page")
  endif()
  set(packed ${CMAKE_BINARY_DIR}/man/${page}.gz)
  gzipped(${source} ${packed})
  list(APPEND MAN_PAGES ${packed})
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${packed} DESTINATION share/man/man${section})
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
add_custom_target(voidrake_man ALL DEPENDS ${MAN_PAGES})
