# Shared steps of the tests that run a program on a private Xvfb display
# against a temporary registry and Palm Desktop stand-in. Sourced by the
# scripts; they set `log` to the program's log file for `fail`.
#
#   xvfb_require TOOL...        exit 77 (a CTest skip) when one is missing
#   xvfb_require_wm WM TOOL...  the same, but in CI a missing window
#                               manager WM fails (scripts/setup installs it)
#   xvfb_workdir PREFIX         the temporary folder $work, removed at exit
#                               with every process named in $pids
#   xvfb_standin SETUP PROGRAM  a stand-in with one user and a copy of
#                               PROGRAM in $work with the libraries beside it
#   xvfb_start                  Xvfb on a free display; sets DISPLAY
#   wait_for TENTHS CMD...      polls CMD every 0.1 s

pids='' log=''

xvfb_require() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

xvfb_require_wm() {
  if ! command -v "$1" >/dev/null 2>&1 && [ -n "${CI:-}" ]; then
    echo "FAILED: $1 is not installed (scripts/setup installs it)"
    exit 1
  fi
  xvfb_require "$@"
}

fail() { echo "FAILED: $*"; [ -n "$log" ] && [ -f "$log" ] && cat "$log"; exit 1; }

xvfb_cleanup() {
  for pid in $pids; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}

xvfb_workdir() {
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  trap xvfb_cleanup EXIT
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export QUILLET_REGISTRY=$work/registry
  export QT_QPA_PLATFORM=xcb
}

wait_for() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The program's own files (settings, help) lie beside it: it runs as a
# copy in the temporary folder.
xvfb_standin() {
  local setup=$1 program=$2 bin
  "$setup" --init --core "$work/core" --add-user "テスト" >/dev/null || fail "palmdesktop-setup"
  bin=$(cd "$(dirname "$program")" && pwd)
  cp "$program" "$work/$(basename "$program")"
  for lib in CondMgr.DLL Instaide.DLL UserData.DLL; do ln -s "$bin/$lib" "$work/$lib"; done
}

# Xvfb picks a free display itself and tells its number on a pipe. It
# keeps running as it is when its last client leaves (-noreset): a server
# that resets then refuses the next program that connects meanwhile
# ("could not connect to display"), which one run after another meets.
xvfb_start() {
  local display_file=$work/display
  Xvfb -displayfd 4 -noreset -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" >"$work/xvfb.log" 2>&1 &
  pids="$! $pids"
  wait_for 100 test -s "$display_file" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$display_file")"
}
