# The layers hold: a header across a wrong edge is not found from a layer's include tree (the
# one the build compiles that layer against), and one across a right edge is.
function(wob_probe name layer header)
  cmake_parse_arguments(P "FOUND" "" "" ${ARGN})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${header})
    message(FATAL_ERROR "layer probe ${name}: src/${header} does not exist; pick another header")
  endif()
  add_test(NAME layers.${name} COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
    -I${WOB_LAYER_ROOT}/wob_${layer} -DWOB_PROBE="${header}" ${CMAKE_CURRENT_LIST_DIR}/Probe.cpp)
  if(NOT P_FOUND)
    set_tests_properties(layers.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}(: No such file|' file not found)")
  endif()
endfunction()

wob_probe(platform_sees_no_game platform game/ads/LoadRetry.h)
wob_probe(game_sees_no_backend game backends/bullet/BulletWorld.h)
wob_probe(game_sees_no_app game app/Game.h)
wob_probe(bullet_sees_no_renderer bullet backends/gles/Renderer.h)
wob_probe(sdl_sees_no_renderer sdl backends/gles/ImGuiGles.h)
wob_probe(renderer_sees_no_game gles game/ads/LoadRetry.h)
wob_probe(local_sees_no_window local backends/sdl/SdlAudio.h)
wob_probe(game_sees_platform game platform/Engine.h FOUND)
wob_probe(app_sees_renderer app backends/gles/CameraView.h FOUND)

# The include lines themselves: no way round the trees (a relative "../"), and no window,
# GL, physics or ImGui header in the engine API or the game.
get_property(map GLOBAL PROPERTY WOB_LAYER_MAP)
file(WRITE ${WOB_LAYER_ROOT}/map.txt "${map}")
add_test(NAME layers.include_lines COMMAND Python3::Interpreter
  ${CMAKE_SOURCE_DIR}/scripts/check-layers ${CMAKE_SOURCE_DIR}/src ${WOB_LAYER_ROOT}/map.txt)

# The check's own cases for what counts as a call to the C library's functions.
add_test(NAME layers.libm_check COMMAND Python3::Interpreter -m unittest discover -v
  -s ${CMAKE_CURRENT_LIST_DIR} -p "test_*.py")
