#!/usr/bin/env bash
# entry_picture.sh TREE OUT.png
# Installs TREE's package into TREE's Wine prefix, takes a picture of the
# Programs and Features entry (Wine's Add/Remove Programs, from the real
# registry data msiexec wrote), and uninstalls the package again.
# Run inside a Wine session: scripts/wine-session.sh TREE installer/entry_picture.sh TREE OUT.png
set -eu
tree=$(cd "$1" && pwd)
out=$2
msi=$(ls "$tree"/package/Cardivane-*.msi | head -n1)
wine=/usr/lib/wine/wine64
winpath() { echo "Z:${1//\//\\}"; }

$wine msiexec /i "$(winpath "$msi")" /qn
$wine control appwiz.cpl >/dev/null 2>&1 &
viewer=$!
window=""
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/"Add\/Remove Programs"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
status=0
if [ -n "$window" ]; then
  sleep 1   # the list fills after the window maps
  import -window "$window" "$out"
else
  echo "entry_picture: the Add/Remove Programs window did not appear" >&2
  status=1
fi
kill "$viewer" 2>/dev/null || true
$wine msiexec /x "$(winpath "$msi")" /qn
exit "$status"
