# The spelling dictionaries: Debian's Hunspell dictionaries (scripts/install-deps installs
# them) converted at build time by the web engine's own converter into the format the engine
# reads, one file per language named by the code the engine takes ("de-DE.bdic"). They are
# built into share/dictionaries of the build folder, where a run from the build tree finds
# them, and installed with the resources.
set(NIMBREL_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "Where the Hunspell dictionaries are")
# Hunspell file name and the engine's code.
set(NIMBREL_DICTIONARIES
  en_US:en-US de_DE:de-DE fr_FR:fr-FR es_ES:es-ES it_IT:it-IT pt_PT:pt-PT pt_BR:pt-BR
  nl_NL:nl-NL pl_PL:pl-PL ru_RU:ru-RU uk_UA:uk-UA)

find_program(NIMBREL_CONVERT_DICT qwebengine_convert_dict
  HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}" /usr/lib/qt6/libexec REQUIRED)
set(NIMBREL_DICTIONARIES_DIR "${PROJECT_BINARY_DIR}/share/dictionaries")
file(MAKE_DIRECTORY "${NIMBREL_DICTIONARIES_DIR}" "${PROJECT_BINARY_DIR}/hunspell")
set(dictionary_files)
foreach(pair IN LISTS NIMBREL_DICTIONARIES)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 hunspell)
  list(GET pair 1 code)
  set(source "${NIMBREL_HUNSPELL_DIR}/${hunspell}.dic")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "No Hunspell dictionary ${source}: run scripts/install-deps")
  endif()
  set(output "${NIMBREL_DICTIONARIES_DIR}/${code}.bdic")
  set(copy "${PROJECT_BINARY_DIR}/hunspell/${hunspell}")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -DSOURCE=${NIMBREL_HUNSPELL_DIR}/${hunspell} -DTARGET=${copy}
            -P "${PROJECT_SOURCE_DIR}/cmake/HunspellSource.cmake"
    COMMAND "${NIMBREL_CONVERT_DICT}" "${copy}.dic" "${output}"
    DEPENDS "${source}" "${NIMBREL_HUNSPELL_DIR}/${hunspell}.aff" "${PROJECT_SOURCE_DIR}/cmake/HunspellSource.cmake"
    COMMENT "Spelling dictionary ${code}"
    VERBATIM)
  list(APPEND dictionary_files "${output}")
endforeach()
add_custom_target(nimbrel_dictionaries ALL DEPENDS ${dictionary_files})
install(FILES ${dictionary_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/nimbrel/dictionaries)
