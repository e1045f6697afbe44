#!/usr/bin/env bash
# The browser build's libraries, from Debian alone: Debian's emscripten, and
# SDL2, SDL2_image (its stb loader), SDL2_mixer (its dr_mp3), SQLite, zlib and
# pugixml built from Debian's source packages into a prefix. Nothing comes from
# emscripten's ports (they download from elsewhere).
#
# The cache folder (PINWHEEL_WEB_CACHE, default /var/cache/pinwheel-web) lives
# outside the clone: src/ what apt fetched, build/ the builds, prefix/ the
# result. With the prefix there this does nothing; remove it to build again.
#
# No threads: the page runs on the browser's main thread alone, so it needs no
# cross-origin isolation, runs under headless Chromium's virtual time, and the
# game's picture decoding runs in the frame that uploads the picture.
set -euo pipefail
cache=${PINWHEEL_WEB_CACHE:-/var/cache/pinwheel-web}
prefix=$cache/prefix
stamp=$prefix/.complete

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"

# emscripten, its optimiser's acorn (node-acorn), dpkg-source, the tools that
# make SQLite's single-file source, and the browser and server the tests use.
packages=(emscripten node-acorn dpkg-dev tcl gcc make cmake python3 chromium gzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "web-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [[ -f $stamp ]]; then
  exit 0
fi

# The sources, pinned: upstream version and Debian revision. A newer revision
# of the same upstream version (a security update) is taken when the pinned
# one has left the archive.
sources=(
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-image 2.6.3+dfsg-1"
  "libsdl2-mixer 2.6.2+dfsg-2"
  "sqlite3 3.40.1-2+deb12u2"
  "zlib 1:1.2.13.dfsg-1"
  "pugixml 1.13-0.2"
)

# apt fetches source packages from the archive and suites it already installs from.
list=/etc/apt/sources.list.d/pinwheel-web-src.sources
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  echo "web-deps: adding deb-src for the archive apt uses ($list)"
  tmp=$(mktemp)
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n 's/^Types:[[:space:]]*deb$/Types: deb-src/;p' /etc/apt/sources.list.d/debian.sources >"$tmp"
  fi
  if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list; then
    list=/etc/apt/sources.list.d/pinwheel-web-src.list
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >>"$tmp"
  fi
  [[ -s $tmp ]] || { echo "web-deps: no Debian archive in apt's sources" >&2; exit 1; }
  $SUDO install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  $SUDO apt-get update -qq
fi

mkdir -p "$cache/src" "$cache/build"
cd "$cache/src"
for entry in "${sources[@]}"; do
  read -r name version <<<"$entry"
  if ! ls "${name}"_*.dsc >/dev/null 2>&1; then
    if ! apt-cache showsrc "$name" | grep -qx "Version: $version"; then
      upstream=${version#*:}
      upstream=${upstream%-*}
      newer=$(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | grep -F -- "$upstream" | head -1 || true)
      [[ -n $newer ]] || { echo "web-deps: $name $version is not in the archive" >&2; exit 1; }
      echo "web-deps: $name $version has gone, taking $newer"
      version=$newer
    fi
    apt-get source --download-only -qq "$name=$version"
  fi
done

# apt checked each file against the archive's signed index as it fetched it;
# dpkg-source checks each against the checksums and sizes its .dsc lists (the
# maintainers' own signatures need debian-keyring, which is not installed).
src=$cache/build/src
mkdir -p "$src"
for dsc in "$cache"/src/*.dsc; do
  out=$src/$(basename "$dsc" .dsc)
  [[ -d $out ]] && continue
  dpkg-source -x "$dsc" "$out" >"$out.log" 2>&1 ||
    { grep -v gpgv "$out.log" >&2; echo "web-deps: $dsc does not check out" >&2; exit 1; }
done
dir_of() { ls -d "$src/$1"_* | head -1; }

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
jobs=${JOBS:-$(nproc)}
flags="-O2"
# Built into a staging prefix, a library at a time (one done is not built
# again), which becomes the prefix once all are there.
stage=$cache/build/prefix
mkdir -p "$stage/lib/pkgconfig" "$stage/include"

# The CMake projects find each other in the prefix being built, never in
# emscripten's own sysroot (which has its ports' SDL2 config).
cmake_build() {
  local name=$1 dir=$2
  shift 2
  [[ -f $cache/build/$name.done ]] && return
  emcmake cmake -S "$dir" -B "$cache/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$flags" "$@" >"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log"; exit 1; }
  cmake --build "$cache/build/$name" -j "$jobs" >>"$cache/build/$name.log" 2>&1 &&
    cmake --install "$cache/build/$name" >>"$cache/build/$name.log" 2>&1 ||
    { tail -30 "$cache/build/$name.log"; exit 1; }
  touch "$cache/build/$name.done"
}

pc() {  # name version cflags libs
  printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: %s\nCflags: -I${prefix}/include %s\nLibs: -L${prefix}/lib %s\n' \
    "$prefix" "$1" "$1" "$2" "$3" "$4" >"$stage/lib/pkgconfig/$1.pc"
}
echo "web-deps: SDL2"
cmake_build sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
echo "web-deps: SDL2_image (stb for PNG and JPEG)"
cmake_build sdl2-image "$(dir_of libsdl2-image)" -DSDL2_DIR="$stage/lib/cmake/SDL2" \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
echo "web-deps: SDL2_mixer (dr_mp3)"
cmake_build sdl2-mixer "$(dir_of libsdl2-mixer)" -DSDL2_DIR="$stage/lib/cmake/SDL2" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF

pc SDL2_image 2.6.3 "-I\${prefix}/include/SDL2" "-lSDL2_image"
pc SDL2_mixer 2.6.2 "-I\${prefix}/include/SDL2" "-lSDL2_mixer"

# The small ones are a few files each: compiled straight.
objects() {  # name files...: compiles into $cache/build/name/, archives lib<name>.a
  local name=$1
  shift
  [[ -f $cache/build/$name.done ]] && return
  local out=$cache/build/$name
  rm -rf "$out" && mkdir -p "$out"
  local f
  for f in "$@"; do
    echo "$f"
  done | xargs -P "$jobs" -I{} sh -c "emcc $flags $EXTRA -c {} -o $out/\$(basename {} | sed 's/\.[a-z]*$//').o"
  emar rcs "$stage/lib/lib$name.a" "$out"/*.o
  touch "$cache/build/$name.done"
}

echo "web-deps: zlib"
zdir=$(dir_of zlib)
EXTRA="-I$zdir -DHAVE_UNISTD_H -DHAVE_STDARG_H" objects z "$zdir"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$zdir/zlib.h" "$zdir/zconf.h" "$stage/include/"
pc zlib 1.2.13 "" "-lz"

echo "web-deps: SQLite"
sdir=$(dir_of sqlite3)
# The single-file source is made by SQLite's own native tools (tclsh, lemon).
[[ -f $sdir/native/sqlite3.c ]] || (cd "$sdir" && mkdir -p native && cd native && ../configure --disable-tcl >/dev/null &&
  make -j "$jobs" sqlite3.c >/dev/null 2>&1) || { echo "web-deps: cannot make sqlite3.c" >&2; exit 1; }
# One connection, no threads: the WAL index lives in the heap, not in a
# shared-memory file the browser's file system cannot map.
EXTRA="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1" \
  objects sqlite3 "$sdir/native/sqlite3.c"
cp "$sdir/native/sqlite3.h" "$stage/include/"
pc sqlite3 3.40.1 "" "-lsqlite3"

echo "web-deps: pugixml"
pdir=$(dir_of pugixml)
EXTRA="" objects pugixml "$pdir/src/pugixml.cpp"
cp "$pdir/src/pugixml.hpp" "$pdir/src/pugiconfig.hpp" "$stage/include/"
pc pugixml 1.13 "" "-lpugixml"

# The CMake projects' .pc files name the staging folder: point them at the prefix.
sed -i "s|$stage|$prefix|g" "$stage"/lib/pkgconfig/*.pc
find "$stage/lib/cmake" -type f -exec sed -i "s|$stage|$prefix|g" {} +
rm -rf "$prefix"
mv "$stage" "$prefix"
touch "$stamp"
echo "web-deps: built into $prefix"
