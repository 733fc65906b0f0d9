# Where `cmake --install` and the package put the game: the programs in bin/,
# the data files in share/glintmaze/assets (where the game looks for them
# beside its bin/ folder), and the desktop entry, AppStream metainfo and
# hicolor icons under the names the desktop expects.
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
