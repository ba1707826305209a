# The page's bundle (yubisaki.js, yubisaki.wasm, the page, its icon and
# manifest, the offline worker and the engine for pages opened from a file)
# in the build folder, servable as it is by any static server.
set(web_page ${PROJECT_SOURCE_DIR}/frontends/web/page)

# Asyncify lets the engine wait for a box or for storage, at the price of
# code around every call in every function it instruments: only the
# functions that can be on the stack while the engine waits are. The engine
# waits only in the web front end's calls to the page; what leads there is
# the page's entry points, the program's event routing, the windows and the
# shared procedures, and whatever is handed the program, the shared state or
# the platform. Indirect calls count only inside these (ASYNCIFY_IGNORE_INDIRECT).
# A class of windows or of drivers that calls into the program belongs here;
# the bundle test checks that no function left out calls one listed.
set(web_waiting_functions
  "yubisaki_*"
  "*yubisaki::web::*"
  "*yubisaki::Program::*" "yubisaki::*yubisaki::Program&*"
  "yubisaki::*yubisaki::Platform&*"
  "*yubisaki::M1::*"
  "*yubisaki::Window::*" "*yubisaki::GameWindow*"
  "*yubisaki::Fmain*" "*yubisaki::Fhae*" "*yubisaki::Fren*" "*yubisaki::Fsec*"
  "*yubisaki::Felse*" "*yubisaki::FVS*" "*yubisaki::Fneo*"
  "*yubisaki::ReplayDriver*"
  "*yubisaki::HistoryKeeper*"
  # The pump that hands the ticks to the program, and the trampolines of
  # std::function through which it (and any callback) calls.
  "*yubisaki::TickPump*"
  "std::__2::function<*>::operator()*" "std::__2::__function::__value_func<*>::operator()*")
list(JOIN web_waiting_functions "\n" web_waiting_lines)
set(web_waiting_file ${PROJECT_BINARY_DIR}/asyncify-functions.txt)
file(CONFIGURE OUTPUT ${web_waiting_file} CONTENT "${web_waiting_lines}\n")

set(web_link_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT
  -sASYNCIFY_ADD=@${PROJECT_BINARY_DIR}/asyncify-functions.txt
  # The page keeps the files (IndexedDB): the engine needs no file system of its own.
  -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc
  # Only what the page hands the runtime, and the browsers' own text decoding.
  -sSUPPORT_LONGJMP=0 -sTEXTDECODER=2
  "-sINCOMING_MODULE_JS_API=['print','printErr','onAbort','postRun','instantiateWasm','locateFile']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  -sINITIAL_MEMORY=16777216)

add_executable(yubisaki_web_bundle ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
set_target_properties(yubisaki_web_bundle PROPERTIES OUTPUT_NAME yubisaki SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_libraries(yubisaki_web_bundle PRIVATE yubisaki_web yubisaki_games yubisaki_warnings)
target_link_options(yubisaki_web_bundle PRIVATE ${web_link_options})
set_target_properties(yubisaki_web_bundle PROPERTIES LINK_DEPENDS ${web_waiting_file})

# The same engine with its function names, for the test of the list above;
# built only when asked for.
add_executable(yubisaki_web_names EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/web_main.cpp)
set_target_properties(yubisaki_web_names PROPERTIES OUTPUT_NAME yubisaki SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/names)
target_link_libraries(yubisaki_web_names PRIVATE yubisaki_web yubisaki_games yubisaki_warnings)
target_link_options(yubisaki_web_names PRIVATE ${web_link_options} --profiling)
set_target_properties(yubisaki_web_names PROPERTIES LINK_DEPENDS ${web_waiting_file})

set(web_files index.html yubisaki.css yubisaki_load.js yubisaki_storage.js yubisaki_page.js manifest.webmanifest)
foreach(file IN LISTS web_files)
  configure_file(${web_page}/${file} ${PROJECT_BINARY_DIR}/${file} COPYONLY)
endforeach()
# The program has one icon; the page shows the same.
configure_file(${PROJECT_SOURCE_DIR}/frontends/desktop/resources/yubisaki.svg ${PROJECT_BINARY_DIR}/yubisaki.svg COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/frontends/desktop/resources/yubisaki.png ${PROJECT_BINARY_DIR}/yubisaki.png COPYONLY)

# The page's texts in every language of the catalogs, and a manifest for each.
file(GLOB web_catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(web_texts ${PROJECT_BINARY_DIR}/yubisaki_language.js)
foreach(catalog IN LISTS web_catalogs)
  get_filename_component(code ${catalog} NAME_WE)
  list(APPEND web_texts ${PROJECT_BINARY_DIR}/manifest.${code}.webmanifest)
endforeach()
add_custom_command(OUTPUT ${web_texts}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/page_texts.py browser ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
          ${web_catalogs}
  DEPENDS ${web_catalogs} ${web_page}/yubisaki_language.js ${web_page}/index.html ${web_page}/yubisaki_page.js
          ${web_page}/yubisaki_storage.js ${web_page}/manifest.webmanifest ${PROJECT_SOURCE_DIR}/tools/page_texts.py
          ${PROJECT_SOURCE_DIR}/tools/page_lookup.js
          ${PROJECT_SOURCE_DIR}/tools/po_to_cpp.py
  COMMENT "The page's texts in every language")

# For a page opened from a file, the wasm as a script; for playing offline,
# the worker with every file's hash. Made anew whenever any file changes.
set(web_offline ${PROJECT_BINARY_DIR}/service_worker.js ${PROJECT_BINARY_DIR}/yubisaki_wasm.js)
set(web_offline_inputs)
foreach(file IN LISTS web_files)
  list(APPEND web_offline_inputs ${PROJECT_BINARY_DIR}/${file})
endforeach()
add_custom_command(OUTPUT ${web_offline}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/frontends/web/make_offline.py ${PROJECT_BINARY_DIR}
  DEPENDS yubisaki_web_bundle ${web_offline_inputs} ${web_texts} ${PROJECT_SOURCE_DIR}/frontends/web/make_offline.py
          ${web_page}/service_worker.js
  COMMENT "The engine for pages opened from a file, and the offline worker")
add_custom_target(yubisaki_web_offline ALL DEPENDS ${web_offline})
