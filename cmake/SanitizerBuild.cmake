# Unity batches for the sanitizer and release trees, line-table debug info for the sanitizer trees
# (see CMakeLists.txt). A release build with link-time optimisation compiles a file to the optimiser's
# intermediate form only, so there it is nearly all parsing: in batches `./play` builds the game in
# 1,150 s of CPU instead of 2,430 s, and the optimiser still sees the whole program at the link.
if(CARDGAME_SANITIZE OR CARDGAME_TSAN OR CMAKE_BUILD_TYPE STREQUAL "Release")
  option(CARDGAME_UNITY "Build the sanitizer and release trees in batches of files" ON)
  if(CARDGAME_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    # Eight files a batch keeps a batch of the heaviest folders under 2 GB with clang, 3 GB with gcc.
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  endif()
endif()
if(CARDGAME_SANITIZE OR CARDGAME_TSAN)
  option(CARDGAME_FULL_DEBUG "Full debug info (-g) in the sanitizer trees instead of line tables" OFF)
  if(NOT CARDGAME_FULL_DEBUG)
    add_compile_options(-g1)
  endif()
  # A dozen test programs, each the whole game with its sanitizer runtime: ld.bfd took 10-14 s a
  # program, lld about a second.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" CARDGAME_HAS_LLD)
  if(CARDGAME_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Files that define the same file-local names as a neighbour compile on their own (location_tables_test:
# a neighbour's WriteFile that makes no folders would be called instead of the fixture's;
# map_content_test: stb_vorbis leaves one-letter macros behind).
function(cardgame_unity_exclusions)
  set(files
    editor/EditConsole.cpp
    engine/imgui/ImGuiLayer.cpp
    engine/device/Random.cpp
    engine/device/Notifications.cpp
    engine/device/Screen.cpp
    engine/device/Time.cpp
    engine/input/Input.cpp
    data/manager/DataMgrBank.cpp
    data/manager/DataMgrRewards.cpp
    field/GameFieldStreak.cpp
    match/views/ViewCardMoves.cpp
    match/views/ViewChildProcessing.cpp
    match/views/ViewEffects.cpp
    meta/camera/CameraScrollProcessing.cpp
    meta/location/BaseLocation.cpp
    meta/location/LocationMgr.cpp
    meta/location/LocationProcessing.cpp
    meta/map/MainLocation.cpp
    meta/map/MainLocationPoints.cpp
    meta/map/MainLocationStory.cpp
    meta/map/RootPath.cpp
    meta/story/LocNodeGraph.cpp
    meta/windows/LocationWindows.cpp
    tests/app/map_e2e_test.cpp
    tests/meta/location_test.cpp
    tests/meta/map_road_test.cpp
    tests/meta/map_units_test.cpp
    tests/meta/map_content_load_test.cpp
    tests/meta/story_playthrough_test.cpp
    tests/app/levels_content_test.cpp
    tests/app/levels_play_test.cpp
    tests/app/map_content_test.cpp
    tests/app/story_content_test.cpp
    tests/app/story_shots_test.cpp
    tests/app/startup_e2e_test.cpp
    tests/data/location_tables_test.cpp
    tests/engine/json_test.cpp
    tests/field/main_coins_test.cpp
    tests/match/match_more_test.cpp
  )
  set(dirs ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tools/levelgen)
  if(CARDGAME_TESTS)
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/tests)
  endif()
  foreach(f ${files})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} DIRECTORY ${dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Precompiled headers for the clang sanitizer trees. Under clang most of a batch's time is the front
# end: the standard library, the JSON library and the records, managers and field headers that nearly
# every file of the game includes, parsed and instantiated again in every batch. The engine, the game's
# libraries and the test programs each share one header (clang instantiates its templates once, in the
# header), built by a small object library of their own flags, so nothing waits for a whole library
# to build its header. gcc spends its time in code generation instead: its trees build without them.
# -DCARDGAME_PCH=OFF turns them off.
function(cardgame_precompiled_headers)
  if(NOT (CARDGAME_SANITIZE OR CARDGAME_TSAN) OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  option(CARDGAME_PCH "Precompiled headers in the clang sanitizer trees" ON)
  if(NOT CARDGAME_PCH)
    return()
  endif()
  set(std_headers <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <vector> <nlohmann/json.hpp>)
  set(engine_headers ${std_headers} "engine/util/Json.h" "engine/core/Log.h" "engine/scene/GameObject.h")
  set(game_headers ${engine_headers} "framework/core/WorldModelLocator.h" "framework/windows/WindowMgr.h"
    "data/manager/DataMgr.h" "field/GameFieldInfo.h" "match/MatchMgr.h")
  # ccache caches files built over a precompiled header only when told the header's macros and time
  # stamps are safe to ignore (the header's own bytes are in the hash), and a header without a time
  # stamp rebuilds byte for byte, so a wiped tree is served from the cache again. The headers hold the
  # tree's absolute paths: another checkout compiles afresh (-DCARDGAME_PCH=OFF shares the cache).
  set(empty ${CMAKE_BINARY_DIR}/cardgame_pch_empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// Owns a precompiled header that other targets reuse.\n")
  endif()

  if(TARGET engine)
    target_precompile_headers(engine PRIVATE ${engine_headers})
  endif()
  if(TARGET gamecore)
    add_library(cardgame_pch_game OBJECT ${empty})
    target_link_libraries(cardgame_pch_game PRIVATE engine)
    target_precompile_headers(cardgame_pch_game PRIVATE ${game_headers})
    foreach(t gamecore gameapp game levelgen)
      if(TARGET ${t})
        target_precompile_headers(${t} REUSE_FROM cardgame_pch_game)
      endif()
    endforeach()
  endif()
  # The test programs' flags (tests/CMakeLists.txt): the header's owner must be built with the same.
  set(test_targets)
  if(CARDGAME_TESTS)
    get_property(test_targets DIRECTORY ${CMAKE_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
  endif()
  foreach(t ${test_targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    if(t STREQUAL "jobqueue_tests")
      continue()  # one batch: a header of its own would cost more than it saves
    elseif(t STREQUAL "engine_tests")
      target_precompile_headers(${t} PRIVATE ${engine_headers} <gtest/gtest.h>)
    else()
      if(NOT TARGET cardgame_pch_tests)
        add_library(cardgame_pch_tests OBJECT ${empty})
        foreach(prop LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
          get_target_property(value ${t} ${prop})
          if(value)
            set_property(TARGET cardgame_pch_tests PROPERTY ${prop} ${value})
          endif()
        endforeach()
        target_precompile_headers(cardgame_pch_tests PRIVATE ${game_headers} <gtest/gtest.h>)
      endif()
      target_precompile_headers(${t} REUSE_FROM cardgame_pch_tests)
    endif()
  endforeach()
  foreach(t engine cardgame_pch_game gamecore gameapp game levelgen cardgame_pch_tests ${test_targets})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${t} PRIVATE -Xclang -fno-pch-timestamp)
    if(CARDGAME_CCACHE)
      set_property(TARGET ${t} PROPERTY CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros ${CARDGAME_CCACHE})
    endif()
  endforeach()
endfunction()
