# cpack.cmake: the Debian package of an install (cpack -G DEB); packaging/release.sh configures the
# build for it (program in games/, Debian's build flags) and runs it.
set(CPACK_PACKAGE_NAME yubisaki)
set(CPACK_PACKAGE_VENDOR "The yubisaki developers")
set(CPACK_PACKAGE_CONTACT "yubisaki maintainers <maintainers@users.noreply.c-seed-de22b8d8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thirty-three tiny keyboard games played in window title bars")
set(CPACK_PACKAGE_DESCRIPTION
    "Yubisaki is a collection of thirty-three small games for one player,\n"
    "each played inside the title bar of a window with the keys Z, X and C:\n"
    "fly swatting, rapid hits, quick draws, number games, versus games against\n"
    "the computer and one-button baseball. All texts are Japanese.\n"
    "\n"
    "It plays as desktop windows (Qt), in a terminal, or headless through a\n"
    "line protocol for scripts and bots.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# What the program and its desktop module link, as dpkg-shlibdeps finds it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/fixed_times.cmake)
include(CPack)
