# mingw_libsodium.cmake: libsodium for the Windows build, which Debian ships for Linux only: its
# source package fetched once (tools/libsodium_source.sh, checked by its hash) and cross-compiled
# into the build folder, where both stay for the next builds. Defines the target
# yubisaki_mingw_sodium, or nothing when the source cannot be had (no network on a first build).
set(_sodium ${CMAKE_BINARY_DIR}/libsodium)
if(NOT EXISTS ${_sodium}/source/.unpacked)
  message(STATUS "libsodium for Windows: fetching Debian's source package")
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tools/libsodium_source.sh ${_sodium}
                  RESULT_VARIABLE _fetched OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
  if(NOT _fetched EQUAL 0)
    message(STATUS "libsodium for Windows: not to be had, so no world board in this build:\n${_said}")
    return()
  endif()
endif()
file(READ ${_sodium}/source/.unpacked _version)
string(STRIP "${_version}" _version)
message(STATUS "libsodium for Windows: ${_version}")

include(ExternalProject)
set(_installed ${_sodium}/installed)
ExternalProject_Add(libsodium_mingw
  SOURCE_DIR ${_sodium}/source
  BINARY_DIR ${_sodium}/build
  INSTALL_DIR ${_installed}
  STAMP_DIR ${_sodium}/stamp
  DOWNLOAD_COMMAND ""
  # The build folder's name kept out of the objects (assert's file names), so that two builds of one
  # commit in different folders give the same program.
  CONFIGURE_COMMAND <SOURCE_DIR>/configure --host=x86_64-w64-mingw32 --prefix=<INSTALL_DIR> --disable-shared
                    --enable-static --disable-dependency-tracking CC=${CMAKE_C_COMPILER}
                    "CFLAGS=-O2 -ffile-prefix-map=${_sodium}=libsodium"
  BUILD_COMMAND make -j6
  INSTALL_COMMAND make install
  BUILD_BYPRODUCTS ${_installed}/lib/libsodium.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
file(MAKE_DIRECTORY ${_installed}/include)
add_library(yubisaki_mingw_sodium STATIC IMPORTED GLOBAL)
set_target_properties(yubisaki_mingw_sodium PROPERTIES
  IMPORTED_LOCATION ${_installed}/lib/libsodium.a
  INTERFACE_INCLUDE_DIRECTORIES ${_installed}/include
  INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC
  INTERFACE_LINK_LIBRARIES advapi32)
add_dependencies(yubisaki_mingw_sodium libsodium_mingw)
