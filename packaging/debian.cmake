# The Debian package: `tools/build-package` runs CPack on a built tree and leaves
# build/plumloft_<version>_<architecture>.deb. It holds what `cmake --install` puts into /usr, the Debian copyright
# file and changelog, a mark that tells PlumLoft the package manager owns the installation, and the browsers'
# system-wide manifests of the native host.
# lintian finds neither errors nor warnings in it. It still notes (at info level) the fonts in a package that is not
# a font package, which are PlumLoft's own and loaded from its resources only, and the compilers' .comment sections.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumloft)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Staged through DESTDIR, so that what the install puts at an absolute path (a browser's folder under /etc) lands in
# the package too, never on the machine that builds it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "PlumLoft developers <developers@plumloft.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pause distracting applications and websites")
# The summary above is the synopsis; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "PlumLoft sits in the panel and pauses or blocks the applications and\n"
    "websites a user chooses, on a schedule or on demand, and keeps a daily\n"
    "goal for the time spent at the computer. A browser extension for\n"
    "Chromium and Firefox blocks the chosen websites.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries it needs, read by dpkg-shlibdeps from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time, which dpkg-shlibdeps cannot see: without them it does not start on X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The installed programs without their line tables; backtraces of a package install name functions only.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(plumloft_packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(plumloft_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
configure_file(${plumloft_packaging_dir}/changelog.in ${plumloft_changelog} @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${plumloft_packaging_dir}/stage_debian_files.cmake)
# Every file the install puts under /etc is the administrator's to change, so dpkg keeps their changes on an upgrade
# and removes the files only on purge; the script lists them, since the install rules decide what lands there.
set(CPACK_PLUMLOFT_CONFFILES ${CMAKE_BINARY_DIR}/packaging/conffiles)
# Read by that script, which runs inside CPack.
set(CPACK_PLUMLOFT_PACKAGING_DIR ${plumloft_packaging_dir})
set(CPACK_PLUMLOFT_CHANGELOG ${plumloft_changelog})
include(CPack)
