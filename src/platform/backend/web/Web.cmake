# The browser build (emcmake cmake): the same engine and game, the web backend,
# the same asset pipeline, and a folder to put on any static web host.
enable_language(C)
set(CMAKE_EXECUTABLE_SUFFIX ".js")
option(TT_WEB_TEST_HOOKS "Expose what the browser test reads (never in a release)" OFF)

# stb and nlohmann-json as include folders of their own: -I/usr/include would pull
# glibc headers in front of emscripten's libc.
find_path(TT_STB_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
find_path(TT_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT TT_STB_DIR OR NOT TT_JSON_DIR)
  message(FATAL_ERROR "the browser build needs Debian libstb-dev and nlohmann-json3-dev")
endif()
set(TT_WEB_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${TT_WEB_SYSINC})
file(CREATE_LINK ${TT_STB_DIR} ${TT_WEB_SYSINC}/stb SYMBOLIC)
file(CREATE_LINK ${TT_JSON_DIR}/nlohmann ${TT_WEB_SYSINC}/nlohmann SYMBOLIC)

# The engine throws on dead handles: wasm exceptions, in every object and at link.
set(TT_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${TT_WEB_FLAGS} $<$<CONFIG:Release>:-Os>)
add_link_options(${TT_WEB_FLAGS} $<$<CONFIG:Release>:-Os>)

function(tt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-deprecated-experimental-coroutine)
  if(TT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

file(GLOB TT_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/backend/headless/*.cpp)
# The engine and its backends see the engine alone (src/platform as platform/): an
# include from them into the game fails the build.
set(TT_ENGINE_INCLUDE ${CMAKE_BINARY_DIR}/engine-include)
file(MAKE_DIRECTORY ${TT_ENGINE_INCLUDE})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/platform ${TT_ENGINE_INCLUDE}/platform SYMBOLIC)
add_library(tt_platform STATIC ${TT_PLATFORM_SOURCES})
target_include_directories(tt_platform PUBLIC ${TT_ENGINE_INCLUDE})
target_include_directories(tt_platform SYSTEM PUBLIC ${TT_WEB_SYSINC})
tt_warnings(tt_platform)

# The browser backend: WebGL, WebAudio, touch and mouse.
add_library(tt_web STATIC ${CMAKE_CURRENT_LIST_DIR}/WebAudio.cpp ${CMAKE_CURRENT_LIST_DIR}/WebBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebPainter.cpp)
target_link_libraries(tt_web PUBLIC tt_platform)
tt_warnings(tt_web)

file(GLOB_RECURSE TT_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/narration/*.cpp
  ${CMAKE_SOURCE_DIR}/src/activities/*.cpp
  ${CMAKE_SOURCE_DIR}/src/reward/*.cpp
  ${CMAKE_SOURCE_DIR}/src/effects/*.cpp
  ${CMAKE_SOURCE_DIR}/src/scenes/*.cpp)
add_library(tt_game STATIC ${TT_GAME_SOURCES} ${CMAKE_SOURCE_DIR}/src/app/Game.cpp
  ${CMAKE_SOURCE_DIR}/src/app/Launcher.cpp)
target_include_directories(tt_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tt_game PUBLIC tt_platform)
target_compile_definitions(tt_game PUBLIC TT_ASSET_DIR="/assets")
target_compile_definitions(tt_game PRIVATE TT_PACKAGE_ID="${TT_PACKAGE_ID}" TT_HOMEPAGE_URL="${TT_HOMEPAGE_URL}")
tt_warnings(tt_game)

# stb's own sources, compiled once and without our warnings.
add_library(tt_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/Stb.c)
target_include_directories(tt_stb SYSTEM PRIVATE ${TT_WEB_SYSINC})
target_compile_options(tt_stb PRIVATE -w)

# The program, beside the desktop's main.cpp; a page starts no programs (NoSpawn.cpp).
add_executable(tallytots ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp ${CMAKE_CURRENT_LIST_DIR}/NoSpawn.cpp)
target_link_libraries(tallytots PRIVATE tt_game tt_web tt_stb)
tt_warnings(tallytots)
if(TT_WEB_TEST_HOOKS)
  target_compile_definitions(tallytots PRIVATE TT_WEB_TEST_HOOKS)
  # The desktop's robot, for the browser test to play every activity by each input.
  file(GLOB TT_WEB_ROBOT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/robot/*.cpp)
  target_sources(tallytots PRIVATE ${TT_WEB_ROBOT_SOURCES})
endif()
target_link_options(tallytots PRIVATE
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=ccall
  --js-library ${CMAKE_CURRENT_LIST_DIR}/library_tallytots.js)
set_property(TARGET tallytots APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/library_tallytots.js)

# ---- assets: the same pipeline as the desktop, then the site around the program ----
# Another build's asset folder may be shared (the test command builds the desktop's first).
set(TT_WEB_ASSET_DIR ${CMAKE_BINARY_DIR}/assets CACHE PATH "Where the asset pipeline writes for this build")
set(TT_ASSET_DIR ${TT_WEB_ASSET_DIR})
file(GLOB_RECURSE TT_ASSET_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/*)
list(FILTER TT_ASSET_INPUTS EXCLUDE REGEX "/node_modules/|__pycache__")
list(APPEND TT_ASSET_INPUTS ${TT_WORD_TABLES})
add_custom_command(
  OUTPUT ${TT_ASSET_DIR}/manifest.json
  COMMAND ${CMAKE_COMMAND} -E env TT_LANGUAGE=${TT_LANGUAGE} ${CMAKE_SOURCE_DIR}/tools/assets/build ${TT_ASSET_DIR}
  DEPENDS ${TT_ASSET_INPUTS}
  COMMENT "Building pictures, voice and sounds"
  VERBATIM USES_TERMINAL)
file(GLOB TT_SHELL_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shell/*)
set(TT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The install dialog's screenshots are the game's own frames, drawn by a desktop build
# on SDL's offscreen driver (no display); ./web builds one. Empty: no screenshots.
set(TT_WEB_SHOT_PROGRAM "" CACHE FILEPATH "A desktop tallytots that draws the manifest's screenshots")
set(TT_SHOT_ARGS "")
if(TT_WEB_SHOT_PROGRAM)
  set(TT_SHOT_ARGS --shots-program ${TT_WEB_SHOT_PROGRAM})
endif()
add_custom_command(
  OUTPUT ${TT_SITE_DIR}/index.html
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/make_site.py
    --assets ${TT_ASSET_DIR} --program $<TARGET_FILE_DIR:tallytots>
    --shell ${CMAKE_CURRENT_LIST_DIR}/shell --out ${TT_SITE_DIR} ${TT_SHOT_ARGS}
  DEPENDS ${TT_ASSET_DIR}/manifest.json tallytots ${TT_SHELL_FILES}
    ${CMAKE_CURRENT_LIST_DIR}/make_site.py ${TT_WEB_SHOT_PROGRAM}
  COMMENT "Putting the site together"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${TT_SITE_DIR}/index.html)

# ---- the GoogleTest suites as wasm, run under node (tests/web/wasm-tests) ----
option(TT_WEB_TESTS "Build the engine and game tests for node" OFF)
if(TT_WEB_TESTS)
  # GoogleTest from Debian's sources, compiled here: its own CMake adds -fexceptions,
  # which must not meet the -fwasm-exceptions of everything else.
  set(TT_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian googletest)")
  if(NOT EXISTS ${TT_GTEST_SRC}/googletest/src/gtest-all.cc)
    message(FATAL_ERROR "the wasm tests need Debian googletest's sources in ${TT_GTEST_SRC}")
  endif()
  add_library(tt_gtest STATIC
    ${TT_GTEST_SRC}/googletest/src/gtest-all.cc
    ${TT_GTEST_SRC}/googlemock/src/gmock-all.cc
    ${TT_GTEST_SRC}/googletest/src/gtest_main.cc)
  target_include_directories(tt_gtest SYSTEM PUBLIC
    ${TT_GTEST_SRC}/googletest/include ${TT_GTEST_SRC}/googlemock/include)
  target_include_directories(tt_gtest PRIVATE ${TT_GTEST_SRC}/googletest ${TT_GTEST_SRC}/googlemock)
  # One thread, and no fork for death tests.
  target_compile_definitions(tt_gtest PUBLIC GTEST_HAS_PTHREAD=0 GTEST_HAS_DEATH_TEST=0)
  target_compile_options(tt_gtest PRIVATE -w)

  # Under node with the host's files (NODERAWFS): temporary folders, the sources, the assets.
  # Compiled at once: emscripten 3.1.6 would fetch() the .wasm, and node's fetch takes no paths.
  # -O1: binaryen's passes at link cost more time than they save in the run.
  set(TT_WEB_TEST_LINK -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -O1)

  file(GLOB TT_WEB_ENGINE_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/engine/*.cpp)
  # The engine's OpenUrl links the web backend's stand-in for posix_spawnp.
  add_executable(tt_engine_tests EXCLUDE_FROM_ALL ${TT_WEB_ENGINE_TEST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/NoSpawn.cpp)
  target_include_directories(tt_engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tt_engine_tests PRIVATE tt_platform tt_gtest)
  target_compile_definitions(tt_engine_tests PRIVATE TT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_options(tt_engine_tests PRIVATE ${TT_WEB_TEST_LINK})
  tt_warnings(tt_engine_tests)
  # Most of a test's compile time is parsing GoogleTest and our headers again.
  target_precompile_headers(tt_engine_tests PRIVATE <gtest/gtest.h> <support/GameHarness.h>)

  # The game's tests, but for those that run programs, the desktop's, packaging and the page's.
  file(GLOB_RECURSE TT_WEB_GAME_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  list(FILTER TT_WEB_GAME_TEST_SOURCES EXCLUDE REGEX "/tests/(engine|sdl|app|packaging|web)/")
  add_executable(tt_tests EXCLUDE_FROM_ALL ${TT_WEB_GAME_TEST_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/NoSpawn.cpp)
  target_include_directories(tt_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(tt_tests PRIVATE tt_game tt_gtest)
  target_compile_definitions(tt_tests PRIVATE TT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The game's /assets is the page's folder; here the pipeline's output on the host,
  # given after (so in place of) that definition.
  target_compile_options(tt_tests PRIVATE -UTT_ASSET_DIR "-DTT_ASSET_DIR=\"${TT_ASSET_DIR}\"")
  target_link_options(tt_tests PRIVATE ${TT_WEB_TEST_LINK})
  tt_warnings(tt_tests)
  target_precompile_headers(tt_tests PRIVATE <gtest/gtest.h> <support/GameFixture.h>)
  add_custom_target(tt_test_assets DEPENDS ${TT_ASSET_DIR}/manifest.json)
  add_dependencies(tt_tests tt_test_assets)
endif()
