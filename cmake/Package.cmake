# `make package` (or `cmake --build BUILD --target package`): a Debian
# package of what cmake/Install.cmake installs, under /usr.
set(GLINTMAZE_PACKAGE_MAINTAINER "Glintmaze developers <glintmaze@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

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
# The summary above is the synopsis line; CPack indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Turn the view around a small floating arrangement, tap the carriers that
slide and turn mirrors, launchers, blocks and targets, and light every
target. Includes glintmaze-stages, the stage table's verifier and solver.")

# libepoxy opens the OpenGL and EGL libraries at run time, so no linker
# dependency names them; the texts are drawn with the system's DejaVu Sans,
# and Japanese texts with a Gothic font when one is there.
set(glintmaze_runtime "libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-vlgothic")
find_program(GLINTMAZE_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(GLINTMAZE_FILE_TOOL file)
if(GLINTMAZE_DPKG_SHLIBDEPS AND GLINTMAZE_FILE_TOOL)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${glintmaze_runtime}")
else()
  # Bookworm's names for what the programs link against.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libepoxy0, libmbedcrypto7, zlib1g, ${glintmaze_runtime}")
endif()

include(CPack)
