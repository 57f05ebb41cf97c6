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
source "$(dirname "$0")/../xvfb_common.sh"

xvfb_require Xvfb xdotool xclip import
xvfb_workdir quillet-xvfb
log=$work/quillet.log
xvfb_standin "$setup" "$quillet"
xvfb_start

text=$'表示テスト ｶﾀｶﾅﾃｷｽﾄ ソフト\n能力\n'
printf '%s' "$text" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
pids="$! $pids"
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q ｶﾀｶﾅ' || fail "clipboard not ready"

"$work/Quillet" >"$log" 2>&1 &
quillet_pid=$!
pids="$quillet_pid $pids"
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
