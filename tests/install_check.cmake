# Installs the build tree BUILD under PREFIX and checks that the executable
# (which tells the project's version) and its manual page arrive.
#   cmake -DBUILD=... -DPREFIX=... -DVERSION=... -DEXECUTABLE=bin/change_case
#         -DMANUAL=share/man/man1/change_case.1
#         [-DEMULATOR=<what runs a cross-built executable>] -P install_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(executable ${PREFIX}/${EXECUTABLE})
set(manual ${PREFIX}/${MANUAL})
execute_process(COMMAND ${EMULATOR} ${executable} --version RESULT_VARIABLE status
                OUTPUT_VARIABLE shown)
if(NOT status EQUAL 0 OR NOT shown STREQUAL "${VERSION}\n")
  message(FATAL_ERROR "${executable} --version: ${status} ${shown}")
endif()
file(READ ${manual} page)
foreach(wanted "change_case ${VERSION}" ".SH NAME" ".SH SYNOPSIS"
        ".SH DESCRIPTION" ".SH OPTIONS" ".SH EXIT STATUS" ".SH EXAMPLES")
  string(FIND "${page}" "${wanted}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${manual} lacks ${wanted}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
