include("${CMAKE_CURRENT_LIST_DIR}/PlayerFiles.cmake")

# zr_remove_from_game_folder(GAME_DIR FILE): removes FILE (relative to the game folder) and every
# folder above it that this leaves empty, never the game folder itself, and never a player's file
# (tools/PlayerFiles.cmake).
function(zr_remove_from_game_folder game_dir f)
  zr_is_player_file("${f}" mine)
  if(mine)
    message(WARNING "${f} is the player's: the build leaves it in the game folder")
    return()
  endif()
  file(REMOVE "${game_dir}/${f}")
  get_filename_component(folder "${game_dir}/${f}" DIRECTORY)
  string(FIND "${folder}" "${game_dir}/" at)
  while(at EQUAL 0)
    file(GLOB left LIST_DIRECTORIES true "${folder}/*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
    string(FIND "${folder}" "${game_dir}/" at)
  endwhile()
endfunction()
