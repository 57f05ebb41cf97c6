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

for tool in Xvfb trayer xdotool xclip iconv; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/tarnwell-xvfb-XXXXXX)
xvfb_pid='' trayer_pid='' tarnwell_pid='' xclip_pid=''
cleanup() {
  for pid in $tarnwell_pid $xclip_pid $trayer_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; [ -f "$work/tarnwell.log" ] && cat "$work/tarnwell.log"; exit 1; }

# Polls Cmd every 0.1 s for at most Tenths tenths of a second.
wait_for() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

queued() { ls "$work"/core/*/Install/*.PDB 2>/dev/null | wc -l; }
# The icon's window: the program's first visible window (the main form
# is never shown), which must sit inside the tray's strip at the top.
icon_window() { xdotool search --onlyvisible --class Tarnwell 2>/dev/null | head -n1; }
visible_windows() { xdotool search --onlyvisible --class Tarnwell 2>/dev/null | wc -l; }

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QUILLET_REGISTRY=$work/registry
export QUILLET_INSTANCE_DIR=$work
export QT_QPA_PLATFORM=xcb
"$setup" --init --core "$work/core" --add-user "テスト" >/dev/null || fail "palmdesktop-setup"

# The program's settings lie beside it: run a copy in the temporary folder.
bin=$(cd "$(dirname "$tarnwell")" && pwd)
cp "$tarnwell" "$work/Tarnwell"
for lib in CondMgr.DLL Instaide.DLL UserData.DLL; do ln -s "$bin/$lib" "$work/$lib"; done
printf '[User]\r\nName=テスト\r\n[Global]\r\nHotKey=Ctrl+Alt+D\r\n' | iconv -f UTF-8 -t CP932 >"$work/Tarnwell.INI"

display_file=$work/display
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 100 test -s "$display_file" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$display_file")"

trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >"$work/trayer.log" 2>&1 &
trayer_pid=$!
wait_for 50 xdotool search --name panel || sleep 1

printf '%s' $'トレイ経由のテキスト\nｶﾀｶﾅ 能力\n' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q ｶﾀｶﾅ' || fail "clipboard not ready"

(cd "$work" && exec ./Tarnwell) >"$work/tarnwell.log" 2>&1 &
tarnwell_pid=$!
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
