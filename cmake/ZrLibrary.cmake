# One folder, one static library: every .cpp of the folder (not of its sub-folders that are
# libraries of their own) goes in.
set(ZR_WARNINGS -Wall -Wextra)

function(zr_library name)
  cmake_parse_arguments(ZR "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ZR_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX ".*/${ex}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ZR_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ZR_DEPS})
  else()
    # A layer whose code has not landed yet still gives its include path and dependencies.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ZR_DEPS})
  endif()
endfunction()

# A test program per source folder: tests/<Folder>/*.cpp.
function(zr_test name)
  cmake_parse_arguments(ZR "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${ZR_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ZR_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ZRHAB_NO_MESSAGEBOX=1;ZRHAB_NO_VIRTUAL_RETRACE=1" TIMEOUT 120)
endfunction()
