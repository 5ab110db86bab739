# Every third-party library, found once and bundled into one interface target.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
# Dear ImGui (Debian's static build, with stb): the debug interface behind --debug-ui.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

add_library(cardgame_deps INTERFACE)
add_library(cardgame::deps ALIAS cardgame_deps)
target_link_libraries(cardgame_deps INTERFACE
  nlohmann_json::nlohmann_json OpenSSL::Crypto CURL::libcurl PkgConfig::LZ4 PkgConfig::SDL2 PkgConfig::UTF8PROC PkgConfig::IMGUI)

if(CARDGAME_TESTS)
  find_package(GTest REQUIRED)
  # A real HTTP server for the tests of the network clients (never linked into the game).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(CARDGAME_BENCH)
  find_package(benchmark REQUIRED)
endif()
