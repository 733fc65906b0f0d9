# The fonts the game ships (assets/fonts) and the SHA-256 of each, recorded
# here into the engine so a damaged or replaced file is refused before the
# rasteriser parses it. Changing a font file re-runs this step.
set(GLINTMAZE_FONTS_DIR ${PROJECT_SOURCE_DIR}/assets/fonts)
set(GLINTMAZE_FONT_FILES DejaVuSans-Subset.ttf DejaVuSans-Bold-Subset.ttf VL-Gothic-Subset.ttf)

set(font_digest_entries "")
foreach(font ${GLINTMAZE_FONT_FILES})
  set(font_path ${GLINTMAZE_FONTS_DIR}/${font})
  if(NOT EXISTS ${font_path})
    message(FATAL_ERROR "Missing ${font_path} (scripts/subset-latin-fonts.sh and scripts/subset-japanese-font.sh make them)")
  endif()
  file(SHA256 ${font_path} digest)
  string(APPEND font_digest_entries "      {\"${font}\", \"${digest}\"},\n")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_path})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/font_digests.cpp.in ${PROJECT_BINARY_DIR}/generated/font_digests.cpp @ONLY)
target_sources(glint_engine PRIVATE ${PROJECT_BINARY_DIR}/generated/font_digests.cpp)
# Builds that never call Fonts::SetAssetsDirectory (tests, benchmarks) read
# the source tree's fonts.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/engine/ui/font.cpp PROPERTIES
  COMPILE_DEFINITIONS GLINTMAZE_SOURCE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
