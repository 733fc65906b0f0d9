# The browser build's output in the build folder: index.html (the page),
# glintmaze.js and glintmaze.wasm (the game), glintmaze.data (the assets,
# shipped fonts included, loaded before the game starts).
set(web_dir ${PROJECT_SOURCE_DIR}/web)
add_executable(glintmaze src/app/browser_main.cpp src/app/frame.cpp src/app/hosts.cpp src/app/options.cpp)
glint_layer_view(glintmaze app)
target_link_libraries(glintmaze PRIVATE glint_content glint_solver glint_headless glint_sdl glint_gl glint_warnings)
target_compile_definitions(glintmaze PRIVATE GLINTMAZE_VERSION="${PROJECT_VERSION}")

set_target_properties(glintmaze PROPERTIES SUFFIX ".html")
target_link_options(glintmaze PRIVATE
  -sUSE_SDL=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  # Debian's emscripten 3.1.6 cannot start its HTML minifier; the page is small.
  -sMINIFY_HTML=0
  "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]"
  # What SDL2's audio and timers call in the page.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json"
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--js-library ${web_dir}/library_pixel_ratio.js"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--shell-file ${web_dir}/shell.html")
set_property(TARGET glintmaze APPEND PROPERTY LINK_DEPENDS ${web_dir}/pre.js ${web_dir}/shell.html ${web_dir}/library_pixel_ratio.js)

# The page itself, next to the script it loads.
add_custom_command(TARGET glintmaze POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/glintmaze.html ${PROJECT_BINARY_DIR}/index.html)
