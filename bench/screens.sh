#!/bin/sh
# Frame time of every screen of the game in a window under Xvfb and Mesa's
# software rasteriser: a script takes the game to the screen, then
# --benchmark-frames times the frames drawn there. Each screen runs RUNS
# times, the sizes taking turns, and the median of the runs' medians is
# shown with the slowest run's 99th percentile.
#
#   bench/screens.sh [GAME] [SIZES] [RUNS]
#   GAME   the game binary (default build/glintmaze)
#   SIZES  portrait window sizes (default "720x1280 1080x1920")
#   RUNS   runs per screen and size (default 3)
#
# LP_NUM_THREADS defaults to 2 so figures compare between machines; the
# save data lives in a folder of the run's own and goes with it.
set -eu

GAME=${1:-build/glintmaze}
SIZES=${2:-"720x1280 1080x1920"}
RUNS=${3:-3}
FRAMES=${FRAMES:-120}
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

command -v xvfb-run > /dev/null || { echo "screens.sh: xvfb-run is not installed" >&2; exit 2; }
[ -x "$GAME" ] || { echo "screens.sh: no game binary at $GAME" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/glintmaze-screens-XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The way to each screen, in pixels of a 720-wide portrait window; other
# sizes scale it. A line "stage L-S" opens that stage first.
cat > "$WORK/menu.way" << 'EOF'
wait 60
EOF
cat > "$WORK/levels.way" << 'EOF'
wait 40
tap 360 732
wait 40
EOF
cat > "$WORK/stages.way" << 'EOF'
wait 40
tap 360 732
wait 40
tap 200 300
wait 40
EOF
cat > "$WORK/settings.way" << 'EOF'
wait 40
tap 360 892
wait 40
EOF
cat > "$WORK/tutorial-1.way" << 'EOF'
stage 1-1
wait 60
EOF
cat > "$WORK/tutorial-2.way" << 'EOF'
stage 1-1
wait 60
tap 360 1000
wait 40
EOF
cat > "$WORK/stage-10-8.way" << 'EOF'
stage 10-8
wait 90
EOF
cat > "$WORK/stage-10-10.way" << 'EOF'
stage 10-10
wait 90
EOF
# The tutorial tapped through, the one carrier tapped: the clear, then the
# result panel. The tap is on the carrier's centre: one near its rim
# missed it at 720x1280, which then timed the stage unsolved. The way now
# checks it got there (wait-for); where it does not, the run fails and the
# screen shows as missed.
cat > "$WORK/result.way" << 'EOF'
stage 1-1
wait 60
tap 360 1000
wait 30
tap 360 1000
wait 30
tap 360 1000
wait 30
tap 360 1000
wait 30
tap 470 593
wait 110
wait-for Result 1
EOF

SCREENS="menu levels stages settings tutorial-1 tutorial-2 stage-10-8 stage-10-10 result"

# One run: prints the median and the 99th percentile frame ms, or
# "missed" twice where the game failed (its way did not get there).
run() { # screen size
  w=${2%x*}
  stage=$(sed -n 's/^stage //p' "$WORK/$1.way")
  grep -v '^stage ' "$WORK/$1.way" |
    awk -v k="$w" '$1 == "tap" { printf "tap %d %d\n", $2 * k / 720, $3 * k / 720; next } { print }' > "$WORK/$1-$2.txt"
  rm -rf "$WORK/data"
  h=${2#*x}
  out=$(xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24" "$GAME" --window "$2" --data-dir "$WORK/data" \
    ${stage:+--stage "$stage"} --script "$WORK/$1-$2.txt" --benchmark-frames "$FRAMES" 2> /dev/null) || {
    echo "missed missed"
    return
  }
  median=$(printf '%s\n' "$out" | sed -n 's/^median frame ms: //p')
  p99=$(printf '%s\n' "$out" | sed -n 's/^p99 frame ms: //p')
  echo "${median:-nan} ${p99:-nan}"
}

printf '%-12s %-10s %10s %10s\n' screen size "median ms" "p99 ms"
for screen in $SCREENS; do
  for size in $SIZES; do : > "$WORK/$screen-$size.res"; done
  i=0
  while [ "$i" -lt "$RUNS" ]; do
    for size in $SIZES; do run "$screen" "$size" >> "$WORK/$screen-$size.res"; done
    i=$((i + 1))
  done
  for size in $SIZES; do
    median=$(sort -n "$WORK/$screen-$size.res" | awk '{ m[NR] = $1 } END { print m[int((NR + 1) / 2)] }')
    p99=$(sort -n -k2 "$WORK/$screen-$size.res" | awk 'END { print $2 }')
    if grep -q missed "$WORK/$screen-$size.res"; then median=missed p99=missed; fi
    printf '%-12s %-10s %10s %10s\n' "$screen" "$size" "$median" "$p99"
  done
done
