// The application icon in both programs' resources, every size the shell asks
// for, and on the main window.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "tests/ui/harness/running_program.h"
#include "tests/ui/harness/ui_harness.h"

namespace {

using uitest::TestProgramFolder;

// The sizes the build renders, from the shell's own list: small and large
// icons at 100-200 % and the 256 px Explorer view.
const std::set<int> kExpectedSizes = {16, 24, 32, 48, 64, 128, 256};
constexpr WORD kAppIconGroup = 1;

#pragma pack(push, 2)
// An icon group resource: GRPICONDIR followed by GRPICONDIRENTRY records,
// each naming an RT_ICON resource by id.
struct GroupIconEntry {
  BYTE width;  // 0 stands for 256
  BYTE height;
  BYTE colourCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

struct Resource {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

Resource Find(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC info = ::FindResourceW(module, name, type);
  if (info == nullptr) return {};
  HGLOBAL loaded = ::LoadResource(module, info);
  return {static_cast<const BYTE*>(::LockResource(loaded)), ::SizeofResource(module, info)};
}

BOOL CALLBACK FirstGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  *reinterpret_cast<ULONG_PTR*>(param) = reinterpret_cast<ULONG_PTR>(name);
  return FALSE;
}

class ProgramIcon : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(ProgramIcon, GroupOneIsTheFirstAndHoldsEverySizeAsALoadableIcon) {
  const std::wstring exe = TestProgramFolder() + GetParam();
  HMODULE module = ::LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << "cannot open " << std::string(exe.begin(), exe.end());

  // The shell shows the first group; a name comes before any id, so an
  // integer id here means no named group precedes it.
  ULONG_PTR first = 0;
  ::EnumResourceNamesW(module, RT_GROUP_ICON, &FirstGroup, reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, kAppIconGroup);

  const Resource group = Find(module, MAKEINTRESOURCEW(kAppIconGroup), RT_GROUP_ICON);
  ASSERT_NE(group.data, nullptr);
  ASSERT_GE(group.size, 6u);
  const WORD count = reinterpret_cast<const WORD*>(group.data)[2];
  ASSERT_EQ(group.size, 6u + count * sizeof(GroupIconEntry));

  std::set<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data + 6 + i * sizeof(GroupIconEntry), sizeof(entry));
    const int width = entry.width == 0 ? 256 : entry.width;
    const int height = entry.height == 0 ? 256 : entry.height;
    EXPECT_EQ(width, height);
    EXPECT_EQ(entry.bitCount, 32) << width << " px";
    sizes.insert(width);

    const Resource image = Find(module, MAKEINTRESOURCEW(entry.id), RT_ICON);
    ASSERT_NE(image.data, nullptr) << width << " px";
    EXPECT_EQ(image.size, entry.bytes) << width << " px";
    HICON icon = ::CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE, 0x00030000, width, height,
                                            LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr) << width << " px does not decode";
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP colour{};
    ::GetObjectW(info.hbmColor, sizeof(colour), &colour);
    EXPECT_EQ(colour.bmWidth, width);
    EXPECT_EQ(colour.bmHeight, height);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
  EXPECT_EQ(sizes, kExpectedSizes);
  ::FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramIcon, ::testing::Values(L"Cardivane.exe", L"Uprovia.exe"));

SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return {0, 0};
  BITMAP colour{};
  ::GetObjectW(info.hbmColor, sizeof(colour), &colour);
  ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return {colour.bmWidth, colour.bmHeight};
}

// In this process, which carries the same icon group as the program: Wine
// does not carry WM_GETICON from one process to another.
TEST(MainWindowIcon, TheMainWindowCarriesTheLargeAndTheSmallIcon) {
  SIZE sizes[2] = {};
  const WPARAM kinds[2] = {ICON_BIG, ICON_SMALL};
  const INT_PTR code = uitest::RunModal(
      [] {
        cdv::MainWindowSettings settings;  // no update check, no relay
        cdv::CMainDlg dlg(settings);
        return dlg.DoModal(nullptr);
      },
      {[&](HWND dlg) {
        for (int i = 0; i < 2; ++i) {
          HICON icon = reinterpret_cast<HICON>(::SendMessageW(dlg, WM_GETICON, kinds[i], 0));
          if (icon != nullptr) sizes[i] = IconSize(icon);
        }
        ::PostMessageW(dlg, WM_CLOSE, 0, 0);
      }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(sizes[0].cx, ::GetSystemMetrics(SM_CXICON)) << "large icon";
  EXPECT_EQ(sizes[0].cy, ::GetSystemMetrics(SM_CYICON)) << "large icon";
  EXPECT_EQ(sizes[1].cx, ::GetSystemMetrics(SM_CXSMICON)) << "small icon";
  EXPECT_EQ(sizes[1].cy, ::GetSystemMetrics(SM_CYSMICON)) << "small icon";
}

}  // namespace
