# fixed_times.cmake: run by cpack between the install into its staging folder and the packing: every file
# and folder gets the time SOURCE_DATE_EPOCH names, so that two builds of one commit pack the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                COMMAND_ERROR_IS_FATAL ANY)
