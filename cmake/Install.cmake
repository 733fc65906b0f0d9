# Where `cmake --install` and the package put the game: the programs in bin/
# (the Debian package moves them to /usr/games, see DebLayout.cmake), the
# data files in share/glintmaze/assets (where the game looks for them beside
# its program's folder), the manual pages, the licence and changelog in
# share/doc/glintmaze, and the desktop entry, AppStream metainfo and hicolor
# icons under the names the desktop expects.
include(GNUInstallDirs)

set(GLINTMAZE_APP_ID io.github.glintmaze.Glintmaze)
set(GLINTMAZE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(GLINTMAZE_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS glintmaze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool glintmaze-stages glintmaze-editor)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glintmaze/assets)

# The manual pages and the Debian changelog, compressed as Debian wants
# them (gzip -9n: no name or time stamp, so a rebuild gives the same bytes).
find_program(GLINTMAZE_GZIP gzip REQUIRED)
set(GLINTMAZE_MAN_PAGES glintmaze.6 glintmaze-stages.6)
if(TARGET glintmaze-editor)
  list(APPEND GLINTMAZE_MAN_PAGES glintmaze-editor.6)
endif()
set(doc_outputs)
foreach(page ${GLINTMAZE_MAN_PAGES})
  set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GLINTMAZE_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page} VERBATIM)
  list(APPEND doc_outputs ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
set(GLINTMAZE_PACKAGE_MAINTAINER "Glintmaze developers <glintmaze@example.org>"
    CACHE STRING "Maintainer field of the Debian package and its changelog")
configure_file(${GLINTMAZE_PACKAGING_DIR}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GLINTMAZE_GZIP} -9n -c ${PROJECT_BINARY_DIR}/debian/changelog > ${PROJECT_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog VERBATIM)
list(APPEND doc_outputs ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_target(glintmaze-docs ALL DEPENDS ${doc_outputs})
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${GLINTMAZE_PACKAGING_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${GLINTMAZE_PACKAGING_DIR}/${GLINTMAZE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${GLINTMAZE_PACKAGING_DIR}/${GLINTMAZE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The PNG icons are drawn at build time from the same shapes as the SVG.
add_executable(glintmaze-icons ${GLINTMAZE_PACKAGING_DIR}/icons/make_icons.cpp)
target_link_libraries(glintmaze-icons PRIVATE glint_stb_headers glint_warnings)
target_include_directories(glintmaze-icons PRIVATE ${PROJECT_SOURCE_DIR}/src)
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size ${GLINTMAZE_ICON_SIZES})
  list(APPEND icon_pngs ${icon_dir}/${size}x${size}/apps/${GLINTMAZE_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND glintmaze-icons ${icon_dir} ${GLINTMAZE_APP_ID} ${GLINTMAZE_ICON_SIZES}
  DEPENDS glintmaze-icons
  COMMENT "Drawing the application icons")
add_custom_target(glintmaze-icon-pngs ALL DEPENDS ${icon_pngs})

set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size ${GLINTMAZE_ICON_SIZES})
  install(FILES ${icon_dir}/${size}x${size}/apps/${GLINTMAZE_APP_ID}.png DESTINATION ${hicolor}/${size}x${size}/apps)
endforeach()
install(FILES ${GLINTMAZE_PACKAGING_DIR}/icons/${GLINTMAZE_APP_ID}.svg DESTINATION ${hicolor}/scalable/apps)
