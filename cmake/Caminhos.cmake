# Shared build settings and helpers for every folder.

add_library(caminhos_warnings INTERFACE)
target_compile_options(caminhos_warnings INTERFACE -Wall -Wextra -Wpedantic)
# clang (the dev and asan builds): a derived class that declares a field its base already has holds
# two of them, and the base's code and the derived class's silently read different ones.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(caminhos_warnings INTERFACE -Wshadow-field)
endif()
# Warnings as errors (CMAKE_COMPILE_WARNING_AS_ERROR) are set by the dev, asan and ci-release
# presets; `cmake --compile-no-warning-as-error` turns them off. With link-time optimisation gcc
# reports some warnings only when it links (code inlined across files), so they are errors there too.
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
  # The game's code and the cases' are optimised a little (-O1, as the sanitizers advise for their
  # speed; every access is still checked) and carry line tables only, which the reports' stacks
  # need: the whole-game tests ran four to five times slower at -O0 (tests/CMakeLists.txt says why
  # the cases are at -O1 too). Debugging with a debugger is the dev preset's.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      add_compile_options(-O1 -gline-tables-only)
    else()
      add_compile_options(-O1 -g1)
    endif()
  endif()
endif()

# Compiling in batches: the files of a target are compiled a few at a time as one file, so the
# headers they share are read once per batch (about half the compiling).
#   CAMINHOS_UNITY_LIBRARIES (the asan and ci-release presets): the game's libraries.
#   CAMINHOS_UNITY_DESKTOP_ALONE (the ci-release preset): of the libraries, the files that the web
#     edition does not build (DESKTOP_ONLY and DESKTOP_SOURCES of caminhos_library) are compiled
#     alone. The web edition, CI's last step, compiles each of its files alone, so every library
#     file is compiled alone by some build of CI's, and one that lacks an include fails there.
#   CAMINHOS_UNITY_TESTS (the asan and ci-release presets): the files of the two test programs. The
#     dev preset compiles each alone.
# The players' release preset compiles every file alone.
# A batch whose files clash (a name of one's file-local scope is another's too, "redefinition of
# ..." or "reference to ... is ambiguous") is compiled again file by file (cmake/compile_batch.sh,
# the compiler launcher then), so a new file never breaks the build, and the build names the
# batch. The files below are known to clash with a neighbour: each is compiled alone from the
# start, which spares that second compile (panel_end_game.cpp: for gcc a batch's other files are
# headers, and its coroutine's frame holds a type of no linkage, -Wsubobject-linkage). The
# window's two files of app_core are alone for another reason: a batch is one object, linked
# whole, so caminhos_tests (which uses the command line's code) would link SDL's libraries through
# them, and load them in each of its hundreds of short runs.
option(CAMINHOS_UNITY_LIBRARIES "Compile the libraries' files in batches (the asan and ci-release presets)" OFF)
option(CAMINHOS_UNITY_DESKTOP_ALONE "Of the libraries compiled in batches, compile the files the web edition does not build alone (the ci-release preset)" OFF)
option(CAMINHOS_UNITY_TESTS "Compile the test programs' files in batches (the asan and ci-release presets)" OFF)
set(CAMINHOS_UNITY_ALONE
  platform/render/mesh.cpp panels/panel_end_game.cpp app/game_window.cpp app/run_loop.cpp
  tests/board_world/road_mesh_test.cpp tests/board_world/start_up_test.cpp tests/match/human_flow_test.cpp
  tests/match/options_pause_test.cpp tests/match/pace_skip_test.cpp tests/model/persistence/persistence_test.cpp
  tests/model/whole_game_test.cpp tests/debug/ui_probe_test.cpp
  tests/account/account_screenshot_test.cpp tests/board_world/board_screenshot_test.cpp
  tests/debug/dev_tools_screenshot_test.cpp tests/match/roulette_screenshot_test.cpp
  tests/platform/backend/showcase_screenshot_test.cpp
)
if(CAMINHOS_UNITY_LIBRARIES OR CAMINHOS_UNITY_TESTS)
  set(CMAKE_CXX_COMPILER_LAUNCHER bash ${CMAKE_CURRENT_LIST_DIR}/compile_batch.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# caminhos_unity_alone(TARGET SOURCES...): those of the sources that CAMINHOS_UNITY_ALONE names are
# compiled alone in TARGET.
function(caminhos_unity_alone target)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
    if(path IN_LIST CAMINHOS_UNITY_ALONE)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# caminhos_include_root(TARGET): the target's headers are included from the repository root
# ("platform/engine/log.h"), but its include path holds only its own folder: a folder of the build
# tree with a link to it. So a file may include the headers of its own folder and of the targets it
# links, and the compiler refuses any other, as the layers want.
function(caminhos_include_root target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "." root_name "${folder}")
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# caminhos_library(NAME SOURCES ... [DESKTOP_SOURCES ...] [DESKTOP_ONLY] [DEPS ...] [PUBLIC_DEPS ...]):
# a static library of its folder. DEPS are what its sources use; PUBLIC_DEPS what its headers
# include, which its users get too. DESKTOP_SOURCES are sources too, those the web edition does not
# build (the desktop's side of a folder that has one for each); DESKTOP_ONLY: the web edition
# builds none of the library (CAMINHOS_UNITY_DESKTOP_ALONE above).
function(caminhos_library name)
  cmake_parse_arguments(ARG "DESKTOP_ONLY" "" "SOURCES;DESKTOP_SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_DESKTOP_SOURCES})
  caminhos_include_root(${name})
  if(CAMINHOS_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    caminhos_unity_alone(${name} ${ARG_SOURCES} ${ARG_DESKTOP_SOURCES})
    if(CAMINHOS_UNITY_DESKTOP_ALONE)
      set(desktop ${ARG_DESKTOP_SOURCES})
      if(ARG_DESKTOP_ONLY)
        set(desktop ${ARG_SOURCES} ${ARG_DESKTOP_SOURCES})
      endif()
      foreach(source ${desktop})
        set_source_files_properties(${source} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endforeach()
    endif()
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS} caminhos_warnings)
endfunction()

# caminhos_executable(NAME SOURCES ... [DEPS ...]): a program of its folder.
function(caminhos_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  caminhos_include_root(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} caminhos_warnings)
endfunction()

# caminhos_suite_filter(VAR SOURCES...): a GoogleTest filter for the test suites the files define
# (parameterised ones under any instantiation), read from the files, so that a case added to one of
# them is in it too.
function(caminhos_suite_filter var)
  set(suites)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^[ \t]*TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND suites "${suite}.*" "*/${suite}.*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(NOT suites)
    message(FATAL_ERROR "no test case in ${ARGN}")
  endif()
  list(JOIN suites ":" filter)
  set(${var} "${filter}" PARENT_SCOPE)
endfunction()

# The game's cases are in two programs (tests/CMakeLists.txt), so that an optimised build with
# link-time optimisation links the game twice for all of them: caminhos_tests, and
# caminhos_window_tests for the cases that use the window backend (SDL's libraries, which the
# first one never loads, so that each of its many short runs starts fast).

# caminhos_test(SOURCES ... [DEPS ...] [WINDOW_BACKEND]): GoogleTest cases, one CTest test each.
# (The CI builds compile the test programs' files in batches: a file whose file-local names clash
# with another's, "redefinition of" there, goes into CAMINHOS_UNITY_ALONE above.)
function(caminhos_test)
  cmake_parse_arguments(ARG "WINDOW_BACKEND" "" "SOURCES;DEPS" ${ARGN})
  set(program caminhos_tests)
  if(ARG_WINDOW_BACKEND)
    set(program caminhos_window_tests)
  endif()
  target_sources(${program} PRIVATE ${ARG_SOURCES})
  caminhos_unity_alone(${program} ${ARG_SOURCES})
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
endfunction()

# caminhos_test_cost(SECONDS CASE...): the GoogleTest cases named (each a regular expression for
# whole names) take about SECONDS in the sanitizer build. CTest starts the costliest tests first
# (COST), so that a long one doesn't end the run alone on one core: a fresh build has measured
# nothing yet and would start them in the order they are defined. A pattern that no longer names a
# case only leaves that case's start where it was. Tests of their own (add_test, caminhos_test_run,
# caminhos_window_test) take a COST property directly.
function(caminhos_test_cost seconds)
  foreach(pattern ${ARGN})
    set_property(GLOBAL APPEND PROPERTY CAMINHOS_CASE_COSTS "${pattern}" "${seconds}")
  endforeach()
endfunction()

# caminhos_test_run(NAME SOURCES ... [DEPS ...] [TIMEOUT S]): GoogleTest cases run together as the
# one CTest test NAME (for cases that share something costly to start, a database server).
function(caminhos_test_run name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  caminhos_suite_filter(filter ${ARG_SOURCES})
  target_sources(caminhos_tests PRIVATE ${ARG_SOURCES})
  caminhos_unity_alone(caminhos_tests ${ARG_SOURCES})
  target_link_libraries(caminhos_tests PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY CAMINHOS_RUN_TOGETHER_caminhos_tests "${filter}")
  add_test(NAME ${name} COMMAND caminhos_tests --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "CAMINHOS_ASSETS=${CMAKE_SOURCE_DIR}/assets" COST 20)
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# caminhos_window_test(NAME SOURCES ... [DEPS ...] [SCREEN WxH] [TIMEOUT S] [SHOTS DIR] [RUNS_GAME])
# caminhos_window_test(NAME COMMAND ... [SCREEN WxH] [TIMEOUT S]): the CTest test NAME runs in a
# real window, inside xvfb-run (Mesa's software renderer) on a screen of WxH (1280x720 by default).
# With SOURCES, their cases join caminhos_window_tests and NAME runs the test suites those files
# define; with COMMAND it runs that command. SHOTS names the folder of test-data/ the pictures go to
# (CAMINHOS_SHOT_DIR); RUNS_GAME: the cases start the game's executable (CAMINHOS_EXE). Without
# xvfb-run the test is reported skipped.
function(caminhos_window_test name)
  cmake_parse_arguments(ARG "RUNS_GAME" "SCREEN;TIMEOUT;SHOTS" "SOURCES;DEPS;COMMAND" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1280x720)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(environment "CAMINHOS_ASSETS=${CMAKE_SOURCE_DIR}/assets" "SDL_AUDIODRIVER=dummy")
  if(ARG_SHOTS)
    list(APPEND environment "CAMINHOS_SHOT_DIR=${CMAKE_BINARY_DIR}/test-data/${ARG_SHOTS}")
  endif()
  if(ARG_RUNS_GAME)
    list(APPEND environment "CAMINHOS_EXE=$<TARGET_FILE:caminhos>")
    add_dependencies(caminhos_window_tests caminhos)
  endif()
  if(ARG_COMMAND)
    set(command ${ARG_COMMAND})
  else()
    caminhos_suite_filter(filter ${ARG_SOURCES})
    target_sources(caminhos_window_tests PRIVATE ${ARG_SOURCES})
    caminhos_unity_alone(caminhos_window_tests ${ARG_SOURCES})
    target_link_libraries(caminhos_window_tests PRIVATE ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY CAMINHOS_RUN_TOGETHER_caminhos_window_tests "${filter}")
    set(command $<TARGET_FILE:caminhos_window_tests> --gtest_filter=${filter})
  endif()
  add_test(NAME ${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/in_window.sh ${ARG_SCREEN} ${command})
  # 77: no xvfb-run. A case of the program that skips itself (GTEST_SKIP) shows the whole test as
  # skipped too, so a missing tool is never taken for a pass.
  # A window test draws in software and is among the longest: it starts before the short cases
  # (CTest runs the costliest first), so the two test slots end together instead of one waiting.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} SKIP_RETURN_CODE 77
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ENVIRONMENT "${environment}" COST 20)
endfunction()

# caminhos_bench(NAME SOURCES ... [DEPS ...] [IN_WINDOW]): a Google Benchmark executable. The
# sanitizer build runs each once, briefly, as a test (so that none rots); the figures come from the
# release build's (build/release/bench/NAME).
function(caminhos_bench name)
  cmake_parse_arguments(ARG "IN_WINDOW" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Benchmarks, like tests, stand above every layer and include from the repository root.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark caminhos_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(CAMINHOS_SANITIZE AND CAMINHOS_BUILD_TESTS)
    # One iteration of each, on the brief sizes (bench/brief.h).
    set(brief $<TARGET_FILE:${name}> --benchmark_min_time=0.001)
    set(environment "CAMINHOS_BENCH_BRIEF=1")
    if(ARG_IN_WINDOW)
      # Keeps the modules Mesa loads mapped, so that the leak check can name what they keep.
      target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/app/keep_modules_loaded.cpp)
      add_test(NAME bench_${name} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/in_window.sh 1280x720 ${brief})
      set_tests_properties(bench_${name} PROPERTIES SKIP_RETURN_CODE 77)
      list(APPEND environment "SDL_AUDIODRIVER=dummy")
    else()
      add_test(NAME bench_${name} COMMAND ${brief})
    endif()
    set_tests_properties(bench_${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
  endif()
endfunction()
