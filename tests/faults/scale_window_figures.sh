#!/usr/bin/env bash
# scale_window_figures.sh WINE_RUN BIN_DIR DRIVER_EXE [CONTACTS [GENERATOR OPTION...]]
# The shipped program under Wine on a large phone (default 40000 contacts,
# 30 % deleted) behind the real adb server and the simulated phone, driven
# from outside by e2e_driver.exe: read the phone, load, Deep Scan, Recover of
# every contact. Prints wall time and the program's highest working set of
# each phase. Figures, not a test: run it inside scripts/wine-session.sh, on
# the Release tree, when nothing else loads the machine.
#
#   acquisition  from the program's start until the load starts: the relay's
#                copy of contacts2.db (and its -wal, -journal) and the engine
#   load         until the results page shows the list
#   deep scan    from the Deep Scan click until the list shows its contacts
#   recover      from the folder's choice until the finish message
set -u
: "${WINEPREFIX:?run inside scripts/wine-session.sh}"
wine_run=$1
bin=$(cd "$2" && pwd)
driver_exe=$3
contacts=${4:-40000}
shift $(($# < 4 ? $# : 4))
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/phonesim/phone_session.sh"
. "$here/../e2e/e2e_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/cardivane-scale.XXXXXX")
program="$WINEPREFIX/drive_c/Program Files/Marlowen Cardivane"
out=$(e2e_output_folder)
finish() {
  phone_session_end
  rm -rf "$work" "$program" "$WINEPREFIX/drive_c/marlowen" "$out"
}
trap finish EXIT
trap 'exit 130' INT TERM

started=$(date +%s.%N)
e2e_prepare "$wine_run" "$bin" "$program" "$work" --contacts "$contacts" --deleted-share 0.3 --seed 5 "$@" || exit 1
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "phone written and carved by the command line in %.1f s\n", b - a }'
for f in "$E2E_PHONE_DB" "$E2E_PHONE_DB-wal" "$E2E_PHONE_DB-journal"; do
  [ -f "$f" ] && printf '%s: %.1f MB\n' "${f##*/}" "$(echo "$(stat -c %s "$f") / 1048576" | bc -l)"
done

export PHONE_START_SECONDS=60
phone_session_begin "$work/session" || exit 1
phone_attach "$work/phonesim" "$work/phone" --quiet || exit 1
rm -rf "$out" && mkdir -p "$out"
"$wine_run" "$driver_exe" "$(e2e_windows_path "$program/Cardivane.exe")" "$(e2e_windows_path "$work/pictures")" \
  window:120 worker:900 memory results:1800 memory rows deep:3600 memory rows \
  click:1010 "picker:$(e2e_windows_path "$out")" box:3600 memory box-ok close:300 \
  </dev/null >"$work/driver.txt" 2>&1
status=$?
cat "$work/driver.txt"
[ "$status" = 0 ] || { echo "FAIL the driver ended with $status"; exit 1; }

# Each driver line ends in the milliseconds since the program's start; a
# memory line names the highest working set since the one before.
awk '
  { t = $NF }
  $1 ~ /^worker:/ { acquired = t }
  $1 ~ /^results:/ { loaded = t }
  $1 ~ /^deep:/ { deep = t - prev }
  $1 ~ /^picker:/ { picked = t }
  $1 ~ /^box:/ { recovered = t - picked }
  $1 == "memory" { peak[++phases] = $6 }
  $1 == "rows" { rows[++counted] = $2 }
  { prev = t }
  END {
    printf "%-12s %8s %9s %s\n", "phase", "wall_s", "peak_MB", "rows"
    printf "%-12s %8.1f %9s\n", "acquisition", acquired / 1000, peak[1]
    printf "%-12s %8.1f %9s %s\n", "load", (loaded - acquired) / 1000, peak[2], rows[1]
    printf "%-12s %8.1f %9s %s\n", "deep scan", deep / 1000, peak[3], rows[2]
    printf "%-12s %8.1f %9s\n", "recover", recovered / 1000, peak[4]
  }' "$work/driver.txt"
