# The Debian package (`make package`): the program, its resources, the desktop entry, the icon
# in the hicolor sizes and as SVG, the AppStream metainfo, the man page and the licence; the
# library dependencies are computed from the binary by dpkg-shlibdeps.
find_program(NIMBREL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(NIMBREL_GZIP gzip REQUIRED)

set(NIMBREL_APP_ID com.kestmoor.nimbrel)
set(NIMBREL_PACKAGING_DIR "${PROJECT_BINARY_DIR}/packaging")
set(NIMBREL_ICON_SVG "${PROJECT_SOURCE_DIR}/resources/icons/nimbrel.svg")
set(NIMBREL_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The bitmap icons are rendered from the one SVG at build time.
set(nimbrel_packaging_outputs)
foreach(size IN LISTS NIMBREL_ICON_SIZES)
  set(folder "${NIMBREL_PACKAGING_DIR}/icons/${size}x${size}")
  add_custom_command(OUTPUT "${folder}/nimbrel.png"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
    COMMAND ${NIMBREL_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output "${folder}/nimbrel.png" "${NIMBREL_ICON_SVG}"
    DEPENDS "${NIMBREL_ICON_SVG}" VERBATIM)
  list(APPEND nimbrel_packaging_outputs "${folder}/nimbrel.png")
  install(FILES "${folder}/nimbrel.png" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(NIMBREL_HOMEPAGE "https://nimbrel.invalid/" CACHE STRING "The home page the AppStream metainfo names")
configure_file(packaging/${NIMBREL_APP_ID}.metainfo.xml "${NIMBREL_PACKAGING_DIR}/${NIMBREL_APP_ID}.metainfo.xml" @ONLY)
configure_file(packaging/nimbrel.1 "${NIMBREL_PACKAGING_DIR}/nimbrel.1" @ONLY)
# A native package's changelog (the version has no Debian revision): doc/nimbrel/changelog.gz.
configure_file(packaging/changelog.in "${NIMBREL_PACKAGING_DIR}/changelog" @ONLY)
# Debian installs man pages and changelogs compressed, without a time stamp in the gzip
# header (-n).
foreach(document nimbrel.1 changelog)
  add_custom_command(OUTPUT "${NIMBREL_PACKAGING_DIR}/${document}.gz"
    COMMAND ${NIMBREL_GZIP} -9 -n -f -k "${NIMBREL_PACKAGING_DIR}/${document}"
    DEPENDS "${NIMBREL_PACKAGING_DIR}/${document}" VERBATIM)
  list(APPEND nimbrel_packaging_outputs "${NIMBREL_PACKAGING_DIR}/${document}.gz")
endforeach()
add_custom_target(nimbrel_packaging_files ALL DEPENDS ${nimbrel_packaging_outputs})

install(TARGETS nimbrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/nimbrel)
install(FILES packaging/${NIMBREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${NIMBREL_PACKAGING_DIR}/${NIMBREL_APP_ID}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${NIMBREL_ICON_SVG}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${NIMBREL_PACKAGING_DIR}/nimbrel.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nimbrel RENAME copyright)
# The first start on an old web engine points to the README's section on it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nimbrel)
install(FILES "${NIMBREL_PACKAGING_DIR}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nimbrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nimbrel)
set(CPACK_PACKAGE_VENDOR Kestmoor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one window for the web front ends of chat services")
# The extended description only: CPack puts the summary above it as the synopsis. Lines of at
# most 80 characters.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Nimbrel keeps the web front ends of chat services in one desktop window: a\n"
       "curated list of services, a URL mode for any address, release notes and checked\n"
       "updates, and the notifications sent to the installation.")
set(CPACK_PACKAGE_CONTACT "Kestmoor <${NIMBREL_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # nimbrel_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the linker does not see: the platform plugins, the SQLite driver and the SVG icon plugin. The package that
# holds the latter differs between releases (libqt6svg6 on Debian 12, qt6-svg-plugins from 13 on):
# dpkg names the one installed here.
execute_process(COMMAND dpkg-query --search "*/qt6/plugins/iconengines/libqsvgicon.so"
                OUTPUT_VARIABLE NIMBREL_SVG_PLUGIN_PACKAGE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE NIMBREL_SVG_PLUGIN_SEARCH)
if(NOT NIMBREL_SVG_PLUGIN_SEARCH EQUAL 0)
  message(FATAL_ERROR "No installed package holds Qt's SVG icon plugin (libqsvgicon.so)")
endif()
string(REGEX REPLACE "[:\n].*" "" NIMBREL_SVG_PLUGIN_PACKAGE "${NIMBREL_SVG_PLUGIN_PACKAGE}")
# The engine's dictionary converter makes the dictionary of the user's own words; Qt's own
# translations go with ours.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, ${NIMBREL_SVG_PLUGIN_PACKAGE}, qt6-webengine-dev-tools, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
