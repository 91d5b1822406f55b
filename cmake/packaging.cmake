# The Debian package: `cpack -G DEB` in a build tree writes zelmor_<version>_<arch>.deb with
# everything `cmake --install` puts under /usr. Its dependencies come from dpkg-shlibdeps
# (package dpkg-dev) run over the program; the caches of the desktop (MIME, menu, icons) are
# refreshed by the triggers of the packages that own them, so the package has no scripts.

set(ZELMOR_PACKAGE_MAINTAINER "The Zelmor developers <zelmor@users.noreply.github.com>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME zelmor)
set(CPACK_PACKAGE_VENDOR "The Zelmor developers")
set(CPACK_PACKAGE_CONTACT "${ZELMOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video player with per-file frame rate, seek play and marks")
set(CPACK_PACKAGE_DESCRIPTION
  "Zelmor plays videos at any frame rate from 80 frames per second backwards through a stop\n\
to 80 forwards, with seek play, in and out marks, sequencing and looping through a play list\n\
in which every file keeps its own settings, saved to a plain-text settings file.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)  # the prefix of the DESTDIR staging below
# Stage with DESTDIR, so that the install step leaves the desktop caches to the triggers.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
