#!/usr/bin/env bash
# Starts Tarnwell on a private Xvfb display against a temporary registry
# and Palm Desktop stand-in, then a tray (trayer) after it, puts a Japanese
# text on the clipboard, and checks that the tray icon appears in the late
# tray, that a right click opens the tray menu, that the menu opens the
# viewer and a double click on the icon still queues the text while the
# viewer is open, that the hot key Ctrl+Alt+, queues it, that the icon comes
# back after the tray restarts, and that SIGTERM ends the program with its
# settings written and no temporary folder left.
#
#   xvfb_tray.sh TARNWELL PALMDESKTOP_SETUP
#
# Exit 0 when all of it happened, 77 (a skip for CTest) when Xvfb, trayer
# or the X tools are missing, 1 otherwise.
set -uo pipefail

tarnwell=$1 setup=$2
source "$(dirname "$0")/../xvfb_common.sh"

xvfb_require Xvfb trayer xdotool xclip iconv
xvfb_workdir tarnwell-xvfb
log=$work/tarnwell.log
export QUILLET_INSTANCE_DIR=$work

queued() { ls "$work"/core/*/Install/*.PDB 2>/dev/null | wc -l; }
# The icon's window: the program's first visible window (the main form
# is never shown), which must sit inside the tray's strip at the top.
icon_window() { xdotool search --onlyvisible --class Tarnwell 2>/dev/null | head -n1; }
visible_windows() { xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l; }
# A right click on the icon until its menu shows (one more visible window
# than $before). On a loaded machine a click that comes while the last
# menu is still closing is taken by that menu, so up to three tries.
open_menu() {
  for _ in 1 2 3; do
    xdotool mousemove "$x" "$y" click 3
    wait_for 50 sh -c "[ \$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l) -gt $before ]" && return 0
  done
  return 1
}

xvfb_standin "$setup" "$tarnwell"
printf '[User]\r\nName=テスト\r\n[Global]\r\nHotKey=Ctrl+Alt+,\r\n' | iconv -f UTF-8 -t CP932 >"$work/Tarnwell.INI"
export TMPDIR=$work/tmp
mkdir -m 700 "$TMPDIR"
xvfb_start

start_tray() {
  trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >>"$work/trayer.log" 2>&1 &
  tray_pid=$!
  pids="$tray_pid $pids"
  wait_for 50 xdotool search --name panel || sleep 1
}
has_icon() { [ -n "$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null)" ]; }
# A dialog's frame as the window manager is told it: no minimise or
# maximise function (nor "all functions", bit 0); checked when xprop is
# at hand.
check_frame() {
  command -v xprop >/dev/null || return 0
  local mwm funcs
  mwm=$(xprop -id "$1" _MOTIF_WM_HINTS)
  echo "$2's window hints: $mwm"
  funcs=$(echo "$mwm" | sed -n 's/.*= *0x[0-9a-f]*, *\(0x[0-9a-f]*\),.*/\1/p')
  [ -n "$funcs" ] && (((funcs & 0x19) == 0)) || fail "the $2 offers minimise or maximise ($mwm)"
}

printf '%s' $'トレイ経由のテキスト\nｶﾀｶﾅ 能力\n' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
pids="$! $pids"
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q ｶﾀｶﾅ' || fail "clipboard not ready"

# Tarnwell first, the tray a moment later (a panel that starts late).
(cd "$work" && exec ./Tarnwell) >"$log" 2>&1 &
tarnwell_pid=$!
pids="$tarnwell_pid $pids"
sleep 1.5
kill -0 "$tarnwell_pid" 2>/dev/null || fail "Tarnwell ended"
start_tray
wait_for 100 has_icon || fail "no tray icon in a tray that started later"
icon=$(icon_window)
eval "$(xdotool getwindowgeometry --shell "$icon")"
[ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "the icon has no size"
[ "$Y" -lt 32 ] && [ "$HEIGHT" -le 32 ] || fail "the first window is no tray icon (${WIDTH}x${HEIGHT} at $X,$Y)"
x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2))
echo "tray icon at $x,$y (${WIDTH}x${HEIGHT})"

# A right click opens the tray menu (one more visible window); Esc closes it.
before=$(visible_windows)
open_menu || fail "no tray menu"
xdotool key Escape
wait_for 30 sh -c "[ \$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l) -le $before ]" ||
  fail "Esc left the tray menu open"

# The menu's first item opens the viewer; while it is open the icon still
# answers: a double click queues the clipboard's text, and the message box
# that reports it is answered with Enter.
open_menu || fail "no tray menu for the viewer"
xdotool key Down Return
wait_for 50 sh -c "xdotool search --onlyvisible --name 'ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容確認' >/dev/null" || fail "the menu opened no viewer"
viewer=$(xdotool search --onlyvisible --name 'ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容確認' | head -n1)
check_frame "$viewer" viewer
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_for 50 sh -c "[ \$(ls $work/core/*/Install/*.PDB 2>/dev/null | wc -l) -ge 1 ]" ||
  fail "the double click queued nothing while the viewer was open"
sleep 0.5
box=$(xdotool search --onlyvisible --name '^Tarnwell$' | tail -n1)
[ -n "$box" ] && check_frame "$box" "message box"
xdotool key Return
first=$(queued)
xdotool windowfocus --sync "$viewer" key Escape
wait_for 30 sh -c "! xdotool search --onlyvisible --name 'ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容確認' >/dev/null" || fail "the viewer did not close"

# The preferences, the menu's third item: the same frame; Esc cancels.
open_menu || fail "no tray menu for the preferences"
xdotool key Down Down Down Return
wait_for 50 sh -c "xdotool search --onlyvisible --name 'Tarnwell 設定' >/dev/null" || fail "the menu opened no preferences"
pref=$(xdotool search --onlyvisible --name 'Tarnwell 設定' | head -n1)
check_frame "$pref" preferences
xdotool windowfocus --sync "$pref" key Escape
wait_for 30 sh -c "! xdotool search --onlyvisible --name 'Tarnwell 設定' >/dev/null" || fail "the preferences did not close"

rm -f "$work"/core/*/Install/*.PDB
sleep 1.2  # a new second, so the new name differs
xdotool key --clearmodifiers ctrl+alt+comma
wait_for 50 sh -c "[ \$(ls $work/core/*/Install/*.PDB 2>/dev/null | wc -l) -ge 1 ]" || fail "the hot key queued nothing"
sleep 0.5
xdotool key Return
kill -0 "$tarnwell_pid" 2>/dev/null || fail "Tarnwell ended"
echo "queued by double click: $first, by hot key: $(queued)"

# The tray restarts: the icon comes back.
kill "$tray_pid" && wait "$tray_pid" 2>/dev/null
wait_for 50 sh -c '! xdotool search --onlyvisible --class Tarnwell >/dev/null 2>&1' || true
start_tray
wait_for 100 has_icon || fail "the icon did not come back after the tray restarted"

# SIGTERM ends it as Exit does: settings written, no temporary folder.
rm -f "$work/Tarnwell.INI"
kill -TERM "$tarnwell_pid"
wait_for 100 sh -c "! kill -0 $tarnwell_pid 2>/dev/null" || fail "SIGTERM did not end Tarnwell"
wait "$tarnwell_pid"
code=$?
[ "$code" -eq 0 ] || fail "Tarnwell ended with $code on SIGTERM"
[ "$(grep -c '=' "$work/Tarnwell.INI" 2>/dev/null)" -eq 9 ] || fail "SIGTERM did not write the nine settings"
[ -z "$(ls "$TMPDIR" | grep '^tarnwell-')" ] || fail "a temporary folder was left"
echo "SIGTERM: settings written, nothing left"
exit 0
