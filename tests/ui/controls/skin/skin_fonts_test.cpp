// Skin file paths and images, the font pool and the drawing helper library.

#include <windows.h>

#include <gtest/gtest.h>

#include "base/win/tallowkit.h"
#include "tests/ui/harness/ui_harness.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/skin.h"
#include "ui/controls/skin_path.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

// A failed GetObjectW leaves the returned LOGFONTW zeroed.
LOGFONTW FontOf(HFONT font) {
  LOGFONTW lf{};
  ::GetObjectW(font, sizeof(lf), &lf);
  return lf;
}

TEST(SkinFilePath, ImageFolderPlusName) {
  // The image folder is process-wide state, so it is saved and restored to keep other tests
  // unaffected.
  const std::wstring saved = ImageFolder();
  SetImageFolder(ImageFolderForProgram(L"D:\\Tools\\app.exe"));
  // The folder is the program's folder plus image\, with the file name appended.
  EXPECT_EQ(SkinFilePath(L"close.png"), L"D:\\Tools\\image\\close.png");
  SetImageFolder(ImageFolderForProgram(L"D:\\app.exe"));
  EXPECT_EQ(SkinFilePath(L"close.png"), L"D:\\\\image\\close.png");
  SetImageFolder(saved);
}

TEST(SkinFilePath, DefaultsToTheFolderBesideTheProgram) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // With no folder set, the path comes from the running executable's own path.
  EXPECT_EQ(ImageFolder(), ImageFolderForProgram(self));
}

TEST(SkinImages, LoadFromTheFolderAndMissingFilesAreEmpty) {
  const std::wstring saved = ImageFolder();
  uitest::ScratchFolder folder(L"skin");
  SetImageFolder(folder.Path());
  // Four 27-wide frames make the 108 x 30 image checked below.
  ASSERT_TRUE(
      uitest::WriteStripPng(folder.File(L"min.png"), 27, 30, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u}));
  {
    fw::ImagePtr strip = SkinImage(L"min.png");
    EXPECT_EQ(fw::ImageWidth(strip.get()), 108u);
    EXPECT_EQ(fw::ImageHeight(strip.get()), 30u);
    // A missing file still yields an image pointer, whose width reads 0.
    fw::ImagePtr missing = SkinImage(L"nothing.png");
    EXPECT_EQ(fw::ImageWidth(missing.get()), 0u);
  }

  // A 24-bit BMP for the GDI bitmap kind.
  {
    fw::MemoryDC dc(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 5;
    bi.bmiHeader.biHeight = 30;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    // 5 pixels of 3 bytes is 15 bytes, padded to 16.
    const DWORD rowBytes = ((5 * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + rowBytes * 30;
    // Every byte is 0x7f; the positive height makes the rows bottom-up.
    std::string pixels(rowBytes * 30, '\x7f');
    HANDLE file =
        ::CreateFileW(folder.File(L"list_hearder.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, &fh, sizeof(fh), &written, nullptr);
    ::WriteFile(file, &bi.bmiHeader, sizeof(bi.bmiHeader), &written, nullptr);
    ::WriteFile(file, pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr);
    ::CloseHandle(file);
  }
  // The same folder serves GDI bitmaps; the loaded handle reports the 5 x 30 size.
  fw::GdiBitmap header = SkinBitmap(L"list_hearder.bmp");
  ASSERT_TRUE(header);
  BITMAP bm{};
  ::GetObjectW(header.get(), sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 30);
  EXPECT_FALSE(SkinBitmap(L"missing.bmp"));
  SetImageFolder(saved);
}

TEST(TkFontPool, OneFontPerKeyWithTheKeyedStyle) {
  TkFontPool& pool = TkFontPool::Instance();
  // Instance always hands back the same pool object.
  EXPECT_EQ(&pool, &TkFontPool::Instance());

  HFONT f100 = pool.FontByKey(0x100);
  ASSERT_NE(f100, nullptr);
  EXPECT_EQ(pool.FontByKey(0x100), f100);
  // 0x10100 and 0x100 differ only above bit 15, so they map to one font.
  EXPECT_EQ(pool.FontByKey(0x10100), f100) << "bits above 15 are ignored";
  HFONT f108 = pool.FontByKey(0x108);
  // 0x108 gets its own font, yet the checks below find its height and weight equal to 0x100's.
  EXPECT_NE(f108, f100) << "bits 3-7 make a key of their own";

  struct Case {
    unsigned key;
    LONG height;
    LONG weight;
  } cases[] = {{0x100, -12, 400}, {0x104, -12, 700}, {0xFF00, -10, 400}, {0x500, -16, 400}, {0x004, -11, 700}};
  for (const Case& c : cases) {
    LOGFONTW lf = FontOf(pool.FontByKey(c.key));
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma") << std::hex << c.key;
    EXPECT_EQ(lf.lfHeight, c.height) << std::hex << c.key;
    EXPECT_EQ(lf.lfWeight, c.weight) << std::hex << c.key;
    // DEFAULT_CHARSET lets font mapping pick any script the text needs.
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET) << "no script shut out" << std::hex << c.key;
  }
  LOGFONTW l108 = FontOf(f108);
  LOGFONTW l100 = FontOf(f100);
  EXPECT_EQ(l108.lfHeight, l100.lfHeight);
  EXPECT_EQ(l108.lfWeight, l100.lfWeight);

  // Key 0 is the base font with the stock GUI font's own weight.
  LOGFONTW stock{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
  LOGFONTW base = FontOf(pool.FontByKey(0));
  // Key 0 keeps height -11 but copies its weight from DEFAULT_GUI_FONT, not a fixed 400.
  EXPECT_EQ(base.lfHeight, -11);
  EXPECT_EQ(base.lfWeight, stock.lfWeight);
  // Key 0x3 turns on both italic and underline.
  LOGFONTW italic = FontOf(pool.FontByKey(0x3));
  EXPECT_EQ(italic.lfItalic, 1);
  EXPECT_EQ(italic.lfUnderline, 1);
}

TEST(Tallowkit, GetFontGivesAnOwnedFontOfTheAskedHeight) {
  // get_font hands ownership to the caller; GdiFont deletes the font when it goes out of scope.
  fw::GdiFont small(get_font(L"Arial", 14, 400));
  fw::GdiFont large(get_font(L"Arial", 16, 400));
  ASSERT_TRUE(small);
  ASSERT_TRUE(large);
  fw::MemoryDC dc(nullptr);
  TEXTMETRICW tmSmall{};
  TEXTMETRICW tmLarge{};
  {
    fw::SelectionGuard s(dc, small.get());
    ::GetTextMetricsW(dc, &tmSmall);
  }
  {
    fw::SelectionGuard s(dc, large.get());
    ::GetTextMetricsW(dc, &tmLarge);
  }
  // Cell height minus internal leading is the character height, so 14 and 16 ask for character
  // heights, not cell heights.
  EXPECT_EQ(tmSmall.tmHeight - tmSmall.tmInternalLeading, 14);
  EXPECT_EQ(tmLarge.tmHeight - tmLarge.tmInternalLeading, 16);
  EXPECT_EQ(FontOf(large.get()).lfWeight, 400);
  // release detaches the handle so the DeleteObject below is the only delete and can succeed.
  HFONT raw = large.release();
  EXPECT_TRUE(::DeleteObject(raw)) << "the caller may delete it";
}

TEST(Tallowkit, GradientFillsTheWholeRectangleAndNothingElse) {
  fw::MemoryDC dc(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 120;
  // A negative height makes the DIB top-down, so bits[y * 120 + x] is row y counted from the top.
  bi.bmiHeader.biHeight = -40;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  fw::GdiBitmap dib(::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  fw::SelectionGuard select(dc, dib.get());
  ::PatBlt(dc, 0, 0, 120, 40, WHITENESS);

  // Right and bottom are exclusive: the fill covers x 10-109 and y 5-34.
  RECT rc{10, 5, 110, 35};
  gradient_fillrect(dc, &rc, RGB(168, 229, 246), RGB(241, 247, 249), 0);
  ::GdiFlush();
  // Each 32-bit pixel reads as 0xXXRRGGBB; the top byte is masked off.
  auto px = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * 120 + x] & 0xFFFFFFu; };
  EXPECT_TRUE(uitest::Near(px(10, 5), uitest::Rgb(168, 229, 246), 4));
  EXPECT_TRUE(uitest::Near(px(109, 34), uitest::Rgb(241, 247, 249), 4));
  // The midpoint blend is about ((168+241)/2, (229+247)/2, (246+249)/2) = (204, 238, 247).
  EXPECT_TRUE(uitest::Near(px(60, 20), uitest::Rgb(204, 238, 247), 6)) << "halfway blend";
  for (int x = 0; x < 120; ++x) {
    // Rows 4 and 35 sit just outside the rectangle and must stay white.
    EXPECT_EQ(px(x, 4), 0xFFFFFFu);
    EXPECT_EQ(px(x, 35), 0xFFFFFFu);
  }
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(px(9, y), 0xFFFFFFu);
    EXPECT_EQ(px(110, y), 0xFFFFFFu);
  }
  // A null rectangle must be accepted and draw nothing.
  gradient_fillrect(dc, nullptr, 0, 0, 0);  // nothing to fill, no crash
}

}  // namespace

}  // namespace cdv
