# Debian package of the installed program: `cpack -G DEB` in the build
# directory writes dramlet_<version>_<arch>.deb.  Its run-time dependencies
# come from dpkg-shlibdeps, so they name exactly the libraries the
# executable links.

# The Windows build is packaged by its own installer (packaging/windows).
if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME "dramlet")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Dramlet team")
set(CPACK_PACKAGE_CONTACT "The Dramlet team <team@dramlet.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "checkers for two players over the network, with chat")
set(CPACK_PACKAGE_DESCRIPTION
    "Dramlet is a checkers game for two people who play each other over a direct\n"
    "TCP/IP connection and chat while they play. No server is needed: one player\n"
    "starts a game, the other joins it by typing the first player's address.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://dramlet.org")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")

set(CPACK_DEBIAN_PACKAGE_NAME "dramlet")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the standard buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackageChecks.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackageVerify.cmake")

include(CPack)
