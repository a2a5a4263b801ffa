# The front end: SDL2 window, input and audio, the OpenGL ES 3.0 renderer (EGL offscreen for
# screenshots) and the ImGui inspector. Include after wobcore is defined; it adds the back-end
# sources to wobcore and links the libraries, so every program and the tests get them.
# (The web build brings these targets from cmake/web-deps.cmake.)
if(NOT EMSCRIPTEN)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  # Debian ships Dear ImGui as a static library with its SDL2 back end; we draw it ourselves
  # with our GLES renderer, so only the core and the SDL2 platform part are used.
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()

file(GLOB_RECURSE WOB_FRONTEND_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../src/backends/sdl/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../src/backends/gles/*.cpp)
if(EMSCRIPTEN)
  # No EGL without a display in a browser: offscreen pictures are native only.
  list(REMOVE_ITEM WOB_FRONTEND_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/backends/gles/Offscreen.cpp)
endif()
target_sources(wobcore PRIVATE ${WOB_FRONTEND_SOURCES})
target_link_libraries(wobcore PUBLIC PkgConfig::SDL2 PkgConfig::GLESV2 PkgConfig::EGL
  PkgConfig::IMGUI)
target_compile_definitions(wobcore PUBLIC WOB_FONT_DIR="/usr/share/fonts/truetype/dejavu")
