# The front end's packages: SDL2 window, input and audio, OpenGL ES 3.0 (EGL offscreen for
# screenshots) and Dear ImGui for the developer inspector. The web build brings these targets
# from cmake/web-deps.cmake.
if(NOT EMSCRIPTEN)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
  pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
  # Debian ships Dear ImGui as a static library with its SDL2 back end; we draw it ourselves
  # with our GLES renderer, so only the core and the SDL2 platform part are used.
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
endif()
