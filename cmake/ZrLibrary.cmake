# One folder, one static library: every .cpp of the folder (not of its sub-folders that are
# libraries of their own) goes in. The game libraries a library uses come from the layer table
# cmake/layers.txt, read once here; DEPS names only outside libraries (SDL2, zlib, ...).
set(ZR_WARNINGS -Wall -Wextra)

set(ZR_LAYER_TABLE ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZR_LAYER_TABLE})
set(ZR_LAYER_LIBRARIES)
file(STRINGS ${ZR_LAYER_TABLE} zr_layer_lines)
foreach(line IN LISTS zr_layer_lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields lib folder)
  foreach(used IN LISTS fields)
    if(NOT used IN_LIST ZR_LAYER_LIBRARIES)
      message(FATAL_ERROR "cmake/layers.txt: ${lib} uses ${used}, which is not on an earlier line")
    endif()
  endforeach()
  list(APPEND ZR_LAYER_LIBRARIES ${lib})
  set(ZR_LAYER_USES_${lib} ${fields})
  set(ZR_LAYER_FOLDER_${lib} ${folder})
endforeach()

function(zr_library name)
  cmake_parse_arguments(ZR "" "" "DEPS;EXCLUDE" ${ARGN})
  if(NOT name IN_LIST ZR_LAYER_LIBRARIES)
    message(FATAL_ERROR "${name} is not in cmake/layers.txt")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder STREQUAL ZR_LAYER_FOLDER_${name})
    message(FATAL_ERROR "cmake/layers.txt puts ${name} in ${ZR_LAYER_FOLDER_${name}}, not ${folder}")
  endif()
  foreach(dep IN LISTS ZR_DEPS)
    if(dep IN_LIST ZR_LAYER_LIBRARIES)
      message(FATAL_ERROR "${name}: game library ${dep} in DEPS; cmake/layers.txt says what it uses")
    endif()
  endforeach()
  set(deps ${ZR_LAYER_USES_${name}} ${ZR_DEPS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ZR_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX ".*/${ex}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ZR_WARNINGS})
    target_link_libraries(${name} PUBLIC ${deps})
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zr_unity_sources ${name} ${ZRHAB_LIBRARY_UNITY_BATCH})")
  else()
    # A layer whose code has not landed yet still gives its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# A test program per source folder: tests/<Folder>/*.cpp. Under the sanitizers a test runs several
# times slower, so it gets longer before CTest stops it, and so does the listing of its tests. The
# longest plain tests play three fifty-turn campaigns: about a minute and a half on a busy machine,
# so a two-core machine running the suite in parallel needs room above that.
if(ZRHAB_SANITIZE)
  set(ZR_TEST_TIMEOUT 1500)
  set(ZR_DISCOVERY_TIMEOUT 120)
else()
  set(ZR_TEST_TIMEOUT 400)
  set(ZR_DISCOVERY_TIMEOUT 5)
endif()
# A test source's own code only drives the libraries, which keep the project's optimisation; built
# for debugging (-Og) it compiles in about two thirds of the time, and the suite runs as fast.
# An allocation whose result a test throws away is still made: the memory tests call operator new
# only to see it throw.
set(ZR_TEST_OPTIMIZE -Og -fno-allocation-dce)
# TIMEOUT raises a program's limit above the default: the whole-game runs play several campaign
# turns, which a two-core machine running the suite in parallel takes minutes over.
# SOURCES names the program's sources instead of the folder's own.
function(zr_test name)
  cmake_parse_arguments(ZR "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
  set(timeout ${ZR_TEST_TIMEOUT})
  if(ZR_TIMEOUT AND ZR_TIMEOUT GREATER timeout)
    set(timeout ${ZR_TIMEOUT})
  endif()
  if(ZR_SOURCES)
    set(srcs ${ZR_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${srcs})
  set_property(GLOBAL APPEND PROPERTY ZR_TEST_PROGRAM_LIST ${name})
  target_compile_options(${name} PRIVATE ${ZR_WARNINGS} ${ZR_TEST_OPTIMIZE})
  # Tests that read the shipped data find it through the source folder.
  target_compile_definitions(${name} PRIVATE ZRHAB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ZR_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${ZR_DISCOVERY_TIMEOUT}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ZRHAB_NO_MESSAGEBOX=1;ZRHAB_NO_VIRTUAL_RETRACE=1" TIMEOUT ${timeout})
  zr_paths_source(${name})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zr_unity_sources ${name} ${ZRHAB_TEST_UNITY_BATCH})")
endfunction()

# A source spends most of its compile parsing the headers (the standard library, the game's own
# and, in a test, GoogleTest), so a library or a test program compiles its folder's sources a few
# at a time, each group as one unit. The generated unit names its sources relative to the
# checkout, so a fresh clone still hits the compiler cache (CMake's own UNITY_BUILD writes absolute
# paths). A source with options or definitions of its own compiles alone, and so does one marked
# SKIP_UNITY_BUILD_INCLUSION. A batch of 1 compiles every source alone.
set(ZRHAB_TEST_UNITY_BATCH 8 CACHE STRING "Test sources compiled together as one unit")
set(ZRHAB_LIBRARY_UNITY_BATCH 8 CACHE STRING "Library sources compiled together as one unit")
# Only the sources of the folder itself are grouped, or of the folders named after the batch.
function(zr_unity_sources name batch)
  if(batch LESS 2)
    return()
  endif()
  set(folders ${ARGN})
  if(NOT folders)
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  get_target_property(all ${name} SOURCES)
  set(grouped "")
  foreach(src IN LISTS all)
    if(NOT IS_ABSOLUTE "${src}")
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    get_filename_component(folder ${src} DIRECTORY)
    if(NOT src MATCHES "\\.cpp$" OR NOT folder IN_LIST folders)
      continue()
    endif()
    list(APPEND grouped ${src})
  endforeach()
  list(SORT grouped)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity)
  set(index 0)
  set(content "")
  set(n 0)
  # A source left out still counts in its group, so that marking one does not regroup the rest.
  foreach(src IN LISTS grouped)
    math(EXPR n "${n} + 1")
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT opts AND NOT defs AND NOT skip)
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
      string(APPEND content "#include \"${rel}\"\n")
      set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    if(n EQUAL batch AND content)
      zr_unity_write(${name} ${dir}/unity_${index}.cpp "${content}")
      math(EXPR index "${index} + 1")
    endif()
    if(n EQUAL batch)
      set(content "")
      set(n 0)
    endif()
  endforeach()
  if(content)
    zr_unity_write(${name} ${dir}/unity_${index}.cpp "${content}")
  endif()
endfunction()
# A tool or a library outside the layers compiles its sources a few at a time too: those of the
# folders named (its own folder when none is).
function(zr_unity name)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zr_unity_sources ${name} ${ZRHAB_LIBRARY_UNITY_BATCH} ${ARGN})")
endfunction()
# GCC warns of a member of a type from an anonymous namespace (a test fixture's, a helper's) only
# outside the main file, as a source in a unit is.
function(zr_unity_write name file content)
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")  # clang has no such warning, and warns of the option
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  target_sources(${name} PRIVATE ${file})
endfunction()

# A path compiled into every source of a program (a test or a benchmark) would make each
# checkout's objects differ, so a fresh clone could reuse nothing from the compiler cache. The
# path definitions move into one generated source per program; every other source sees the same
# macro naming a variable, through a header whose text does not depend on where the checkout lies.
# Runs deferred, once the folder has added the program's own path definitions too.
function(zr_paths_source name)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zr_move_paths ${name})")
endfunction()
function(zr_move_paths name)
  get_target_property(defs ${name} COMPILE_DEFINITIONS)
  if(NOT defs)
    return()
  endif()
  set(kept "")
  set(header "// Generated: the program's paths, defined in ${name}_paths.cpp.\n#pragma once\n")
  set(source "")
  foreach(d IN LISTS defs)
    if(d MATCHES "^(ZRHAB_[A-Z0-9_]+)=\"((/|\\$<).*)\"$")
      # A declaration before the precompiled headers would keep the compiler from using them:
      # with them on, the declarations are part of the precompiled headers instead.
      get_property(tests GLOBAL PROPERTY ZR_TEST_PROGRAM_LIST)
      if(ZRHAB_PCH AND NOT name IN_LIST tests)
        set_property(GLOBAL APPEND PROPERTY ZR_PCH_PATH_NAMES ${CMAKE_MATCH_1})
      else()
        string(APPEND header "extern const char* const zrtest_${CMAKE_MATCH_1};\n")
      endif()
      string(APPEND header "#define ${CMAKE_MATCH_1} zrtest_${CMAKE_MATCH_1}\n")
      string(APPEND source "extern const char* const zrtest_${CMAKE_MATCH_1} = \"${CMAKE_MATCH_2}\";\n")
    else()
      list(APPEND kept "${d}")
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths)
  file(GENERATE OUTPUT ${dir}/${name}_paths.h CONTENT "${header}")
  file(GENERATE OUTPUT ${dir}/${name}_paths.cpp CONTENT "#include \"${name}_paths.h\"\n${source}")
  set_target_properties(${name} PROPERTIES COMPILE_DEFINITIONS "${kept}")
  target_sources(${name} PRIVATE ${dir}/${name}_paths.cpp)
  target_compile_options(${name} PRIVATE -include ${dir}/${name}_paths.h)
endfunction()

# Precompiled headers (off by default). The standard headers most sources use can be compiled once
# and reused by every library, tool and benchmark. Measured on this tree with GCC 12, a library's
# unit compiles in 65-90 % of its time with them, but a test's unit (GoogleTest included, at -Og)
# takes as long or longer, so the tests never use them. They stay off because GCC 12 then reports
# warnings from inlined standard library code (-Warray-bounds in char_traits.h, in about one
# library unit in twenty-five) that it keeps quiet without them, and the build must print none.
# Only headers every program sees alike go in (Boost would bring definitions only some programs
# have), and none of the game's own, so that a change to one of the game's headers recompiles no
# more than it did. A source can opt out with SKIP_PRECOMPILE_HEADERS, a target with ZR_NO_PCH.
option(ZRHAB_PCH "Precompile the standard headers most library sources use" OFF)
set(ZR_PCH_HEADERS <algorithm> <array> <bit> <cctype> <chrono> <cmath> <cstdarg> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <initializer_list>
  <iterator> <limits> <list> <map> <memory> <new> <optional> <random> <set> <span> <sstream>
  <string> <string_view> <type_traits> <typeinfo> <unordered_map> <utility> <vector>)
# Runs once every folder has made its targets (deferred from the top folder).
function(zr_precompile_all)
  if(NOT ZRHAB_PCH)
    return()
  endif()
  # The compiler cache needs these to cache compiles that use a precompiled header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(use_flags -fpch-preprocess)
    set(make_flags -fpch-preprocess)
  else()
    set(use_flags "")
    set(make_flags -Xclang -fno-pch-timestamp)
  endif()
  set(dir ${CMAKE_BINARY_DIR}/zr_pch)
  get_property(names GLOBAL PROPERTY ZR_PCH_PATH_NAMES)
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(decls "// Generated: the programs' path variables (each program defines its own).\n#pragma once\n")
  foreach(n IN LISTS names)
    string(APPEND decls "extern const char* const zrtest_${n};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/zr_paths_decls.h CONTENT "${decls}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/empty.cpp CONTENT "// The precompiled headers' own unit.\n" @ONLY)

  add_library(zr_pch_code OBJECT ${dir}/empty.cpp)
  target_compile_options(zr_pch_code PRIVATE ${ZR_WARNINGS} ${make_flags})
  target_precompile_headers(zr_pch_code PRIVATE ${ZR_PCH_HEADERS} ${dir}/zr_paths_decls.h)
  get_property(tests GLOBAL PROPERTY ZR_TEST_PROGRAM_LIST)
  set(targets "")
  zr_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    if(t STREQUAL "zr_pch_code")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(skip ${t} ZR_NO_PCH)
    if(skip)
      continue()
    endif()
    # The tests compile no faster with them (see above).
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(t IN_LIST tests OR libs MATCHES "GTest::")
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM zr_pch_code)
    target_compile_options(${t} PRIVATE ${use_flags})
  endforeach()
endfunction()
function(zr_collect_targets folder out)
  get_property(here DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subs DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  set(all ${${out}} ${here})
  foreach(sub IN LISTS subs)
    zr_collect_targets(${sub} all)
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
