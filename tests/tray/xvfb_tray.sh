#!/usr/bin/env bash
# Starts Tarnwell on a private Xvfb display with a tray (trayer) against a
# temporary registry and Palm Desktop stand-in, puts a Japanese text on the
# clipboard, and checks that the tray icon appears, that a right click
# opens the tray menu, and that a double click on the icon and the hot key
# Ctrl+Alt+D each queue the text as a DOC database for the user.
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

xvfb_standin "$setup" "$tarnwell"
printf '[User]\r\nName=テスト\r\n[Global]\r\nHotKey=Ctrl+Alt+D\r\n' | iconv -f UTF-8 -t CP932 >"$work/Tarnwell.INI"
xvfb_start

trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >"$work/trayer.log" 2>&1 &
pids="$! $pids"
wait_for 50 xdotool search --name panel || sleep 1

printf '%s' $'トレイ経由のテキスト\nｶﾀｶﾅ 能力\n' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
pids="$! $pids"
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q ｶﾀｶﾅ' || fail "clipboard not ready"

(cd "$work" && exec ./Tarnwell) >"$log" 2>&1 &
tarnwell_pid=$!
pids="$tarnwell_pid $pids"
wait_for 100 sh -c '[ -n "$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null)" ]' || fail "no tray icon"
icon=$(icon_window)
eval "$(xdotool getwindowgeometry --shell "$icon")"
[ "${WIDTH:-0}" -gt 0 ] && [ "${HEIGHT:-0}" -gt 0 ] || fail "the icon has no size"
[ "$Y" -lt 32 ] && [ "$HEIGHT" -le 32 ] || fail "the first window is no tray icon (${WIDTH}x${HEIGHT} at $X,$Y)"
x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2))
echo "tray icon at $x,$y (${WIDTH}x${HEIGHT})"

# A right click opens the tray menu (one more visible window); Esc closes it.
before=$(visible_windows)
xdotool mousemove "$x" "$y" click 3
wait_for 30 sh -c "[ \$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l) -gt $before ]" ||
  fail "no tray menu"
xdotool key Escape
wait_for 30 sh -c "[ \$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l) -le $before ]"

# The double click queues the clipboard's text; the message box that
# reports it is answered with Enter.
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
wait_for 50 sh -c "[ \$(ls $work/core/*/Install/*.PDB 2>/dev/null | wc -l) -ge 1 ]" || fail "the double click queued nothing"
sleep 0.5
xdotool key Return
first=$(queued)

rm -f "$work"/core/*/Install/*.PDB
sleep 1.2  # a new second, so the new name differs
xdotool key --clearmodifiers ctrl+alt+d
wait_for 50 sh -c "[ \$(ls $work/core/*/Install/*.PDB 2>/dev/null | wc -l) -ge 1 ]" || fail "the hot key queued nothing"
kill -0 "$tarnwell_pid" 2>/dev/null || fail "Tarnwell ended"
echo "queued by double click: $first, by hot key: $(queued)"
exit 0
