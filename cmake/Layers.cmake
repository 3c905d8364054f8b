# Per-layer include roots: an include that points up the layers fails to
# compile.
#
# Every file includes by its path from the repository root ("ui/controls/
# skin.h"), but no target sees the repository root. Each layer's library
# publishes a root of its own under <build>/layers/<folder>, holding only its
# folder (a symbolic link to it, at its path), and a target sees the roots of
# what it links: its own layer and the layers below it. A file that includes a
# higher layer's header finds no such file. base/ holds base/win/, a higher
# layer, so base's root links its headers one by one instead of the folder.
# tools/ and tests/ may include anything: they keep the repository root.
# scripts/check_layers.py checks the same directions on the sources.

get_filename_component(CARDIVANE_ROOT_DIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# cardivane_layer(TARGET FOLDER [HEADERS header...]): TARGET publishes the
# root of FOLDER (a path from the repository root); with HEADERS, only those.
function(cardivane_layer target folder)
  cmake_parse_arguments(L "" "" "HEADERS" ${ARGN})
  string(REPLACE "/" "_" id "${folder}")
  set(root ${CMAKE_BINARY_DIR}/layers/${id})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(L_HEADERS)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${L_HEADERS})
      file(CREATE_LINK ${CARDIVANE_ROOT_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${CARDIVANE_ROOT_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# cardivane_layer_root(VAR FOLDER): where FOLDER's root is, for a file the
# build generates into it.
function(cardivane_layer_root var folder)
  string(REPLACE "/" "_" id "${folder}")
  set(${var} ${CMAKE_BINARY_DIR}/layers/${id} PARENT_SCOPE)
endfunction()
