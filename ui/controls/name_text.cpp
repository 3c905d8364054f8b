/*
 * Draws one line like DrawTextW, but where GDI splits surrogate pairs it cuts the line into runs
 * of ordinary text and single pairs. Ordinary runs are measured and drawn with ExtTextOutW in the
 * current font, and each pair is drawn through Uniscribe in a symbol face copied from that font.
 * The runs are laid left to right from an aligned start. Rectangle calculation, a missing symbol
 * font, a pair that cannot be shaped or a line wider than the rectangle all fall back to plain
 * DrawTextW.
 */
#include "ui/controls/name_text.h"

#include <usp10.h>

#include <cwchar>
#include <vector>

namespace cdv {
namespace {

// The face that holds the emoji beyond the BMP where GDI does not link them.
constexpr wchar_t kSymbolFace[] = L"Segoe UI Symbol";
// Uniscribe's glyph buffer for a string of n units: 1.5 n + 16.
constexpr int kPairGlyphs = 19;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A lone high or low unit does not count; only a high unit directly followed by a low one does.
bool HasSurrogatePair(const wchar_t* text, int length) {
  for (int i = 0; i + 1 < length; ++i) {
    if (IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) return true;
  }
  return false;
}

// Windows shapes surrogate pairs in DrawTextW and links the emoji face itself;
// Wine's GDI turns each UTF-16 unit into a glyph on its own.
bool GdiSplitsSurrogatePairs() {
  // Looked up once per process and cached in the function-local static.
  static const bool splits = [] {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return splits;
}

struct Run {
  int start;
  int length;
  bool pair;
  int width;
};

class SymbolFont {
 public:
  // Keeps the size, weight and other fields of the font selected in dc and replaces only the face
  // name and character set; when that font cannot be read, m_font stays null and the caller falls
  // back.
  explicit SymbolFont(HDC dc) {
    LOGFONTW face{};
    if (::GetObjectW(::GetCurrentObject(dc, OBJ_FONT), sizeof(face), &face) != sizeof(face)) return;
    // The explicit terminator keeps the name terminated even when the copy fills the field.
    std::wcsncpy(face.lfFaceName, kSymbolFace, LF_FACESIZE - 1);
    face.lfFaceName[LF_FACESIZE - 1] = L'\0';
    face.lfCharSet = DEFAULT_CHARSET;
    m_font = ::CreateFontIndirectW(&face);
  }
  ~SymbolFont() {
    if (m_font != nullptr) ::DeleteObject(m_font);
  }
  SymbolFont(const SymbolFont&) = delete;
  SymbolFont& operator=(const SymbolFont&) = delete;
  HFONT get() const { return m_font; }

 private:
  HFONT m_font = nullptr;
};

// One surrogate pair shaped in the symbol face (selected in `dc`).
class ShapedPair {
 public:
  ShapedPair(HDC dc, const wchar_t* pair) {
    if (FAILED(::ScriptStringAnalyse(dc, pair, 2, kPairGlyphs, -1, SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, &m_analysis))) {
      // Reset to null so ok() reports false and the destructor frees nothing.
      m_analysis = nullptr;
    }
  }
  ~ShapedPair() {
    if (m_analysis != nullptr) ::ScriptStringFree(&m_analysis);
  }
  ShapedPair(const ShapedPair&) = delete;
  ShapedPair& operator=(const ShapedPair&) = delete;
  bool ok() const { return m_analysis != nullptr; }
  int Width() const {
    const SIZE* size = ::ScriptString_pSize(m_analysis);
    return size != nullptr ? static_cast<int>(size->cx) : 0;
  }
  void Draw(int x, int y, UINT options, const RECT* clip) const {
    ::ScriptStringOut(m_analysis, x, y, options, clip, 0, 0, FALSE);
  }

 private:
  SCRIPT_STRING_ANALYSIS m_analysis = nullptr;
};

std::vector<Run> SplitRuns(const wchar_t* text, int length) {
  std::vector<Run> runs;
  int i = 0;
  while (i < length) {
    // For "a", a pair, "b" the runs are {0,1}, {1,2,pair}, {3,1}; a high unit not followed by a
    // low one stays in the ordinary run.
    if (i + 1 < length && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1])) {
      runs.push_back({i, 2, true, 0});
      i += 2;
      continue;
    }
    const int start = i;
    while (i < length && !(i + 1 < length && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]))) ++i;
    runs.push_back({start, i - start, false, 0});
  }
  return runs;
}

// Measures every run; false when a pair cannot be shaped.
bool Measure(HDC dc, HFONT symbol, const wchar_t* text, std::vector<Run>& runs, int& total) {
  total = 0;
  for (Run& run : runs) {
    if (run.pair) {
      // Each pair is shaped with the symbol face selected, and the previous font is restored
      // before the next run; a width of -1 marks a pair that could not be shaped.
      HGDIOBJ old = ::SelectObject(dc, symbol);
      ShapedPair shaped(dc, text + run.start);
      run.width = shaped.ok() ? shaped.Width() : -1;
      ::SelectObject(dc, old);
      if (run.width < 0) return false;
    } else {
      SIZE size{};
      if (!::GetTextExtentPoint32W(dc, text + run.start, run.length, &size)) return false;
      run.width = static_cast<int>(size.cx);
    }
    total += run.width;
  }
  return true;
}

}  // namespace

int DrawNameText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) {
  // A negative length means the text is null-terminated.
  if (length < 0) length = static_cast<int>(std::wcslen(text));
  if ((format & DT_CALCRECT) != 0 || !GdiSplitsSurrogatePairs() || !HasSurrogatePair(text, length)) {
    return ::DrawTextW(dc, text, length, rect, format);
  }
  SymbolFont symbol(dc);
  std::vector<Run> runs = SplitRuns(text, length);
  int total = 0;
  if (symbol.get() == nullptr || !Measure(dc, symbol.get(), text, runs, total) || total > rect->right - rect->left) {
    return ::DrawTextW(dc, text, length, rect, format);
  }

  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  int x = rect->left;
  if ((format & DT_CENTER) != 0) {
    // With left 10, right 110 and total 60, centring gives x = 10 + 20 = 30, and DT_RIGHT gives
    // 110 - 60 = 50.
    x += (rect->right - rect->left - total) / 2;
  } else if ((format & DT_RIGHT) != 0) {
    x = rect->right - total;
  }
  int y = rect->top;
  if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0) {
    // Vertical placement uses the line face's height; a 30-pixel rectangle and a height of 16 put
    // y at top + 7.
    y += (rect->bottom - rect->top - metrics.tmHeight) / 2;
  } else if ((format & DT_SINGLELINE) != 0 && (format & DT_BOTTOM) != 0) {
    y = rect->bottom - metrics.tmHeight;
  }
  const UINT clip = (format & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED;
  // Makes x and y the top-left corner and leaves the current position alone; the old alignment is
  // restored after the runs.
  const UINT oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);

  HGDIOBJ textFont = ::GetCurrentObject(dc, OBJ_FONT);
  for (const Run& run : runs) {
    if (run.pair) {
      HGDIOBJ old = ::SelectObject(dc, symbol.get());
      TEXTMETRICW symbolMetrics{};
      ::GetTextMetricsW(dc, &symbolMetrics);
      // With a line ascent of 13 and a symbol ascent of 15, the pair is drawn 2 pixels higher so
      // the baselines meet.
      ShapedPair shaped(dc, text + run.start);
      // Both faces share the baseline of the line's own face.
      if (shaped.ok()) shaped.Draw(x, y + metrics.tmAscent - symbolMetrics.tmAscent, clip, rect);
      ::SelectObject(dc, old);
    } else {
      ::ExtTextOutW(dc, x, y, clip, rect, text + run.start, static_cast<UINT>(run.length), nullptr);
    }
    // Advancing by the measured widths keeps the drawing in step with the total used for alignment
    // and the fit check.
    x += run.width;
  }
  ::SelectObject(dc, textFont);
  ::SetTextAlign(dc, oldAlign);
  // The line face's height, the value DrawTextW returns for one line.
  return metrics.tmHeight;
}

}  // namespace cdv
