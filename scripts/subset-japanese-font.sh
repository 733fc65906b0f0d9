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
python3 "$root/scripts/message-code-points.py" "${tables[@]}" \
  20-7E A0-FF 3000-303F 3040-309F 30A0-30FF FF01-FF9F FFFD-FFFD >"$unicodes"

# No hinting (the rasteriser does not use it) and no layout tables (the
# game sets Japanese without substitutions); every name record stays, for
# the copyright and licence notices.
pyftsubset "$source_font" --unicodes-file="$unicodes" --output-file="$out" \
  --no-hinting --layout-features= --notdef-outline \
  --name-IDs='*' --name-languages='*' --name-legacy
echo "wrote $out ($(wc -c <"$out") bytes, $(wc -l <"$unicodes") characters asked for)"
