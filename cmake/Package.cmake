# `cpack` (or `make package` at the top, which builds for /usr) makes a Debian package.
# dpkg-shlibdeps finds the libraries the programs link; the rest are what they open at run
# time: a General MIDI SoundFont at one of the player's paths, and the score's two fonts.
# `scripts/check-package` (run by `make package`) holds the package to lintian.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tunewright Creator maintainers <maintainers@users.noreply.c-seed-f6bcba5a.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "karaoke file maker: lyrics under the notes of a MIDI song")
# CPack puts the summary above this as the first line. Lines are kept under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [[
Tunewright Creator shows a MIDI song's notes on a grand staff and takes a
syllable under each note of the melody. The words can also be pasted as a
whole text, split into syllables by the hyphenation dictionaries and placed
on the melody, or tapped in while the song plays. The song plays with its
lyrics marked and is saved as a karaoke (.kar) file.
The tunewright-kar tool loads, edits, checks and renders the same files from
the command line: lyrics as LRC, audio as WAV or MP3, and MP3+G pairs.]])
# The helper's path is compiled into tunewright-kar, so the package must put it where the
# build said it would be.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The control files (md5sums) 0644, as dpkg-deb wants them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fluid-soundfont-gm | timgm6mb-soundfont, fonts-oflb-euterpe, fonts-liberation2")
# Splitting words into syllables needs the hyphenation dictionaries: the same hyphen-*
# packages that scripts/install-deps installs for the tests. Lyrics in other scripts need
# fonts that have their characters: Noto for most, Noto CJK for Chinese, Japanese and Korean.
file(READ ${PROJECT_SOURCE_DIR}/scripts/install-deps install_deps)
string(REGEX MATCHALL "[ \n]hyphen-[a-z-]+" hyphenation_packages "${install_deps}")
list(TRANSFORM hyphenation_packages STRIP)
list(PREPEND hyphenation_packages fonts-noto-core fonts-noto-cjk)
list(JOIN hyphenation_packages ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)

# What Debian asks of every package: the copyright, the package's changelog, and the
# overrides of lintian's tags that do not hold here (each file says why).
set(package_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${package_doc_dir})
tw_install_gzipped(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${package_doc_dir} RENAME changelog.Debian)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})
# The changelog's newest entry must be the version being packaged.
set(package_version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog changelog_top LIMIT_COUNT 1)
string(FIND "${changelog_top}" "${CPACK_PACKAGE_NAME} (${package_version}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "cmake/debian/changelog: the newest entry is \"${changelog_top}\"; "
    "the package is ${CPACK_PACKAGE_NAME} ${package_version}: add an entry for it")
endif()
include(CPack)
