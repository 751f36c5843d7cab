# The matching of tools/pack-layout.txt's paths, shared by the configuration (files of data/) and
# tools/PlaceGenerated.cmake (generated files). A path names a file or a folder (everything below
# it); a path whose last part holds a "*" names the files of its folder whose names fit the
# pattern ("*" stands for any run of characters but "/"). The longest matching path wins.

# zr_pack_rule_add(PATH): makes PATH known to zr_pack_best_rule; appends it to ZR_RULE_PATHS.
macro(zr_pack_rule_add path)
  string(MD5 _zr_key "${path}")
  if("${path}" MATCHES "\\*")
    if("${path}" MATCHES "\\*.*/")
      message(FATAL_ERROR "pack-layout.txt: \"${path}\": only the last part of a path may hold a \"*\"")
    endif()
    # The pattern as a regular expression of the whole path.
    string(REGEX REPLACE "([][.+?^$(){}|\\\\])" "\\\\\\1" _zr_regex "${path}")
    string(REPLACE "*" "[^/]*" _zr_regex "${_zr_regex}")
    set(ZR_RULE_REGEX_${_zr_key} "^${_zr_regex}$")
  else()
    unset(ZR_RULE_REGEX_${_zr_key})
  endif()
  list(APPEND ZR_RULE_PATHS "${path}")
endmacro()

# zr_pack_best_rule(FILE OUT): sets OUT to the longest path of ZR_RULE_PATHS that names FILE, or
# to the empty text when none does.
function(zr_pack_best_rule f out)
  set(best "")
  set(best_length -1)
  foreach(path IN LISTS ZR_RULE_PATHS)
    string(LENGTH "${path}" length)
    if(NOT length GREATER best_length)
      continue()
    endif()
    string(FIND "${path}" "*" star)
    if(NOT star EQUAL -1)
      string(MD5 key "${path}")
      if(NOT "${f}" MATCHES "${ZR_RULE_REGEX_${key}}")
        continue()
      endif()
    else()
      string(FIND "${f}/" "${path}/" at)
      if(NOT at EQUAL 0)
        continue()
      endif()
    endif()
    set(best "${path}")
    set(best_length ${length})
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()
