# Unity batches and line-table debug info for the sanitizer trees (see CMakeLists.txt).
if(CARDGAME_SANITIZE OR CARDGAME_TSAN)
  option(CARDGAME_UNITY "Build the sanitizer trees in batches of files" ON)
  option(CARDGAME_FULL_DEBUG "Full debug info (-g) in the sanitizer trees instead of line tables" OFF)
  if(CARDGAME_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    # Eight files a batch keeps a batch of the heaviest folders under 3 GB (scripts/build-jobs).
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  endif()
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
