# Regenerates the udev rule into the build tree and compares it with the shipped one.
#   cmake -DPYTHON=... -DSCRIPT=... -DDEVICES=... -DSHIPPED=... -DOUTPUT=... -P check_udev_rule.cmake
execute_process(
  COMMAND ${PYTHON} ${SCRIPT} --devices ${DEVICES} --output ${OUTPUT}
  RESULT_VARIABLE status
  ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the generator failed (${status}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${SHIPPED} RESULT_VARIABLE differ)
if(NOT differ STREQUAL "0")
  message(FATAL_ERROR "${SHIPPED} is out of date: run scripts/generate-udev-rules")
endif()
