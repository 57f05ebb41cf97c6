#!/usr/bin/env bash
# Measures the big-document figures side by side in one run: Quillet and
# the peer (bench/peer, a bare QPlainTextEdit with word wrap) opening the
# same Japanese prose on a private Xvfb display, Replace All, a 100 MiB
# open (time and peak memory) and a 1 GiB one, then the in-process
# benchmarks (bench_gui offscreen, bench_palmout) and the DOC read against
# `txt2pdbdoc -d`.
#
#   bench/run-big-documents.sh BUILD_DIR [--opens | --no-huge | --lines] [--runs N]
# BUILD_DIR is a build of the project with its benchmarks (build/main).
# --opens measures only the opens of the 16 MiB and 4.6 MB texts.
# --no-huge leaves out the 100 MiB and 1 GiB opens. --lines measures only
# the cost of lines: opens of files of empty lines, short lines and prose,
# from which the editor's memory estimate takes its constants. --runs N
# (default 5): each program's runs of a figure, Quillet and the peer taking
# turns. Needs what scripts/setup installs.
#
# An open is timed from the program's start to its settled window: the
# window titled with the file's name, then the process using no processor
# for a second (the editor lays out and fills in its lines after the
# title); the time is where that quiet second began, the peak memory
# (VmHWM) is read there. Prints one line per figure: the median of the
# runs, their range and the median peak memory. A run that fails (the
# program ended, the window never came or never settled, a benchmark
# reported an error) is named on a line of its own with its reason, its
# figure reads FAILED instead of a number, and the script exits 1.
set -uo pipefail
usage="usage: run-big-documents.sh BUILD_DIR [--opens | --no-huge | --lines] [--runs N]"
build=$(cd "${1:?$usage}" && pwd) || exit 2
shift
mode=all runs=5
while [ $# -gt 0 ]; do
  case $1 in
    --opens | --no-huge | --lines) mode=${1#--} ;;
    --runs) runs=${2:-}; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/xvfb_common.sh"

xvfb_require Xvfb xdotool txt2pdbdoc
xvfb_workdir quillet-bigdoc
log=$work/run.log
xvfb_standin "$build/bin/palmdesktop-setup" "$build/bin/Quillet"
xvfb_start
xvfb_pids=$pids

failed=0  # runs that failed
quiet_us=1000000  # how long the process stays idle to count as settled

"$here/text/make-japanese-text.sh" "$work/prose.txt"
export QUILLET_BENCH_TEXT=$work/prose.txt

# Microseconds since the epoch, whatever the locale's decimal point.
now_us() { local t=$EPOCHREALTIME; echo "${t//[!0-9]/}"; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b - a) / 1e6 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
available() { awk '/MemAvailable/ { printf "%d MB", $2 / 1024 }' /proc/meminfo; }

# Sets ticks to the processor time PID has used (all its threads, in clock
# ticks); fails when the process has ended.
ticks_of() {
  local s
  read -r s 2>/dev/null <"/proc/$1/stat" || return 1
  s=${s##*) }
  # shellcheck disable=SC2086
  set -- $s
  [ "$1" != Z ] || return 1
  ticks=$((${12} + ${13}))
}

# The names of the windows shown on the display, for a failure's reason.
shown_windows() {
  xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null | sort -u | grep -v '^$' | paste -sd, - | sed 's/,/, /g'
}

# A program's output in a line: its first two and last two lines.
output_of() {
  grep -v '^[[:space:]]*$' "$1" | awk '{ l[NR] = $0 } END { for (i = 1; i <= NR; i++) if (i <= 2 || i > NR - 2) printf "%s%s", (i > 1 ? (i == NR - 1 && NR > 4 ? " | ... | " : " | ") : ""), l[i] }'
}

# Ends PID (TERM, KILL after 10 s) and reaps it; the next run must not
# meet it (Quillet hands a file to a running instance).
end_program() {
  local pid=$1 i
  kill "$pid" 2>/dev/null
  for ((i = 0; i < 100; i++)); do ticks_of "$pid" || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pids=$xvfb_pids
}

# quiet_from: after the samples at[] (microseconds) and used[] (ticks) of
# open_once, sets secs to the settled point and succeeds when the process
# has used at most a tick in the quiet span that ends now and starts with
# the title (titled) or after it. j is the last sample a quiet span back.
quiet_from() {
  while ((j + 1 < n && at[j + 1] <= t - quiet_us)); do j=$((j + 1)); done
  ((at[j] >= titled && at[j] <= t - quiet_us && ticks - used[j] <= 1)) || return 1
  secs=$(secs "$t0" "${at[j]}")
}

# open_once PROGRAM FILE TITLE LIMIT_S: starts PROGRAM on FILE and sets
# kind to "settled" (secs: start to settled window, mb: peak MB there),
# "refused" (the too-large box came: secs, mb at that point), or "failed"
# with why; the program is ended after.
open_once() {
  local program=$1 file=$2 title=$3 limit=$4 t0 t pid titled="" n=0 j=0 status ticks
  local -a at=() used=()
  kind=failed secs="" mb="" why=""
  t0=$(now_us)
  "$program" "$file" >"$log" 2>&1 &
  pid=$!
  pids="$pid $xvfb_pids"
  while :; do
    t=$(now_us)
    if ! ticks_of "$pid"; then
      wait "$pid"
      status=$?
      why="ended with status $status after $(secs "$t0" "$t") s, before a window titled \"$title\" came"
      [ -z "$titled" ] || why="ended with status $status after $(secs "$t0" "$t") s, after its window came, before it settled"
      break
    fi
    at[n]=$t used[n]=$ticks n=$((n + 1))
    if [ -z "$titled" ]; then
      if xdotool search --name "^$title\$" >/dev/null 2>&1; then
        titled=$t
      elif xdotool search --name "^開けません\$" >/dev/null 2>&1; then
        kind=refused secs=$(secs "$t0" "$t")
        break
      fi
    fi
    [ -n "$titled" ] && quiet_from && { kind=settled; break; }
    if ((t - t0 > limit * 1000000)); then
      why="no window titled \"$title\" after $limit s (shown: $(shown_windows))"
      [ -z "$titled" ] || why="still busy $limit s after its start (its window came after $(secs "$t0" "$titled") s)"
      break
    fi
    sleep 0.05
  done
  [ "$kind" = failed ] || mb=$(awk '/VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null)
  [ "$kind" = failed ] || [ -n "$mb" ] || kind=failed why="ended as its peak memory was read"
  end_program "$pid"
  [ "$kind" = failed ] && [ -s "$log" ] && why="$why; its output: $(output_of "$log")"
}

# A failed run: its line, and the count for the exit status.
run_failed() {
  echo "FAILED: $1: $2"
  failed=$((failed + 1))
}

# median_range NUMBERS...: "MEDIAN" for one, "MEDIAN (MIN-MAX)" for more.
median_range() {
  printf '%s\n' "$@" | sort -g | awk -v d="${DIGITS:-2}" '
    { v[NR] = $1 }
    END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.*f", d, m
      if (NR > 1) printf " (%.*f-%.*f)", d, v[1], d, v[NR]
    }'
}
median() { median_range "$@" | cut -d' ' -f1; }
# ms_cell MS...: the cell of $runs timings in milliseconds; FAILED, and
# false, when a run's timing is missing.
ms_cell() {
  [ $# -eq "$runs" ] || { echo "FAILED ($((runs - $#)) of $runs runs)"; return 1; }
  echo "$(DIGITS=0 median_range "$@") ms"
}

row() { printf '%-56s %-36s %s\n' "$1" "$2" "${3:--}"; }

# The two programs of an open: their binary and their window's title.
program_of() { case $1 in Quillet) echo "$work/Quillet" ;; peer) echo "$build/bin/plain_edit_peer" ;; esac; }
title_of() { case $1 in Quillet) echo "$2 - Quillet Ver1.22" ;; peer) echo "$2 - PlainEditPeer" ;; esac; }

# open_row LABEL FILE LIMIT_S N MAY_REFUSE WHO...: N opens of FILE by each
# WHO (Quillet, peer), taking turns, and the row of their medians. With
# MAY_REFUSE "yes" Quillet's too-large box is an answer when every run
# gives it; otherwise it fails the run.
open_row() {
  local label=$1 file=$2 limit=$3 n=$4 may_refuse=$5 who k cell
  shift 5
  local -A times=() mbs=() refused=() bad=()
  for ((k = 1; k <= n; k++)); do
    for who in "$@"; do
      open_once "$(program_of "$who")" "$file" "$(title_of "$who" "$(basename "$file")")" "$limit"
      case $kind in
        settled) times[$who]+="$secs " mbs[$who]+="$mb " ;;
        refused)
          if [ "$may_refuse" = yes ]; then
            refused[$who]+="$secs "
          else
            run_failed "$who, $label, run $k of $n" "refused (the too-large box came after $secs s)"
            bad[$who]=$((${bad[$who]:-0} + 1))
          fi ;;
        *) run_failed "$who, $label, run $k of $n" "$why"; bad[$who]=$((${bad[$who]:-0} + 1)) ;;
      esac
    done
  done
  local -a cells=()
  for who in "$@"; do
    # shellcheck disable=SC2086
    if [ "${bad[$who]:-0}" -gt 0 ]; then
      cell="FAILED (${bad[$who]} of $n runs)"
    elif [ -n "${refused[$who]:-}" ] && [ -n "${times[$who]:-}" ]; then
      run_failed "$who, $label" "refused in $(wc -w <<<"${refused[$who]}") of $n runs, opened in the others"
      cell="FAILED (refused in some runs)"
    elif [ -n "${refused[$who]:-}" ]; then
      cell="refused after $(median_range ${refused[$who]}) s"
    else
      cell="$(median_range ${times[$who]}) s, $(DIGITS=0 median ${mbs[$who]}) MB"
    fi
    cells+=("$cell")
  done
  row "$label" "${cells[@]}"
}

# bench_lines PROGRAM ARGS...: the result lines of a Google Benchmark
# program; an error it reports, or its failing, fails the run (named by
# the caller's $what) and prints nothing.
bench_lines() {
  local out status
  out=$("$@" 2>"$work/bench.err")
  status=$?
  if [ $status -ne 0 ]; then
    run_failed "$what" "$(basename "$1") ended with status $status: $(output_of "$work/bench.err")"
  elif grep -q 'ERROR OCCURRED' <<<"$out"; then
    run_failed "$what" "$(grep -o "^BM_[^ ]* *ERROR OCCURRED.*" <<<"$out" | head -n 3 | paste -sd'|' -)"
  elif ! grep -q '^BM_' <<<"$out"; then
    run_failed "$what" "$(basename "$1") printed no result"
  else
    grep '^BM_' <<<"$out"
  fi
}

# bench_medians PROGRAM FILTER: one line per case FILTER selects, the
# median of $runs repetitions.
bench_medians() {
  local what out
  what="$(basename "$1") $2, $runs repetitions"
  out=$(bench_lines "$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true)
  case $out in
    FAILED:*) echo "$out"; failed=$((failed + 1)); return ;;
  esac
  awk -v n="$runs" '/_median / { name = $1; sub(/_median$/, "", name); printf "%-56s %s %s (median of %d)%s\n", name, $2, $3, n, (NF > 6 ? ", " $NF : "") }' <<<"$out"
}

# timed_ms COMMAND...: sets ms to COMMAND's wall time; fails with why
# when it fails.
timed_ms() {
  local t0 status
  t0=$(now_us)
  "$@" >/dev/null 2>"$work/timed.err"
  status=$?
  ms=$(awk -v a="$t0" -v b="$(now_us)" 'BEGIN { printf "%.0f", (b - a) / 1000 }')
  why="status $status: $(output_of "$work/timed.err")"
  return $status
}

row "work" "Quillet" "peer"

# Files of N lines of W bytes ("a", LF after each) and 16 MiB of prose,
# opened by each program until the window settles; then 64 MiB and 1 GiB
# of line feeds, by Quillet alone, once each.
if [ "$mode" = lines ]; then
  echo "(opens: Quillet and the peer take turns, runs each: $runs; median (min-max) to the settled window, median peak memory; load average $(load))"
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
    open_row "open $what" "$f" 120 "$runs" no Quillet peer
    rm -f "$f"
  done
  # Refused once their lines are counted (the peer would need 30 GB and
  # more: not run).
  for size in 64M 1024M; do
    f=$work/lf-$size.txt
    head -c $((${size%M} * 1048576)) /dev/zero | tr '\0' '\n' >"$f"
    open_row "open ${size%M} MiB of line feeds, once ($(available) available)" "$f" 300 1 yes Quillet
    rm -f "$f"
  done
  echo "(load average at the end $(load))"
  [ $failed -eq 0 ] || { echo "failed runs: $failed"; exit 1; }
  exit 0
fi

echo "(opens: Quillet and the peer take turns, runs each: $runs; median (min-max) to the settled window, median peak memory; load average $(load))"
for size in 16M 4600000; do
  f=$work/text-$size.txt
  "$here/text/make-japanese-text.sh" "$f" "$size"
  open_row "open $size, start to settled window" "$f" 120 "$runs" no Quillet peer
done

if [ "$mode" != opens ]; then
  # Replace All: "p" by "ｐ" (match case) in the 16 MiB text, in process,
  # the two taking turns.
  q=() p=() hq="" hp=""
  for ((k = 1; k <= runs; k++)); do
    what="Quillet, Replace All, run $k of $runs"
    r=$(QT_QPA_PLATFORM=offscreen bench_lines "$build/bin/bench_gui" --benchmark_filter=ReplaceAll)
    case $r in
      FAILED:*) echo "$r"; failed=$((failed + 1)) ;;
      *) q+=("$(awk '{ print $2 }' <<<"$r")"); hq=$(grep -o 'hits=[^ ]*' <<<"$r") ;;
    esac
    r=$(QT_QPA_PLATFORM=offscreen "$build/bin/plain_edit_peer" "$work/text-16M.txt" --replace p ｐ --quit 2>"$work/peer.err")
    status=$?
    if [ $status -eq 0 ] && grep -q '^replace_ms ' <<<"$r"; then
      p+=("$(awk '/^replace_ms/ { print $2 }' <<<"$r")") hp="hits=$(awk '/^replace_ms/ { print $4 }' <<<"$r")"
    else
      run_failed "peer, Replace All, run $k of $runs" "status $status: $(output_of "$work/peer.err")"
    fi
  done
  cq=$(ms_cell "${q[@]}") && cq="$cq, $hq"
  cp=$(ms_cell "${p[@]}") && cp="$cp, $hp"
  row "Replace All in 16 MiB, one undo step (ours: mean of 3)" "$cq" "$cp"
fi

if [ "$mode" = all ]; then
  f=$work/text-100M.txt
  "$here/text/make-japanese-text.sh" "$f" 100M
  open_row "open 100 MiB, once" "$f" 300 1 yes Quillet peer
  rm -f "$f"
  f=$work/text-1G.txt
  "$here/text/make-japanese-text.sh" "$f" 1024M
  open_row "open 1 GiB, once ($(available) available)" "$f" 600 1 yes Quillet
  rm -f "$f"
fi

if [ "$mode" != opens ]; then
  # The viewer and the text out, in process.
  QT_QPA_PLATFORM=offscreen bench_medians "$build/bin/bench_gui" 'FormView|SetText|_Text'

  # DOC read, whole process: the DOC reader (bench/tools doc_read) against
  # txt2pdbdoc -d on the 16 MiB text's compressed database, taking turns.
  bench_medians "$build/bin/bench_palmout" Prose
  if timed_ms txt2pdbdoc Bench "$work/text-16M.txt" "$work/text-16M.pdb"; then  # compressed
    q=() p=()
    for ((k = 1; k <= runs; k++)); do
      if timed_ms "$build/bin/doc_read" "$work/text-16M.pdb" "$work/out-q.txt"; then q+=("$ms"); else run_failed "doc_read, run $k of $runs" "$why"; fi
      if timed_ms txt2pdbdoc -d "$work/text-16M.pdb" "$work/out-p.txt"; then p+=("$ms"); else run_failed "txt2pdbdoc -d, run $k of $runs" "$why"; fi
    done
    row "DOC read 16 MiB database, whole process" "$(ms_cell "${q[@]}")" "$(ms_cell "${p[@]}")"
    if [ ${#q[@]} -eq 0 ] || [ ${#p[@]} -eq 0 ]; then
      :  # nothing to compare
    elif cmp -s "$work/out-q.txt" "$work/out-p.txt"; then
      echo "DOC read: the same bytes as txt2pdbdoc -d"
    else
      run_failed "DOC read" "output differs from txt2pdbdoc -d"
    fi
  else
    run_failed "DOC read" "txt2pdbdoc could not make the database ($why)"
    row "DOC read 16 MiB database, whole process" "FAILED" "FAILED"
  fi
fi

echo "(load average at the end $(load))"
[ $failed -eq 0 ] || { echo "failed runs: $failed"; exit 1; }
