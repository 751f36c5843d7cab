# Run at build time: removes from the game folder GAME_DIR every file STALE_LIST names (one path
# relative to the game folder a line), and the folders that removing them leaves empty.
include("${CMAKE_CURRENT_LIST_DIR}/RemoveFromGameFolder.cmake")
file(STRINGS "${STALE_LIST}" stale)
foreach(f IN LISTS stale)
  set(path "${GAME_DIR}/${f}")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  message(STATUS "Removing stale ${f} from the game folder")
  zr_remove_from_game_folder("${GAME_DIR}" "${f}")
endforeach()
