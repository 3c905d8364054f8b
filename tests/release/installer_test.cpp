// The 64-bit package installed as a user installs it: msiexec, quietly. The
// program starts from Program Files and shows its window; a package of the
// same product with an older version is replaced by this one and cannot
// replace it back; uninstalling leaves no file, folder, shortcut or entry.

#include <windows.h>

#include <msi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/harness/running_program.h"

namespace {

using uitest::RunningProgram;
using uitest::TestProgramFolder;

const wchar_t kProduct[] = L"Marlowen Cardivane";
const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// A path of the build tree (given relative to it, with forward slashes).
std::wstring TreePath(const char* relative) {
  std::wstring path = TestProgramFolder() + L"..\\" + Widen(relative);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Bytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

DWORD Run(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return ::GetLastError();
  }
  DWORD code = STILL_ACTIVE;
  if (::WaitForSingleObject(process.hProcess, 180000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

DWORD Msiexec(const wchar_t* action, const std::wstring& target) {
  return Run(L"msiexec.exe " + std::wstring(action) + L" \"" + target + L"\" /qn");
}

// The image names of every process running now, for a failure's message.
std::string RunningProcesses() {
  std::string names;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    names += " " + Narrow(entry.szExeFile);
  }
  ::CloseHandle(snapshot);
  return names;
}

// Waits for every copy of the program a test before this one left behind: a
// copy still running holds the single-instance claim, and the installed
// program would rightly refuse to show a second window.
bool NoCopyOfTheProgramRuns(DWORD timeoutMs) {
  std::vector<HANDLE> copies;
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, L"Cardivane.exe") != 0) continue;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
    if (process != nullptr) copies.push_back(process);
  }
  ::CloseHandle(snapshot);
  bool ended = true;
  for (HANDLE process : copies) {
    ended = ended && ::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    ::CloseHandle(process);
  }
  return ended;
}

std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::wstring InstallFolder() { return KnownFolder(CSIDL_PROGRAM_FILES) + L"\\" + kProduct; }

// The Start-menu folders a per-machine package may write to: the all-users
// one on Windows, the user's own where Wine puts it.
std::vector<std::wstring> StartMenuFolders() {
  return {KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct, KnownFolder(CSIDL_PROGRAMS) + L"\\" + kProduct};
}

struct Entry {
  std::wstring productCode;
  std::wstring version;
  std::wstring publisher;
};

std::wstring ReadString(HKEY key, const wchar_t* name) {
  wchar_t value[512] = {};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  if (::RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes) != ERROR_SUCCESS) {
    return L"";
  }
  return value;
}

// The product's entries in Programs and Features.
std::vector<Entry> Entries() {
  std::vector<Entry> found;
  HKEY root = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ | KEY_WOW64_64KEY, &root) != ERROR_SUCCESS) {
    return found;
  }
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (::RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, name, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) continue;
    if (ReadString(key, L"DisplayName") == kProduct) {
      found.push_back({name, ReadString(key, L"DisplayVersion"), ReadString(key, L"Publisher")});
    }
    ::RegCloseKey(key);
  }
  ::RegCloseKey(root);
  return found;
}

// Relative names of every file under FOLDER.
void ListFiles(const std::wstring& folder, const std::wstring& prefix, std::set<std::wstring>& out) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(folder + L"\\" + name, prefix + name + L"\\", out);
    } else {
      out.insert(prefix + name);
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// What ships, from the build tree: the programs and DLLs named in the
// packaging rule, and every rendered image.
std::set<std::wstring> ShippedFiles() {
  std::set<std::wstring> files = {L"Cardivane.exe", L"droidgate.exe", L"Uprovia.exe",
                                  L"siftdb.dll",    L"qzutility.dll", L"tallowkit.dll"};
  std::set<std::wstring> images;
  ListFiles(TestProgramFolder() + L"image", L"image\\", images);
  files.insert(images.begin(), images.end());
  return files;
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(m_package)) << Narrow(m_package);
    ASSERT_TRUE(Exists(m_older)) << Narrow(m_older);
    // A run that stopped half-way must not decide this one.
    for (const Entry& entry : Entries()) Msiexec(L"/x", entry.productCode);
    ASSERT_TRUE(Entries().empty());
    ASSERT_FALSE(Exists(InstallFolder()));
    ASSERT_TRUE(NoCopyOfTheProgramRuns(20000)) << "a copy of the program still runs:" << RunningProcesses();
  }
  void TearDown() override {
    for (const Entry& entry : Entries()) Msiexec(L"/x", entry.productCode);
  }

  const std::wstring m_package = TreePath(CARDIVANE_TEST_MSI);
  const std::wstring m_older = TreePath(CARDIVANE_TEST_MSI_OLDER);
};

TEST_F(Installer, UpgradesAnOlderVersionRunsFromProgramFilesAndUninstallsWithoutATrace) {
  ASSERT_EQ(Msiexec(L"/i", m_older), 0u);
  std::vector<Entry> entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].version, Widen(CARDIVANE_TEST_MSI_OLDER_VERSION));

  ASSERT_EQ(Msiexec(L"/i", m_package), 0u);
  entries = Entries();
  ASSERT_EQ(entries.size(), 1u) << "the upgrade replaces the older entry";
  const Entry installed = entries[0];
  EXPECT_EQ(installed.version, Widen(CARDIVANE_TEST_VERSION));
  EXPECT_EQ(installed.publisher, L"Marlowen");

  // Every shipped file, byte for byte as built; nothing else.
  std::set<std::wstring> files;
  ListFiles(InstallFolder(), L"", files);
  EXPECT_EQ(files, ShippedFiles());
  for (const std::wstring& file : ShippedFiles()) {
    EXPECT_EQ(Bytes(InstallFolder() + L"\\" + file), Bytes(TestProgramFolder() + file)) << Narrow(file);
  }

  // The entry's icon is the application icon the build rendered.
  wchar_t icon[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  ASSERT_EQ(::MsiGetProductInfoW(installed.productCode.c_str(), INSTALLPROPERTY_PRODUCTICON, icon, &length),
            static_cast<UINT>(ERROR_SUCCESS));
  EXPECT_EQ(Bytes(icon), Bytes(TreePath(CARDIVANE_TEST_APP_ICON))) << Narrow(icon);

  int shortcuts = 0;
  for (const std::wstring& folder : StartMenuFolders()) {
    shortcuts += Exists(folder + L"\\" + kProduct + L".lnk");
  }
  EXPECT_EQ(shortcuts, 1) << "one Start-menu shortcut";

  // The older package does not go back over the newer one.
  EXPECT_NE(Msiexec(L"/i", m_older), 0u);
  entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].version, Widen(CARDIVANE_TEST_VERSION));

  {
    RunningProgram program(InstallFolder() + L"\\Cardivane.exe");
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForMainWindow(30000);
    ASSERT_NE(main, nullptr) << "the installed program shows its window; it ended with " << program.WaitForExit(0)
                             << "; running:" << RunningProcesses();
    wchar_t className[16] = {};
    ::GetClassNameW(main, className, 16);
    EXPECT_STREQ(className, L"#32770");
    EXPECT_EQ(program.Close(main, 20000), 0u);
  }

  ASSERT_EQ(Msiexec(L"/x", m_package), 0u);
  EXPECT_TRUE(Entries().empty());
  HKEY left = nullptr;
  EXPECT_NE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kUninstallKey) + L"\\" + installed.productCode).c_str(),
                            0, KEY_READ | KEY_WOW64_64KEY, &left),
            ERROR_SUCCESS)
      << "the entry's key is gone, not only its name";
  if (left != nullptr) ::RegCloseKey(left);
  EXPECT_FALSE(Exists(InstallFolder()));
  for (const std::wstring& folder : StartMenuFolders()) EXPECT_FALSE(Exists(folder)) << Narrow(folder);
  EXPECT_FALSE(Exists(icon)) << "the cached entry icon";
}

}  // namespace
