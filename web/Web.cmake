# The browser build of the desktop program: the same host, loop and options,
# compiled by emcc. The loop keeps its shape through Asyncify (each frame's
# wait hands the browser its turn); the resource set of a native build is
# packed beside the page; the writable folder is the page's storage.
if(NOT GD_WEB_RESOURCES OR NOT EXISTS "${GD_WEB_RESOURCES}/hd")
  message(FATAL_ERROR "GD_WEB_RESOURCES must name a native build's resource set (the folder holding hd/)")
endif()
set_target_properties(glimmerdrops PROPERTIES SUFFIX ".js")
target_link_options(glimmerdrops PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=1
  # SDL's audio reaches these helpers of the runtime from its own script
  # (a file, since their names begin with a dollar sign).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/runtime-helpers.json"
  -sEXPORTED_RUNTIME_METHODS=[FS,callMain,addRunDependency,removeRunDependency]
  "--preload-file=${GD_WEB_RESOURCES}/hd@/res/hd")
# The page that holds the game (its canvas, loading bar and storage).
add_custom_command(TARGET glimmerdrops POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/glimmerdrops.html
          ${CMAKE_BINARY_DIR}/glimmerdrops.html)
