# The page's bundle (yubisaki.js, yubisaki.wasm, the page, its icon and
# manifest) in the build folder, servable as it is by any static server.
set(web_page ${PROJECT_SOURCE_DIR}/frontends/web/page)
add_executable(yubisaki_web_bundle ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
set_target_properties(yubisaki_web_bundle PROPERTIES OUTPUT_NAME yubisaki SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_libraries(yubisaki_web_bundle PRIVATE yubisaki_web yubisaki_games yubisaki_warnings)
target_link_options(yubisaki_web_bundle PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web -sFILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS']"
  -sINITIAL_MEMORY=16777216)
set(web_files index.html yubisaki.css yubisaki_page.js manifest.webmanifest)
foreach(file IN LISTS web_files)
  configure_file(${web_page}/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
# The program has one icon; the page shows the same.
configure_file(${PROJECT_SOURCE_DIR}/frontends/desktop/resources/yubisaki.svg ${PROJECT_BINARY_DIR}/yubisaki.svg COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/frontends/desktop/resources/yubisaki.png ${PROJECT_BINARY_DIR}/yubisaki.png COPYONLY)
