# Builds the Debian package of the build tree with cpack, unpacks it into a scratch root and
# checks what it carries, its control fields and its AppStream data.
# BUILD_DIR: the build tree; WORK: a scratch folder; VERSION: the expected package version.

get_filename_component(cmake_dir ${CMAKE_COMMAND} DIRECTORY)
find_program(CPACK cpack HINTS ${cmake_dir} NO_DEFAULT_PATH)
find_program(CPACK cpack)
find_program(DPKG_DEB dpkg-deb)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(APPSTREAMCLI appstreamcli)
foreach(tool CPACK DPKG_DEB DPKG_SHLIBDEPS APPSTREAMCLI)
  if(NOT ${tool})
    string(TOLOWER ${tool} name)
    string(REPLACE "_" "-" name ${name})
    message(STATUS "${name} not found (packages cmake, dpkg-dev, appstream): test skipped")
    return()
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK} --config ${BUILD_DIR}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}):\n${out}\n${err}")
endif()
file(GLOB debs ${WORK}/zelmor_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zelmor_*.deb in ${WORK}, found: ${debs}")
endif()

function(field name out)
  execute_process(COMMAND ${DPKG_DEB} -f ${debs} ${name} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
field(Package package)
field(Version version)
field(Depends depends)
if(NOT package STREQUAL "zelmor" OR NOT version STREQUAL "${VERSION}")
  message(FATAL_ERROR "package is \"${package}\" \"${version}\", not zelmor ${VERSION}")
endif()
# Found by dpkg-shlibdeps from the program's libraries, with versions.
foreach(lib libqt6widgets6 libqt6multimedia6 libavcodec59 libavformat59 libswscale6 libc6)
  if(NOT depends MATCHES "(^|, )${lib} \\(>= ")
    message(FATAL_ERROR "Depends lacks a versioned ${lib}: ${depends}")
  endif()
endforeach()

# Everything lives under /usr, and the desktop caches stay with the packages that own them
# (a cache in this package would clash with theirs at install time).
execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" files "${listing}")
foreach(line IN LISTS files)
  string(STRIP "${line}" path)
  if(NOT path MATCHES "^\\./usr/(bin|share/(zelmor|applications|icons/hicolor|mime/packages|metainfo|doc/zelmor))/")
    message(FATAL_ERROR "unexpected file in the package: ${path}")
  endif()
  if(path MATCHES "(mime\\.cache|mimeinfo\\.cache|icon-theme\\.cache|/globs2?)$")
    message(FATAL_ERROR "the package carries a desktop cache: ${path}")
  endif()
endforeach()

set(root ${WORK}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${debs} ${root} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${rc})")
endif()
set(metainfo share/metainfo/io.github.zelmor.Zelmor.metainfo.xml)
foreach(f bin/zelmor share/zelmor/help/index.html share/zelmor/help/keys.html
          share/applications/zelmor.desktop share/icons/hicolor/scalable/apps/zelmor.svg
          share/mime/packages/zelmor.xml share/doc/zelmor/copyright ${metainfo})
  if(NOT EXISTS ${root}/usr/${f})
    message(FATAL_ERROR "not in the package: /usr/${f}")
  endif()
endforeach()
execute_process(COMMAND ${root}/usr/bin/zelmor --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Zelmor ${VERSION}\n")
  message(FATAL_ERROR "the packaged program does not run (${rc}): ${out}")
endif()

# The menu entry names the window class the program sets (its application name).
file(READ ${root}/usr/share/applications/zelmor.desktop desktop)
if(NOT desktop MATCHES "\nStartupWMClass=Zelmor\n")
  message(FATAL_ERROR "zelmor.desktop lacks StartupWMClass=Zelmor")
endif()

execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${root}/usr/${metainfo}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate rejected the metainfo:\n${out}\n${err}")
endif()
file(READ ${root}/usr/${metainfo} meta)
# What the catalogue says the program opens, the menu entry claims.
string(REGEX MATCHALL "<mediatype>[^<]+</mediatype>" types "${meta}")
if(NOT types)
  message(FATAL_ERROR "the metainfo names no media type")
endif()
foreach(tag IN LISTS types)
  string(REGEX REPLACE "</?mediatype>" "" type "${tag}")
  if(NOT desktop MATCHES "\nMimeType=([^\n]*;)?${type};")
    message(FATAL_ERROR "the metainfo names ${type}, which zelmor.desktop does not claim")
  endif()
endforeach()
if(NOT meta MATCHES "<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo has no release entry for ${VERSION}")
endif()
message(STATUS "package ${debs} complete")
