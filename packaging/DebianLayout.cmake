# Run by CPack on the staged files of the Debian package: Debian keeps games in /usr/games
# (lintian refuses a games package with its game in /usr/bin). Only the game moves; a plain
# `cmake --install` keeps every program in bin/. The game finds its scenes the same way from
# either place.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/kestravel ${usr}/games/kestravel)
file(GLOB left ${usr}/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${usr}/bin)
endif()
