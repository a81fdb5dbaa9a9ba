# tw_install_gzipped(FILE DESTINATION [RENAME NAME]) installs FILE compressed as Debian keeps
# manual pages and changelogs: gzip -9n, with neither the name nor the time in the header, so
# that every build gives the same bytes. The file is compressed at build time, in the
# current binary folder, and installed as NAME.gz (FILE's own name by default).
find_program(TW_GZIP gzip REQUIRED)

function(tw_install_gzipped file destination)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "RENAME" "")
  get_filename_component(source ${file} ABSOLUTE)
  get_filename_component(name ${file} NAME)
  if(arg_RENAME)
    set(name ${arg_RENAME})
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/gzipped)
  add_custom_command(OUTPUT ${folder}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}
    COMMAND ${TW_GZIP} -9nf ${folder}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(gzip-${name} ALL DEPENDS ${folder}/${name}.gz)
  # An install needs the compressed files made: what installs the build (its tests) says so.
  set_property(GLOBAL APPEND PROPERTY TW_GZIPPED_TARGETS gzip-${name})
  install(FILES ${folder}/${name}.gz DESTINATION ${destination})
endfunction()
