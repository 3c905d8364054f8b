#include "tests/app/mainwindow/program_folder.h"

#include <cstdio>
#include <sstream>

#include "base/win/utf16.h"

namespace mwtest {
namespace {

void SetOrClear(const wchar_t* name, const wchar_t* value) {
  // An empty value removes the variable instead of setting it to an empty string.
  SetEnvironmentVariableW(name, *value == L'\0' ? nullptr : value);
}

}  // namespace

std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // The +1 keeps the trailing backslash. With no backslash, npos + 1 wraps to 0 and the result is
  // empty.
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring TestDatabase(const wchar_t* name) {
  return TestProgramFolder() + L"testdata\\mainwindow\\" + name + L"\\contacts2.db";
}

std::string ReadFileBytes(const std::wstring& path) {
  std::string bytes;
  // A file that cannot be opened gives empty bytes.
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, got);
    fclose(f);
  }
  return bytes;
}

DWORD FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

unsigned long long BytesUnder(const std::wstring& folder, const wchar_t* fileName) {
  unsigned long long bytes = 0;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    // This skips "." and "..", and also any entry whose name starts with a dot.
    if (found.cFileName[0] == L'.') continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      bytes += BytesUnder(folder + L"\\" + found.cFileName, fileName);
    } else if (fileName == nullptr || std::wstring(found.cFileName) == fileName) {
      bytes += (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return bytes;
}

std::wstring WorkingCopyFor(const std::wstring& programFolder) {
  // Only the drive root is kept: "C:\...\Marlowen Cardivane" gives "C:\marlowen\contacts2.db".
  return programFolder.substr(0, 3) + L"marlowen\\contacts2.db";
}

ProgramFolder::ProgramFolder() : m_scratch(L"mainwin") {
  const std::wstring programFiles = m_scratch.File(L"Program Files");
  CreateDirectoryW(programFiles.c_str(), nullptr);
  m_folder = programFiles + L"\\Marlowen Cardivane";
  CreateDirectoryW(m_folder.c_str(), nullptr);
  CreateDirectoryW(OutputFolder().c_str(), nullptr);
  const std::wstring standIn = TestProgramFolder() + L"mainwindow_stand_in.exe";
  CopyFileW(standIn.c_str(), (m_folder + L"\\droidgate.exe").c_str(), FALSE);
  CopyFileW(standIn.c_str(), (m_folder + L"\\Uprovia.exe").c_str(), FALSE);
  CopyFileW(standIn.c_str(), Bait().c_str(), FALSE);
  m_log = m_scratch.File(L"starts.log");
  SetEnvironmentVariableW(L"CDV_STANDIN_LOG", m_log.c_str());
  SetPullSource(L"");
  SetHang(L"");
  SetCrash(L"");
  SetPullWrites(L"");
  SetCompanionPull(L"");
}

ProgramFolder::~ProgramFolder() {
  SetEnvironmentVariableW(L"CDV_STANDIN_LOG", nullptr);
  SetEnvironmentVariableW(L"CDV_STANDIN_SOURCE", nullptr);
  SetEnvironmentVariableW(L"CDV_STANDIN_HANG", nullptr);
  SetEnvironmentVariableW(L"CDV_STANDIN_CRASH", nullptr);
  SetEnvironmentVariableW(L"CDV_STANDIN_PULL", nullptr);
  SetEnvironmentVariableW(L"CDV_STANDIN_COMPANION", nullptr);
  const std::wstring copy = WorkingCopyFor(m_folder);
  DeleteFileW(copy.c_str());
  // SQLite may leave these side files beside the copy.
  for (const wchar_t* suffix : {L"-wal", L"-journal", L"-shm"}) DeleteFileW((copy + suffix).c_str());
}

void ProgramFolder::SetPullSource(const std::wstring& database) {
  SetEnvironmentVariableW(L"CDV_STANDIN_SOURCE", database.empty() ? nullptr : database.c_str());
}

void ProgramFolder::SetHang(const wchar_t* mode) { SetOrClear(L"CDV_STANDIN_HANG", mode); }
void ProgramFolder::SetCrash(const wchar_t* mode) { SetOrClear(L"CDV_STANDIN_CRASH", mode); }
void ProgramFolder::SetPullWrites(const wchar_t* mode) { SetOrClear(L"CDV_STANDIN_PULL", mode); }
void ProgramFolder::SetCompanionPull(const wchar_t* mode) { SetOrClear(L"CDV_STANDIN_COMPANION", mode); }

std::vector<std::wstring> ProgramFolder::LogLines() const {
  // Lines split on "\n", so a "\r" before it would stay at the end of a line.
  std::stringstream text(ReadFileBytes(m_log));
  std::vector<std::wstring> lines;
  std::string line;
  while (std::getline(text, line)) lines.push_back(cdv::win::WideFromUtf8(line));
  return lines;
}

std::vector<std::wstring> ProgramFolder::RelayCommandLines() const {
  std::vector<std::wstring> relay;
  const std::wstring prefix = m_folder + L"\\droidgate.exe|";
  for (const std::wstring& line : LogLines()) {
    if (line.compare(0, prefix.size(), prefix) == 0) relay.push_back(line.substr(prefix.size()));
  }
  return relay;
}

}  // namespace mwtest
