#!/usr/bin/python3
"""wine-prefix-fonts.py FONTS_FOLDER: puts the fonts a Wine prefix needs to
draw names in every script into its windows\\Fonts folder.

- Wine's own Tahoma (tahoma.ttf, tahomabd.ttf) without its 12-pixel bitmap
  strike, whose capital J is a plain bar ("|urgen"); at that size the
  outlines, which have the hook, are drawn instead.
- Tahoma has no Greek, Chinese or symbol glyphs. Windows fills those in
  through the fonts linked to Tahoma (HKLM ... FontLink\\SystemLink), and
  Wine rewrites that list to Windows' own file and family names whenever a
  process's code page differs from the last one (every UTF-8 program). So the
  free fonts are installed under two of those names: WenQuanYi Micro Hei as
  MSYH.TTC "Microsoft YaHei UI" (Chinese, Japanese, Greek) and Symbola as
  SEGUISYM.TTF "Segoe UI Symbol" (symbols and emoji of the Basic
  Multilingual Plane)."""
import os
import sys

from fontTools.ttLib import TTCollection, TTFont

WINE_FONTS = "/usr/share/wine/fonts"
LINKED = [
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "MSYH.TTC", "Microsoft YaHei UI"),
    ("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", "SEGUISYM.TTF", "Segoe UI Symbol"),
]
BROKEN_STRIKE_PPEM = 12


def without_strike(source, target, ppem):
    font = TTFont(source)
    if "EBLC" in font and "EBDT" in font:
        index, data = font["EBLC"], font["EBDT"]
        keep = [i for i, strike in enumerate(index.strikes) if strike.bitmapSizeTable.ppemY != ppem]
        index.strikes = [index.strikes[i] for i in keep]
        data.strikeData = [data.strikeData[i] for i in keep]
    font.save(target)


def renamed(source, target, family):
    # The first face of a collection; Wine matches a link by file and family name.
    font = TTCollection(source).fonts[0] if source.lower().endswith(".ttc") else TTFont(source)
    table = font["name"]
    for record in list(table.names):
        if record.nameID in (1, 4, 16, 21):  # family, full, typographic family, WWS family
            table.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (6, 20):  # PostScript names
            table.setName(family.replace(" ", ""), record.nameID, record.platformID, record.platEncID, record.langID)
    font.save(target)


def main(folder):
    missing = 0
    for face in ("tahoma", "tahomabd"):
        source = os.path.join(WINE_FONTS, face + ".ttf")
        if os.path.exists(source):
            without_strike(source, os.path.join(folder, face + ".ttf"), BROKEN_STRIKE_PPEM)
    for source, file_name, family in LINKED:
        if not os.path.exists(source):
            print("wine-prefix-fonts: %s is missing" % source, file=sys.stderr)
            missing += 1
            continue
        renamed(source, os.path.join(folder, file_name), family)
    return 1 if missing else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
