#!/usr/bin/env bash
# Starts a window manager on a private Xvfb display, then a tray (trayer)
# and Tarnwell with the naming scheme that asks for a name, opens the name
# prompt with a double click on the icon, and checks the prompt's frame as
# the window manager gives it: a dialog, no maximise, and no minimise where
# the manager follows the window's hints (Openbox offers minimise to every
# window whatever it asks); and that a minimise request, which Openbox
# grants, leaves the prompt shown.
#
#   xvfb_wm.sh WM TARNWELL PALMDESKTOP_SETUP
#
# Exit 0 when all of it held, 77 (a skip for CTest) when a tool is missing
# outside CI (scripts/setup installs them; in CI a missing one fails), 1
# otherwise.
set -uo pipefail

wm=$1 tarnwell=$2 setup=$3
source "$(dirname "$0")/../xvfb_common.sh"

xvfb_require_wm "$wm" Xvfb trayer xdotool xclip xprop iconv
xvfb_workdir "tarnwell-$wm"
log=$work/tarnwell.log
export QUILLET_INSTANCE_DIR=$work
case $wm in
  openbox) offers_minimise=1 ;;
  *) offers_minimise=0 ;;
esac

xvfb_standin "$setup" "$tarnwell"
printf '[User]\r\nName=テスト\r\n[DB]\r\nName=3\r\n' | iconv -f UTF-8 -t CP932 >"$work/Tarnwell.INI"
export TMPDIR=$work/tmp
mkdir -m 700 "$TMPDIR"
xvfb_start

# The manager's own files go to the temporary folder, not the user's home.
mkdir "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home XDG_CACHE_HOME=$work/home "$wm" >"$work/wm.log" 2>&1 &
pids="$! $pids"
wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "$wm did not start"
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 >"$work/trayer.log" 2>&1 &
pids="$! $pids"
printf '%s' 'ウィンドウ枠のテスト' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
pids="$! $pids"
wait_for 50 sh -c 'xclip -selection clipboard -o | grep -q テスト' || fail "clipboard not ready"

(cd "$work" && exec ./Tarnwell) >"$log" 2>&1 &
pids="$! $pids"
wait_for 100 sh -c '[ -n "$(xdotool search --onlyvisible --class Tarnwell 2>/dev/null)" ]' || fail "no tray icon"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --class Tarnwell | head -n1)")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
title='Tarnwell - 名前の入力'
wait_for 50 xdotool search --onlyvisible --name "$title" || fail "the double click opened no name prompt"
prompt=$(xdotool search --onlyvisible --name "$title" | head -n1)
wait_for 50 sh -c "xprop -id $prompt _NET_WM_ALLOWED_ACTIONS | grep -q CLOSE" || fail "$wm set no allowed actions"

allowed=$(xprop -id "$prompt" _NET_WM_ALLOWED_ACTIONS)
type=$(xprop -id "$prompt" _NET_WM_WINDOW_TYPE)
mwm=$(xprop -id "$prompt" _MOTIF_WM_HINTS)
printf '%s\n' "$type" "$allowed" "$mwm"
[[ $type == *"= _NET_WM_WINDOW_TYPE_DIALOG"* ]] || fail "the prompt is no dialog ($type)"
[[ $allowed != *MAXIMIZE* ]] || fail "$wm offers maximise"
((offers_minimise)) || [[ $allowed != *MINIMIZE* ]] || fail "$wm offers minimise"
# Functions (second number) and decorations (third) without minimise or
# maximise, nor "all" (bit 0).
read -r funcs decor < <(echo "$mwm" | sed -n 's/.*= *0x[0-9a-f]*, *\(0x[0-9a-f]*\), *\(0x[0-9a-f]*\),.*/\1 \2/p')
[ -n "$funcs" ] && ((!(funcs & 0x19) && !(decor & 0x61))) || fail "the hints ask for minimise or maximise ($mwm)"

# A minimise request: the prompt is shown again at once.
normal() { xprop -id "$prompt" WM_STATE | grep -q 'window state: Normal'; }
xdotool windowminimize "$prompt"
sleep 0.5
wait_for 30 normal || fail "the prompt stayed minimised ($(xprop -id "$prompt" WM_STATE | grep 'window state'))"
echo "$wm: a dialog frame; minimise refused"
exit 0
