#!/usr/bin/env bash
# Plays the desktop game in a real window on an Xvfb display of its own, with
# real presses and releases from xdotool, then ends it one way and checks that
# it went, and went soon, leaving no process behind.
#   drive-window.sh GAME WORK CLOSER MODE
# GAME the game, WORK a folder for the run's files, CLOSER the program that
# asks a window to close (a window manager's close button), MODE how it ends:
#   input    mouse and keys, then the exit question, then SIGTERM
#   close    the exit question, then the window's close button
#   display  the exit question, then the display goes away
# Every wait is bounded and names what it waited for; whatever the script
# started is ended on every way out.
set -u
game_bin=$1 work=$2 closer=$3 mode=$4
xvfb="" game="" w=""
log="$work/game.log"

finish() {
  local status=$?
  trap - EXIT
  if [[ -n $game ]] && kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game" 2>/dev/null
    wait "$game" 2>/dev/null
  fi
  if [[ -n $xvfb ]] && kill -0 "$xvfb" 2>/dev/null; then
    kill -TERM "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  exit "$status"
}
trap finish EXIT
trap 'echo "window test ($mode): stopped by a signal" >&2; exit 1' INT TERM HUP

fail() {
  echo "window test ($mode): $*" >&2
  echo "--- the game's output:" >&2
  cat "$work/game.txt" >&2 2>/dev/null
  if [[ -n ${DISPLAY:-} ]]; then
    echo "--- the windows on $DISPLAY:" >&2
    timeout 5 xwininfo -root -tree 2>&1 | grep -v 'has no name' | head -20 >&2
  fi
  exit 1
}
# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local tries=$((limit * 20))
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    ((tries > 0)) || fail "no $what after $limit s"
    sleep 0.05
  done
}
now_ms() { date +%s%3N; }
xdo() { timeout 10 xdotool "$@" || fail "xdotool $* failed or hung"; }
recorded() { grep -qF -- "$1" "$work/input.txt"; }
logged() { grep -qF -- "$1" "$log"; }
titled() { [[ $(timeout 5 xdotool getwindowname "$w" 2>/dev/null) == *"$1"* ]]; }
game_gone() { ! kill -0 "$game" 2>/dev/null; }

# A display of its own: Xvfb writes its number once it takes connections.
: > "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.txt" &
xvfb=$!
wait_for 20 "display number from Xvfb" grep -q '[0-9]' "$work/display"
export DISPLAY=":$(tr -dc 0-9 < "$work/display")"

"$game_bin" --store "$work/store.db" --record "$work/input.txt" --frames 1000000 \
  > "$work/game.txt" 2>&1 &
game=$!
# Input sent before the window is mapped and the game loop runs is lost.
# Starting takes long under a sanitizer on a loaded machine: wide bounds.
wait_for 90 "renderer line from the game" grep -q renderer "$work/game.txt"
wait_for 30 "game window" xdotool search --onlyvisible --name '^Pinwheel$'
w=$(xdotool search --onlyvisible --name '^Pinwheel$' | head -1)
log=$(sed -n 's/.*; log in //p' "$work/game.txt" | head -1)

if [[ $mode == input ]]; then
  xdo mousemove --window "$w" 128 298 mousedown 1 mousemove --window "$w" 150 310 mouseup 1
  wait_for 10 "recorded release of the first drag" recorded " up 150.00 458.00"
  # Two drags let go beyond the window's right edge, then a press that comes
  # with its move: a release outside went unseen, and the press after it was lost.
  # X may leave such a release unsent; the game then finds it missing within two
  # frames. Either way it logs where the pointer was let go, which the next drag
  # waits for (each drag lets go elsewhere, so the two lines differ).
  for drag in 1 2; do
    end=$((1130 + 10 * drag))
    xdo mousemove --window "$w" 47 121 mousedown 1
    for x in 300 700 1000 1100 "$end"; do xdo mousemove --window "$w" "$x" 300; done
    xdo mouseup 1
    wait_for 10 "release of drag $drag seen outside or found missing" logged "at $end,300"
  done
  xdo mousemove --window "$w" 47 121 mousedown 1 mousemove --window "$w" 60 130 mouseup 1
  wait_for 10 "recorded press after two drags let go outside" recorded " up 60.00 638.00"
  xdo windowsize --sync "$w" 512 384
  wait_for 10 "resize seen by the game" logged "desktop: the window is 512x384"
  xdo mousemove --window "$w" 300 100 mousedown 1 mouseup 1
  wait_for 10 "recorded click in the small window" recorded " up 600.00 568.00"
  xdo mousemove --window "$w" 200 200 mousedown 1 mousemove 1279 1023 mouseup 1
  wait_for 10 "recorded cancel on leaving the window" recorded " cancel "
fi
# The loading screen's back key asks the host's exit question.
xdo key --window "$w" Escape
wait_for 10 "recorded back key" recorded " keyup back"
wait_for 10 "exit question in the window title" titled "quit the game?"

start=$(now_ms)
case $mode in
  input) kill -TERM "$game" ;;
  close) "$closer" "$w" || fail "cannot ask the window to close" ;;
  display) kill -TERM "$xvfb" ;;
  *) fail "unknown mode" ;;
esac
wait_for 10 "end of the game" game_gone
echo "window test ($mode): the game ended $(($(now_ms) - start)) ms after it was told"
wait "$game"
code=$?
game=""
# A second process of the game (a forked dialog) would still hold the store's name.
if pgrep -f -- "--store $work/store.db" >/dev/null; then
  fail "a process of the game is left: $(pgrep -af -- "--store $work/store.db")"
fi
if [[ $mode == display ]]; then
  ((code != 0)) || fail "the game lost its display but said it succeeded"
else
  ((code == 0)) || fail "the game exited with $code"
fi
