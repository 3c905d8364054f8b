#pragma once
// Breaking a message into lines at word boundaries, as the message box draws
// it: the box plans its text block from the same lines it then draws, so the
// block always has room for the whole message. Pure logic over the measuring
// seam of text_wrap.h.

#include <string_view>

#include "ui/dialogs/text_wrap.h"

namespace cdv {

// Each line is the longest run that measures at most `width` pixels. A line
// breaks at the spaces between words (spaces at a break are not drawn) or
// between ideographs; a word wider than a whole line breaks between
// characters, at least one a line and never inside a surrogate pair. CR, LF
// and CR LF end a line; one that ends the text, or that follows spaces at a
// width break, starts no further line. Pieces hold the characters each line
// draws: only spaces and line breaks lie between them.
WrappedText WrapByWords(std::u16string_view text, int width, TextMeasurer& measurer);

}  // namespace cdv
