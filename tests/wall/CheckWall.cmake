# Run by CTest: builds each wall probe and checks which side of the wall it
# lands on. BLOCKED is a list of target=header pairs that must fail to compile
# because the header is not found; OPEN is a target that must build.
foreach(pair ${BLOCKED})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "." "\\." header_pattern "${header}")
  if(result EQUAL 0)
    message(FATAL_ERROR "wall: a game source could include <${header}> (${target} built)")
  elseif(NOT output MATCHES "${header_pattern}: No such file" AND NOT output MATCHES "${header_pattern}> is behind the wall")
    message(FATAL_ERROR "wall: ${target} failed, but not for want of <${header}>:\n${output}")
  endif()
  message(STATUS "wall: <${header}> is out of the game's reach")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${OPEN}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wall: ${OPEN}, which includes only what the game may, does not build:\n${output}")
endif()
message(STATUS "wall: the engine's headers and the game's libraries build as before")
