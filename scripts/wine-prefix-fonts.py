#!/usr/bin/python3
"""wine-prefix-fonts.py FONTS_FOLDER: puts the fonts a Wine prefix needs to
draw names in every script into its windows\\Fonts folder.

- Wine's own Tahoma (tahoma.ttf, tahomabd.ttf) with the capital J of its
  12-pixel bitmap strike mended: its hook lies three rows below the baseline,
  one lower than the face's descent, so it is cut off and the J shows as a
  bar ("|urgen"). One stem row less lifts the hook into the line, as in the
  11-pixel strike; every width stays as it was.
- Tahoma has no Greek, Chinese or symbol glyphs. Windows fills those in
  through the fonts linked to Tahoma (HKLM ... FontLink\\SystemLink), and
  Wine rewrites that list to Windows' own file and family names whenever a
  process's code page differs from the last one (every UTF-8 program). So the
  free fonts are installed under two of those names: WenQuanYi Micro Hei as
  MSYH.TTC "Microsoft YaHei UI" (Chinese, Japanese, Greek) and Symbola as
  SEGUISYM.TTF "Segoe UI Symbol" (symbols and emoji of the Basic
  Multilingual Plane). Wine's GDI looks up each half of a surrogate pair on
  its own, so the emoji beyond that plane are drawn from the same face by the
  names' own drawing (ui/controls/name_text.*), through its format 12 cmap."""
import os
import sys

from fontTools.ttLib import TTCollection, TTFont

WINE_FONTS = "/usr/share/wine/fonts"
LINKED = [
    ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "MSYH.TTC", "Microsoft YaHei UI"),
    ("/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf", "SEGUISYM.TTF", "Segoe UI Symbol"),
]
BROKEN_J_PPEM = 12


def mend_capital_j(source, target, ppem):
    font = TTFont(source)
    if "EBLC" in font and "EBDT" in font:
        for index, strike in enumerate(font["EBLC"].strikes):
            if strike.bitmapSizeTable.ppemY != ppem:
                continue
            glyph = font["EBDT"].strikeData[index].get("J")
            if glyph is None or glyph.metrics.height < 3:
                continue
            # Bit-aligned rows (EBDT image format 2), one bit a pixel.
            width, height = glyph.metrics.width, glyph.metrics.height
            bits = "".join(format(byte, "08b") for byte in glyph.imageData)[: width * height]
            rows = [bits[r * width:(r + 1) * width] for r in range(height)]
            bits = "".join(rows[: height - 2] + rows[height - 1:])
            bits += "0" * (-len(bits) % 8)
            glyph.imageData = bytes(int(bits[k:k + 8], 2) for k in range(0, len(bits), 8))
            glyph.metrics.height = height - 1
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
            mend_capital_j(source, os.path.join(folder, face + ".ttf"), BROKEN_J_PPEM)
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
