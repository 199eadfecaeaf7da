# The layering rule made a build failure: nothing in nimbrel_core may include or link Qt
# Widgets or Qt WebEngine. Qt's include root is on core's include path (for <QtCore/...>), so
# the compiler alone would accept <QtWidgets/QWidget>; the include check scans the sources
# before core is compiled, the link check walks core's link libraries once configured.

set(NIMBREL_CORE_FORBIDDEN_QT_MODULES Widgets OpenGLWidgets WebEngineCore WebEngineWidgets WebEngineQuick)

# Fails the configuration when `target` links a forbidden Qt module, directly or through the
# libraries it links.
function(nimbrel_check_core_links target)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    foreach(module IN LISTS NIMBREL_CORE_FORBIDDEN_QT_MODULES)
      if(current STREQUAL "Qt6::${module}" OR current STREQUAL "Qt6${module}")
        message(FATAL_ERROR "${target} must not link Qt ${module} (the layering rule: core uses no widgets and "
                            "no web engine), but it reaches ${current}.")
      endif()
    endforeach()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${current} ${property})
      if(libraries)
        foreach(library IN LISTS libraries)
          # $<LINK_ONLY:X> and similar: the library inside.
          string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" library "${library}")
          list(APPEND pending "${library}")
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()

# Runs cmake/CheckCoreIncludes.cmake over every file under `source_dir` before `target` is
# built, and again whenever one of them changes.
function(nimbrel_check_core_includes target source_dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${source_dir}/*.h" "${source_dir}/*.cpp" "${source_dir}/*.h.in")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}-layering.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${source_dir}" -P "${PROJECT_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${sources} "${PROJECT_SOURCE_DIR}/cmake/CheckCoreIncludes.cmake"
    COMMENT "Checking that ${target} includes no widget and no web-engine header"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_layering)
endfunction()
