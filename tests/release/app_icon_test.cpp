// The application icon in both programs' resources, every size the shell asks
// for, and on the main window of the running program.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/release/running_program.h"

namespace {

using cdv::test::RunningProgram;
using cdv::test::TestProgramFolder;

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
        HICON icon = ::CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE, 0x00030000, width,
                                                height, LR_DEFAULTCOLOR);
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

TEST(MainWindowIcon, TheRunningProgramsWindowCarriesTheLargeAndTheSmallIcon) {
    RunningProgram program(TestProgramFolder() + L"Cardivane.exe");
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForMainWindow(30000);
    ASSERT_NE(main, nullptr);

    const struct {
        WPARAM which;
        int widthMetric;
        int heightMetric;
    } kinds[] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
    for (const auto& kind : kinds) {
        HICON icon = reinterpret_cast<HICON>(::SendMessageW(main, WM_GETICON, kind.which, 0));
        ASSERT_NE(icon, nullptr) << "icon kind " << kind.which;
        const SIZE size = IconSize(icon);
        EXPECT_EQ(size.cx, ::GetSystemMetrics(kind.widthMetric)) << "icon kind " << kind.which;
        EXPECT_EQ(size.cy, ::GetSystemMetrics(kind.heightMetric)) << "icon kind " << kind.which;
    }
    EXPECT_EQ(program.Close(main, 20000), 0u);
}

}  // namespace
