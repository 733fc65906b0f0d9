# Run by CPack after installing into its staging folder and before packing
# the .deb (CPACK_PRE_BUILD_SCRIPTS): the Debian layout differs from a plain
# `cmake --install` in one place: games' programs live in /usr/games (a
# game's package must not put them in /usr/bin).
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}/usr/bin")
  # A component layout puts the tree one level down.
  file(GLOB root LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/..")
  get_filename_component(root "${root}" ABSOLUTE)
endif()
if(NOT IS_DIRECTORY "${root}/usr/bin")
  message(FATAL_ERROR "No usr/bin in the staging folder ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()

file(MAKE_DIRECTORY "${root}/usr/games")
file(GLOB programs "${root}/usr/bin/*")
foreach(program ${programs})
  get_filename_component(name "${program}" NAME)
  file(RENAME "${program}" "${root}/usr/games/${name}")
endforeach()
file(REMOVE_RECURSE "${root}/usr/bin")

