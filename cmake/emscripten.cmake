# Cross build for the browser with emscripten's emcc (Debian's package, or
# an SDK whose emcc is on PATH). The game links against emscripten's own SDL
# 1.2 layer; the build writes a page with its .js and .wasm:
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
#   cmake --build build-web            # -> build-web/page/index.html
#
# bash scripts/web.sh does all of it, installs what is missing and serves
# the page on localhost.

find_program(KLONDIKE_EMCC emcc)
if(NOT KLONDIKE_EMCC)
  message(FATAL_ERROR "emcc not found: 'bash scripts/setup.sh web' installs emscripten")
endif()
# Debian's emcc is a link to a wrapper in emscripten's own folder, which also
# holds its CMake platform file.
get_filename_component(_klondikeEmcc "${KLONDIKE_EMCC}" REALPATH)
get_filename_component(_klondikeEmscriptenRoot "${_klondikeEmcc}" DIRECTORY)
set(_klondikePlatformFile "${_klondikeEmscriptenRoot}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${_klondikePlatformFile}")
  message(FATAL_ERROR "emscripten's CMake platform file is not at ${_klondikePlatformFile}")
endif()
set(EMSCRIPTEN_ROOT_PATH "${_klondikeEmscriptenRoot}")
include("${_klondikePlatformFile}")

set(KLONDIKE_PLATFORM web CACHE STRING "desktop, console or web")
# Without a build type the game would be built with debug information, which
# multiplies the size of the download; optimised for size, it loads fastest.
set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "The build type")
# Link-time optimisation across the game's libraries and the page's own: the
# linker drops and inlines past the libraries' bounds (about 1 KB of the
# page's wasm, gzipped). Set before CMake's own defaults, which keep a value
# already in the cache; the flags reach the link through the compile flags.
set(CMAKE_C_FLAGS_MINSIZEREL "-Os -DNDEBUG -flto" CACHE STRING "Flags of the MinSizeRel build")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Os -DNDEBUG -flto" CACHE STRING "Flags of the MinSizeRel build")
