# wob_layer(FOLDER SEES FOLDER... [EXCEPT FILE...]): the library wob_<last part of FOLDER> from
# the sources under src/FOLDER (less the EXCEPT ones, relative to it). It compiles against an
# include tree of its own under WOB_LAYER_ROOT that holds a link to each folder it SEES and
# nothing else, and it links the libraries of those folders: including a header of any other
# layer fails. Plain src/ is on no one's include path.
set(WOB_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

function(wob_layer_name folder out)
  get_filename_component(name ${folder} NAME)
  set(${out} wob_${name} PARENT_SCOPE)
endfunction()

# A fresh tree of links: stale ones from an earlier configure go first. Only links are
# removed, never what they point to.
function(wob_include_tree name)
  set(root ${WOB_LAYER_ROOT}/${name})
  file(GLOB old LIST_DIRECTORIES true ${root}/* ${root}/*/*)
  foreach(entry ${old})
    if(IS_SYMLINK ${entry})
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
endfunction()

function(wob_layer folder)
  cmake_parse_arguments(L "" "" "SEES;EXCEPT" ${ARGN})
  wob_layer_name(${folder} target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(file ${L_EXCEPT})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${folder}/${file})
  endforeach()
  add_library(${target} STATIC ${sources})
  wob_include_tree(${target} ${L_SEES})
  target_include_directories(${target} PRIVATE ${WOB_LAYER_ROOT}/${target})
  target_compile_options(${target} PRIVATE ${WOB_WARNINGS})
  foreach(seen ${L_SEES})
    if(NOT seen STREQUAL folder)
      wob_layer_name(${seen} lib)
      target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
  # For the layer check: what each layer may include.
  list(JOIN L_SEES " " seen)
  set_property(GLOBAL APPEND_STRING PROPERTY WOB_LAYER_MAP "${folder}: ${seen}\n")
endfunction()

if(EMSCRIPTEN AND NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
    "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()
