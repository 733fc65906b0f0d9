# `make package` (or `cmake --build BUILD --target package`): a Debian
# package of what cmake/Install.cmake installs, under /usr.
# The maintainer field (GLINTMAZE_PACKAGE_MAINTAINER) is set in Install.cmake,
# which writes it into the changelog too.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glintmaze)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D laser-and-mirror puzzle game")
set(CPACK_PACKAGE_CONTACT "${GLINTMAZE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug builds carry hundreds of megabytes of symbols no player needs.
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_PACKAGE_NAME glintmaze)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLINTMAZE_PACKAGE_MAINTAINER}")
set(GLINTMAZE_PACKAGE_HOMEPAGE "" CACHE STRING "Homepage field of the Debian package (left out when empty)")
if(GLINTMAZE_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLINTMAZE_PACKAGE_HOMEPAGE}")
endif()
# The summary above is the synopsis line; CPack indents these lines below it.
set(glintmaze_tools "glintmaze-stages, the stage table's verifier and solver")
if(TARGET glintmaze-editor)
  string(APPEND glintmaze_tools ",\nand glintmaze-editor, the designers' stage editor")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Turn the view around a small floating arrangement, tap the carriers that
slide and turn mirrors, launchers, blocks and targets, and light every
target. 100 stages in 10 levels, with tutorials, music and saves.
Includes ${glintmaze_tools}.")

# The programs link libGL and libEGL; the scan names them too where it runs.
# The game ships its fonts, cut down to what it draws (no system package
# holds the same files).
set(glintmaze_runtime "libgl1, libegl1")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebLayout.cmake)
find_program(GLINTMAZE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(GLINTMAZE_FILE_TOOL file)
if(GLINTMAZE_DPKG_SHLIBDEPS AND GLINTMAZE_FILE_TOOL)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${glintmaze_runtime}")
else()
  # Bookworm's names for what the programs link against.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libmbedcrypto7, zlib1g, ${glintmaze_runtime}")
endif()

include(CPack)
