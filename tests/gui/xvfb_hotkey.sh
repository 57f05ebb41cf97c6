#!/usr/bin/env bash
# Runs the global hot-key tests of the GUI platform on a private Xvfb
# display, where xdotool presses the keys: both Enter keys fire the Enter
# hot key, both go with it, and a key another client holds is refused with
# nothing left grabbed.
#
#   xvfb_hotkey.sh GUI_TESTS
#
# Exit 0 when they passed (and none was skipped), 77 (a skip for CTest)
# when Xvfb or xdotool is missing, 1 otherwise.
set -uo pipefail

gui_tests=$1
source "$(dirname "$0")/../xvfb_common.sh"

xvfb_require Xvfb xdotool
xvfb_workdir gui-hotkey-xvfb
log=$work/gui_tests.log
xvfb_start

"$gui_tests" --gtest_filter='HotKeyX11.*' >"$log" 2>&1 || fail "the hot-key tests failed"
grep -q '^\[  SKIPPED \]' "$log" && fail "a hot-key test was skipped on X11"
grep -q '^\[  PASSED  \] 2 tests' "$log" || fail "the hot-key tests did not run"
cat "$log"
exit 0
