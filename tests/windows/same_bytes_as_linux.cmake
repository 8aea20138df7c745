# One whole run of the Windows executable (under EMULATOR) and of the Linux
# executable on the same input: exit status, console bytes and output bytes
# must be the same.
#   cmake -DRUN=dialogue_lf|dialogue_crlf|batch -DLINUX_EXE=... -DWINDOWS_EXE=...
#         -DEMULATOR=... -DFIXTURE=<input> -DWORK=<scratch folder>
#         -DC_DRIVE=<folder of C:> -DD_DRIVE=<folder of D:>
#         -P same_bytes_as_linux.cmake
#   dialogue_*: the file 12345.txt (with line feeds, or carriage returns and
#     line feeds) typed at the prompt in a folder of its own;
#   batch: folder arguments with "\" and a drive letter and -o on another
#     drive; with two PATHs the folder goes below its own last name, the file
#     into the output folder itself.

function(fail what)
  message(FATAL_ERROR "${RUN}: ${what}")
endfunction()

function(expect_same_file linux windows)
  file(SHA256 ${linux} linux_sum)
  file(SHA256 ${windows} windows_sum)
  if(NOT linux_sum STREQUAL windows_sum)
    fail("${windows} differs from ${linux}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/linux ${WORK}/windows)
file(READ ${FIXTURE} input)
if(RUN STREQUAL "dialogue_crlf")
  string(REPLACE "\n" "\r\n" input "${input}")
endif()
file(WRITE ${WORK}/typed "12345\n")

if(RUN MATCHES "^dialogue")
  # Both runs are made again when midnight fell between them.
  foreach(attempt 1 2)
    string(TIMESTAMP day "%Y-%m-%d")
    foreach(side linux windows)
      file(REMOVE_RECURSE ${WORK}/${side})
      file(WRITE ${WORK}/${side}/12345.txt "${input}")
    endforeach()
    execute_process(COMMAND ${LINUX_EXE} WORKING_DIRECTORY ${WORK}/linux
      INPUT_FILE ${WORK}/typed OUTPUT_FILE ${WORK}/linux.out
      ERROR_FILE ${WORK}/linux.err RESULT_VARIABLE linux_status)
    execute_process(COMMAND ${EMULATOR} ${WINDOWS_EXE} WORKING_DIRECTORY ${WORK}/windows
      INPUT_FILE ${WORK}/typed OUTPUT_FILE ${WORK}/windows.out
      ERROR_FILE ${WORK}/windows.err RESULT_VARIABLE windows_status)
    string(TIMESTAMP after "%Y-%m-%d")
    if(day STREQUAL after)
      break()
    endif()
  endforeach()
  if(NOT linux_status STREQUAL windows_status)
    fail("exit status ${linux_status} on Linux, ${windows_status} on Windows")
  endif()
  if(NOT linux_status EQUAL 0)
    file(READ ${WORK}/linux.err reason)
    fail("the Linux run failed: ${reason}")
  endif()
  expect_same_file(${WORK}/linux.out ${WORK}/windows.out)
  expect_same_file(${WORK}/linux/12345.exf ${WORK}/windows/12345.exf)
  return()
endif()

# The batch: C:\exfor_batch\lib on Windows, lib beside it on Linux; the
# second argument is also given inside the first folder.
execute_process(COMMAND ${EMULATOR} ${WINDOWS_EXE} --version
  OUTPUT_QUIET RESULT_VARIABLE status)  # makes the Wine prefix
if(NOT status EQUAL 0)
  fail("change_case.exe --version: ${status}")
endif()
set(windows_lib ${C_DRIVE}/exfor_batch/lib)
file(REMOVE_RECURSE ${C_DRIVE}/exfor_batch ${D_DRIVE}/out)
foreach(tree ${windows_lib} ${WORK}/linux/lib)
  file(WRITE ${tree}/100/10090.x4 "${input}")
  file(WRITE ${tree}/200/20001.txt "${input}")
  file(WRITE ${tree}/200/20002.dat "${input}")
endforeach()
execute_process(COMMAND ${EMULATOR} ${WINDOWS_EXE} --date 2026-12-30 -j 2
    -o "D:\\out" "C:\\exfor_batch\\lib" "C:\\exfor_batch\\lib\\200\\20002.dat"
  WORKING_DIRECTORY ${C_DRIVE} INPUT_FILE /dev/null
  OUTPUT_VARIABLE windows_out ERROR_FILE ${WORK}/windows.err RESULT_VARIABLE windows_status)
file(READ ${WORK}/windows.err windows_err)
file(READ ${WORK}/windows.err windows_err_bytes HEX)
execute_process(COMMAND ${LINUX_EXE} --date 2026-12-30 -j 2
    -o out lib lib/200/20002.dat
  WORKING_DIRECTORY ${WORK}/linux INPUT_FILE /dev/null
  OUTPUT_VARIABLE linux_out ERROR_VARIABLE linux_err RESULT_VARIABLE linux_status)
if(NOT windows_status EQUAL 0 OR NOT linux_status EQUAL 0)
  fail("exit status ${linux_status} on Linux (${linux_err}), "
       "${windows_status} on Windows (${windows_err})")
endif()
if(NOT windows_err MATCHES "3 converted, 0 skipped, 0 failed")
  fail("the Windows summary: ${windows_err}")
endif()
if(NOT windows_err_bytes MATCHES "0d0a$")
  fail("the Windows summary does not end in the Windows line end")
endif()
foreach(output lib/100/10090.exf lib/200/20001.exf 20002.exf)
  file(SIZE ${D_DRIVE}/out/${output} size)
  if(size EQUAL 0)
    fail("${output} is empty")
  endif()
  expect_same_file(${WORK}/linux/out/${output} ${D_DRIVE}/out/${output})
endforeach()
file(READ ${windows_lib}/100/10090.x4 after)
if(NOT after STREQUAL input)
  fail("the input 10090.x4 changed")
endif()
