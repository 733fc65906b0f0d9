# The browser build's libraries (make web, under emcmake): SDL2, zlib and
# mbed TLS built from Debian's source packages by scripts/install-web-deps.sh
# into its cache folder, and the header-only ones (glm, nlohmann-json, stb)
# from Debian's -dev packages through links in that folder.
set(GLINTMAZE_WEB_DEPS "$ENV{HOME}/.cache/glintmaze-web-deps" CACHE PATH
    "Folder scripts/install-web-deps.sh built the browser libraries in")
set(web_prefix ${GLINTMAZE_WEB_DEPS}/prefix)
if(NOT EXISTS ${web_prefix}/lib/libSDL2.a OR NOT EXISTS ${web_prefix}/lib/libmbedcrypto.a
   OR NOT EXISTS ${web_prefix}/lib/libz.a)
  message(FATAL_ERROR "No browser libraries in ${web_prefix}: run scripts/install-web-deps.sh")
endif()

set(GLINTMAZE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLINTMAZE_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# C++ exceptions carry save-file errors; the browser runs them natively.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(glint_web_library name)
  cmake_parse_arguments(LIB "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(LIB_INCLUDE)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LIB_INCLUDE}")
  endif()
  if(LIB_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${LIB_LIBS}")
  endif()
endfunction()

glint_web_library(glm::glm INCLUDE ${web_prefix}/include)
glint_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_prefix}/include)
glint_web_library(ZLIB::ZLIB INCLUDE ${web_prefix}/include LIBS ${web_prefix}/lib/libz.a)
glint_web_library(SDL2::SDL2 INCLUDE ${web_prefix}/include/SDL2 LIBS ${web_prefix}/lib/libSDL2.a)
glint_web_library(Threads::Threads)
add_library(glint_mbedcrypto INTERFACE)
target_include_directories(glint_mbedcrypto SYSTEM INTERFACE ${web_prefix}/include)
target_link_libraries(glint_mbedcrypto INTERFACE ${web_prefix}/lib/libmbedcrypto.a)
# WebGL 2 through the system's GLES 3 headers; stb from its headers.
add_library(glint_gl_system INTERFACE)
add_library(glint_stb_headers INTERFACE)
target_include_directories(glint_stb_headers INTERFACE ${web_prefix}/include/stb)
