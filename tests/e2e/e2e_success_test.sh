#!/usr/bin/env bash
# e2e_success_test.sh WINE_RUN BIN_DIR DRIVER_EXE [CONTACTS [PHONE]]
# The whole program under Wine against the real adb server: a generated phone
# behind the simulated phone, Cardivane.exe installed in a folder with a blank
# in its name, the scan walked to the results page, a recover through the real
# folder picker, and the file it wrote checked against the ground truth byte
# for byte; then Deep Scan, tick all and a second recover, whose list,
# contacts.txt and contacts.vcf (read by a real vCard parser) are checked
# against the generator's truth of the deleted contacts. Run inside
# scripts/wine-session.sh. E2E_KEEP=DIR keeps the pictures and the output
# there. PHONE:
#   4.4     (default) an Android 4.4-era phone with a self-contained database;
#           the picker is first cancelled, then given My Computer, which has
#           no file-system path and leaves the window as it was
#   14-wal  an Android 14-era phone in WAL mode whose deletes and newest
#           contacts are still only in contacts2.db-wal: the list must show
#           the database with its log applied, and the pulled database and log
#           must keep the phone's bytes
set -u
: "${WINEPREFIX:?run inside scripts/wine-session.sh}"
wine_run=$1
bin=$(cd "$2" && pwd)
driver_exe=$3
contacts=${4:-300}
phone_kind=${5:-4.4}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../tools/phonesim/phone_session.sh"
. "$here/e2e_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/cardivane-e2e.XXXXXX")
program="$WINEPREFIX/drive_c/Program Files/Marlowen Cardivane"
out=$(e2e_output_folder)
deep_out=$out-deep
finish() {
  phone_session_end
  if [ -n "${E2E_KEEP:-}" ]; then
    mkdir -p "$E2E_KEEP/phone" && cp -r "$work/pictures" "$E2E_KEEP/" 2>/dev/null
    rm -rf "$E2E_KEEP/out" "$E2E_KEEP/deep-out" && cp -r "$out" "$E2E_KEEP/out" 2>/dev/null
    cp -r "$deep_out" "$E2E_KEEP/deep-out" 2>/dev/null
    cp "$work/deep-list.txt" "$E2E_KEEP/" 2>/dev/null
    cp "$work/phone$E2E_PHONE_DB_PATH"* "$work/carved.txt" "$E2E_KEEP/phone/" 2>/dev/null
  fi
  rm -rf "$work" "$program" "$WINEPREFIX/drive_c/marlowen" "$out" "$deep_out"
}
trap finish EXIT
trap 'exit 130' INT TERM
started=$(date +%s.%N)

case "$phone_kind" in
  4.4)
    generator=(--layout kitkat)
    phone=(--old)
    # The picker's other answers, tested once.
    other_answers=(click:1010 picker-cancel idle click:1010 picker-virtual idle)
    companions=()
    ;;
  14-wal)
    generator=(--journal wal-pending --added-pending 12)
    phone=()
    other_answers=()
    companions=(-wal)
    ;;
  *) echo "FAIL unknown phone $phone_kind"; exit 2 ;;
esac
e2e_prepare "$wine_run" "$bin" "$program" "$work" --contacts "$contacts" --deleted-share 0.3 --seed 7 \
  --deep-truth "${generator[@]}" || exit 1
for suffix in "${companions[@]}"; do
  [ -s "$E2E_PHONE_DB$suffix" ] || { echo "FAIL the generator wrote no contacts2.db$suffix"; exit 1; }
done

export PHONE_START_SECONDS=60
phone_session_begin "$work/session" || exit 1
phone_attach "$work/phonesim" "$work/phone" --quiet "${phone[@]}" || exit 1

rm -rf "$out" "$deep_out"
mkdir -p "$out" "$deep_out" "$work/pictures"
"$wine_run" "$driver_exe" "$(e2e_windows_path "$program/Cardivane.exe")" "$(e2e_windows_path "$work/pictures")" \
  window:60 shot:device-page results:120 shot:results-page rows "list:$(e2e_windows_path "$work/list.txt")" \
  "copy:$(e2e_windows_path "$work/copy.db")" "${other_answers[@]}" \
  click:1010 "picker:$(e2e_windows_path "$out")" box:300 shot:recover-finished box-ok \
  deep:600 shot:deep-results-page "table:$(e2e_windows_path "$work/deep-list.txt")" \
  "copy:$(e2e_windows_path "$work/deep-copy.db")" tick-all select:filled shot:deep-card:card \
  click:1010 "picker:$(e2e_windows_path "$deep_out")" box:300 shot:deep-recover-finished box-ok close:60 \
  </dev/null >"$work/driver.txt" 2>&1
driver_status=$?
cat "$work/driver.txt"

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
[ "$driver_status" = 0 ] || fail "the driver ended with $driver_status"
grep -q '^close:60 exit code 1000 ' "$work/driver.txt" || fail "the close button did not end the program with 1000"
# Taken while the results were shown, after the engine and the reader had run.
# Taken again after the deep scan, which reads the working copy and changes nothing.
for copy in copy deep-copy; do
  for suffix in "" "${companions[@]}"; do
    cmp -s "$E2E_PHONE_DB$suffix" "$work/$copy.db$suffix" \
      || fail "the working copy of contacts2.db$suffix is not the phone's file byte for byte ($copy)"
  done
done
rows=$(sed -n 's/^rows \([0-9]*\) .*/\1/p' "$work/driver.txt")
python3 "$here/check_export.py" "$E2E_PHONE_DB" "$work/carved.txt" "$out" ${rows:+"$rows"} --list "$work/list.txt" \
  || fail "the list and the recovered file against the ground truth"
# Only the output folder got a recover: not the program's folder, the current
# one or the drive root after the cancelled and the pathless choices.
/usr/bin/python3 "$here/check_deep.py" "$E2E_PHONE_DB" "$deep_out" --table "$work/deep-list.txt" \
  || fail "the list after Deep Scan and its recover against the ground truth"
stray=$(find "$program" "$WINEPREFIX/drive_c" -maxdepth 1 -name 'Cardivane[0-9]*' 2>/dev/null)
[ -z "$stray" ] || fail "a recover folder outside the chosen folder: $stray"
[ -d "$WINEPREFIX/drive_c/marlowen" ] && [ -z "$(ls "$WINEPREFIX/drive_c/marlowen")" ] \
  || fail "the working folder was not emptied at close: $(ls "$WINEPREFIX/drive_c/marlowen" 2>&1)"
for shot in device-page results-page recover-finished deep-results-page deep-card deep-recover-finished; do
  [ -s "$work/pictures/$shot.png" ] || fail "no picture $shot.png"
done
awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "run time %.1f s\n", b - a }'
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
