# Debian keeps manual pages and changelogs compressed, and reproducibly so:
# -n leaves the name and time out of the gzip header. Gives, in OUT, the
# compressed copies (in the current binary folder) of FILES, which are paths
# relative to the current source folder, and builds them with TARGET.
find_program(GZIP gzip REQUIRED)
function(velmora_compressed target out)
  set(made)
  foreach(file ${ARGN})
    get_filename_component(name ${file} NAME)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${gz} COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_SOURCE_DIR}/${file} > ${gz}
                       DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    list(APPEND made ${gz})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${made})
  set(${out} ${made} PARENT_SCOPE)
endfunction()
