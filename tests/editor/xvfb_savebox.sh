#!/usr/bin/env bash
# Starts Quillet on a file under a window manager on a private Xvfb
# display, types a letter and asks it to close (Ctrl+Q, or the window's
# close box): the save-changes question comes. Esc, Alt+F4 and a click on
# the question's own close box leave the question open and the program
# running with its text; then はい saves the text and ends, いいえ ends with
# the file as it was.
#
#   xvfb_savebox.sh WM QUILLET PALMDESKTOP_SETUP
#
# Exit 0 when all of it held, 77 (a skip for CTest) when a tool is missing
# outside CI (scripts/setup installs them; in CI a missing one fails), 1
# otherwise.
set -uo pipefail

wm=$1 quillet=$2 setup=$3
source "$(dirname "$0")/../xvfb_common.sh"

xvfb_require_wm "$wm" Xvfb xdotool xprop xwininfo
xvfb_workdir "quillet-savebox-$wm"
log=$work/quillet.log
xvfb_standin "$setup" "$quillet"
xvfb_start

mkdir "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_CACHE_HOME=$work/home "$wm" >"$work/wm.log" 2>&1 &
pids="$! $pids"
wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "$wm did not start"

question='変更されています'
# A child that ended stays as a zombie until waited for: not running.
running() { [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"; }
window_up() { [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

# Clicks the close box of window $1 in the frame the manager drew: the
# title bar's right end. Positions from xwininfo (xdotool's count the
# frame twice).
click_close_box() {
  local x y width right top
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$1" | sed -n 's/^ *Width: *//p')
  IFS=', ' read -r _ right top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  xdotool mousemove $((x + width + right - 10)) $((y - top / 2)) click 1
}

# One run: ROAD (ctrl+q or closebox) asks the question, ANSWER (yes or no)
# answers it after the roads that must not.
run_case() {
  local road=$1 answer=$2 memo=$work/memo.txt main box status
  echo "--- $road, $answer"
  printf 'stored\r\n' >"$memo"
  rm -f "$work/memo.PRC"
  (cd "$work" && exec ./Quillet memo.txt) >"$log" 2>&1 &
  local pid=$!
  pids="$pid $pids"
  wait_for 100 window_up "memo.txt - Quillet" || fail "the window did not appear"
  main=$(xdotool search --onlyvisible --name "memo.txt - Quillet" | head -n1)
  xdotool windowactivate --sync "$main"
  sleep 0.3
  xdotool type x
  sleep 0.2
  case $road in
    ctrl+q) xdotool key ctrl+q ;;
    closebox) click_close_box "$main" ;;
  esac
  wait_for 50 window_up "$question" || fail "$road: no save-changes question"
  box=$(xdotool search --onlyvisible --name "$question" | head -n1)
  for try in Escape alt+F4 closebox; do
    xdotool windowactivate --sync "$box" 2>/dev/null
    if [ "$try" = closebox ]; then click_close_box "$box"; else xdotool key "$try"; fi
    sleep 0.5
    running "$pid" || fail "$road, $try: Quillet ended ($(od -c "$memo" | head -n1))"
    window_up "$question" || fail "$road, $try: the question went away"
  done
  xdotool windowactivate --sync "$box" 2>/dev/null
  case $answer in
    yes)
      # The save of a text file is a save as DOC: its file dialog, then
      # its settings, each taken as they come.
      xdotool key alt+y
      for dialog in '名前を付けて保存' '保存設定'; do
        wait_for 50 window_up "$dialog" || fail "$road, yes: no $dialog dialog"
        xdotool windowactivate --sync "$(xdotool search --onlyvisible --name "$dialog" | head -n1)" 2>/dev/null
        xdotool key Return
      done
      ;;
    no) xdotool key alt+n ;;
  esac
  wait_for 100 eval '! running "$pid"' || fail "$road, $answer: Quillet did not end"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "$road, $answer: exit status $status"
  case $answer in
    yes) grep -aq xstored "$work/memo.PRC" || fail "$road, yes: the text was not saved" ;;
    no) [ ! -e "$work/memo.PRC" ] || fail "$road, no: saved all the same" ;;
  esac
  [ "$(cat "$memo")" = $'stored\r' ] || fail "$road: the file changed ($(od -c "$memo"))"
  echo "$road, $answer: the question held through Esc and its close box"
}

run_case ctrl+q yes
run_case closebox no
exit 0
