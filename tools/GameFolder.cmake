# The game folder (build/game, the program's working directory) is assembled from data/ and from
# what the build's generators write, as tools/pack-layout.txt says: files the game reads loose are
# copied, every other file goes into the Dat pack of its slot under data_files/, made by zrhab-pack
# (tools/MakePack.cmake). Included from the top CMakeLists.txt so that the game_folder target owns
# the commands.

set(ZR_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(ZR_GAME_DIR ${PROJECT_BINARY_DIR}/game)
set(ZR_PACK_LAYOUT ${PROJECT_SOURCE_DIR}/tools/pack-layout.txt)
set(ZR_PACK_LISTS ${PROJECT_BINARY_DIR}/pack-lists)
set(ZR_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated-data)
# What the generators give to packs, by generator and pack (tools/PlaceGenerated.cmake).
set(ZR_PACK_STAGE ${ZR_GENERATED_DIR}/packed)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZR_PACK_LAYOUT})

# A sanitized build checks the game, not the generators: given the folder a plain build of the same
# sources made, it copies that instead of building every generator sanitized and running it.
set(ZRHAB_GAME_FOLDER_FROM "" CACHE PATH "A game folder made by another build, copied instead of made")
if(ZRHAB_GAME_FOLDER_FROM)
  if(NOT IS_DIRECTORY ${ZRHAB_GAME_FOLDER_FROM}/data_files)
    message(FATAL_ERROR "ZRHAB_GAME_FOLDER_FROM: ${ZRHAB_GAME_FOLDER_FROM} is no game folder (no data_files/)")
  endif()
  add_custom_target(game_folder ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZRHAB_GAME_FOLDER_FROM} ${ZR_GAME_DIR}
    COMMENT "Copying the game folder from ${ZRHAB_GAME_FOLDER_FROM}"
    VERBATIM)
  return()
endif()

# Writes content to file only when it changed, so the commands that read the file stay quiet.
function(zr_write_if_changed file content)
  file(WRITE ${file}.new "${content}")
  file(COPY_FILE ${file}.new ${file} ONLY_IF_DIFFERENT)
  file(REMOVE ${file}.new)
endfunction()

# ---- The layout: rules (path -> "loose" or a pack) -----------------------------------------------
include(${PROJECT_SOURCE_DIR}/tools/PackRules.cmake)
include(${PROJECT_SOURCE_DIR}/tools/PlayerFiles.cmake)
# The configuration the game folder starts with; the player's own is never copied over.
set(ZR_CONFIG_FILE "ZRHab - config.ini")
set(ZR_RULE_PATHS)
set(pack_names)
# The battle maps' numbers, three digits each ("007"), from the map packs' rules.
set(ZR_SHIPPED_MAPS)
# Data files a generator completes (tools/pack-layout.txt, "merged").
set(ZR_MERGED_INPUTS)
# Data folders kept under another name in data/ ("renamed FROM -> TO"), with the game's names.
set(ZR_RENAMED_FROM)
set(ZR_RENAMED_TO)
set(renamed_sources)
set(rules_content "")
file(STRINGS ${ZR_PACK_LAYOUT} layout_lines)
foreach(line IN LISTS layout_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES "^merged[ \t]+(.+)$")
    list(APPEND ZR_MERGED_INPUTS "${CMAKE_MATCH_1}")
    continue()
  elseif(line MATCHES "^renamed[ \t]+([^>]+[^ \t>])[ \t]*->[ \t]*(.+)$")
    list(APPEND ZR_RENAMED_FROM "${CMAKE_MATCH_1}")
    list(APPEND ZR_RENAMED_TO "${CMAKE_MATCH_2}")
    continue()
  elseif(line MATCHES "^loose[ \t]+(.+)$")
    set(target loose)
    set(path "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^tool[ \t]+(.+)$")
    set(target tool)
    set(path "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([0-9]+)[ \t]+([A-Za-z0-9_]+\\.dat)[ \t]+(.+)$")
    set(slot ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    set(path "${CMAKE_MATCH_3}")
    if(slot GREATER 342)
      message(FATAL_ERROR "pack-layout.txt: \"${line}\": slots are 0 to 342")
    endif()
    if(DEFINED ZR_SLOT_OF_${target} AND NOT ZR_SLOT_OF_${target} EQUAL slot)
      message(FATAL_ERROR "pack-layout.txt: ${target} is given slots ${ZR_SLOT_OF_${target}} and ${slot}")
    endif()
    if(DEFINED ZR_PACK_OF_SLOT_${slot} AND NOT ZR_PACK_OF_SLOT_${slot} STREQUAL target)
      message(FATAL_ERROR "pack-layout.txt: slot ${slot} is given ${ZR_PACK_OF_SLOT_${slot}} and ${target}")
    endif()
    # A map's pack is read with the slot of its number (43 + n).
    if(target MATCHES "^map_([0-9][0-9][0-9])\\.dat$")
      math(EXPR map_slot "43 + ${CMAKE_MATCH_1}")
      if(NOT slot EQUAL map_slot)
        message(FATAL_ERROR "pack-layout.txt: \"${line}\": ${target} is read with slot ${map_slot}")
      endif()
      # The build makes every map the layout packs.
      list(APPEND ZR_SHIPPED_MAPS ${CMAKE_MATCH_1})
    endif()
    set(ZR_SLOT_OF_${target} ${slot})
    set(ZR_PACK_OF_SLOT_${slot} ${target})
    list(APPEND pack_names ${target})
  else()
    message(FATAL_ERROR "pack-layout.txt: cannot read the rule \"${line}\"")
  endif()
  string(REGEX REPLACE "/+$" "" path "${path}")
  if(path MATCHES "(^|/)\\.\\.?(/|$)" OR path MATCHES "^/" OR path MATCHES ";")
    message(FATAL_ERROR "pack-layout.txt: \"${path}\" must be a plain path inside data/")
  endif()
  string(MD5 key "${path}")
  if(DEFINED ZR_RULE_${key})
    message(FATAL_ERROR "pack-layout.txt: \"${path}\" has two rules")
  endif()
  set(ZR_RULE_${key} ${target})
  zr_pack_rule_add("${path}")
  string(APPEND rules_content "${target}\t${path}\n")
endforeach()
list(REMOVE_DUPLICATES pack_names)
list(REMOVE_DUPLICATES ZR_SHIPPED_MAPS)
set(ZR_MAP_STAMPS)
foreach(map IN LISTS ZR_SHIPPED_MAPS)
  list(APPEND ZR_MAP_STAMPS ${ZR_GENERATED_DIR}/maps/map_${map}.stamp)
endforeach()

# ---- The data files and where each goes -----------------------------------------------------------
file(GLOB_RECURSE data_files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${ZR_DATA_DIR} ${ZR_DATA_DIR}/*)
list(SORT data_files)
set(loose_files)
set(packed_files)
set(tool_files)
foreach(pack IN LISTS pack_names)
  set(files_of_${pack})
endforeach()
foreach(f IN LISTS data_files)
  if(NOT EXISTS "${ZR_DATA_DIR}/${f}")
    message(FATAL_ERROR "data/: the name \"${f}\" cannot be handled (a \";\" in a file name?)")
  endif()
  set(renamed FALSE)
  foreach(from IN LISTS ZR_RENAMED_FROM)
    string(LENGTH "${from}/" from_length)
    string(SUBSTRING "${f}" 0 ${from_length} head)
    if(head STREQUAL "${from}/")
      set(renamed TRUE)
    endif()
  endforeach()
  if(renamed)
    # Copied under the game's name at build time (below) and placed as generated files are.
    list(APPEND renamed_sources "${ZR_DATA_DIR}/${f}")
    continue()
  endif()
  if(f IN_LIST ZR_MERGED_INPUTS)
    # Read by a generator, which writes the file the game reads in its place.
    list(APPEND tool_files "${f}")
    continue()
  endif()
  zr_pack_best_rule("${f}" best)
  if(best STREQUAL "")
    message(WARNING "data/${f} matches no rule of tools/pack-layout.txt: it is copied loose into the game folder")
    list(APPEND loose_files "${f}")
    continue()
  endif()
  string(MD5 key "${best}")
  if(ZR_RULE_${key} STREQUAL "loose")
    list(APPEND loose_files "${f}")
  elseif(ZR_RULE_${key} STREQUAL "tool")
    # Read by the build's tools (below); the game never sees it.
    list(APPEND tool_files "${f}")
  else()
    list(APPEND files_of_${ZR_RULE_${key}} "${f}")
    list(APPEND packed_files "${f}")
  endif()
endforeach()

# ---- Build commands -------------------------------------------------------------------------------
set(game_outputs)
foreach(f IN LISTS loose_files)
  zr_is_player_file("${f}" mine)
  if(f STREQUAL ZR_CONFIG_FILE)
    # Installed by zrhab-config with the game_folder target, below.
    continue()
  elseif(mine)
    message(FATAL_ERROR "data/${f} would go where the player's files are (tools/PlayerFiles.cmake)")
  endif()
  add_custom_command(OUTPUT "${ZR_GAME_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${ZR_DATA_DIR}/${f}" "${ZR_GAME_DIR}/${f}"
    DEPENDS "${ZR_DATA_DIR}/${f}"
    COMMENT "Copying ${f} into the game folder"
    VERBATIM)
  list(APPEND game_outputs "${ZR_GAME_DIR}/${f}")
endforeach()

file(MAKE_DIRECTORY ${ZR_PACK_LISTS})
# The rules again, for the placement of generated files at build time.
set(ZR_PACK_RULES ${ZR_PACK_LISTS}/rules.txt)
zr_write_if_changed(${ZR_PACK_RULES} "${rules_content}")
# Packs the build makes from generated files (below), never from data/.
set(ZR_GENERATED_PACKS fx_sounds.dat)
set(ZR_GENERATED_SLOTS 38)
foreach(pack IN LISTS ZR_GENERATED_PACKS)
  if(pack IN_LIST pack_names)
    message(FATAL_ERROR "pack-layout.txt: ${pack} is made by the build from generated files; no rule may name it")
  endif()
endforeach()
foreach(slot IN LISTS ZR_GENERATED_SLOTS)
  if(DEFINED ZR_PACK_OF_SLOT_${slot})
    message(FATAL_ERROR "pack-layout.txt: slot ${slot} belongs to a pack the build makes")
  endif()
endforeach()
# Every pack a rule names is made from its files of data/ and what the generators staged for it
# (their stamps below); a pack that gets nothing is not made, and an old one is removed.
set(generator_stamps ${ZR_GENERATED_DIR}/renamed.stamp ${ZR_GENERATED_DIR}/media.stamp ${ZR_GENERATED_DIR}/models.stamp ${ZR_GENERATED_DIR}/cursors.stamp
    ${ZR_GENERATED_DIR}/maps.stamp ${ZR_MAP_STAMPS} ${ZR_GENERATED_DIR}/world.stamp ${ZR_GENERATED_DIR}/unitmodels.stamp
    ${ZR_GENERATED_DIR}/unitcards.stamp ${ZR_GENERATED_DIR}/trees.stamp ${ZR_GENERATED_DIR}/animdata.stamp
    ${ZR_GENERATED_DIR}/windows.stamp)
foreach(pack IN LISTS pack_names)
  set(list_file ${ZR_PACK_LISTS}/${pack}.list)
  string(REPLACE ";" "\n" content "${files_of_${pack}}")
  if(NOT content STREQUAL "")
    string(APPEND content "\n")
  endif()
  zr_write_if_changed(${list_file} "${content}")
  set(sources)
  foreach(f IN LISTS files_of_${pack})
    list(APPEND sources "${ZR_DATA_DIR}/${f}")
  endforeach()
  if("${files_of_${pack}}" STREQUAL "")
    # Whether generated files fill it shows only at build time: a stamp stands for the pack.
    set(output ${ZR_PACK_LISTS}/${pack}.stamp)
    set(touch COMMAND ${CMAKE_COMMAND} -E touch ${output})
    set(byproducts BYPRODUCTS ${ZR_GAME_DIR}/data_files/${pack})
  else()
    set(output ${ZR_GAME_DIR}/data_files/${pack})
    set(touch)
    set(byproducts)
  endif()
  add_custom_command(OUTPUT ${output}
    ${byproducts}
    COMMAND ${CMAKE_COMMAND} -DPACK_TOOL=$<TARGET_FILE:zrhab-pack> -DOUT=${ZR_GAME_DIR}/data_files/${pack}
            -DPACK_NAME=${pack} -DDATA_DIR=${ZR_DATA_DIR} -DLIST=${list_file} -DSTAGE_DIR=${ZR_PACK_STAGE}
            -DWORK=${ZR_GENERATED_DIR}/pack-work/${pack} -P ${PROJECT_SOURCE_DIR}/tools/MakePack.cmake
    ${touch}
    DEPENDS zrhab-pack ${list_file} ${sources} ${generator_stamps} ${PROJECT_SOURCE_DIR}/tools/MakePack.cmake
    COMMENT "Packing data_files/${pack} (slot ${ZR_SLOT_OF_${pack}})"
    VERBATIM)
  list(APPEND game_outputs ${output})
endforeach()

# ---- Renamed data folders ----------------------------------------------------------------------
set(renamed_commands)
foreach(from to IN ZIP_LISTS ZR_RENAMED_FROM ZR_RENAMED_TO)
  if(IS_DIRECTORY "${ZR_DATA_DIR}/${from}")
    list(APPEND renamed_commands COMMAND ${CMAKE_COMMAND} -E copy_directory "${ZR_DATA_DIR}/${from}"
         "${ZR_GENERATED_DIR}/renamed/${to}")
  endif()
endforeach()
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/renamed.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/renamed
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GENERATED_DIR}/renamed
  ${renamed_commands}
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=renamed -DTREE=${ZR_GENERATED_DIR}/renamed -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/renamed.stamp
  DEPENDS ${renamed_sources} ${ZR_PACK_LAYOUT} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
          ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Placing the data folders kept under other names"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/renamed.stamp)

# ---- Generated media ------------------------------------------------------------------------------
# The sample videos, music tracks and sound effects are made by the tools into a folder of the build
# tree, then copied loose (videos, music) or packed (sound effects). Each tool writes the same bytes
# for the same build, and reruns only when the tool itself changed.
# The loading pictures and the menus' pictures go into their pack (slot 14, loadscreen.dat, below,
# with the maps' previews); the rest (videos, music, the renderer's default textures) is placed by
# the rules of pack-layout.txt.
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/media.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/media ${ZR_GENERATED_DIR}/loadscreen
  COMMAND zrhab-mediagen --force ${ZR_GENERATED_DIR}/media
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GENERATED_DIR}/loadscreen ${ZR_GAME_DIR}/data_files
  COMMAND ${CMAKE_COMMAND} -E rename ${ZR_GENERATED_DIR}/media/LoadScr ${ZR_GENERATED_DIR}/loadscreen/LoadScr
  COMMAND ${CMAKE_COMMAND} -E rename ${ZR_GENERATED_DIR}/media/MainMenu ${ZR_GENERATED_DIR}/loadscreen/MainMenu
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GAME_DIR}/LoadScr ${ZR_GAME_DIR}/MainMenu/Textures
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=media -DTREE=${ZR_GENERATED_DIR}/media -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/media.stamp
  DEPENDS zrhab-mediagen zrhab-pack ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the videos, music tracks, loading and menu pictures and default textures of the game folder"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/media.stamp)

set(fx_pack ${ZR_GAME_DIR}/data_files/fx_sounds.dat)
add_custom_command(OUTPUT ${fx_pack}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/sounds
  COMMAND zrhab-soundgen --force ${ZR_GENERATED_DIR}/sounds/Sounds/Fx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GAME_DIR}/data_files
  COMMAND zrhab-pack create ${fx_pack} ${ZR_GENERATED_DIR}/sounds Sounds/Fx
  # A sound loads only when its loose file exists too (the data is then read from the pack).
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZR_GENERATED_DIR}/sounds ${ZR_GAME_DIR}
  DEPENDS zrhab-soundgen zrhab-pack
  COMMENT "Generating the sound effects, packing data_files/fx_sounds.dat (slot 38) and copying them loose"
  VERBATIM)
list(APPEND game_outputs ${fx_pack})

# The models and their textures, made from the recipes of data/Recipes/Models at the paths the
# recipes give, the globe's own models (--globe) and the campaign windows' (--interface), go where pack-layout.txt says: the skies into the misc packs the sky loader reads,
# the rest loose.
file(GLOB model_recipes CONFIGURE_DEPENDS ${ZR_DATA_DIR}/Recipes/Models/*.txt)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/models.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/models
  COMMAND zrhab-modelgen --force --globe --interface ${ZR_GENERATED_DIR}/models ${ZR_DATA_DIR}/Recipes/Models
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=models -DTREE=${ZR_GENERATED_DIR}/models -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/models.stamp
  DEPENDS zrhab-modelgen ${model_recipes} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the models and their textures"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/models.stamp)

# The unit models, one per row of the battle unit table the world generator writes (the
# hand-written table of data/ while it writes none), drawn with the shapes of
# data/Recipes/Models/Units in the colours of the unit's nation; placed loose with their textures.
set(ZR_UNIT_TABLES ${ZR_GENERATED_DIR}/world/Tables/Units/Units.xml ${ZR_DATA_DIR}/Tables/Units/Units.xml)
file(GLOB unit_shapes CONFIGURE_DEPENDS ${ZR_DATA_DIR}/Recipes/Models/Units/*.txt)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/unitmodels.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/unitmodels
  COMMAND zrhab-modelgen --force --units ${ZR_GENERATED_DIR}/unitmodels ${ZR_DATA_DIR}/Recipes/Models ${ZR_UNIT_TABLES}
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=unitmodels -DTREE=${ZR_GENERATED_DIR}/unitmodels -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/unitmodels.stamp
  DEPENDS zrhab-modelgen ${unit_shapes} ${model_recipes} ${ZR_DATA_DIR}/Tables/Units/Units.xml
          ${ZR_GENERATED_DIR}/world.stamp ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
          ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the unit models"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/unitmodels.stamp)

# The unit purchase cards ("Unit%03d.dds" and the highlight "_b"), drawn by the game's renderer on
# the surfaceless device from the unit models above as generated (before placing), for the rows of
# the same unit table, and the campaign building icons ("Building%03d") from the building models of
# the models above, with the renderer's programs of data/; placed loose in the windows' folder.
file(GLOB_RECURSE unit_card_programs CONFIGURE_DEPENDS ${ZR_DATA_DIR}/KorvexSys/Shaders/* ${ZR_DATA_DIR}/Shaders/*)
# Built with the sanitizers, the software GL driver's compiled shaders keep two small blocks past
# the drawing tool's exit (no frame of ours allocates them); the build does not stop on that.
set(unit_cards_run)
if(ZRHAB_SANITIZE)
  set(unit_cards_run ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
endif()
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/unitcards.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/unitcards
  COMMAND ${unit_cards_run} $<TARGET_FILE:zrhab-unitcards> --force --buildings ${ZR_GENERATED_DIR}/models ${ZR_GENERATED_DIR}/unitcards ${ZR_GENERATED_DIR}/unitmodels ${ZR_DATA_DIR} ${ZR_UNIT_TABLES}
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=unitcards -DTREE=${ZR_GENERATED_DIR}/unitcards -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/unitcards.stamp
  DEPENDS zrhab-unitcards ${ZR_GENERATED_DIR}/unitmodels.stamp ${ZR_GENERATED_DIR}/models.stamp ${ZR_GENERATED_DIR}/world.stamp
          ${ZR_DATA_DIR}/Tables/Units/Units.xml ${unit_card_programs} ${ZR_PACK_RULES}
          ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake
          ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Drawing the unit cards from the unit models"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/unitcards.stamp)

# The animated mouse cursors (zrhab-cursorgen), placed as pack-layout.txt says: the cursor layer
# opens them as files, so they are named loose there.
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/cursors.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/cursors
  COMMAND zrhab-cursorgen --force ${ZR_GENERATED_DIR}/cursors
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=cursors -DTREE=${ZR_GENERATED_DIR}/cursors -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/cursors.stamp
  DEPENDS zrhab-cursorgen ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the animated mouse cursors"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/cursors.stamp)

# The infantry animation data (zrhab-animdatagen) from the recipe of data/Recipes/Animations,
# placed with the tables as pack-layout.txt says.
set(ZR_ANIMATION_RECIPE ${ZR_DATA_DIR}/Recipes/Animations/AnimationsData.txt)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/animdata.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/animdata
  COMMAND zrhab-animdatagen --force ${ZR_GENERATED_DIR}/animdata ${ZR_ANIMATION_RECIPE}
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=animdata -DTREE=${ZR_GENERATED_DIR}/animdata -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/animdata.stamp
  DEPENDS zrhab-animdatagen ${ZR_ANIMATION_RECIPE} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the infantry animation data"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/animdata.stamp)

# --- windowgen
# The campaign window files (zrhab-windowgen) from the recipes of data/Recipes/Windows, checked
# against the element names the game looks up, placed with the tables as pack-layout.txt says.
file(GLOB ZR_WINDOW_RECIPES CONFIGURE_DEPENDS ${ZR_DATA_DIR}/Recipes/Windows/*.txt)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/windows.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/windows
  COMMAND zrhab-windowgen --force --check ${ZR_GENERATED_DIR}/windows ${ZR_DATA_DIR}/Recipes/Windows
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=windows -DTREE=${ZR_GENERATED_DIR}/windows -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/windows.stamp
  DEPENDS zrhab-windowgen ${ZR_WINDOW_RECIPES} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the campaign window files"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/windows.stamp)
# --- end windowgen

# The tree recipes: zrhab-treegen makes the trees from them, zrhab-mapgen plants them.
file(GLOB_RECURSE tree_recipes CONFIGURE_DEPENDS ${ZR_DATA_DIR}/Recipes/Trees/*.txt)

# The ground layer recipes: zrhab-mapgen makes each map's detail ids, diffuse tiles and far texture
# from them.
file(GLOB_RECURSE map_layer_recipes CONFIGURE_DEPENDS ${ZR_DATA_DIR}/Recipes/Maps/*.lay ${ZR_DATA_DIR}/Recipes/Maps/*.txt)

# The environments' detail pictures (zrhab-mapgen), placed with the misc textures as
# pack-layout.txt says.
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/maps.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/mapdetails
  COMMAND zrhab-mapgen --force --details --out ${ZR_GENERATED_DIR}/mapdetails
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=maps -DTREE=${ZR_GENERATED_DIR}/mapdetails -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/maps.stamp
  DEPENDS zrhab-mapgen ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the terrain detail pictures"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/maps.stamp)

# The battle maps with their ground layers, grass, road, trees and forces (zrhab-mapgen), one
# command a map so that they are made side by side: each map into its own pack as pack-layout.txt
# says, its preview aside for the menus' pack.
set(ZR_MAP_PREVIEWS)
foreach(map IN LISTS ZR_SHIPPED_MAPS)
  math(EXPR number "${map}")
  set(tree ${ZR_GENERATED_DIR}/maps/map_${map})
  set(preview ${ZR_GENERATED_DIR}/previews/map${map}.dds)
  add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/maps/map_${map}.stamp
    BYPRODUCTS ${preview}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${tree}
    COMMAND zrhab-mapgen --force --map ${number} --out ${tree} --trees ${ZR_DATA_DIR}/Recipes/Trees
            --layers ${ZR_DATA_DIR}/Recipes/Maps
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GENERATED_DIR}/previews
    COMMAND ${CMAKE_COMMAND} -E rename ${tree}/MainMenu/Textures/map${map}.dds ${preview}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${tree}/MainMenu
    COMMAND ${CMAKE_COMMAND} -DGENERATOR=map_${map} -DTREE=${tree} -DRULES=${ZR_PACK_RULES}
            -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/maps/map_${map}.stamp
    DEPENDS zrhab-mapgen ${tree_recipes} ${map_layer_recipes} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
    COMMENT "Generating battle map ${number}"
    VERBATIM)
  list(APPEND game_outputs ${ZR_GENERATED_DIR}/maps/map_${map}.stamp)
  list(APPEND ZR_MAP_PREVIEWS ${preview})
endforeach()

# The loading pictures, the menus' pictures (zrhab-mediagen) and the maps' previews, in their pack
# (slot 14). The pack is made from a copy, so a preview never lands in the media's own folder.
set(loadscreen_work ${ZR_GENERATED_DIR}/loadscreen-pack)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/loadscreen.stamp
  BYPRODUCTS ${ZR_GAME_DIR}/data_files/loadscreen.dat
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${loadscreen_work}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZR_GENERATED_DIR}/loadscreen ${loadscreen_work}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${loadscreen_work}/MainMenu/Textures ${ZR_GAME_DIR}/data_files
  COMMAND ${CMAKE_COMMAND} -E copy ${ZR_MAP_PREVIEWS} ${loadscreen_work}/MainMenu/Textures
  COMMAND zrhab-pack create ${ZR_GAME_DIR}/data_files/loadscreen.dat ${loadscreen_work} LoadScr MainMenu
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/loadscreen.stamp
  DEPENDS zrhab-pack ${ZR_GENERATED_DIR}/media.stamp ${ZR_MAP_STAMPS}
  COMMENT "Packing data_files/loadscreen.dat (slot 14) with the maps' previews"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/loadscreen.stamp)

# The battle trees (zrhab-treegen) from the recipes of data/Recipes/Trees: the models into the trees
# pack, their textures into the tree textures pack, the wind files loose, as pack-layout.txt says.
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/trees.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/trees
  COMMAND zrhab-treegen --force ${ZR_GENERATED_DIR}/trees ${ZR_DATA_DIR}/Recipes/Trees
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=trees -DTREE=${ZR_GENERATED_DIR}/trees -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/trees.stamp
  DEPENDS zrhab-treegen ${tree_recipes} ${ZR_PACK_RULES} ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the battle trees, their textures and wind files"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/trees.stamp)

# The campaign world (zrhab-worldgen) from its fixed seed: the globe's id tiles, every campaign
# table (both unit tables from the unit kinds recipe), and the text table and constants completed
# from their hand-written files in data/; placed as pack-layout.txt says. The tool refuses a world its validator finds inconsistent.
set(ZR_WORLD_SEED 1939)
add_custom_command(OUTPUT ${ZR_GENERATED_DIR}/world.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ZR_GENERATED_DIR}/world
  COMMAND zrhab-worldgen --force --seed ${ZR_WORLD_SEED} --out ${ZR_GENERATED_DIR}/world
          --texts ${ZR_DATA_DIR}/Textos.txt --constants ${ZR_DATA_DIR}/Tables/MANConstants.xml
          --units ${ZR_DATA_DIR}/Tables/Units/Units.xml --kinds ${ZR_DATA_DIR}/Recipes/Units/UnitKinds.txt
  COMMAND ${CMAKE_COMMAND} -DGENERATOR=world -DTREE=${ZR_GENERATED_DIR}/world -DRULES=${ZR_PACK_RULES}
          -DGAME_DIR=${ZR_GAME_DIR} -DSTAGE_DIR=${ZR_PACK_STAGE} -P ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_GENERATED_DIR}/world.stamp
  DEPENDS zrhab-worldgen ${ZR_DATA_DIR}/Textos.txt ${ZR_DATA_DIR}/Tables/MANConstants.xml
          ${ZR_DATA_DIR}/Tables/Units/Units.xml ${ZR_DATA_DIR}/Recipes/Units/UnitKinds.txt ${ZR_PACK_RULES}
          ${PROJECT_SOURCE_DIR}/tools/PlaceGenerated.cmake ${PROJECT_SOURCE_DIR}/tools/PackRules.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Generating the campaign world"
  VERBATIM)
list(APPEND game_outputs ${ZR_GENERATED_DIR}/world.stamp)

# Loose copies of packed files (left by earlier layouts) and packs whose files are all gone would
# let the game read stale data: they are removed whenever the layout's outcome changes.
set(stale_list ${ZR_PACK_LISTS}/stale.list)
set(content "")
foreach(f IN LISTS packed_files tool_files)
  string(APPEND content "${f}\n")
endforeach()
zr_write_if_changed(${stale_list} "${content}")
add_custom_command(OUTPUT ${ZR_PACK_LISTS}/stale.stamp
  COMMAND ${CMAKE_COMMAND} -DGAME_DIR=${ZR_GAME_DIR} -DSTALE_LIST=${stale_list}
          -P ${PROJECT_SOURCE_DIR}/tools/RemoveStale.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${ZR_PACK_LISTS}/stale.stamp
  DEPENDS ${stale_list} ${PROJECT_SOURCE_DIR}/tools/RemoveStale.cmake ${PROJECT_SOURCE_DIR}/tools/RemoveFromGameFolder.cmake
  COMMENT "Removing stale files from the game folder"
  VERBATIM)

# The folders the game writes its settings, presets and saved games into, and the configuration:
# written when the game folder has none, otherwise given only the keys it lacks (run at every
# build, so a configuration the player removed comes back and a pull's new keys arrive).
add_custom_target(game_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GAME_DIR}/data_files
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZR_GAME_DIR}/MainMenu ${ZR_GAME_DIR}/KeyboardPresets
          ${ZR_GAME_DIR}/SaveGames
  COMMAND zrhab-config ${ZR_DATA_DIR}/${ZR_CONFIG_FILE} ${ZR_GAME_DIR}/${ZR_CONFIG_FILE}
  DEPENDS ${game_outputs} ${ZR_PACK_LISTS}/stale.stamp zrhab-config ${ZR_DATA_DIR}/${ZR_CONFIG_FILE}
  COMMENT "Assembling the game folder"
  VERBATIM)
