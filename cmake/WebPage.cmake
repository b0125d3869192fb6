# The browser build's program: parkline.js, parkline.wasm and parkline.data (the content and
# the bundled font, preloaded), with our page, in PARKLINE_WEB_OUTPUT. Included by app/.
set(PARKLINE_WEB_OUTPUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and the game go")
set(PARKLINE_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "DejaVu from fonts-dejavu-core")

# The font ships with the page; it is copied from the system's package at build time.
set(web_fonts "${CMAKE_BINARY_DIR}/web-fonts")
set(font_files)
foreach(face DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${PARKLINE_WEB_FONTS}/${face}")
    message(FATAL_ERROR "${PARKLINE_WEB_FONTS}/${face} is missing: install fonts-dejavu-core")
  endif()
  add_custom_command(OUTPUT "${web_fonts}/${face}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PARKLINE_WEB_FONTS}/${face}" "${web_fonts}/${face}"
    DEPENDS "${PARKLINE_WEB_FONTS}/${face}")
  list(APPEND font_files "${web_fonts}/${face}")
endforeach()
file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")

set(page_sources "${PROJECT_SOURCE_DIR}/tools/web/index.html")
set(page_files "${PARKLINE_WEB_OUTPUT}/index.html")
add_custom_command(OUTPUT ${page_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${page_sources} "${PARKLINE_WEB_OUTPUT}/"
  DEPENDS ${page_sources})
add_custom_target(parkline_web_assets DEPENDS ${font_files} ${page_files})
add_dependencies(parkline parkline_web_assets)

set(pre_js "${PROJECT_SOURCE_DIR}/engine/platform/web/WebPage.js")
set_target_properties(parkline PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${PARKLINE_WEB_OUTPUT}"
  SUFFIX ".js"
  LINK_DEPENDS "${pre_js};${content_files};${font_files}")
target_link_options(parkline PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3
  -sFETCH -lidbfs.js -lopenal
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--pre-js ${pre_js}"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_fonts}@/fonts")
