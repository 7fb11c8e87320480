# Shared build settings and helpers for every folder.

add_library(caminhos_warnings INTERFACE)
target_compile_options(caminhos_warnings INTERFACE -Wall -Wextra -Wpedantic)
# clang (the dev build): a derived class that declares a field its base already has holds two of
# them, and the base's code and the derived class's silently read different ones.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(caminhos_warnings INTERFACE -Wshadow-field)
endif()
# Warnings as errors (CMAKE_COMPILE_WARNING_AS_ERROR) are set by the dev and asan presets and by
# scripts/test.sh for the release build; `cmake --compile-no-warning-as-error` turns them off.
# With link-time optimisation gcc reports some warnings only when it links (code inlined across
# files), so they are errors there too.
if(CMAKE_COMPILE_WARNING_AS_ERROR)
  add_link_options(-Werror)
endif()
# GCC 12 reports false -Wrestrict overlaps inside std::string concatenation at -O2 (GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(caminhos_warnings INTERFACE -Wno-restrict)
endif()

# __FILE__ (in the failure guard's lines) from the source tree's root: "match/turn.cpp", not a
# path of the machine that built it.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

if(CAMINHOS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# caminhos_library(NAME SOURCES ... [DEPS ...]): a static library whose headers are
# included from the repository root ("platform/engine/log.h").
function(caminhos_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE caminhos_warnings)
endfunction()

# caminhos_test(NAME SOURCES ... [DEPS ...]): a GoogleTest executable registered with CTest.
function(caminhos_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock caminhos_test_main caminhos_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CAMINHOS_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endfunction()

# caminhos_bench(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable.
function(caminhos_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark caminhos_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
