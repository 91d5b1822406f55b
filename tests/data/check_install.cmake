# Installs the build tree into a staging folder (DESTDIR) and checks the installed files.
# BUILD_DIR, STAGE, PREFIX: where from and where to; PROGRAM: bin/<name> or "" when the
# build has no program target yet.

file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(root ${STAGE}${PREFIX})
set(expected
  share/zelmor/help/index.html
  share/zelmor/help/style.css
  share/zelmor/help/keys.html
  share/applications/zelmor.desktop
  share/icons/hicolor/scalable/apps/zelmor.svg
  share/mime/packages/zelmor.xml
  ${PROGRAM})
foreach(f IN LISTS expected)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()
if(PROGRAM)
  execute_process(COMMAND test -x ${root}/${PROGRAM} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PREFIX}/${PROGRAM} is not executable")
  endif()
endif()

# The MIME package must compile and map *.Zelmor (any case) to the settings type.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND ${UPDATE_MIME} ${root}/share/mime
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "update-mime-database rejected the package: ${err}")
  endif()
  file(READ ${root}/share/mime/globs2 globs)
  if(NOT globs MATCHES "application/x-zelmor-settings:\\*\\.zelmor")
    message(FATAL_ERROR "no glob for *.zelmor in the compiled MIME data:\n${globs}")
  endif()
else()
  message(STATUS "update-mime-database not found: MIME package not compiled")
endif()

# The desktop entry hands the chosen files to the program and claims both file types.
file(READ ${root}/share/applications/zelmor.desktop desktop)
foreach(needle "Exec=zelmor %F" "video/x-msvideo;" "application/x-zelmor-settings;")
  string(FIND "${desktop}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "zelmor.desktop lacks \"${needle}\"")
  endif()
endforeach()
message(STATUS "installed layout complete under ${PREFIX}")

# A real install (no DESTDIR) into another prefix refreshes the caches of that prefix, never
# those of the prefix the build was configured for.
if(UPDATE_MIME)
  set(direct ${STAGE}-direct)
  file(REMOVE_RECURSE ${direct})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${direct}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install --prefix failed (${rc}):\n${out}\n${err}")
  endif()
  if(NOT EXISTS ${direct}/share/mime/mime.cache)
    message(FATAL_ERROR "install into ${direct} did not refresh its MIME cache:\n${out}\n${err}")
  endif()
  file(REMOVE_RECURSE ${direct})
endif()
