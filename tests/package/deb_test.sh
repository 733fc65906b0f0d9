#!/usr/bin/env bash
# The Debian package as a player gets it: packed from a finished build,
# unpacked into a scratch root, and the installed game started from another
# directory with nothing of the build tree or the real home in reach.
#   deb_test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail

build=$1 version=$2 app_id=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/glintmaze-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Its own output folder, so a `make package` at the same time is not disturbed.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not build the package"
fi
deb="$scratch/out/glintmaze_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb (made: $(ls "$scratch/out"))"

[ "$(dpkg-deb -f "$deb" Package)" = glintmaze ] || fail "package name is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libsdl2-2.0-0 libgl1 libegl1; do
  [[ ",$depends," =~ [,\ ]$needed[\ ,\(] ]] || fail "Depends lacks $needed: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
for f in usr/games/glintmaze usr/games/glintmaze-stages \
         "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
         "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
         usr/share/glintmaze/assets/Resources/Stage/StageTable.asset \
         usr/share/doc/glintmaze/copyright usr/share/doc/glintmaze/changelog.gz \
         usr/share/man/man6/glintmaze.6.gz usr/share/man/man6/glintmaze-stages.6.gz \
         usr/share/glintmaze/assets/fonts/VL-Gothic-Subset.ttf; do
  [ -s "$root/$f" ] || fail "the package lacks $f"
done
[ ! -e "$root/usr/bin" ] || fail "a game's package puts programs in /usr/bin: $(ls "$root/usr/bin")"
if [ -e "$root/usr/games/glintmaze-editor" ]; then
  [ -s "$root/usr/share/man/man6/glintmaze-editor.6.gz" ] || fail "the stage editor has no manual page"
  dpkg-deb -f "$deb" Description | grep -q glintmaze-editor || fail "the description does not name the stage editor"
fi
# The faces the game ships are the package's own files (cut down, so no
# system package holds them).
for font in DejaVuSans-Subset.ttf DejaVuSans-Bold-Subset.ttf VL-Gothic-Subset.ttf; do
  f="$root/usr/share/glintmaze/assets/fonts/$font"
  [ -f "$f" ] && [ ! -L "$f" ] && [ -s "$f" ] || fail "the package lacks $font"
done
# Debian's own check of the package: no error and no warning.
if command -v lintian >/dev/null; then
  lintian "$deb" >"$scratch/lintian.txt" 2>&1 || true
  if grep -E '^[EW]: ' "$scratch/lintian.txt" >&2; then fail "lintian reports errors or warnings"; fi
fi
# Every PNG icon is a PNG of the size its folder names (width and height
# are the big-endian words at bytes 16 and 20).
for size in 16 22 24 32 48 64 128 256 512; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  [ -s "$png" ] || fail "the package lacks the ${size}px icon"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h < <(od -An -j16 -N8 -tu1 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
done
if file -L "$root/usr/games/glintmaze" | grep -q "not stripped"; then fail "the packaged game is not stripped"; fi

# A player's machine: a fresh home, no build-tree variables, another folder.
mkdir -p "$scratch/elsewhere" "$scratch/home"
cd "$scratch/elsewhere"
run() {
  env -u GLINTMAZE_ASSETS_DIR -u GLINTMAZE_DATA_DIR -u XDG_DATA_HOME \
    HOME="$scratch/home" XDG_STATE_HOME="$scratch/state" SDL_AUDIODRIVER=dummy "$@"
}
[ "$(run "$root/usr/games/glintmaze" --version)" = "glintmaze $version" ] || fail "--version printed something else"
if ! run "$root/usr/games/glintmaze" --headless --frames 10 >"$scratch/out.txt" 2>"$scratch/err.txt"; then
  cat "$scratch/err.txt" >&2
  fail "the installed game did not run 10 headless frames"
fi
log="$scratch/state/glintmaze/glintmaze.log"
[ -s "$log" ] || fail "no log at $log"
grep -q "assets in $root/usr/share/glintmaze/assets\$" "$log" || fail "the game did not read its installed assets: $(cat "$log")"
# Its own fonts, each matching the digest the build recorded.
if grep "Fonts::Load" "$log" >&2; then fail "the installed game could not load its fonts"; fi
[ -d "$scratch/home/.local/share/glintmaze" ] || fail "no save folder in the player's home"
if ! run "$root/usr/games/glintmaze-stages" solve 1-1 >"$scratch/solve.txt" 2>&1; then
  cat "$scratch/solve.txt" >&2
  fail "the installed stage tool could not solve 1-1 from the installed stage table"
fi
echo "ok: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
