#!/usr/bin/env bash
# Measures the big-document figures side by side in one run: Quillet and
# the peer (bench/peer, a bare QPlainTextEdit with word wrap) opening the
# same Japanese prose on a private Xvfb display (program start to titled
# window), Replace All, a 100 MiB open (time and peak memory) and a 1 GiB
# one, then the in-process benchmarks (bench_gui offscreen, bench_palmout)
# and the DOC read against `txt2pdbdoc -d`.
#
#   bench/run-big-documents.sh BUILD_DIR [--no-huge | --lines]
# BUILD_DIR is a build of the project with its benchmarks (build/main).
# --no-huge leaves out the 100 MiB and 1 GiB opens. --lines measures only
# the cost of lines: opens of files of empty lines, short lines and prose,
# from which the editor's memory estimate takes its constants. Needs what
# scripts/setup installs. Prints one line per figure.
set -uo pipefail
build=$(cd "${1:?usage: run-big-documents.sh BUILD_DIR [--no-huge | --lines]}" && pwd)
huge=1
[ "${2:-}" = --no-huge ] && huge=0
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/xvfb_common.sh"

xvfb_require Xvfb xdotool txt2pdbdoc
xvfb_workdir quillet-bigdoc
log=$work/quillet.log
xvfb_standin "$build/bin/palmdesktop-setup" "$build/bin/Quillet"
xvfb_start

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

"$here/text/make-japanese-text.sh" "$work/prose.txt"
export QUILLET_BENCH_TEXT=$work/prose.txt

# open PROGRAM FILE TITLE LIMIT_S [settle]: seconds from start to a window
# named TITLE (or "refused" when the too-large box came, "died" when the
# program ended first, "timeout"), then the peak memory in MB; the
# program is ended after. With "settle" it waits, after the title, until
# the resident memory has not changed for a second (the widget lays out
# its lines after the window is titled), and the seconds run to the last
# change.
open_once() {
  local program=$1 file=$2 title=$3 limit=$4 settle=${5:-} t0 pid result=timeout hwm=0 rss last=-1 changed still=0
  t0=$(now)
  "$program" "$file" >>"$log" 2>&1 &
  pid=$!
  for ((i = 0; i < limit * 20; i++)); do
    if [ -n "$settle" ]; then
      rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      if [ "$rss" != "$last" ]; then last=$rss; changed=$(now); still=0; else still=$((still + 1)); fi
    fi
    if { [ -z "$settle" ] || [ $still -ge 20 ]; } && xdotool search --name "^$title\$" >/dev/null 2>&1; then
      [ -n "$settle" ] || changed=$(now)
      result=$(secs "$t0" "$changed"); break
    fi
    if xdotool search --name "^開けません\$" >/dev/null 2>&1; then result="refused after $(secs "$t0" "$(now)")"; break; fi
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; result="died (exit $?)"; break; }
    sleep 0.05
  done
  hwm=$(awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo "?")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$result s, peak ${hwm} MB"
}

# best N PROGRAM FILE TITLE LIMIT_S: the fastest of N opens.
best_open() {
  local n=$1 r b=""; shift
  for ((k = 0; k < n; k++)); do
    r=$(open_once "$@")
    if [ -z "$b" ] || awk -v a="${r%% *}" -v c="${b%% *}" 'BEGIN { exit !(a + 0 < c + 0) }'; then b=$r; fi
  done
  echo "$b"
}

row() { printf '%-52s %-28s %-28s\n' "$1" "$2" "$3"; }
row "work" "Quillet" "peer"

# Files of N lines of W bytes ("a", LF after each) and 16 MiB of prose,
# opened once by each program, timed until the memory settles; then 64
# MiB and 1 GiB of line feeds, by Quillet alone.
if [ "${2:-}" = --lines ]; then
  echo "(opens: one each; load average $(cut -d' ' -f1-3 /proc/loadavg))"
  for shape in "1048576 0" "4194304 0" "1048576 10" "262144 100" "65536 1000" prose; do
    if [ "$shape" = prose ]; then
      f=$work/prose-16M.txt
      "$here/text/make-japanese-text.sh" "$f" 16M
      what="16 MiB of prose ($(tr -cd '\n' <"$f" | wc -c) lines)"
    else
      read -r n w <<<"$shape"
      f=$work/lines-${n}x$w.txt
      python3 -c 'import sys; n, w = int(sys.argv[1]), int(sys.argv[2]); open(sys.argv[3], "wb").write((b"a" * w + b"\n") * n)' "$n" "$w" "$f"
      what="$n lines of $w bytes"
    fi
    q=$(open_once "$work/Quillet" "$f" "$(basename "$f") - Quillet Ver1.22" 120 settle)
    p=$(open_once "$build/bin/plain_edit_peer" "$f" "$(basename "$f") - PlainEditPeer" 120 settle)
    row "open $what, start to settled memory" "$q" "$p"
    rm -f "$f"
  done
  # Refused once their lines are counted (the peer would need 30 GB and
  # more: not run).
  for size in 64M 1024M; do
    f=$work/lf-$size.txt
    head -c $(( ${size%M} * 1048576 )) /dev/zero | tr '\0' '\n' >"$f"
    q=$(open_once "$work/Quillet" "$f" "$(basename "$f") - Quillet Ver1.22" 300)
    row "open ${size%M} MiB of line feeds (MemAvailable $(awk '/MemAvailable/ { printf "%d MB", $2 / 1024 }' /proc/meminfo))" "$q" "-"
    rm -f "$f"
  done
  exit 0
fi

echo "(opens: best of 3; load average $(cut -d' ' -f1-3 /proc/loadavg))"
for size in 16M 4600000; do
  f=$work/text-$size.txt
  "$here/text/make-japanese-text.sh" "$f" "$size"
  base=$(basename "$f")
  q=$(best_open 3 "$work/Quillet" "$f" "$base - Quillet Ver1.22" 120)
  p=$(best_open 3 "$build/bin/plain_edit_peer" "$f" "$base - PlainEditPeer" 120)
  row "open $size, start to titled window" "$q" "$p"
done

# Replace All: "p" by "ｐ" (match case) in the 16 MiB text, in process.
q=$(QT_QPA_PLATFORM=offscreen "$build/bin/bench_gui" --benchmark_filter=ReplaceAll 2>/dev/null |
    awk '/BM_RichEdit_ReplaceAll/ { print $2 " ms (mean of 3), " $(NF-1) " " $NF }')
p=$(for k in 1 2 3; do QT_QPA_PLATFORM=offscreen "$build/bin/plain_edit_peer" "$work/text-16M.txt" --replace p ｐ --quit; done |
    awk '/replace_ms/ && (b == "" || $2 < b) { b = $2; h = $4 } END { print b " ms (best of 3), hits=" h }')
row "Replace All in 16 MiB (one undo step)" "$q" "$p"

if [ $huge = 1 ]; then
  f=$work/text-100M.txt
  "$here/text/make-japanese-text.sh" "$f" 100M
  q=$(open_once "$work/Quillet" "$f" "text-100M.txt - Quillet Ver1.22" 300)
  p=$(open_once "$build/bin/plain_edit_peer" "$f" "text-100M.txt - PlainEditPeer" 300)
  row "open 100 MiB (file 100 MiB)" "$q" "$p"
  rm -f "$f"
  f=$work/text-1G.txt
  "$here/text/make-japanese-text.sh" "$f" 1024M
  q=$(open_once "$work/Quillet" "$f" "text-1G.txt - Quillet Ver1.22" 600)
  row "open 1 GiB (MemAvailable $(awk '/MemAvailable/ { printf "%d MB", $2 / 1024 }' /proc/meminfo))" "$q" "-"
  rm -f "$f"
fi

# The viewer and the text out, in process.
QT_QPA_PLATFORM=offscreen "$build/bin/bench_gui" --benchmark_filter='FormView|SetText|_Text' 2>/dev/null |
  awk '/^BM_/ { printf "%-52s %s ms\n", $1, $2 }'

# DOC read, whole process: the DOC reader (bench/tools doc_read) against
# txt2pdbdoc -d on the 16 MiB text's compressed database.
"$build/bin/bench_palmout" --benchmark_filter='Prose' 2>/dev/null | awk '/^BM_/ { printf "%-52s %s ms %s\n", $1, $2, $NF }'
txt2pdbdoc Bench "$work/text-16M.txt" "$work/text-16M.pdb" >/dev/null 2>&1  # compressed
best() { local b=999 t0 t; for i in 1 2 3 4 5 6 7; do t0=$(now); "$@" >/dev/null 2>&1; t=$(secs "$t0" "$(now)"); b=$(awk -v a="$b" -v c="$t" 'BEGIN { print (c < a) ? c : a }'); done; echo "$b"; }
q=$(best "$build/bin/doc_read" "$work/text-16M.pdb" "$work/out-q.txt")
p=$(best txt2pdbdoc -d "$work/text-16M.pdb" "$work/out-p.txt")
row "DOC read 16 MiB database, whole process (best of 7)" "$q s" "$p s"
cmp -s "$work/out-q.txt" "$work/out-p.txt" && echo "DOC read: the same bytes as txt2pdbdoc -d" || echo "DOC read: output differs from txt2pdbdoc -d"
