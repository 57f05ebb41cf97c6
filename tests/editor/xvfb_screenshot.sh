#!/usr/bin/env bash
# Starts Quillet on a private Xvfb display against a temporary registry and
# Palm Desktop stand-in, pastes a Japanese text (half-width kana, and
# characters whose second byte is 0x5C in Shift-JIS) through the
# clipboard, takes a screenshot and checks that the window appeared.
#
#   xvfb_screenshot.sh QUILLET PALMDESKTOP_SETUP OUTPUT_PNG
#
# Exit 0 when the window appeared and the screenshot was taken, 77 (a
# skip for CTest) when Xvfb or the X tools are missing, 1 otherwise.
set -uo pipefail

quillet=$1 setup=$2 out=$3

for tool in Xvfb xdotool xclip import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/quillet-xvfb-XXXXXX)
xvfb_pid='' quillet_pid='' xclip_pid=''
cleanup() {
  for pid in $quillet_pid $xclip_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAILED: $*"; [ -f "$work/quillet.log" ] && cat "$work/quillet.log"; exit 1; }

# Polls Cmd every 0.1 s for at most Tenths tenths of a second.
wait_for() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QUILLET_REGISTRY=$work/registry
export QT_QPA_PLATFORM=xcb
"$setup" --init --core "$work/core" --add-user "テスト" >/dev/null || fail "palmdesktop-setup"

# The program's own files (settings, help) lie beside it: run a copy in
# the temporary folder, with the stand-in's libraries beside it.
bin=$(dirname "$quillet")
cp "$quillet" "$work/Quillet"
for lib in CondMgr.DLL Instaide.DLL UserData.DLL; do ln -s "$bin/$lib" "$work/$lib"; done

# Xvfb picks a free display itself and tells its number on a pipe.
display_file=$work/display
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 100 test -s "$display_file" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$display_file")"

text=$'表示テスト ｶﾀｶﾅﾃｷｽﾄ ソフト\n能力\n'
printf '%s' "$text" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
xclip_pid=$!
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q ｶﾀｶﾅ' || fail "clipboard not ready"

"$work/Quillet" >"$work/quillet.log" 2>&1 &
quillet_pid=$!
wait_for 100 xdotool search --name "NewFile - Quillet Ver1.22" || fail "the window did not appear"
window=$(xdotool search --name "NewFile - Quillet Ver1.22" | head -n1)
# No window manager: give the window the keyboard, then paste.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.3
xdotool key --clearmodifiers ctrl+v
sleep 0.7
kill -0 "$quillet_pid" 2>/dev/null || fail "Quillet ended"

mkdir -p "$(dirname "$out")"
import -window root "$out" || fail "no screenshot"
colours=$(convert "$out" -format %k info: 2>/dev/null || echo 0)
[ "$colours" -gt 8 ] || fail "the screenshot is blank ($colours colours)"
echo "screenshot: $out ($colours colours)"
exit 0
