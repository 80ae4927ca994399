#!/usr/bin/env bash
# Builds the console's sysroot and prints its path: static ARM (EABI, armel)
# libraries of SDL 1.2, SDL_mixer 1.2, libpng and zlib, cross-compiled from
# Debian's own source packages with Debian's patches applied, and SDL_image
# 1.2 with the image libraries it calls, from Debian's armel -dev packages
# (the mirror has the armel binaries of sdl-image1.2 but not its sources).
# The C library is the cross compiler's own (Debian's armel glibc).
#
# Usage: bash scripts/console-sysroot.sh      (progress on stderr, the path
#        on stdout)
#
# The sysroot lands in build/console-sysroot/HASH, where HASH is made from
# this script (the recipe: packages, options, flags) and the cross
# compiler's version. It is built once and used as it is until the recipe
# changes. It is trusted only once its last step has written HASH/.complete:
# an interrupted or failed build is removed and built anew by the next run.
#
# Beside it, HASH/console.cmake is an initial CMake cache for the game's
# cross build (cmake -C): the toolchain file, the compilers' prefix, the
# sysroot and the libraries the static SDL libraries need at the end of the
# link line.
#
# apt-get runs with the private configuration of scripts/console-apt.sh:
# the machine's apt configuration is never changed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="$root/build/console-sysroot"
host=arm-linux-gnueabi
# The console's processor, an ARM920T. Debian's armel C library itself needs
# ARMv5TE, so the linked program does too.
cpu_flags="-march=armv4t -marm -mtune=arm920t"
jobs=8

# From source (apt-get source), in build order.
source_packages="zlib libpng1.6 libsdl1.2 sdl-mixer1.2"
# From the armel binary packages (apt-get download): SDL_image and what its
# static library calls (IMG_Load_RW reaches every format it was built with).
binary_packages="libsdl-image1.2-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev
                 libzstd-dev liblzma-dev liblerc-dev libjbig-dev libdeflate-dev"
# What the static SDL_image, SDL_mixer and SDL need after them on the link
# line, in link order.
static_libs="-ltiff -lwebp -lzstd -llzma -lLerc -ljbig -ljpeg -ldeflate -lpng16 -lz -lm -lpthread"

# SDL as a console's SDL is built: the framebuffer, the dummy video driver
# (the tests use it), OSS, the dummy and disk audio drivers (the tests use
# both), joystick, threads and timers; no X11, OpenGL, other display back-ends,
# sound servers, CD-ROM or dynamic loading.
sdl_options="--disable-shared --enable-static --disable-rpath
    --enable-video-fbcon --enable-video-dummy --enable-oss --enable-dummyaudio --enable-diskaudio
    --disable-video-x11 --without-x --disable-dga --disable-video-dga --disable-video-x11-dgamouse
    --disable-video-x11-vm --disable-video-x11-xv --disable-video-x11-xinerama
    --disable-video-x11-xme --disable-video-x11-xrandr --disable-video-opengl
    --disable-video-directfb --disable-video-svga --disable-video-ggi --disable-video-aalib
    --disable-video-caca --disable-video-nanox --disable-video-qtopia --disable-video-picogui
    --disable-video-photon --disable-video-cocoa --disable-video-carbon --disable-video-ps2gs
    --disable-video-ps3 --disable-video-vgl --disable-video-wscons --disable-video-xbios
    --disable-video-gem --disable-input-tslib
    --disable-alsa --disable-esd --disable-pulseaudio --disable-arts --disable-nas --disable-mintaudio
    --disable-cdrom --disable-loadso --disable-sdl-dlopen --disable-pth --enable-pthreads"
# SDL_mixer without a single music codec: the game opens the device and sets
# the volume, nothing more.
mixer_options="--disable-shared --enable-static --disable-sdltest --disable-music-cmd
    --disable-music-wave --disable-music-mod --disable-music-mod-modplug --disable-music-midi
    --disable-music-timidity-midi --disable-music-native-midi --disable-music-fluidsynth-midi
    --disable-music-ogg --disable-music-flac --disable-music-mp3 --disable-smpegtest
    --disable-music-mp3-mad-gpl"
png_options="--disable-shared --enable-static --disable-arm-neon --disable-maintainer-mode"

fail() {
    echo "console-sysroot: $*" >&2
    exit 1
}

# Every tool first, each missing one in one line with the list that has it.
need() {
    command -v "$1" >/dev/null 2>&1 ||
        fail "$1 is missing ($2): bash scripts/setup.sh console installs it (scripts/packages/console.txt)"
}
need "$host-gcc" "the ARM C cross compiler, gcc-arm-linux-gnueabi"
need "$host-g++" "the ARM C++ cross compiler, g++-arm-linux-gnueabi"
need dpkg-source "dpkg-dev, which unpacks and patches Debian's source packages"
need dpkg-deb "dpkg, which unpacks Debian's binary packages"
need xz "xz-utils, which unpacks the source archives"
need make "make"
need cmake "cmake"

recipe_hash="$({
    cat "${BASH_SOURCE[0]}"
    "$host-gcc" --version | head -n 1
} | sha256sum | cut -c1-16)"
sysroot="$base/$recipe_hash"

if [ -f "$sysroot/.complete" ]; then
    echo "$sysroot"
    exit 0
fi

mkdir -p "$base"
# One build at a time; a second run waits and then finds it done.
exec 9>"$base/.lock"
flock 9
if [ -f "$sysroot/.complete" ]; then
    echo "$sysroot"
    exit 0
fi

started=$SECONDS
work="$base/work-$recipe_hash"
# the build's logs (each library's configure and make) stay in the sysroot
logs="$sysroot/logs"
rm -rf "$sysroot" "$work"
mkdir -p "$sysroot/usr/include" "$sysroot/usr/lib" "$logs" "$work/src" "$work/deb"
echo "console-sysroot: building the console's sysroot in ${sysroot#"$root"/}" >&2

# --- The compilers: the sysroot's headers and libraries only. With a sysroot
# Debian's cross compiler no longer searches the build machine's /usr/include
# (where the desktop's SDL headers are); check that it really does not, so a
# header missing from the sysroot fails the build instead of being taken from
# the desktop.
cc="$host-gcc --sysroot=$sysroot"
cxx="$host-g++ --sysroot=$sysroot"
search="$(echo | $cc -E -v - 2>&1 | sed -n '/^#include <...> search starts here:/,/^End of search list/p')"
if printf '%s\n' "$search" | grep -qxE ' */usr(/local)?/include'; then
    fail "$host-gcc searches the build machine's /usr/include even with --sysroot: it cannot build the sysroot"
fi
export CFLAGS="-O2 $cpu_flags" CXXFLAGS="-O2 $cpu_flags"
export CPPFLAGS="-I$sysroot/usr/include" LDFLAGS="-L$sysroot/usr/lib"
export PKG_CONFIG_LIBDIR="$sysroot/usr/lib/pkgconfig" PKG_CONFIG_PATH=""

# --- Debian's packages, through the private apt of scripts/console-apt.sh.
echo "console-sysroot: fetching Debian's packages" >&2
APT_CONFIG="$(bash "$root/scripts/console-apt.sh")" || exit 1
export APT_CONFIG
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
# apt's first error line, shortened: "Failed to fetch URL  404  Not Found"
apt_error() {
    sed -n 's/^E: //p' "$1" | head -n 1 | sed 's/ \[IP: [^]]*\]//'
}
for package in $source_packages; do
    (cd "$work/src" && apt-get source -q "$package") >"$logs/source-$package.log" 2>&1 ||
        fail "Debian's source package $package could not be fetched with apt-get source ($codename main: $(apt_error "$logs/source-$package.log")): see ${logs#"$root"/}/source-$package.log"
done
for package in $binary_packages; do
    (cd "$work/deb" && apt-get download -q "$package") >"$logs/download-$package.log" 2>&1 ||
        fail "Debian's armel package $package could not be fetched with apt-get download ($codename main: $(apt_error "$logs/download-$package.log")): see ${logs#"$root"/}/download-$package.log"
done
unset APT_CONFIG

# The folder apt-get source unpacked a package into.
source_dir() {
    local dirs=("$work/src/$1"-*/)
    echo "${dirs[0]%/}"
}

progress() {
    echo "console-sysroot: $1 (at $((SECONDS - started)) s)" >&2
}

# Runs one step of a library's build with its output in a log of its own.
step() {
    local name="$1" dir="$2"
    shift 2
    (cd "$dir" && "$@") >>"$logs/$name.log" 2>&1 || {
        tail -n 25 "$logs/$name.log" >&2
        fail "building $name failed at '$*': see ${logs#"$root"/}/$name.log"
    }
}

progress zlib
dir="$(source_dir zlib)"
step zlib "$dir" env CHOST="$host" CC="$cc" ./configure --static --prefix="$sysroot/usr"
step zlib "$dir" make -j"$jobs" libz.a
step zlib "$dir" make install

progress libpng
dir="$(source_dir libpng1.6)"
step libpng "$dir" ./configure --host="$host" --prefix="$sysroot/usr" CC="$cc" $png_options
step libpng "$dir" make -j"$jobs"
step libpng "$dir" make install

progress SDL
dir="$(source_dir libsdl1.2)"
step sdl "$dir" ./configure --host="$host" --prefix="$sysroot/usr" CC="$cc" $sdl_options
step sdl "$dir" make -j"$jobs"
step sdl "$dir" make install

progress SDL_mixer
dir="$(source_dir sdl-mixer1.2)"
step sdl-mixer "$dir" ./configure --host="$host" --prefix="$sysroot/usr" CC="$cc" \
    --with-sdl-prefix="$sysroot/usr" $mixer_options
# its Makefile makes build/ itself, too late for a parallel make
mkdir -p "$dir/build"
step sdl-mixer "$dir" make -j"$jobs" build/libSDL_mixer.la
step sdl-mixer "$dir" make install-hdrs install-lib

progress "SDL_image and its image libraries (armel packages)"
unpacked="$work/deb/unpacked"
mkdir -p "$unpacked"
for deb in "$work"/deb/*.deb; do
    dpkg-deb -x "$deb" "$unpacked" || fail "dpkg-deb could not unpack ${deb##*/}"
done
# headers as they are (libtiff's and libjpeg's configuration headers live in
# the multiarch folder), static libraries only
cp -r "$unpacked/usr/include/." "$sysroot/usr/include/"
if [ -d "$unpacked/usr/include/$host" ]; then
    cp -r "$unpacked/usr/include/$host/." "$sysroot/usr/include/"
    rm -rf "$sysroot/usr/include/$host"
fi
cp "$unpacked/usr/lib/$host"/*.a "$sysroot/usr/lib/"

progress "GoogleTest (for the tests' cross build)"
[ -f /usr/src/googletest/CMakeLists.txt ] ||
    fail "/usr/src/googletest is missing (Debian's googletest sources): bash scripts/setup.sh test installs it"
step googletest "$work" cmake -S /usr/src/googletest -B "$work/googletest" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/arm-linux-toolchain.cmake" \
    -DCONSOLE_TOOLCHAIN_PREFIX="$host-" -DCONSOLE_SYSROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$sysroot/usr" -DCMAKE_INSTALL_LIBDIR=lib
step googletest "$work" cmake --build "$work/googletest" -j "$jobs"
step googletest "$work" cmake --install "$work/googletest"

# What went in, for whoever looks at the sysroot later.
{
    echo "recipe $recipe_hash: $("$host-gcc" --version | head -n 1)"
    for dsc in "$work"/src/*.dsc; do
        echo "source $(sed -n 's/^Source: //p' "$dsc" | head -n 1) $(sed -n 's/^Version: //p' "$dsc" | head -n 1)"
    done
    for deb in "$work"/deb/*.deb; do
        echo "armel $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)"
    done
    echo "googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo '?') (/usr/src/googletest)"
} >"$sysroot/recipe.txt"

cat >"$sysroot/console.cmake" <<EOF
# Initial cache for the game's cross build against this sysroot:
#   cmake -S . -B build/console -C $sysroot/console.cmake
set(CMAKE_TOOLCHAIN_FILE "$root/cmake/arm-linux-toolchain.cmake" CACHE FILEPATH "" FORCE)
set(CONSOLE_TOOLCHAIN_PREFIX "$host-" CACHE STRING "" FORCE)
set(CONSOLE_SYSROOT "$sysroot" CACHE PATH "" FORCE)
set(KLONDIKE_CONSOLE ON CACHE BOOL "" FORCE)
set(CMAKE_CXX_STANDARD_LIBRARIES "$static_libs" CACHE STRING "" FORCE)
EOF

# Older recipes' sysroots are of no further use.
for old in "$base"/*/; do
    old="${old%/}"
    [ "$old" = "$sysroot" ] || [ "$old" = "$base/apt" ] || rm -rf "$old"
done
rm -rf "$work"
touch "$sysroot/.complete"
echo "console-sysroot: done in $((SECONDS - started)) s" >&2
echo "$sysroot"
