#pragma once
// One line of a contact's name, drawn as DrawTextW draws it, with the emoji
// beyond the Basic Multilingual Plane (UTF-16 surrogate pairs) kept whole.

#include <windows.h>

namespace cdv {

// DrawTextW for one line (DT_LEFT, DT_CENTER or DT_RIGHT; DT_VCENTER or
// DT_BOTTOM with DT_SINGLELINE; DT_NOCLIP). Where the system's GDI looks each
// UTF-16 unit of a surrogate pair up on its own, and so draws two boxes, the
// pairs are drawn from the symbol face through Uniscribe, which reads the
// face's full Unicode cmap; text that would not fit goes to DrawTextW as is.
int DrawNameText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format);

}  // namespace cdv
