# The translations of our own texts: translations/nimbrel_<language>.ts (kept by `make lupdate`)
# compiled by lrelease into share/translations of the build folder, where a run from the build
# tree finds them, and installed with the resources. Qt's own translations come from Qt's
# translations folder (Debian's qt6-translations-l10n).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB NIMBREL_TS_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/translations/nimbrel_*.ts")
set_source_files_properties(${NIMBREL_TS_FILES} PROPERTIES OUTPUT_LOCATION "${PROJECT_BINARY_DIR}/share/translations")
qt_add_lrelease(nimbrel TS_FILES ${NIMBREL_TS_FILES} QM_FILES_OUTPUT_VARIABLE NIMBREL_QM_FILES)
# The target lrelease makes is named differently from one Qt to the next: this one is ours.
add_custom_target(nimbrel_translations ALL DEPENDS ${NIMBREL_QM_FILES})
install(FILES ${NIMBREL_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/nimbrel/translations)
