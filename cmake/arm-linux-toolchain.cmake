# Cross build for the console: an ARM Linux cross compiler and a sysroot that
# holds the console's C library and its SDL 1.2, SDL_image and SDL_mixer
# (headers and static libraries).
#
#   cmake -S . -B build/console \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-toolchain.cmake \
#         -DCONSOLE_SYSROOT=/opt/console/sysroot -DKLONDIKE_CONSOLE=ON
#   cmake --build build/console        # -> build/console/klondike.gpe
#
# The game is linked with -static. The libraries that the sysroot's static
# SDL, SDL_image and SDL_mixer need in turn go at the end of the link line:
#   -DCMAKE_CXX_STANDARD_LIBRARIES="-lpng -lz -lpthread -lm"
#
# On a Debian machine scripts/console-sysroot.sh builds such a sysroot for
# Debian's arm-linux-gnueabi cross compiler; the console.cmake in it sets
# all of the above:  cmake -S . -B build/console -C SYSROOT/console.cmake
#
# CONSOLE_TOOLCHAIN_PREFIX  the compilers' prefix, default "arm-linux-"
#                           (arm-linux-gcc, arm-linux-g++, ...); it may hold a
#                           directory: /opt/console/bin/arm-linux-
# CONSOLE_SYSROOT           the sysroot; SDL is searched for there only
# Both can also come from the environment variables of the same names.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

if(NOT DEFINED CONSOLE_TOOLCHAIN_PREFIX)
  if(DEFINED ENV{CONSOLE_TOOLCHAIN_PREFIX})
    set(CONSOLE_TOOLCHAIN_PREFIX "$ENV{CONSOLE_TOOLCHAIN_PREFIX}")
  else()
    set(CONSOLE_TOOLCHAIN_PREFIX "arm-linux-")
  endif()
endif()
if(NOT DEFINED CONSOLE_SYSROOT AND DEFINED ENV{CONSOLE_SYSROOT})
  set(CONSOLE_SYSROOT "$ENV{CONSOLE_SYSROOT}")
endif()
# try_compile projects read this file again: hand the two values on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONSOLE_TOOLCHAIN_PREFIX CONSOLE_SYSROOT)

set(CMAKE_C_COMPILER "${CONSOLE_TOOLCHAIN_PREFIX}gcc")
set(CMAKE_CXX_COMPILER "${CONSOLE_TOOLCHAIN_PREFIX}g++")

if(NOT CONSOLE_SYSROOT)
  message(FATAL_ERROR "Set CONSOLE_SYSROOT to the sysroot that holds the console's SDL 1.2")
endif()
set(CMAKE_SYSROOT "${CONSOLE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${CONSOLE_SYSROOT}")

# Programs run on the build machine; libraries, headers and packages come
# from the sysroot only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
