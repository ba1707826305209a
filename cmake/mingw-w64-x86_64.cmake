# mingw-w64-x86_64.cmake: cross-compiles yubisaki.exe for 64-bit Windows with MinGW-w64.
#
#   cmake -S . -B build/win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DYUBISAKI_TESTS=OFF -DYUBISAKI_BENCHMARKS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw x86_64-w64-mingw32)
# The posix thread model: std::thread and friends work, as the code may use them.
find_program(CMAKE_CXX_COMPILER NAMES ${_mingw}-g++-posix ${_mingw}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${_mingw}-gcc-posix ${_mingw}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${_mingw}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config would hand out the build machine's libraries (ncursesw, Qt):
# look only where Windows libraries for this target would be.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${_mingw}/lib/pkgconfig:/usr/${_mingw}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CLI11 and nlohmann-json are header-only and come from the build machine's
# /usr/include. Putting all of /usr/include on the cross compiler's path would
# let glibc's headers shadow MinGW's, so only their two folders are copied
# into a folder of the build and offered to find_package from there.
set(_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(_package IN ITEMS "nlohmann_json;nlohmann;3.0.0" "CLI11;CLI;2.0.0")
  list(GET _package 0 _name)
  list(GET _package 1 _folder)
  list(GET _package 2 _version)
  if(EXISTS /usr/include/${_folder} AND NOT EXISTS ${_headers}/include/${_folder})
    file(COPY /usr/include/${_folder} DESTINATION ${_headers}/include)
  endif()
  set(_config ${_headers}/config/${_name})
  if(NOT EXISTS ${_config}/${_name}Config.cmake)
    file(WRITE ${_config}/${_name}Config.cmake
      "if(NOT TARGET ${_name}::${_name})\n"
      "  add_library(${_name}::${_name} INTERFACE IMPORTED)\n"
      "  set_target_properties(${_name}::${_name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${_headers}/include\")\n"
      "endif()\n")
    file(WRITE ${_config}/${_name}ConfigVersion.cmake
      "set(PACKAGE_VERSION ${_version})\n"
      "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  endif()
  set(${_name}_DIR ${_config} CACHE PATH "Header-only ${_name} for the cross build")
endforeach()
