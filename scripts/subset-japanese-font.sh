#!/usr/bin/env bash
# Regenerates assets/fonts/VL-Gothic-Subset.ttf: VL Gothic cut down to the
# characters the game's texts use, so the game ships a few hundred
# kilobytes instead of four megabytes. Run it after changing a message
# table, and commit the font it writes (the build records its digest).
#
# Kept besides the texts' own characters: printable ASCII and Latin-1 (the
# face stands in for the Latin one when that is missing or damaged), all
# kana, CJK punctuation and the full- and half-width forms, so a small
# wording change rarely needs a new subset.
#
#   scripts/subset-japanese-font.sh [SOURCE_TTF]
# Needs Debian's fonttools (pyftsubset) and fonts-vlgothic for the source.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source_font=${1:-/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf}
out="$root/assets/fonts/VL-Gothic-Subset.ttf"

command -v pyftsubset >/dev/null || { echo "pyftsubset not found: apt-get install fonttools" >&2; exit 1; }
[ -f "$source_font" ] || { echo "no $source_font: apt-get install fonts-vlgothic" >&2; exit 1; }

# The message tables are JSON; every string in them counts.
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
ranges = [(0x20, 0x7E), (0xA0, 0xFF), (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF),
          (0xFF01, 0xFF9F), (0xFFFD, 0xFFFD)]
for first, last in ranges:
    points.update(range(first, last + 1))
for p in sorted(points):
    print("U+%04X" % p)
PY

# No hinting (the rasteriser does not use it) and no layout tables (the
# game sets Japanese without substitutions); every name record stays, for
# the copyright and licence notices.
pyftsubset "$source_font" --unicodes-file="$unicodes" --output-file="$out" \
  --no-hinting --layout-features= --notdef-outline \
  --name-IDs='*' --name-languages='*' --name-legacy
echo "wrote $out ($(wc -c <"$out") bytes, $(wc -l <"$unicodes") characters asked for)"
