# The web build's programs: the page (WOB_WEB_SITE: index.html, the versioned script, wasm and
# data, the service worker, the manifest and icons) and wobbalon-node.js, the same command under
# node for `validate` and `sim`.
set(WOB_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder of the web page")
set(WOB_WEB_NODE_MODULES "" CACHE PATH "node_modules folder with puppeteer-core")
# Debian's python, which apt's fontTools serves (the font below); it draws the icons too.
find_program(WOB_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(WOB_GZIP gzip REQUIRED)
find_program(WOB_BROTLI brotli)

set(WOB_WEB_LINK -O3 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)
# The renderer reads its font from the path it has on Debian; the page carries the file there,
# cut down to the characters the renderer bakes (' ' to '~', backends/gles/Font.cpp): 23 KB
# instead of 700.
set(WOB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(WOB_FONT_SUBSET ${CMAKE_BINARY_DIR}/font/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${WOB_FONT_SUBSET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/font
  COMMAND ${WOB_DEBIAN_PYTHON} -m fontTools.subset ${WOB_FONT} --unicodes=U+0020-007E
    --drop-tables+=FFTM --output-file=${WOB_FONT_SUBSET}
  DEPENDS ${WOB_FONT} COMMENT "Cutting the font down to the renderer's characters")
add_custom_target(wobbalon-font DEPENDS ${WOB_FONT_SUBSET})
file(GLOB_RECURSE WOB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

add_executable(wobbalon src/app/main.cpp)
target_compile_options(wobbalon PRIVATE ${WOB_WARNINGS})
target_link_libraries(wobbalon PRIVATE -Wl,--whole-archive wobcore -Wl,--no-whole-archive)
target_link_options(wobbalon PRIVATE ${WOB_WEB_LINK} -sENVIRONMENT=web -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  -sEXPORTED_FUNCTIONS=_main,_wob_command,_malloc,_free -sEXPORTED_RUNTIME_METHODS=FS,ccall
  # SDL's audio calls these from its JavaScript (a file: the names start with a dollar).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${WOB_FONT_SUBSET}@${WOB_FONT}")
add_dependencies(wobbalon wobbalon-font)
set(WOB_PAGE_INPUTS ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/library.js
  ${WOB_FONT_SUBSET} ${WOB_DATA_FILES})
set_target_properties(wobbalon PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
  LINK_DEPENDS "${WOB_PAGE_INPUTS}")

set(WOB_ICONS ${CMAKE_BINARY_DIR}/icons/icon-32.png ${CMAKE_BINARY_DIR}/icons/icon-192.png
  ${CMAKE_BINARY_DIR}/icons/icon-512.png)
add_custom_command(OUTPUT ${WOB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND ${WOB_DEBIAN_PYTHON} ${CMAKE_SOURCE_DIR}/web/icons.py ${CMAKE_BINARY_DIR}/icons 32 192 512
  DEPENDS ${CMAKE_SOURCE_DIR}/web/icons.py COMMENT "Drawing the page's icons")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_BINARY_DIR}/page -DSITE=${WOB_WEB_SITE}
    -DSOURCE=${CMAKE_SOURCE_DIR}/web -DICONS=${CMAKE_BINARY_DIR}/icons -DGZIP=${WOB_GZIP}
    -DBROTLI=$<$<BOOL:${WOB_BROTLI}>:${WOB_BROTLI}> -P ${CMAKE_SOURCE_DIR}/cmake/web-site.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS wobbalon ${WOB_ICONS} ${CMAKE_SOURCE_DIR}/cmake/web-site.cmake
    ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
  COMMENT "Putting the web page together in ${WOB_WEB_SITE}")
add_custom_target(wobbalon-site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)

add_executable(wobbalon-node src/app/main.cpp)
target_compile_options(wobbalon-node PRIVATE ${WOB_WARNINGS})
target_link_libraries(wobbalon-node PRIVATE -Wl,--whole-archive wobcore -Wl,--no-whole-archive)
# The host's files as they are: --data, --store, --input and --trace take ordinary paths.
target_link_options(wobbalon-node PRIVATE ${WOB_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1)
set_target_properties(wobbalon-node PROPERTIES SUFFIX .js)

enable_testing()
add_test(NAME web_core COMMAND node --no-experimental-fetch
  ${CMAKE_SOURCE_DIR}/tests/web/core.cjs $<TARGET_FILE:wobbalon-node> ${CMAKE_SOURCE_DIR}/data)
# The page's recorded run is replayed by the node program here (the same WebAssembly).
add_test(NAME web_browser COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser.cjs ${WOB_WEB_SITE}
  --node $<TARGET_FILE:wobbalon-node> --data ${CMAKE_SOURCE_DIR}/data)
set_tests_properties(web_browser PROPERTIES ENVIRONMENT "NODE_PATH=${WOB_WEB_NODE_MODULES}"
  TIMEOUT 600)
set_tests_properties(web_core PROPERTIES TIMEOUT 300)

# One run on both builds: the same sim natively and under node, trace for trace
# (tests/web/same-run.cjs), one test a case. Off until both builds step alike; the native
# program is the one scripts/web finds in build/.
option(WOB_SAME_RUN_TESTS "Compare the web build's runs with the native build's, byte for byte" OFF)
set(WOB_NATIVE_WOBBALON "" CACHE FILEPATH "The native wobbalon the web build's runs are compared with")
if(WOB_SAME_RUN_TESTS)
  if(NOT WOB_NATIVE_WOBBALON)
    message(WARNING "WOB_SAME_RUN_TESTS: no WOB_NATIVE_WOBBALON, the same-run tests will fail")
  endif()
  foreach(case play-expert play-person rivals-hazards battle)
    add_test(NAME web_same_run_${case} COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/same-run.cjs
      "${WOB_NATIVE_WOBBALON}" $<TARGET_FILE:wobbalon-node> ${CMAKE_SOURCE_DIR}/data ${case})
    set_tests_properties(web_same_run_${case} PROPERTIES TIMEOUT 600)
  endforeach()
  # The page's recorded run replayed natively.
  add_test(NAME web_browser_same_run COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser.cjs
    ${WOB_WEB_SITE} --recorded-only --native "${WOB_NATIVE_WOBBALON}" --data ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(web_browser_same_run PROPERTIES
    ENVIRONMENT "NODE_PATH=${WOB_WEB_NODE_MODULES}" TIMEOUT 600)
endif()
