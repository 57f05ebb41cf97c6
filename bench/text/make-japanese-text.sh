#!/usr/bin/env bash
# Builds the benchmarks' Japanese prose: the Japanese Debian Reference (plain
# text) and the Japanese Debian Policy Manual (its reST sources), both GPL-2+
# and installed by scripts/setup (debian-reference-ja, debian-policy-ja),
# brought to Shift-JIS (code page 932) with CR LF, about 1.3 MB. Characters
# the code page lacks are left out.
#
#   bench/text/make-japanese-text.sh OUT [SIZE]
# With SIZE (bytes, or with the suffix M for MiB) the text is repeated to
# exactly that size, cut after a line and filled up with a line of dots,
# so no two-byte character is split.
set -euo pipefail
out=${1:?usage: make-japanese-text.sh OUT [SIZE]}
size=${2:-}
ref=/usr/share/debian-reference/debian-reference.ja.txt.gz
pol=/usr/share/doc/debian-policy/ja/policy.html/_sources
for f in "$ref" "$pol"; do
  [ -e "$f" ] || { echo "missing $f: run scripts/setup" >&2; exit 1; }
done
case $size in
  *M) size=$(( ${size%M} * 1048576 )) ;;
esac
{ zcat "$ref"; cat "$pol"/*.rst.txt; } | iconv -c -f UTF-8 -t CP932 | sed 's/\r*$/\r/' |
python3 -c '
import sys
text = sys.stdin.buffer.read()
want = int(sys.argv[2]) if sys.argv[2] else len(text)
with open(sys.argv[1], "wb") as out:
    while want >= len(text):
        out.write(text)
        want -= len(text)
    if want:
        part = text[:want]
        end = part.rfind(b"\r\n") + 2 if want >= 2 else 0
        out.write(part[:end] + (b"." * (want - end - 2) + b"\r\n" if want - end >= 2 else b"." * (want - end)))
' "$out" "$size"
