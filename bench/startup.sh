#!/bin/sh
# Whole-process start-up and footprint of the game in a window under Xvfb
# and Mesa's software rasteriser, as a player's machine would run it:
#   - later starts (a save folder that already exists) and first-ever starts
#     (a fresh one), taking turns, RUNS of each: the median of the game's
#     own "process start to first frame" figure, and its spread;
#   - with MEMORY=1, also the peak resident memory over `--autoplay 10-10`
#     (every stage played from a fresh save; several minutes), from
#     /usr/bin/time -v.
#
#   bench/startup.sh [GAME] [RUNS]
#   GAME   the game binary (default build/glintmaze)
#   RUNS   runs of each kind (default 5)
#
# LP_NUM_THREADS defaults to 2 so figures compare between machines; say the
# machine's load (uptime) beside them. The save data lives in a folder of
# the run's own and goes with it.
set -eu

GAME=${1:-build/glintmaze}
RUNS=${2:-5}
SIZE=${SIZE:-720x1280}
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

command -v xvfb-run > /dev/null || { echo "startup.sh: xvfb-run is not installed" >&2; exit 2; }
[ -x "$GAME" ] || { echo "startup.sh: no game binary at $GAME" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glintmaze-startup-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
SCREEN="-screen 0 $((${SIZE%x*} + 64))x$((${SIZE#*x} + 64))x24"

# One start: prints the milliseconds from process start to the first frame.
start() { # data-dir
  xvfb-run -a -s "$SCREEN" "$GAME" --window "$SIZE" --frames 5 --no-ads --verbose --data-dir "$1" 2>&1 |
    sed -n 's/.*start-up: process start to first frame: *\([0-9.]*\) ms.*/\1/p'
}

# Median, lowest and highest of the numbers in a file.
summary() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "no figures"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %7.1f ms   (%.1f to %.1f, %d runs)\n", m, v[1], v[NR], NR }'
}

start "$WORK/later" > /dev/null  # makes the save folder the later starts find
: > "$WORK/later.ms"
: > "$WORK/first.ms"
i=0
while [ "$i" -lt "$RUNS" ]; do
  start "$WORK/later" >> "$WORK/later.ms"
  rm -rf "$WORK/fresh"
  start "$WORK/fresh" >> "$WORK/first.ms"
  i=$((i + 1))
done
printf 'later start    %s\n' "$(summary "$WORK/later.ms")"
printf 'first start    %s\n' "$(summary "$WORK/first.ms")"

if [ "${MEMORY:-0}" = 1 ]; then
  rm -rf "$WORK/autoplay"
  kib=$(xvfb-run -a -s "$SCREEN" /usr/bin/time -v "$GAME" --window "$SIZE" --no-ads --autoplay 10-10 \
    --data-dir "$WORK/autoplay" 2>&1 > /dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p')
  awk -v k="${kib:-0}" 'BEGIN { printf "peak resident  %.1f MiB over --autoplay 10-10\n", k / 1024 }'
fi
