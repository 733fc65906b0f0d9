#!/usr/bin/env bash
# Regenerates assets/fonts/DejaVuSans-Subset.ttf and
# DejaVuSans-Bold-Subset.ttf: DejaVu Sans cut down to the European scripts and the common symbols, so each
# game process holds under half a megabyte of faces instead of one and a
# half (a face is read whole into memory). Commit the fonts it writes (the
# build records their digests).
#
# Kept: Latin (ASCII, Latin-1, Extended-A and -B), Greek, Cyrillic, general
# punctuation, currency, letterlike forms, number forms, arrows,
# mathematical operators, geometric shapes, miscellaneous symbols and
# dingbats, the replacement character, and every character of the message
# tables. Dropped: the hinting (the rasteriser does not use it) and the
# OpenType layout tables; kerning stays in the legacy kern table, which
# the rasteriser reads when there is no GPOS, with the same pairs and
# values. Every name record stays, for the copyright and licence notices.
#
#   scripts/subset-latin-fonts.sh [SOURCE_DIR]
# Needs Debian's fonttools (pyftsubset) and fonts-dejavu-core for the source.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source_dir=${1:-/usr/share/fonts/truetype/dejavu}

command -v pyftsubset >/dev/null || { echo "pyftsubset not found: apt-get install fonttools" >&2; exit 1; }

tables=("$root"/assets/Resources/Tutorial/*.asset)
[ -e "${tables[0]}" ] || { echo "no message tables under assets/Resources/Tutorial" >&2; exit 1; }

unicodes=$(mktemp)
trap 'rm -f "$unicodes"' EXIT
python3 - "${tables[@]}" >"$unicodes" <<'PY'
import json, sys

def strings(node):
    if isinstance(node, str):
        yield node
    elif isinstance(node, list):
        for item in node:
            yield from strings(item)
    elif isinstance(node, dict):
        for value in node.values():
            yield from strings(value)

points = set()
for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        for text in strings(json.load(f)):
            points.update(ord(c) for c in text if ord(c) > 0x20)
ranges = [(0x20, 0x7E), (0xA0, 0x24F), (0x370, 0x3FF), (0x400, 0x4FF), (0x2000, 0x206F),
          (0x2070, 0x20CF), (0x2100, 0x218F), (0x2190, 0x21FF), (0x2200, 0x22FF),
          (0x25A0, 0x25FF), (0x2600, 0x26FF), (0x2700, 0x27BF), (0xFFFD, 0xFFFD)]
for first, last in ranges:
    points.update(range(first, last + 1))
for p in sorted(points):
    print("U+%04X" % p)
PY

for face in DejaVuSans DejaVuSans-Bold; do
  source_font="$source_dir/$face.ttf"
  [ -f "$source_font" ] || { echo "no $source_font: apt-get install fonts-dejavu-core" >&2; exit 1; }
  # Characters the face lacks (the Japanese ones) are simply not kept.
  pyftsubset "$source_font" --unicodes-file="$unicodes" --output-file="$root/assets/fonts/$face-Subset.ttf" \
    --no-hinting --layout-features= --legacy-kern --drop-tables+=GDEF,GSUB,GPOS,MATH,FFTM \
    --notdef-outline --name-IDs='*' --name-languages='*' --name-legacy
done
