#!/bin/sh
# Creates a Wine prefix ready for unattended tests, once; later calls return at once.
prefix="$1"
fonts_mark="$prefix/.cardivane-fonts-4"
[ -f "$prefix/.cardivane-ready" ] && [ -f "$fonts_mark" ] && exit 0
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$prefix" || exit 1
(
  flock 9
  [ -f "$prefix/.cardivane-ready" ] && [ -f "$fonts_mark" ] && exit 0
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wine=/usr/lib/wine/wine64
  if [ ! -f "$prefix/.cardivane-ready" ]; then
    $wine wineboot -i >/dev/null 2>&1 || { echo "wine-prefix: wineboot failed in $prefix" >&2; exit 1; }
    # A crashing program must end, not wait on a dialog; unmanaged windows appear at once.
    $wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    $wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  fi
  # Wine's own fonts (Tahoma, Marlett), then what names in other scripts need
  # (see wine-prefix-fonts.py).
  fonts="$prefix/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null
  /usr/bin/python3 "$here/wine-prefix-fonts.py" "$fonts" ||
    echo "wine-prefix: some names will show boxes (scripts/setup.sh installs the fonts)" >&2
  /usr/lib/wine/wineserver -w
  touch "$prefix/.cardivane-ready" "$fonts_mark"
) 9>"$prefix.lock"
