# The web build's libraries: built by scripts/web into WOB_WEB_DEPS, offered under the same
# target names the native build gets from its packages, so the rest of the build is shared
# (Bullet is built from source by both: cmake/bullet.cmake).
if(NOT WOB_WEB_DEPS)
  message(FATAL_ERROR "the web build is made by ./scripts/web (it builds the libraries first)")
endif()

function(wob_web_library target include)
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${WOB_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

wob_web_library(SQLite::SQLite3 ${WOB_WEB_DEPS}/include sqlite3)
wob_web_library(nlohmann_json::nlohmann_json ${WOB_WEB_DEPS}/include)
wob_web_library(CLI11::CLI11 ${WOB_WEB_DEPS}/include)
wob_web_library(PkgConfig::SDL2 ${WOB_WEB_DEPS}/include/SDL2 SDL2)
# Debian's libimgui links libstb, which carries stb_image and friends; here both are ours.
wob_web_library(PkgConfig::IMGUI ${WOB_WEB_DEPS}/include/imgui imgui stb)
# WebGL 2 is the browser's OpenGL ES 3.0; EGL comes with emscripten's library.
wob_web_library(PkgConfig::GLESV2 "")
set_property(TARGET PkgConfig::GLESV2 PROPERTY INTERFACE_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
wob_web_library(PkgConfig::EGL "")

# The code throws and catches: WebAssembly's own exceptions (no trip out to JavaScript
# around each call that may throw); every object, the libraries and the link must agree.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
