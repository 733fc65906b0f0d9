#!/usr/bin/env bash
# The browser build's tools and libraries, from Debian only: emscripten,
# chromium (the test browser), node (the test driver), and SDL2, zlib and
# mbed TLS built from Debian's source packages with emscripten into a cache
# folder, once.
#
#   scripts/install-web-deps.sh [CACHE_DIR]
#
# CACHE_DIR defaults to $GLINTMAZE_WEB_DEPS or ~/.cache/glintmaze-web-deps.
# Prints nothing and does nothing when everything is already there.
set -euo pipefail

cache=${1:-${GLINTMAZE_WEB_DEPS:-${HOME}/.cache/glintmaze-web-deps}}
prefix="$cache/prefix"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"; then
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
  fi
}

apt_install emscripten chromium dpkg-dev python3 ca-certificates
# Any node will do for the test driver; Debian's when there is none.
command -v node >/dev/null && command -v npm >/dev/null || apt_install nodejs npm

# The browser tests' driver: puppeteer-core from npm, pointed at Debian's
# chromium (it downloads no browser of its own).
puppeteer=24.43.1
if [ ! -f "$cache/node/node_modules/puppeteer-core/package.json" ] ||
   ! grep -q "\"version\": \"$puppeteer\"" "$cache/node/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$cache/node"
  npm install --prefix "$cache/node" --no-audit --no-fund --no-save "puppeteer-core@$puppeteer"
fi

# Debian's emscripten finds its own JavaScript modules (acorn) only through
# Debian's node path; a node from elsewhere needs it spelt out.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Header-only libraries come from Debian's -dev packages unchanged; links in
# the cache's include folder keep the rest of /usr/include (the host's C
# library) out of the browser build.
apt_install libglm-dev nlohmann-json3-dev libstb-dev
mkdir -p "$prefix/include"
for h in glm nlohmann stb; do
  [ -e "$prefix/include/$h" ] || ln -s "/usr/include/$h" "$prefix/include/$h"
done

libs=(libsdl2 zlib mbedtls)
done_all=1
for lib in "${libs[@]}"; do [ -f "$prefix/.built-$lib" ] || done_all=0; done
[ $done_all -eq 1 ] && exit 0

# apt-get source needs source lists; add ones matching the binary lists.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src_list=/etc/apt/sources.list.d/glintmaze-deb-src.sources
  echo "Adding Debian source lists: $src_list"
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -q 'deb.debian.org' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f"
    echo
  done | "${sudo[@]}" tee "$src_list" >/dev/null
  "${sudo[@]}" apt-get update -o DPkg::Lock::Timeout=600
fi

mkdir -p "$cache/src" "$prefix"
jobs=${JOBS:-4}

fetch() {  # fetch SOURCE_PACKAGE -> prints the unpacked folder
  local pkg=$1 dir
  dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)
  if [ -z "$dir" ]; then
    # The newest source first; a mirror that lacks the update pool still
    # has the release's own.
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    (cd "$cache/src" && { apt-get source -q --download-only "$pkg" >&2 \
        || { [ -n "$codename" ] && apt-get source -q --download-only "$pkg/$codename" >&2; }; } \
      && dpkg-source --no-check -x "$(ls -t "$pkg"_*.dsc | head -n1)" >&2)
    dir=$(find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)
  fi
  [ -n "$dir" ] || { echo "install-web-deps: no source of $pkg" >&2; return 1; }
  echo "$dir"
}

cmake_build() {  # cmake_build NAME SOURCE_DIR CMAKE_ARGS...
  local name=$1 src=$2; shift 2
  rm -rf "$cache/build-$name"
  emcmake cmake -S "$src" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build "$cache/build-$name" -j "$jobs"
  cmake --install "$cache/build-$name"
}

if [ ! -f "$prefix/.built-zlib" ]; then
  src=$(fetch zlib) || exit 1
  # Debian's tarball drops the Windows files zlib's CMake script lists, so
  # the library is compiled straight from its sources.
  rm -rf "$cache/build-zlib" && mkdir -p "$cache/build-zlib" "$prefix/lib" "$prefix/include"
  cp "$src/zconf.h.in" "$cache/build-zlib/zconf.h"
  objs=()
  for c in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
           gzclose gzlib gzread gzwrite; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$cache/build-zlib" -c "$src/$c.c" -o "$cache/build-zlib/$c.o"
    objs+=("$cache/build-zlib/$c.o")
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$cache/build-zlib/zconf.h" "$prefix/include/"
  touch "$prefix/.built-zlib"
fi

if [ ! -f "$prefix/.built-mbedtls" ]; then
  src=$(fetch mbedtls) || exit 1
  cmake_build mbedtls "$src" -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF \
    -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
  touch "$prefix/.built-mbedtls"
fi

if [ ! -f "$prefix/.built-libsdl2" ]; then
  src=$(fetch libsdl2) || exit 1
  cmake_build sdl2 "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  touch "$prefix/.built-libsdl2"
fi
echo "Browser libraries ready in $prefix"
