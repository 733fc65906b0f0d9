#!/usr/bin/env bash
# The fonts the browser build packs, at the paths the game looks in on
# Debian: DejaVu Sans (regular, bold) and IPAGothic, each cut down with
# fonttools' pyftsubset. Latin faces keep the Latin-1 and Latin Extended-A
# blocks and punctuation (a stage name may use any of them); the Japanese
# face keeps only the characters the game's own texts use.
#
#   scripts/web-fonts.sh SOURCE_TREE OUTPUT_DIR
set -euo pipefail
src=$1
out=$2
dejavu=/usr/share/fonts/truetype/dejavu
ipa=/usr/share/fonts/opentype/ipafont-gothic
for f in "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" "$ipa/ipag.ttf"; do
  [ -f "$f" ] || { echo "web-fonts: $f is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
command -v pyftsubset >/dev/null || { echo "web-fonts: pyftsubset is missing (fonttools)" >&2; exit 1; }

mkdir -p "$out$dejavu" "$out$ipa"
# Every character outside ASCII in the sources and data: what the game can show.
chars="$out/used-characters.txt"
find "$src/src" "$src/assets" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.json' -o -name '*.asset' \) -print0 |
  xargs -0 cat | LC_ALL=C.UTF-8 grep -o '[^ -~]' | LC_ALL=C.UTF-8 sort -u | tr -d '\n' > "$chars" || true
latin="U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2190-21FF,U+2500-25FF,U+2600-26FF"
for face in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "$dejavu/$face.ttf" --unicodes="$latin" --text-file="$chars" --layout-features='*' --drop-tables+=FFTM \
    --output-file="$out$dejavu/$face.ttf"
done
pyftsubset "$ipa/ipag.ttf" --text-file="$chars" --unicodes="U+3000-303F" --output-file="$out$ipa/ipag.ttf"
rm -f "$chars"
