# zelmor_player_library(NAME)
# One static library per player folder (core, playlist, controls, ui): every .cpp and .h of
# the folder, the shared include root (src/ and the generated headers), Qt Widgets and the
# platform libraries. The four player libraries link each other; CMake resolves the cycle
# among static libraries.
function(zelmor_player_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/generated/empty.cpp)
    file(WRITE ${sources} "// This folder has no sources yet.\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC Qt6::Widgets)
  foreach(platform zelmor_toolkit zelmor_media)
    if(TARGET ${platform})
      target_link_libraries(${name} PUBLIC ${platform})
    endif()
  endforeach()
  foreach(other zelmor_core zelmor_playlist zelmor_controls zelmor_ui)
    if(NOT other STREQUAL name)
      target_link_libraries(${name} PRIVATE ${other})
    endif()
  endforeach()
endfunction()

# True once both platform libraries exist, i.e. the program and its tests can be linked.
if(TARGET zelmor_toolkit AND TARGET zelmor_media)
  set(ZELMOR_PLATFORM_READY ON)
else()
  set(ZELMOR_PLATFORM_READY OFF)
endif()
