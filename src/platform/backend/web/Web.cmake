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
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-deprecated-experimental-coroutine)
endfunction()

file(GLOB TT_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/*.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/backend/headless/*.cpp)
add_library(tt_platform STATIC ${TT_PLATFORM_SOURCES})
target_include_directories(tt_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tt_platform SYSTEM PUBLIC ${TT_WEB_SYSINC})
target_compile_definitions(tt_platform PUBLIC
  TT_PACKAGE_ID="${TT_PACKAGE_ID}" TT_STORE_URL="${TT_STORE_URL}")
tt_warnings(tt_platform)

file(GLOB_RECURSE TT_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp
  ${CMAKE_SOURCE_DIR}/src/narration/*.cpp
  ${CMAKE_SOURCE_DIR}/src/activities/*.cpp
  ${CMAKE_SOURCE_DIR}/src/reward/*.cpp
  ${CMAKE_SOURCE_DIR}/src/effects/*.cpp
  ${CMAKE_SOURCE_DIR}/src/scenes/*.cpp)
add_library(tt_game STATIC ${TT_GAME_SOURCES} ${CMAKE_SOURCE_DIR}/src/app/Game.cpp)
target_link_libraries(tt_game PUBLIC tt_platform)
target_compile_definitions(tt_game PUBLIC TT_ASSET_DIR="/assets")
tt_warnings(tt_game)

# stb's own sources, compiled once and without our warnings.
add_library(tt_stb STATIC ${CMAKE_CURRENT_LIST_DIR}/Stb.c)
target_include_directories(tt_stb SYSTEM PRIVATE ${TT_WEB_SYSINC})
target_compile_options(tt_stb PRIVATE -w)

file(GLOB TT_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(tallytots ${TT_WEB_SOURCES})
target_link_libraries(tallytots PRIVATE tt_game tt_stb)
tt_warnings(tallytots)
if(TT_WEB_TEST_HOOKS)
  target_compile_definitions(tallytots PRIVATE TT_WEB_TEST_HOOKS)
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
add_custom_command(
  OUTPUT ${TT_ASSET_DIR}/manifest.json
  COMMAND ${CMAKE_SOURCE_DIR}/tools/assets/build ${TT_ASSET_DIR}
  DEPENDS ${TT_ASSET_INPUTS}
  COMMENT "Building pictures, voice and sounds"
  VERBATIM USES_TERMINAL)
file(GLOB_RECURSE TT_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
file(GLOB TT_SHELL_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shell/*)
set(TT_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_custom_command(
  OUTPUT ${TT_SITE_DIR}/index.html
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/make_site.py
    --assets ${TT_ASSET_DIR} --program $<TARGET_FILE_DIR:tallytots> --sources ${CMAKE_SOURCE_DIR}/src
    --shell ${CMAKE_CURRENT_LIST_DIR}/shell --out ${TT_SITE_DIR}
  DEPENDS ${TT_ASSET_DIR}/manifest.json tallytots ${TT_SHELL_FILES} ${TT_TEXT_SOURCES}
    ${CMAKE_CURRENT_LIST_DIR}/make_site.py
  COMMENT "Putting the site together"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${TT_SITE_DIR}/index.html)
