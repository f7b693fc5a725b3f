# The wall between the game and the engine's backends, kept by the compiler.
#
# Each probe is a one-line source compiled the way a source in Classes/ is:
# with the game target's include path and linked against its link interface.
# A probe that includes a backend header must fail to compile with "no such
# file" (or, for the SDL2/ spelling the system include directory would
# resolve, on the game's fence header); the open probe, which includes what the game may use (the engine's
# headers and the game's own libraries), must build. The open side proves that
# a failing probe fails because of the wall and not because probes are broken.

set(GD_WALL_DIR "${CMAKE_BINARY_DIR}/wall")
set(GD_WALL_BLOCKED_HEADERS
  SDL.h SDL_image.h SDL_ttf.h SDL_mixer.h hb.h fribidi.h SDL2/SDL.h SDL2/SDL_ttf.h SDL2/SDL_mixer.h)

function(gd_wall_probe name source)
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:game,INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE game)
endfunction()

set(GD_WALL_BLOCKED_PROBES "")
foreach(header ${GD_WALL_BLOCKED_HEADERS})
  string(MAKE_C_IDENTIFIER "${header}" id)
  set(source "${GD_WALL_DIR}/includes_${id}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "#include <${header}>\nint main() { return 0; }\n")
  gd_wall_probe(wall_probe_${id} "${source}")
  list(APPEND GD_WALL_BLOCKED_PROBES "wall_probe_${id}=${header}")
endforeach()
gd_wall_probe(wall_probe_open "${CMAKE_SOURCE_DIR}/tests/wall/open_probe.cpp")

add_test(NAME Wall.GameSourcesReachNoBackendHeader
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} "-DBLOCKED=${GD_WALL_BLOCKED_PROBES}"
          -DOPEN=wall_probe_open -P ${CMAKE_SOURCE_DIR}/tests/wall/CheckWall.cmake)
# Builds in the shared tree: keep other builds from racing it.
set_tests_properties(Wall.GameSourcesReachNoBackendHeader PROPERTIES RUN_SERIAL TRUE)

# No engine header names a backend's header, no game source spells one out
# through the system include directory either, the engine includes nothing
# of the game, no game source a floor above its own and no folder closes a
# circle of folders.
add_test(NAME Wall.NoIncludeCrossesAWall
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-walls.sh ${CMAKE_SOURCE_DIR})
# The same check names each planted crossing (upward includes, a circle on
# one floor) and none of the allowed includes beside them.
add_test(NAME Wall.IncludeCheckNamesPlantedCrossings
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wall/check-planted.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(Wall.IncludeCheckNamesPlantedCrossings PROPERTIES
  PASS_REGULAR_EXPRESSION "every planted crossing named, nothing else")
