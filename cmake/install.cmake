# What `cmake --install` puts on a desktop, under any prefix, and the Debian
# package CPack makes of it (cpack -G DEB). Everything the installed command
# needs is found relative to itself, so the tree may be installed anywhere
# and moved:
#   GAMESDIR/klondike-handheld           the command (runs the run command)
#   GAMESDIR/klondike-solve              the command-line solver
#   LIBEXECDIR/klondike-handheld/        the game, its window library, the
#                                        desktop's run command (runDesktop.sh)
#                                        and the version it prints
#   DATADIR/applications, icons/hicolor, metainfo, MANDIR/man6, DOCDIR
include(GNUInstallDirs)

set(KLONDIKE_PACKAGE klondike-handheld)
# Debian installs games' commands in /usr/games (and /usr/local/games), which
# are on every user's PATH there; under a prefix such as ~/.local, bin may be
# the folder on the PATH (-DKLONDIKE_GAMESDIR=bin).
set(KLONDIKE_GAMESDIR games CACHE STRING "Where the command is installed, under the prefix")
set(KLONDIKE_HOMEPAGE "https://klondike-handheld.example.org" CACHE STRING
    "Where the project is published: the AppStream homepage, the screenshot's base and the package's homepage")
set(KLONDIKE_APPSTREAM_ID "org.example.klondike_handheld" CACHE STRING
    "The AppStream component id (reverse DNS of the project's domain)")
set(KLONDIKE_MAINTAINER "the Klondike for the handheld console authors <klondike-handheld@example.org>"
    CACHE STRING "The package's maintainer, name and address")

set(gameDir "${CMAKE_INSTALL_LIBEXECDIR}/${KLONDIKE_PACKAGE}")
# the command finds the game by the path from its folder to the game's
foreach(dir KLONDIKE_GAMESDIR gameDir)
  if(IS_ABSOLUTE "${${dir}}")
    set(${dir}Full "${${dir}}")
  else()
    set(${dir}Full "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH KLONDIKE_LAUNCHER_TO_GAME "${KLONDIKE_GAMESDIRFull}" "${gameDirFull}")
# as the package installs it (the manual page says where it is elsewhere)
set(KLONDIKE_MAN_GAME_DIR "/usr/${gameDir}")

set(staged "${CMAKE_BINARY_DIR}/install")
configure_file(packaging/klondike-handheld.in "${staged}/klondike-handheld" @ONLY)
configure_file(packaging/metainfo.xml.in "${staged}/${KLONDIKE_APPSTREAM_ID}.metainfo.xml" @ONLY)
configure_file(packaging/klondike-handheld.6.in "${staged}/klondike-handheld.6" @ONLY)
configure_file(packaging/klondike-solve.6.in "${staged}/klondike-solve.6" @ONLY)
configure_file(packaging/debian/changelog.in "${staged}/changelog" @ONLY)
# Debian keeps manual pages and changelogs compressed, without a time stamp.
foreach(file klondike-handheld.6 klondike-solve.6 changelog)
  add_custom_command(OUTPUT "${staged}/${file}.gz"
    COMMAND sh -c "gzip -9n -c '${staged}/${file}' > '${staged}/${file}.gz'"
    DEPENDS "${staged}/${file}"
    VERBATIM)
endforeach()
add_custom_target(install-pages ALL DEPENDS "${staged}/klondike-handheld.6.gz" "${staged}/klondike-solve.6.gz"
  "${staged}/changelog.gz")

install(PROGRAMS "${staged}/klondike-handheld" DESTINATION "${KLONDIKE_GAMESDIR}")
install(TARGETS klondike RUNTIME DESTINATION "${gameDir}")
# the command-line solver, on the PATH beside the game's command
install(TARGETS klondike-solve RUNTIME DESTINATION "${KLONDIKE_GAMESDIR}")
install(TARGETS klondikewindow LIBRARY DESTINATION "${gameDir}")
install(PROGRAMS desktop/runDesktop.sh DESTINATION "${gameDir}")
# the version the run command prints (--version), beside the game as in the build
file(WRITE "${CMAKE_BINARY_DIR}/klondike-version" "${PROJECT_VERSION}\n")
install(FILES "${CMAKE_BINARY_DIR}/klondike-version" DESTINATION "${gameDir}")
install(FILES packaging/klondike-handheld.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 24 32 48 64 128 256)
  install(FILES packaging/icons/klondike-handheld-${size}.png
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
    RENAME klondike-handheld.png)
endforeach()
install(FILES "${staged}/${KLONDIKE_APPSTREAM_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${staged}/klondike-handheld.6.gz" "${staged}/klondike-solve.6.gz"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES packaging/debian/copyright "${staged}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${KLONDIKE_PACKAGE}")

# The Debian package: cpack -G DEB in a build of the desktop game.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KLONDIKE_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Klondike for the handheld console authors")
set(CPACK_PACKAGE_CONTACT "${KLONDIKE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KLONDIKE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KLONDIKE_MAINTAINER}")
# The libraries the game and its window library link, found by dpkg-shlibdeps,
# and sdl12-compat, which the run command puts in front of classic SDL.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2-compat")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Klondike solitaire on the table of a handheld console")
# (the summary is its first line: the text below is the rest)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A single-player Klondike solitaire made for a Linux handheld console, in a
window of the desktop: a 320x240 table in 16-bit colour, scaled by a whole
number with square, unblurred pixels, and art drawn pixel by pixel.
.
It plays with the console's buttons, for which the keyboard, the mouse and
a gamepad stand in: turn up the deck, build the seven columns down in
alternating colours, and send every card up to the four foundations.")
include(CPack)
