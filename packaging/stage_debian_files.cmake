# Runs inside CPack once the tree is installed into the package's staging folder, before the archive is made: adds
# the files Debian asks of every package and the mark that the package manager owns this installation.
set(plumloft_root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT EXISTS "${plumloft_root}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/plumloft")
  message(FATAL_ERROR "PlumLoft is not staged under ${plumloft_root}")
endif()
set(plumloft_prefix "${plumloft_root}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(plumloft_doc "${plumloft_prefix}/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${plumloft_doc}")
file(COPY_FILE "${CPACK_PLUMLOFT_PACKAGING_DIR}/copyright" "${plumloft_doc}/copyright")
# Debian wants the changelog compressed, and without a time stamp in the gzip header so that builds are reproducible.
execute_process(COMMAND gzip -9 -n -c "${CPACK_PLUMLOFT_CHANGELOG}" OUTPUT_FILE "${plumloft_doc}/changelog.gz"
                RESULT_VARIABLE plumloft_gzip)
if(NOT plumloft_gzip EQUAL 0)
  message(FATAL_ERROR "Could not compress the changelog")
endif()
# The application's updater and uninstall read this: a package install is updated and removed by the package
# manager only. Its one line is the package's name, which the removal command names.
file(WRITE "${plumloft_prefix}/share/plumloft/package-managed" "${CPACK_PACKAGE_NAME}\n")
file(CHMOD "${plumloft_doc}/copyright" "${plumloft_doc}/changelog.gz" "${plumloft_prefix}/share/plumloft/package-managed"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The browsers' system-wide host manifests, naming the host where the package puts it, in the folders Debian's own
# browsers read: Chromium's under /etc, Firefox ESR's under /usr/lib. Chrome, Brave and Edge read only /etc/opt, which
# Debian keeps for software from outside the distribution: for them PlumLoft goes on registering the host per user.
# The staged host writes them, so that the extensions' ids are written in one place.
set(plumloft_host "${CPACK_PACKAGING_INSTALL_PREFIX}/libexec/plumloft/plumloft-native-host")
set(plumloft_chromium_hosts "${plumloft_root}/etc/chromium/native-messaging-hosts")
set(plumloft_firefox_hosts "${plumloft_prefix}/lib/mozilla/native-messaging-hosts")
foreach(plumloft_family chromium firefox)
  set(plumloft_manifest "${plumloft_${plumloft_family}_hosts}/app.plumloft.bridge.json")
  file(MAKE_DIRECTORY "${plumloft_${plumloft_family}_hosts}")
  execute_process(COMMAND "${plumloft_root}${plumloft_host}" --write-manifest ${plumloft_family} "${plumloft_host}"
                          "${plumloft_manifest}" RESULT_VARIABLE plumloft_written)
  if(NOT plumloft_written EQUAL 0)
    message(FATAL_ERROR "Could not write the ${plumloft_family} host manifest")
  endif()
  file(CHMOD "${plumloft_manifest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# dpkg's list of the configuration files: everything staged under /etc.
file(GLOB_RECURSE plumloft_etc_files LIST_DIRECTORIES false RELATIVE "${plumloft_root}" "${plumloft_root}/etc/*")
list(SORT plumloft_etc_files)
set(plumloft_conffiles "")
foreach(plumloft_file IN LISTS plumloft_etc_files)
  string(APPEND plumloft_conffiles "/${plumloft_file}\n")
endforeach()
# CPack reads the control files to add after this script; an empty list is no list at all.
if(plumloft_conffiles)
  file(WRITE "${CPACK_PLUMLOFT_CONFFILES}" "${plumloft_conffiles}")
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CPACK_PLUMLOFT_CONFFILES}")
endif()
