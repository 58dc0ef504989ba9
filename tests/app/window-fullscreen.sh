#!/usr/bin/env bash
# The game in a real window on a virtual display with a window manager: F11 fills the screen
# and a second F11 gives the window back, a click in fullscreen lands on the control under it
# (the main menu's Quit), and the choice is remembered in the preference store for the next
# start. Skipped (exit 77) when the display tools are missing: `scripts/install-deps --test`
# installs them (make test does).
#
#   window-fullscreen.sh QUILLMARK_BINARY
set -u
bin=$1
for tool in Xvfb openbox xdotool; do
  command -v $tool >/dev/null || { echo "skipped: $tool is missing (scripts/install-deps --test)"; exit 77; }
done

work=$(mktemp -d)
disp=$((200 + $$ % 500))
while [ -e /tmp/.X11-unix/X$disp ] || [ -e /tmp/.X$disp-lock ]; do disp=$((disp + 1)); done
xvfb=; wm=; game=
cleanup() {
  for p in $game $wm $xvfb; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb :$disp -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$disp ] && break; sleep 0.1; done
[ -e /tmp/.X11-unix/X$disp ] || fail "the virtual display did not start"
export DISPLAY=:$disp
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
# The system's window libraries (D-Bus, the X11 GL driver) keep a few blocks for the life of the
# process, which the sanitizer build's leak check would count against the game; the headless
# tests check the game's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm=$!
sleep 1

# Starts the game and waits for its window; sets $game and $wid.
start_game() {
  "$bin" --data-dir "$work/data" >"$work/game.log" 2>&1 &
  game=$!
  wid=
  for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --name '^Quillmark$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 $game 2>/dev/null || fail "the game ended before its window showed: $(cat "$work/game.log")"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no game window"
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  sleep 1.5  # the first frames
}
size() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT}"
}
# Waits until the window has the size $1.
expect_size() {
  local now
  for _ in $(seq 100); do
    now=$(size)
    [ "$now" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is $now, not $1 ($2)"
}
stored() { grep -o '"Fullscreen": *[0-9]' "$work/data/preferences.json" 2>/dev/null | grep -o '[0-9]$'; }
expect_stored() {
  for _ in $(seq 50); do [ "$(stored)" = "$1" ] && return 0; sleep 0.1; done
  fail "the preference store holds Fullscreen=$(stored), not $1"
}
f11() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  xdotool key F11
}
# Clicks the logical point $1,$2 of the 640 x 360 picture, scaled by $3 inside a window at $4,$5.
click_logical() {
  xdotool mousemove $(($4 + $1 * $3)) $(($5 + $2 * $3))
  sleep 0.3
  xdotool click 1
}
expect_quit() {
  for _ in $(seq 100); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
  kill -0 $game 2>/dev/null && fail "the Quit click did not end the game ($1)"
  wait $game
  local code=$?
  game=
  [ $code -eq 0 ] || fail "the game exited with $code ($1): $(tail -60 "$work/game.log")"
}

# Quit at logical (100, 296): the main menu's left column, under Options.
start_game
expect_size 1280x720 "a first start opens a window of twice the picture"
f11
expect_size 1920x1080 "F11 fills the screen"
expect_stored 1
f11
expect_size 1280x720 "a second F11 gives the window back"
expect_stored 0
f11
expect_size 1920x1080 "F11 again"
sleep 0.5
click_logical 100 296 3 0 0
expect_quit "in fullscreen, at three times the picture"

# The next start comes back fullscreen; F11 leaves it, and a click in the window still lands.
start_game
expect_size 1920x1080 "the fullscreen choice is remembered"
f11
expect_size 1280x720 "F11 after a fullscreen start"
expect_stored 0
eval "$(xdotool getwindowgeometry --shell "$wid")"
click_logical 100 296 2 "$X" "$Y"
expect_quit "in the window"
echo "ok: F11 and back, clicks in both, the choice remembered"
