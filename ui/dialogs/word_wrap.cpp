#include "ui/dialogs/word_wrap.h"

#include <algorithm>

namespace cdv {

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Scripts written without spaces, where a line may break between any two
// characters: CJK radicals to the unified ideographs, Hangul syllables,
// compatibility ideographs and the full-width forms.
bool IsIdeograph(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF01 && c <= 0xFF60);
}

// 2 for a CR LF pair at `pos`, else 1.
size_t BreakLength(std::u16string_view text, size_t pos) {
  return text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1;
}

// Longest prefix of `segment` no wider than `width`. Prefix widths grow with
// length: probe doubling lengths, then halve the gap, so a line costs a few
// measurements of about its own length whatever follows it.
size_t FittingPrefix(std::u16string_view segment, int width, TextMeasurer& measurer) {
  auto fits = [&](size_t n) { return measurer.Measure(segment.substr(0, n)).cx <= width; };
  size_t good = 0;
  size_t bad = 0;
  for (size_t probe = 8;; probe *= 2) {
    const size_t n = std::min(probe, segment.size());
    if (!fits(n)) {
      bad = n;
      break;
    }
    good = n;
    if (n == segment.size()) return n;
  }
  while (bad - good > 1) {
    const size_t mid = good + (bad - good) / 2;
    if (fits(mid)) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  return good;
}

// The last place at or before `fit` (< segment size) where a line may end:
// before a space, or beside an ideograph. 0 when the first word runs past it.
size_t LastWordBreak(std::u16string_view segment, size_t fit) {
  for (size_t i = fit; i > 0; --i) {
    if (IsSpace(segment[i]) || IsIdeograph(segment[i - 1]) || IsIdeograph(segment[i])) return i;
  }
  return 0;
}

}  // namespace

WrappedText WrapByWords(std::u16string_view text, int width, TextMeasurer& measurer) {
  WrappedText out;
  if (text.empty()) return out;
  out.lineHeight = measurer.Measure(text.substr(0, 1)).cy;

  size_t pos = 0;
  while (pos < text.size()) {
    const std::u16string_view rest = text.substr(pos);
    const size_t hardEnd = static_cast<size_t>(std::find_if(rest.begin(), rest.end(), IsBreak) - rest.begin());
    const std::u16string_view segment = rest.substr(0, hardEnd);
    const size_t fit = FittingPrefix(segment, width, measurer);

    if (fit == segment.size()) {
      out.pieces.push_back({pos, fit, false});
      pos += fit;
      if (pos < text.size()) pos += BreakLength(text, pos);
      continue;
    }

    size_t end = LastWordBreak(segment, fit);
    size_t next = end;
    while (end > 0 && IsSpace(segment[end - 1])) --end;
    if (end == 0) {
      // One word wider than the line (or only spaces before it): break it
      // between characters, keeping a surrogate pair together.
      end = std::max<size_t>(fit, 1);
      if (end < segment.size() && IsLowSurrogate(segment[end]) && IsHighSurrogate(segment[end - 1])) {
        end = end > 1 ? end - 1 : end + 1;
      }
      next = end;
    }
    out.pieces.push_back({pos, end, false});
    pos += next;
    // The spaces at a width break are not drawn, and a line break right
    // after them ends the line the width already ended.
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    if (pos < text.size() && IsBreak(text[pos])) pos += BreakLength(text, pos);
  }
  return out;
}

}  // namespace cdv
