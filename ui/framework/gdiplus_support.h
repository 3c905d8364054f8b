#pragma once
// GDI+ ownership: owning pointers for images and graphics objects
// (non-copyable, movable). The library's session is base/win's GdiplusSession.

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>
#include <string>

namespace cdv::fw {

using ImagePtr = std::unique_ptr<Gdiplus::Image>;
using GraphicsPtr = std::unique_ptr<Gdiplus::Graphics>;

// An image object for a file. It exists even when the file is missing or
// unreadable; such an image reports 0 x 0 and draws nothing.
ImagePtr LoadImageFile(const std::wstring& path);

// Width and height of an image, 0 for a missing image or a null pointer.
UINT ImageWidth(Gdiplus::Image* image);
UINT ImageHeight(Gdiplus::Image* image);

// A graphics object drawing on a device context.
GraphicsPtr GraphicsForDC(HDC dc);

}  // namespace cdv::fw
