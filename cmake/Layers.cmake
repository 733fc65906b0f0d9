# The layers and what each may include. A layer compiles against a folder
# of its own holding links to its own and lower layers' sources only, and
# hands that folder on to whatever links it, so an include of a higher
# layer's header fails to build instead of waiting for a reviewer.
#
#   glint_layer(NAME DIR [SEES DIR...])
# makes library NAME from every source below src/DIR; it may include
# headers from src/DIR and from the folders listed after SEES (plus, through
# the libraries it links, what those see).

function(glint_layer_view target)
  set(root ${PROJECT_BINARY_DIR}/layer-views/${target})
  foreach(dir ${ARGN})
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

function(glint_layer name dir)
  cmake_parse_arguments(LAYER "" "" "SEES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(skip ${LAYER_EXCLUDE})
    list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/src/${dir}/${skip})
  endforeach()
  if(NOT srcs)
    # A layer that has only headers so far.
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  glint_layer_view(${name} ${dir} ${LAYER_SEES})
  target_link_libraries(${name} PRIVATE glint_warnings)
endfunction()
