/*
 * Turns drawn text into cropped on/off masks so tests can compare glyph shapes. RenderedInk draws
 * a string into an off-screen bitmap, and InkIn reads a rectangle of a window capture. Both sort
 * pixels into ink or background with Differs and cut the result to its bounding box with Crop.
 * HasMissingGlyphBox renders the font's own box for an unassigned character and searches a mask
 * for an exact copy of it. Describe prints a mask for a failure message.
 */
#include "tests/ui/harness/glyph_check.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace uitest {

// Eight entries: the Latin and emoji labels each appear twice, and the other four scripts once.
const ScriptName kScriptNames[8] = {
    {"Latin", L"J\u00fcrgen Fischer"},
    {"Latin", L"\u0141ukasz N\u00fa\u00f1ez"},
    {"Greek", L"\u0395\u03bb\u03ad\u03bd\u03b7 \u039f\u03b9\u03ba\u03bf\u03bd\u03cc\u03bc\u03bf\u03c5"},
    {"Cyrillic", L"\u0418\u0432\u0430\u043d \u041f\u0435\u0442\u0440\u043e\u0432"},
    {"Chinese", L"\u6b27\u9633\u79c0\u82f1"},
    {"Arabic", L"\u0645\u062d\u0645\u062f \u0627\u0644\u0639\u0644\u064a"},
    {"emoji", L"Maman \u2764\ufe0f"},
    {"emoji", L"Coach \u26bd"},
};

// Each text is its prefix, then a space, then the characters that need surrogate pairs.
const SupplementaryName kSupplementaryNames[3] = {
    {L"Papa", L"Papa \U0001F355"},
    {L"Home", L"Home \U0001F468\u200D\U0001F469"},
    {L"Kiss", L"Kiss \U0001F618"},
};

namespace {

constexpr int kCanvasWidth = 400;
constexpr int kCanvasHeight = 60;

// A pixel counts as ink when any of its three low bytes is more than 64 from the background, and
// the top byte is ignored. Against white, 0xBFBFBF (64 off) is not ink but 0xBEBEBE (65 off) is,
// so faint anti-aliased edges drop out.
bool Differs(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 64) return true;
  }
  return false;
}

Ink Crop(int width, int height, const std::function<bool(int, int)>& inked) {
  // left and top start past the far edge, and right and bottom start at -1. The first inked pixel
  // therefore sets all four, and right stays -1 when nothing is inked.
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!inked(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  Ink ink;
  // With no inked pixel the result has width 0, which Empty reports.
  if (right < 0) return ink;
  // Inked pixels only at (3,2) and (5,4) give a 3 x 3 mask whose corners are on.
  ink.width = right - left + 1;
  ink.height = bottom - top + 1;
  // The second pass asks `inked` again for each pixel inside the box and stores 1 or 0 row by row.
  ink.on.resize(static_cast<size_t>(ink.width) * ink.height);
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x)
      ink.on[static_cast<size_t>(y) * ink.width + x] = inked(left + x, top + y) ? 1 : 0;
  }
  return ink;
}

}  // namespace

Ink RenderedInk(HFONT font, const std::wstring& text, int width) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = kCanvasWidth;
  bi.bmiHeader.biHeight = -kCanvasHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = ::SelectObject(dc, dib);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::PatBlt(dc, 0, 0, kCanvasWidth, kCanvasHeight, WHITENESS);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // The text starts 10 pixels in from the top-left. With a width the box ends 10 + width pixels
  // in; otherwise it ends 10 pixels short of the right edge of the 400 x 60 canvas.
  RECT rc{10, 10, width > 0 ? 10 + width : kCanvasWidth - 10, kCanvasHeight - 10};
  const UINT cut = width > 0 ? DT_END_ELLIPSIS : 0;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | cut);
  ::GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  // Only the low 24 bits are compared, because the top byte of the 32-bit bitmap is not part of
  // the colour.
  Ink ink = Crop(kCanvasWidth, kCanvasHeight, [&](int x, int y) {
    return Differs(pixels[static_cast<size_t>(y) * kCanvasWidth + x] & 0xFFFFFFu, 0xFFFFFFu);
  });
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(dib);
  ::DeleteDC(dc);
  return ink;
}

Ink InkIn(const Capture& capture, const RECT& rect, uint32_t background) {
  // The rectangle is clipped to the capture, and one with nothing left inside gives an empty Ink.
  const int left = std::max(0, static_cast<int>(rect.left));
  const int top = std::max(0, static_cast<int>(rect.top));
  const int right = std::min(capture.width, static_cast<int>(rect.right));
  const int bottom = std::min(capture.height, static_cast<int>(rect.bottom));
  if (right <= left || bottom <= top) return Ink{};
  return Crop(right - left, bottom - top,
              [&](int x, int y) { return Differs(capture.At(left + x, top + y), background); });
}

bool HasMissingGlyphBox(const Ink& ink, HFONT font) {
  // U+0378 is unassigned: no font has it, so it shows the missing-glyph box.
  const Ink box = RenderedInk(font, L"\u0378");
  // The box must appear as an exact copy at its own size. A mask smaller than the box, or a font
  // that draws nothing for it, therefore never matches.
  if (box.Empty() || ink.width < box.width || ink.height < box.height) return false;
  // Every offset at which the box fits wholly inside the mask is tried, and the first exact match
  // ends the search.
  for (int oy = 0; oy + box.height <= ink.height; ++oy) {
    for (int ox = 0; ox + box.width <= ink.width; ++ox) {
      bool same = true;
      for (int y = 0; y < box.height && same; ++y) {
        for (int x = 0; x < box.width && same; ++x) {
          same = ink.on[static_cast<size_t>(oy + y) * ink.width + ox + x] ==
                 box.on[static_cast<size_t>(y) * box.width + x];
        }
      }
      if (same) return true;
    }
  }
  return false;
}

std::string Describe(const Ink& ink) {
  std::string text;
  for (int y = 0; y < ink.height; ++y) {
    // Rows become lines of '#' for ink and '.' for background, each ending in a newline.
    for (int x = 0; x < ink.width; ++x) text += ink.on[static_cast<size_t>(y) * ink.width + x] ? '#' : '.';
    text += '\n';
  }
  return text;
}

}  // namespace uitest
