# `cpack` (or `make package` at the top, which builds for /usr) makes a Debian package.
# dpkg-shlibdeps finds the libraries the programs link; the rest are what they open at run
# time: a General MIDI SoundFont at one of the player's paths, and the score's two fonts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tunewright Creator maintainers <maintainers@users.noreply.c-seed-f6bcba5a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "karaoke file maker: lyrics under the notes of a MIDI song")
set(CPACK_PACKAGE_DESCRIPTION "Tunewright Creator shows a MIDI song's notes on a grand staff, takes a \
syllable under each note, plays the song with its lyrics marked, and saves it as a karaoke (.kar) \
file. The tunewright-kar tool loads, edits, checks and renders the same files from the command line.")
# The helper's path is compiled into tunewright-kar, so the package must put it where the
# build said it would be.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm | timgm6mb-soundfont, fonts-oflb-euterpe, fonts-liberation2")
# Lyrics in Chinese, Japanese and Korean need a font that has their characters.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
