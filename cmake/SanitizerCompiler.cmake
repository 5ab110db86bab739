# Included before project(): picks clang for the sanitizer trees. With AddressSanitizer at -O0 almost
# all of a batch's time is code generation, and clang generates the instrumented code in about 40 % of
# gcc's time (a batch of the field's views: 38 s against 105 s); its reports name file and line through
# llvm-symbolizer. -DCARDGAME_SANITIZER_CLANG=OFF, or CC/CXX, keeps the default compiler.
option(CARDGAME_SANITIZER_CLANG "Compile the sanitizer trees with clang when it is installed" ON)
if((CARDGAME_SANITIZE OR CARDGAME_TSAN) AND CARDGAME_SANITIZER_CLANG
   AND NOT DEFINED CMAKE_CXX_COMPILER AND NOT DEFINED CMAKE_C_COMPILER
   AND NOT DEFINED ENV{CXX} AND NOT DEFINED ENV{CC})
  find_program(CARDGAME_CLANG_CXX NAMES clang++)
  find_program(CARDGAME_CLANG_C NAMES clang)
  if(CARDGAME_CLANG_CXX AND CARDGAME_CLANG_C)
    set(CMAKE_C_COMPILER "${CARDGAME_CLANG_C}" CACHE FILEPATH "C compiler")
    set(CMAKE_CXX_COMPILER "${CARDGAME_CLANG_CXX}" CACHE FILEPATH "C++ compiler")
  else()
    message(STATUS "No clang: the sanitizer tree builds with the default compiler (slower)")
  endif()
endif()
