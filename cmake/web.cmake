# The web edition (emscripten): the libraries come from scripts/web.sh's prefix
# (CAMINHOS_WEB_PREFIX), built from Debian's sources, and stand behind the same target names the
# desktop build finds on the system, so each folder links the same names on both.
# No HTTP library (the browser's fetch), no ICU (the browser's Intl), no epoxy (WebGL 2 through
# the GLES 3 headers): those folders pick their web sources themselves.

if(NOT CAMINHOS_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DCAMINHOS_WEB_PREFIX=DIR (scripts/web.sh sets it)")
endif()
set(web_prefix ${CAMINHOS_WEB_PREFIX})
set(web_lib ${web_prefix}/lib)

# Folders that have no place in a browser: the account server and the desktop packages.
set(CAMINHOS_WEB_SKIP_FOLDERS services packaging)

# Headers the web's toolchain lacks under their standard names (web/compat), for every target.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions are real ones (wasm's own), not an abort; everything is one thread.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

function(caminhos_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  if(ARG_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
  endif()
  if(ARG_DEFINES)
    set_target_properties(${name} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  endif()
endfunction()

set(web_headers ${web_prefix}/include-headers)
caminhos_web_library(Threads::Threads)
caminhos_web_library(glm::glm INCLUDES ${web_headers})
caminhos_web_library(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
# spdlog and fmt from their headers alone.
caminhos_web_library(spdlog::spdlog INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY)
caminhos_web_library(SQLite::SQLite3 INCLUDES ${web_prefix}/include LIBS ${web_lib}/libsqlite3.a)
caminhos_web_library(SDL2::SDL2 INCLUDES ${web_prefix}/include/SDL2 LIBS ${web_lib}/libSDL2.a)
caminhos_web_library(PkgConfig::SDL2_EXTRA INCLUDES ${web_prefix}/include/SDL2
  LIBS "${web_lib}/libSDL2_image.a;${web_lib}/libSDL2_ttf.a;${web_lib}/libSDL2_mixer.a;${web_lib}/libfreetype.a;${web_lib}/libSDL2.a")
# WebGL 2 is reached through the GLES 3 headers (web/compat/epoxy/gl.h: the renderer includes
# the same name on both); the link options ask emscripten for WebGL 2.
caminhos_web_library(PkgConfig::EPOXY)

# The game's two fonts travel with the page (Debian's fonts-dejavu-core).
set(CAMINHOS_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "the folder of DejaVuSans.ttf for the web page")

# caminhos_web_page(TARGET): the game's executable as the page's .js and .wasm, with the assets
# packed beside them (.data, mounted at /assets).
function(caminhos_web_page target)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sTOTAL_STACK=1048576 -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web -sEXIT_RUNTIME=0
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']"
    # SDL's browser audio: its context resumes on the first tap, click or key (browsers start
    # sound only after a gesture); its callbacks go through dynCall. (A file: the names' "$"
    # would not pass the shell.)
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CAMINHOS_WEB_FONTS}/DejaVuSans.ttf@/assets/Fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${CAMINHOS_WEB_FONTS}/DejaVuSans-Bold.ttf@/assets/Fonts/DejaVuSans-Bold.ttf"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
endfunction()
