# Converts a copy of examples/10001.txt in the folder WORK_DIR (in the build
# tree), typing the answer "10001" at the prompt, and shows the result.
# Run by the run_example target:
#   cmake -DCHANGE_CASE=<exe> -DWORK_DIR=<folder> -P run_example.cmake
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY ${CMAKE_CURRENT_LIST_DIR}/10001.txt DESTINATION "${WORK_DIR}")
message("change_case asks for a file name; this example answers: 10001")
execute_process(
  COMMAND ${CHANGE_CASE}
  INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/answer.txt
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "change_case failed with exit status ${status}")
endif()
file(READ "${WORK_DIR}/10001.exf" converted)
message("\nThe converted file, ${WORK_DIR}/10001.exf:\n${converted}")
