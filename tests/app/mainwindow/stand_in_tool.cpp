// A stand-in for the programs the main window starts (the relay and the
// updater). It appends "<its own path>|<its command line>" to the file named
// by CDV_STANDIN_LOG, and as a relay:
//   pull REMOTE LOCAL  copies the file named by CDV_STANDIN_SOURCE (if any)
//                      to LOCAL; CDV_STANDIN_PULL changes what it writes:
//                      "half" (the first half and a few bytes more, cut
//                      mid-page), "garbage" (64 KiB of noise), "empty",
//                      "slow" (the whole copy in ten pieces 400 ms apart),
//                      "messages" (the copy lands beside LOCAL as mmssms.db,
//                      and LOCAL gets nothing);
//   pull REMOTE-wal LOCAL (or -journal) copies the source's companion of the
//                      same suffix, and fails, writing nothing, when the
//                      source has none; CDV_STANDIN_COMPANION changes how a
//                      companion the source has is pulled: "fail" (never
//                      copies one), "damaged" (the copy's log header and first
//                      frame are overwritten), "torn" (a frame past the middle
//                      spoilt, the last one cut short), "half" (the first half
//                      and a few bytes more), "noise" (64 KiB of noise),
//                      "crash" (dies after a whole copy), "crash-half" and
//                      "hang-half" (die, or never end, after half a copy),
//                      "hang" (never ends, writing nothing);
//   CDV_STANDIN_CRASH=all   dies of an access violation (any command);
//   CDV_STANDIN_CRASH=pull  dies so after a pull has written its copy;
//   CDV_STANDIN_HANG=all   never ends (any command);
//   CDV_STANDIN_HANG=pull  never ends after a pull, once its copy is written;
//   a stand-in that hangs first takes the mutex named by CDV_STANDIN_MUTEX,
//   so a test can tell when it has been ended.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  const DWORD got = GetEnvironmentVariableW(name, buffer, 1024);
  return got > 0 && got < 1024 ? std::wstring(buffer, got) : std::wstring();
}

void AppendUtf8Line(const std::wstring& path, const std::wstring& line) {
  if (path.empty()) return;
  // Several stand-ins may end at once; the log is opened exclusively and retried.
  // A busy machine can hold the log for seconds: a line is given up only after
  // a minute, since a missing line reads as a command that never ran.
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 6000 && file == INVALID_HANDLE_VALUE; ++attempt) {
    file = CreateFileW(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring text = line + L"\n";
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], bytes, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
}

void WritePull(const std::wstring& source, const std::wstring& target, const std::wstring& mode) {
  if (mode.empty()) {
    if (!source.empty()) CopyFileW(source.c_str(), target.c_str(), FALSE);
    return;
  }
  std::string bytes;
  if (mode == L"garbage") {
    unsigned state = 2463534242u;
    for (int i = 0; i < 65536; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      bytes.push_back(static_cast<char>(state));
    }
  } else if (mode == L"half" || mode == L"slow") {
    HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return;
    const DWORD size = GetFileSize(in, nullptr);
    bytes.resize(mode == L"slow" || size / 2 + 123 > size ? size : size / 2 + 123);
    DWORD got = 0;
    ReadFile(in, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(got);
    CloseHandle(in);
  }
  HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return;
  const size_t pieces = mode == L"slow" ? 10 : 1;
  const size_t piece = (bytes.size() + pieces - 1) / pieces;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (at > 0) Sleep(400);
    DWORD written = 0;
    const size_t n = bytes.size() - at < piece ? bytes.size() - at : piece;
    WriteFile(out, bytes.data() + at, static_cast<DWORD>(n), &written, nullptr);
  }
  CloseHandle(out);
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

[[noreturn]] void Crash() {
  // Dies with the exception's code, as Windows ends a crashed program, but
  // without a debugger writing its report onto the test's output.
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
  RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  ExitProcess(3);
}

// Overwrites four bytes at `offset` with noise and, when `cutAt` is not zero,
// ends the file there.
bool Spoil(const std::wstring& path, LONG offset, LONG cutAt) {
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return false;
  const char noise[4] = {'\x5A', '\x5A', '\x5A', '\x5A'};
  DWORD written = 0;
  SetFilePointer(out, offset, nullptr, FILE_BEGIN);
  WriteFile(out, noise, 4, &written, nullptr);
  if (cutAt > 0) {
    SetFilePointer(out, cutAt, nullptr, FILE_BEGIN);
    SetEndOfFile(out);
  }
  CloseHandle(out);
  return true;
}

// A companion's pull: the source's file of the same suffix, or a failure
// when the source has none. The mode applies to a companion the source has.
int PullCompanion(const std::wstring& remote, const std::wstring& target) {
  const std::wstring suffix = EndsWith(remote, L"-wal") ? L"-wal" : L"-journal";
  const std::wstring source = Env(L"CDV_STANDIN_SOURCE");
  const std::wstring mode = Env(L"CDV_STANDIN_COMPANION");
  if (source.empty() || mode == L"fail") return 1;
  const std::wstring from = source + suffix;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(from.c_str(), GetFileExInfoStandard, &data)) return 1;
  const LONG size = static_cast<LONG>(data.nFileSizeLow);
  if (mode == L"hang") Sleep(INFINITE);
  if (mode == L"half" || mode == L"crash-half" || mode == L"hang-half") {
    WritePull(from, target, L"half");
  } else if (mode == L"noise") {
    WritePull(std::wstring(), target, L"garbage");
  } else if (!CopyFileW(from.c_str(), target.c_str(), FALSE)) {
    return 1;
  }
  // "damaged": the log's magic number (offset 0) and a byte of its first
  // frame's page image (32-byte header, 24-byte frame header). "torn": a
  // frame past the middle spoilt and the last frame cut short.
  if (mode == L"damaged" && !(Spoil(target, 0, 0) && Spoil(target, 32 + 24 + 100, 0))) return 1;
  if (mode == L"torn" && !Spoil(target, size / 5 * 3, size - 100)) return 1;
  if (mode == L"crash" || mode == L"crash-half") Crash();
  if (mode == L"hang-half") Sleep(INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  AppendUtf8Line(Env(L"CDV_STANDIN_LOG"), std::wstring(self) + L"|" + GetCommandLineW());

  const std::wstring hang = Env(L"CDV_STANDIN_HANG");
  const std::wstring mutexName = Env(L"CDV_STANDIN_MUTEX");
  if (!hang.empty() && !mutexName.empty()) CreateMutexW(nullptr, TRUE, mutexName.c_str());
  const std::wstring crash = Env(L"CDV_STANDIN_CRASH");
  if (hang == L"all") Sleep(INFINITE);
  if (crash == L"all") Crash();
  if (argc >= 4 && std::wstring(argv[1]) == L"pull" && (EndsWith(argv[2], L"-wal") || EndsWith(argv[2], L"-journal"))) {
    return PullCompanion(argv[2], argv[3]);
  }
  if (argc >= 4 && std::wstring(argv[1]) == L"pull") {
    std::wstring target = argv[3];
    std::wstring mode = Env(L"CDV_STANDIN_PULL");
    if (mode == L"messages") {
      target = target.substr(0, target.find_last_of(L'\\') + 1) + L"mmssms.db";
      mode.clear();
    }
    WritePull(Env(L"CDV_STANDIN_SOURCE"), target, mode);
    if (hang == L"pull") Sleep(INFINITE);
    if (crash == L"pull") Crash();
  }
  return 0;
}
