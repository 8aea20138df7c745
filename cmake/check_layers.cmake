# Fails when a source of a lower subsystem includes a header of a higher one
# (driver -> case_conversion -> record_io), so the direction of dependencies
# holds for inline code too, which no link would catch.
#   cmake -DSOURCE_DIR=<project root> -P cmake/check_layers.cmake
set(higher_of_record_io driver case_conversion)
set(higher_of_case_conversion driver)
set(problems "")
foreach(layer record_io case_conversion)
  file(GLOB sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cc")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^#include \"")
    foreach(line ${includes})
      foreach(higher ${higher_of_${layer}})
        if(line MATCHES "^#include \"${higher}/")
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
          string(APPEND problems "  ${name}: ${line}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "a lower subsystem includes a higher one:\n${problems}")
endif()
