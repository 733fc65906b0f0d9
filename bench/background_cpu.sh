#!/bin/sh
# CPU use of the game in a window with focus, with another window holding
# the focus, and with focus back, in per cent of one core over 5 s each.
#   xvfb-run -a -s "-screen 0 1920x1080x24" bench/background_cpu.sh build/glintmaze
# Needs xdotool and xmessage (x11-utils).
set -eu
game=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$dir/state"
"$game" --data-dir "$dir/data" --stage 2-1 > "$dir/out.txt" 2>&1 &
pid=$!
sleep 3
win=$(xdotool search --name '^Glintmaze$' | head -1)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() {
  a=$(ticks); sleep 5; b=$(ticks)
  # Clock ticks are 1/100 s: 500 in 5 s is one whole core.
  echo "$1: $(( (b - a) * 100 / 500 )) % of a core"
}
xdotool windowfocus "$win"; sleep 1
measure "focused"
xmessage -geometry 200x100+0+0 "elsewhere" > /dev/null 2>&1 &
other=$!
sleep 1
xdotool windowfocus "$(xdotool search --name xmessage | head -1)"; sleep 1
measure "in the background"
xdotool windowfocus "$win"; sleep 1
measure "focused again"
kill "$other" "$pid"
wait "$pid" || true
