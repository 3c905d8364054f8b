/*
 * Finds and launches adb on Windows. FindAdbExecutable prefers adb.exe in this program's own
 * directory and otherwise searches the PATH. StartAdbServer runs "adb -P PORT start-server"
 * without a window and with its standard handles on the null device. When an attribute list can be
 * built, only those two handles are inherited; otherwise every inheritable handle is. The process
 * and thread handles go into win::Handle objects that leave scope at return.
 */
#include <windows.h>

#include <vector>

#include "base/win/handle.h"
#include "base/win/utf16.h"
#include "platform/droidgate/server_launch.h"
#include "adb/windows_text.h"

namespace cdv::adb {
namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring OwnDirectory() {
  // 32768 wide characters is the longest extended path; a result that fills the buffer is treated
  // as truncated and gives an empty string.
  std::wstring path(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (n == 0 || n >= path.size()) return {};
  path.resize(n);
  const std::size_t slash = path.find_last_of(L"\\/");
  // Keeps the part before the last backslash or slash, so "C:\tools\droidgate.exe" gives
  // "C:\tools".
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

class AttributeList {
 public:
  explicit AttributeList(std::vector<HANDLE>* handles) {
    SIZE_T size = 0;
    // This first call only reports the size needed for one attribute and is expected to fail.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    m_storage.resize(size);
    m_list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.data());
    // On any failure m_list stays null, and the caller then starts the process without a handle
    // list.
    if (size == 0 || !InitializeProcThreadAttributeList(m_list, 1, 0, &size)) {
      m_list = nullptr;
      return;
    }
    // The list refers to the handles array rather than copying it, so the vector passed in must
    // outlive process creation.
    if (!UpdateProcThreadAttribute(m_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles->data(),
                                   handles->size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(m_list);
      m_list = nullptr;
    }
  }
  ~AttributeList() {
    if (m_list) DeleteProcThreadAttributeList(m_list);
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return m_list; }

 private:
  std::vector<unsigned char> m_storage;
  LPPROC_THREAD_ATTRIBUTE_LIST m_list = nullptr;
};

}  // namespace

std::string FindAdbExecutable() {
  const std::wstring own = OwnDirectory();
  if (!own.empty() && IsFile(own + L"\\adb.exe")) return win::Utf8FromWide(own + L"\\adb.exe");
  std::wstring found(32768, L'\0');
  const DWORD n = SearchPathW(nullptr, L"adb.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
  // Uses the same truncation rule as OwnDirectory; if nothing is found, the result is an empty
  // string.
  if (n == 0 || n >= found.size()) return {};
  found.resize(n);
  return win::Utf8FromWide(found);
}

bool StartAdbServer(const std::string& adb_path, std::uint16_t port, std::string* error) {
  // The null-device handles are created inheritable so the child can use them as its standard
  // handles.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const win::Handle null_in(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  const win::Handle null_out(
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null_in || !null_out) {
    *error = WindowsErrorText(GetLastError());
    return false;
  }

  std::vector<HANDLE> inherited = {null_in.Get(), null_out.Get()};
  AttributeList attributes(&inherited);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_in.Get();
  startup.StartupInfo.hStdOutput = null_out.Get();
  startup.StartupInfo.hStdError = null_out.Get();
  DWORD flags = CREATE_NO_WINDOW;
  if (attributes.get()) {
    // Only the two null-device handles reach the server, never our own pipes.
    startup.lpAttributeList = attributes.get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  const std::wstring program = win::WideFromUtf8(adb_path);
  // The program path is quoted so spaces in it survive; CreateProcessW may modify the command
  // line, so it is passed as a mutable buffer.
  std::wstring command_line = L"\"" + program + L"\" -P " + std::to_wstring(port) + L" start-server";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  // The error code is captured right after CreateProcessW, before any other call can change it.
  const DWORD code = GetLastError();
  if (!started) {
    *error = WindowsErrorText(code);
    return false;
  }
  // The server runs on by itself; its handles are not needed.
  const win::Handle thread(process.hThread);
  const win::Handle server(process.hProcess);
  return true;
}

}  // namespace cdv::adb
