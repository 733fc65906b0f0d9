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
python3 "$root/scripts/message-code-points.py" "${tables[@]}" \
  20-7E A0-24F 370-3FF 400-4FF 2000-206F 2070-20CF 2100-218F 2190-21FF 2200-22FF 25A0-25FF 2600-26FF 2700-27BF FFFD-FFFD >"$unicodes"

for face in DejaVuSans DejaVuSans-Bold; do
  source_font="$source_dir/$face.ttf"
  [ -f "$source_font" ] || { echo "no $source_font: apt-get install fonts-dejavu-core" >&2; exit 1; }
  # Characters the face lacks (the Japanese ones) are simply not kept.
  pyftsubset "$source_font" --unicodes-file="$unicodes" --output-file="$root/assets/fonts/$face-Subset.ttf" \
    --no-hinting --layout-features= --legacy-kern --drop-tables+=GDEF,GSUB,GPOS,MATH,FFTM \
    --notdef-outline --name-IDs='*' --name-languages='*' --name-legacy
done
