# The web build's programs: the page (WOB_WEB_SITE: index.html, wobbalon.js, .wasm, .data)
# and wobbalon-node.js, the same command under node for `validate` and `sim`.
set(WOB_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder of the web page")
set(WOB_WEB_NODE_MODULES "" CACHE PATH "node_modules folder with puppeteer-core")

set(WOB_WEB_LINK -O2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)
# The renderer reads its font from the path it has on Debian; the page carries the file there.
set(WOB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
file(GLOB_RECURSE WOB_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)

add_executable(wobbalon src/app/main.cpp)
target_compile_options(wobbalon PRIVATE ${WOB_WARNINGS})
target_link_libraries(wobbalon PRIVATE -Wl,--whole-archive wobcore -Wl,--no-whole-archive)
target_link_options(wobbalon PRIVATE ${WOB_WEB_LINK} -sENVIRONMENT=web -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  -sEXPORTED_FUNCTIONS=_main,_wob_command -sEXPORTED_RUNTIME_METHODS=FS,ccall
  # SDL's audio calls these from its JavaScript (a file: the names start with a dollar).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${WOB_FONT}@${WOB_FONT}")
set_target_properties(wobbalon PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${WOB_WEB_SITE}
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${WOB_DATA_FILES}")
configure_file(web/index.html ${WOB_WEB_SITE}/index.html COPYONLY)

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
add_test(NAME web_browser COMMAND node ${CMAKE_SOURCE_DIR}/tests/web/browser.cjs ${WOB_WEB_SITE})
set_tests_properties(web_browser PROPERTIES ENVIRONMENT "NODE_PATH=${WOB_WEB_NODE_MODULES}"
  TIMEOUT 300)
set_tests_properties(web_core PROPERTIES TIMEOUT 300)
