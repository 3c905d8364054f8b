// Word wrapping of the message box text, over measurers of known widths.

#include "ui/dialogs/word_wrap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fake_measurer.h"

namespace cdv {
namespace {

using testing::FakeMeasurer;
using testing::WrappedLines;

TEST(WrapByWords, BreaksAtWordsIdeographsAndLineBreaks) {
  // 7-pixel characters in 35 pixels: five a line.
  const struct {
    std::u16string text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"ab cd", {u"ab cd"}},
      {u"abc defg hij", {u"abc", u"defg", u"hij"}},
      {u"abcde fg", {u"abcde", u"fg"}},  // the word ends exactly at the width
      {u"ab   cdefg", {u"ab", u"cdefg"}},
      {u"abcdefghijkl", {u"abcde", u"fghij", u"kl"}},  // a word wider than a line
      {u"a bcdefghij", {u"a", u"bcdef", u"ghij"}},
      {u"ab\ncd", {u"ab", u"cd"}},
      {u"ab\r\ncd\rx", {u"ab", u"cd", u"x"}},
      {u"ab\n", {u"ab"}},
      {u"\n\nab", {u"", u"", u"ab"}},        // empty lines the text asks for
      {u"abcde   \ncd", {u"abcde", u"cd"}},  // spaces and a break after a full line: no empty line
      {u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03", {u"\u4e00\u4e8c\u4e09\u56db\u4e94", u"\u516d\u4e03"}},
      {u"ab \u4e00\u4e8c\u4e09\u56db", {u"ab \u4e00\u4e8c", u"\u4e09\u56db"}},
      {u"ab\U0001F600\U0001F600x", {u"ab\U0001F600", u"\U0001F600x"}},  // a pair is not split
      {u"abcd\U0001F600", {u"abcd", u"\U0001F600"}},
  };
  for (const auto& c : cases) {
    FakeMeasurer m(7, 14);
    const WrappedText w = WrapByWords(c.text, 35, m);
    EXPECT_EQ(WrappedLines(c.text, w), c.lines);
    EXPECT_EQ(w.lineHeight, 14);
  }
  FakeMeasurer m(7, 14);
  EXPECT_TRUE(WrapByWords(u"", 35, m).pieces.empty());
  // No room at all: still every character, one a line.
  EXPECT_EQ(WrappedLines(u"ab c", WrapByWords(u"ab c", 0, m)), (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

// On random texts every line fits the width (or is a single character too
// wide for any line) and only spaces and line breaks are left out.
TEST(WrapByWords, KeepsEveryCharacterAndTheWidthOnRandomTexts) {
  FakeMeasurer m(6, 13);
  m.SetWidth(u'W', 11);
  m.SetWidth(u'i', 2);
  m.SetWidth(u'\u4e00', 13);
  const std::u16string alphabet = u"aWi.   \u4e00\n\r-/";
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::u16string text(rng() % 80, u' ');
    for (char16_t& c : text) c = alphabet[rng() % alphabet.size()];
    const int width = static_cast<int>(rng() % 70);
    const WrappedText w = WrapByWords(text, width, m);
    std::vector<bool> drawn(text.size(), false);
    size_t previousEnd = 0;
    for (const WrapPiece& p : w.pieces) {
      ASSERT_GE(p.start, previousEnd) << "round " << round;
      ASSERT_LE(p.start + p.length, text.size());
      previousEnd = p.start + p.length;
      for (size_t i = p.start; i < previousEnd; ++i) drawn[i] = true;
      if (p.length > 1) {
        ASSERT_LE(m.Measure(std::u16string_view(text).substr(p.start, p.length)).cx, width) << "round " << round;
      }
    }
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      ASSERT_TRUE(drawn[i] || c == u' ' || c == u'\r' || c == u'\n') << "round " << round << " lost " << i;
    }
  }
}

}  // namespace
}  // namespace cdv
