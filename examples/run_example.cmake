# Converts examples/10001.txt, typing the answer "10001" at the prompt.
# Run by the run_example target: cmake -DCHANGE_CASE=<exe> -P run_example.cmake
message("change_case asks for a file name; this example answers: 10001")
execute_process(
  COMMAND ${CHANGE_CASE}
  INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/answer.txt
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "change_case failed with exit status ${status}")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/10001.exf converted)
message("\nThe converted file, examples/10001.exf:\n${converted}")
