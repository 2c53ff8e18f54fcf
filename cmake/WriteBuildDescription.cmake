# Run at every build (cmake -P): writes the git description of the source tree into a source
# file, touching it only when the description changed, so that a rebuild relinks only then.
# In: SOURCE_DIR, OUTPUT.
execute_process(COMMAND git describe --tags --always --dirty
  WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE failed ERROR_QUIET)
if(failed OR description STREQUAL "")
  set(description "unknown")  # a source tree outside git
endif()
file(WRITE ${OUTPUT}.new "#include \"app/BuildDescription.h\"\nconst char* kestravel::buildDescription() { return \"${description}\"; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.new ${OUTPUT})
file(REMOVE ${OUTPUT}.new)
