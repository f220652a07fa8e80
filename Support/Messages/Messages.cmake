# Message files: XML texts that the message source reads at run time, never compiled in.
# They are copied into an "ErrorMessages" folder beside the driver library, which is where the
# message source looks when the "ErrorMessagesPath" setting is not given.

# The driver target is made after Support, so the rule is attached once every directory is read.
function(_talvo_attach_message_files)
  if(NOT TARGET gravlinodbc)
    return()
  endif()
  set(_source_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xml)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${_source_dir}/*.xml)
  add_custom_target(TalvoMessageFiles
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_source_dir}
            $<TARGET_FILE_DIR:gravlinodbc>/ErrorMessages
    SOURCES ${_files}
    COMMENT "Copying message files beside the driver library"
    VERBATIM)
  add_dependencies(gravlinodbc TalvoMessageFiles)
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _talvo_attach_message_files)
