#!/bin/sh
# prism-window driven with the mouse alone on a virtual X display (Xvfb,
# xdotool): clicks through the intro, the theme chooser, the main menu and a
# section to a text, the wheel scrolls it, the right button goes back. At
# each stop the window's own picture (F12) must equal prism-shot's picture
# of the same walk made with keys.
#   sh window_pointer.sh PRISM_WINDOW PRISM_SHOT PRISM_DAT
set -eu
window_program=$1 shot=$2 data=$3
work=$(mktemp -d)
xvfb_pid='' window_pid=''
cleanup() {
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
cd "$work"
cp "$data" prism.dat

# A display of our own: Xvfb picks a free number and tells it on a pipe.
mkfifo display.fifo
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display.fifo >/dev/null 2>&1 &
xvfb_pid=$!
read -r number <display.fifo
DISPLAY=":$number"
export DISPLAY

"$window_program" --scale 1 >window.log 2>&1 &
window_pid=$!
id=''
for _ in $(seq 50); do
  id=$(xdotool search --onlyvisible --class prism 2>/dev/null | head -n 1) && [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "FAIL: no window appeared"; cat window.log; exit 1; }

# The middle of a cell (row, column), in the window's pixels at scale 1.
click() {  # row column [button]
  xdotool mousemove --window "$id" $(( ($2 - 1) * 8 + 4 )) $(( ($1 - 1) * 16 + 8 )) click "${3:-1}"
}
# Waits until the window's picture is prism-shot's for these keys, doing
# $again (if set) between looks.
again=''
expect() {  # what keys...
  what=$1
  shift
  "$shot" --keys "$*" -o expected.png
  for _ in $(seq 60); do
    [ -z "$again" ] || $again
    rm -f prism-*.png
    xdotool key --window "$id" F12
    sleep 0.2
    for picture in prism-*.png; do
      if [ -f "$picture" ] && cmp -s "$picture" expected.png; then
        echo "ok   $what"
        return 0
      fi
    done
  done
  echo "FAIL $what: the window never showed what the keys $* show"
  exit 1
}

# Clicks on the intro stop its scroll and leave it (a click before it waits
# is no key); the theme chooser takes a click on a theme only.
again='click 12 40'
expect "clicks end the intro" Space Space Space
again=''
click 8 24   # cobalt <kin>
expect "a click on a theme chooses it" Space Space Space Down Down Enter
click 15 10  # Introduction, where cobalt puts the menu
expect "a click on a menu item opens it" Space Space Space Down Down Enter Enter
click 12 35  # Welcome to Prism
expect "a click on a section's entry opens the text" Space Space Space Down Down Enter Enter Enter
xdotool mousemove --window "$id" 320 200 click 5 click 5
expect "two notches of the wheel scroll six rows" Space Space Space Down Down Enter Enter Enter Down Down Down Down Down Down
click 12 40 3
expect "the right button goes back" Space Space Space Down Down Enter Enter Enter Down Down Down Down Down Down Esc
