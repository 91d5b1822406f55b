# The player's libraries, one a layer (cmake/zelmor_layers.cmake): each links only libraries
# below it, so the graph has no cycle.
include(${CMAKE_CURRENT_LIST_DIR}/zelmor_layers.cmake)

# The sources of the current folder, as paths from src/.
function(zelmor_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "^playlist/format/")
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# zelmor_player_library(NAME [SOURCES extra...] [LINKS lower libraries...])
# A static library of the current folder's sources (an empty one while the folder has none),
# the shared include root, Qt Widgets, the platform and rule libraries, and the libraries
# named in LINKS, which must lie below it.
function(zelmor_player_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS" ${ARGN})
  zelmor_folder_sources(sources)
  list(APPEND sources ${L_SOURCES})
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${sources} "// This library has no sources yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC Qt6::Widgets zelmor_rules zelmor_settings_format ${L_LINKS})
  foreach(platform zelmor_toolkit zelmor_media)
    if(TARGET ${platform})
      target_link_libraries(${name} PUBLIC ${platform})
    endif()
  endforeach()
endfunction()

# True once both platform libraries exist, i.e. the program and its tests can be linked.
if(TARGET zelmor_toolkit AND TARGET zelmor_media)
  set(ZELMOR_PLATFORM_READY ON)
else()
  set(ZELMOR_PLATFORM_READY OFF)
endif()
