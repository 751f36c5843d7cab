# The files of the game folder that are the player's: the configuration, the log, saved games, key
# presets (named ones and the last one used) and screenshots. The build never copies over them,
# never removes them and lets no generator write them; the configuration alone it writes when there
# is none and completes with the keys it lacks (zrhab-config). Paths are relative to the game
# folder; a trailing "*" matches any ending. Matched without regard to case, as the game's loose
# files are read.
set(ZR_PLAYER_FILES
  "ZRHab - config.ini"
  "AppLog.txt"
  "SaveGames/*"
  "KeyboardPresets/*"
  "MainMenu/*"
  "zrhab_screenshot_*")

# zr_is_player_file(PATH OUT): OUT is TRUE when PATH (relative to the game folder) is the player's.
function(zr_is_player_file path out)
  string(TOLOWER "${path}" path)
  foreach(pattern IN LISTS ZR_PLAYER_FILES)
    string(TOLOWER "${pattern}" pattern)
    if(pattern MATCHES "^(.*)\\*$")
      string(FIND "${path}" "${CMAKE_MATCH_1}" at)
      if(at EQUAL 0)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    elseif(path STREQUAL pattern)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()
