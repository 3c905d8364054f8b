#!/usr/bin/env bash
# check_exports.sh BIN_DIR [OBJDUMP]
# Inspects the export tables of a built Windows tree (the 32-bit release runs
# nowhere here): siftdb.dll exports one function, by ordinal 1 and without a
# name, and nothing else; Cardivane.exe exports the recovery engine's class
# under its decorated names (constructor, destructor and every method the
# program and its callers rely on). Prints each failure; exit status 1 on any.
set -u
bin=${1:?usage: check_exports.sh BIN_DIR [OBJDUMP]}
objdump=${2:-i686-w64-mingw32-objdump}
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# The "Export Tables" block of `objdump -p`, up to the next section's heading.
exports_of() { "$objdump" -p "$1" | sed -n '/^The Export Tables/,/^PE File Base Relocations/p'; }

dll=$bin/siftdb.dll
if [ ! -f "$dll" ]; then
  fail "no $dll"
else
  table=$(exports_of "$dll")
  base=$(sed -n 's/^Ordinal Base[[:space:]]*//p' <<<"$table")
  entries=$(sed -n 's/^[[:space:]]*Export Address Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' <<<"$table" | head -n 1)
  names=$(sed -n 's/^[[:space:]]*\[Name Pointer\/Ordinal\] Table[[:space:]]*\([0-9a-fA-F]*\)$/\1/p' <<<"$table")
  [ -n "$table" ] || fail "siftdb.dll has no export table"
  [ "$base" = 1 ] || fail "siftdb.dll: ordinal base '$base', expected 1"
  [ "$((16#${entries:-0}))" = 1 ] || fail "siftdb.dll: ${entries:-no} export address entries, expected one"
  [ "$((16#${names:-0}))" = 0 ] || fail "siftdb.dll: $names exported names, expected none (ordinal only)"
  grep -q '^[[:space:]]*\[   0\] +base\[   1\] [0-9a-f]* Export RVA$' <<<"$table" \
    || fail "siftdb.dll: ordinal 1 is not an exported function"
fi

exe=$bin/Cardivane.exe
if [ ! -f "$exe" ]; then
  fail "no $exe"
else
  symbols=$(exports_of "$exe" | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] \(_Z[^[:space:]]*\)$/\1/p')
  # Itanium decoration: _ZN11SqliteParse<length><name>, then E or an ABI tag
  # (B...); C1/D1 for the complete-object constructor and destructor.
  for method in startParse get_contacts_mem getDbPageSize getColunmcount InitContacParseDbFile \
      InitSmsParseDbFile loopPage sortLeafPage loadFreelistCell checkDataType calculateDataWidth \
      parseContactFreelistCell parseContactUnassignedArea parseSmsFresslistCell parseSmsUnassignedArea; do
    grep -q "^_ZN11SqliteParse${#method}${method}[EB]" <<<"$symbols" || fail "Cardivane.exe does not export SqliteParse::$method"
  done
  grep -q '^_ZN11SqliteParseC1E' <<<"$symbols" || fail "Cardivane.exe does not export the engine's constructor"
  grep -q '^_ZN11SqliteParseD1Ev$' <<<"$symbols" || fail "Cardivane.exe does not export the engine's destructor"
fi

echo "exports of $bin: $failures failure(s)"
[ "$failures" -eq 0 ]
