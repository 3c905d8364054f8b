/*
 * Writes a scratch skin: small PNG and BMP files of known solid colours, saved under the names the
 * list and tree load, then makes that folder the image folder. BMPs are built by hand in WriteBmp,
 * while PNGs go through the harness writers. Colours come from the constants in test_skin.h, so
 * pixel checks can map a colour back to the skin part that drew it. Each write's result is ANDed
 * into one flag, so a failed file does not stop the later ones but makes the whole call return
 * false.
 */
#include "tests/ui/controls/list/test_skin.h"

#include <cstdio>
#include <vector>

#include "tests/ui/harness/ui_harness.h"
#include "ui/controls/skin.h"

namespace uitest {

namespace {

// Sets the top byte to 0xFF so PNG pixels are fully opaque; a top byte of 0 makes a pixel
// transparent.
uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

}  // namespace

bool WriteBmp(const std::wstring& path, int width, int height, uint32_t (*color)(int, int)) {
  // BMP rows are padded to a multiple of 4 bytes: width 8 gives 24 bytes, width 5 gives 15 rounded
  // up to 16.
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(stride * height);
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + info.biSizeImage;
  std::vector<unsigned char> pixels(info.biSizeImage, 0);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up, so image row y goes to stored row height-1-y; with height 30, y =
    // 0 starts at byte 29 * stride.
    unsigned char* row = &pixels[static_cast<size_t>((height - 1 - y) * stride)];
    for (int x = 0; x < width; ++x) {
      const uint32_t c = color(x, y);
      // Bytes are written blue, green, red, so the low byte of 0x00RRGGBB comes first.
      row[x * 3 + 0] = static_cast<unsigned char>(c & 0xFF);
      row[x * 3 + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<unsigned char>((c >> 16) & 0xFF);
    }
  }
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(&file, sizeof(file), 1, out) == 1 && std::fwrite(&info, sizeof(info), 1, out) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
  // The file is closed even after a failed write, and a failing close also fails the call.
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

bool WriteTestSkin(const std::wstring& folder) {
  // solid captures rgb, so it suits WritePng but cannot become the plain function pointer WriteBmp
  // takes; the BMP lambdas below capture nothing for that reason.
  auto solid = [](uint32_t rgb) { return [rgb](int, int) { return Opaque(rgb); }; };
  bool ok = true;
  // Each frame is 14 wide, so the strip is 56 x 14; only frames 0 and 2 are meant to show.
  ok &= WriteStripPng(folder + L"checkbox.png", 14, 14,
                      {Opaque(kUntickedColour), Opaque(kUnusedColour), Opaque(kTickedColour), Opaque(kUnusedColour)});
  ok &= WritePng(folder + L"deleted.png", 14, 14, solid(kMarkerColour));
  ok &= WritePng(folder + L"inc.png", 10, 10, solid(kAscendingColour));
  ok &= WritePng(folder + L"dec.png", 10, 10, solid(kDescendingColour));
  // Only pixel column 2 is the background; the others must never show.
  ok &= WriteBmp(folder + L"list_hearder.bmp", 8, 30, [](int x, int) { return x == 2 ? kHeaderColour : 0u; });
  // Five 16-pixel frames make an 80 x 16 strip; the tree shows frames 0, 3 and 4.
  ok &= WriteStripPng(folder + L"checkboxes.png", 16, 16,
                      {Opaque(kUntickedColour), Opaque(kUnusedColour), Opaque(kUnusedColour), Opaque(kTickedColour),
                       Opaque(kUnavailableColour)});
  // BMP colours are passed without an alpha byte, since WriteBmp keeps only the low three bytes.
  ok &= WriteBmp(folder + L"tree_opened.bmp", 16, 16, [](int, int) { return kGlyphColour; });
  ok &= WriteBmp(folder + L"tree_closed.bmp", 16, 16, [](int, int) { return kGlyphColour; });
  ok &= WritePng(folder + L"treeroot.png", 16, 16, solid(kRootIconColour));
  ok &= WritePng(folder + L"contacts.png", 16, 16, solid(kCategoryIconColour));
  // The folder is switched only after every file is written, and even when one failed.
  cdv::SetImageFolder(folder);
  return ok;
}

}  // namespace uitest
