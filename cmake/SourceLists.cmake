# Every target names its sources explicitly, folder by folder (no recursive globs), so that a
# platform can pick its own files. A .cpp file that sits in a checked folder but is in no list
# would silently never be built; parkline_check_source_lists() fails the configure step and names
# it. Its glob is re-checked at every build, so adding a file re-runs the check at once.

# Adds files (relative to the calling folder) to the list the check compares against, and
# returns them as absolute paths in `out`.
function(parkline_listed_sources out)
  set(absolute)
  foreach(f IN LISTS ARGN)
    list(APPEND absolute "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PARKLINE_LISTED_SOURCES ${absolute})
  set(${out} ${absolute} PARENT_SCOPE)
endfunction()

# Files that are listed but belong to a platform other than the one being built.
function(parkline_other_platform_sources)
  parkline_listed_sources(ignored ${ARGN})
endfunction()

function(parkline_check_source_lists)
  get_property(listed GLOBAL PROPERTY PARKLINE_LISTED_SOURCES)
  set(missing)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    foreach(f IN LISTS found)
      if(NOT f IN_LIST listed)
        file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${f}")
        list(APPEND missing "${rel}")
      endif()
    endforeach()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "These source files are in no source list; add each to the CMakeLists.txt "
                        "of its folder:\n  ${text}")
  endif()
endfunction()
