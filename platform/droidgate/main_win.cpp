/*
 * Windows entry point: converts the wide command line and the two adb environment variables to
 * UTF-8, puts the standard streams in binary mode, and runs the relay against the real server
 * access with flushing sinks on stdout and stderr.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "platform/droidgate/commands.h"
#include "adb/windows_text.h"

namespace {

// Returns nullopt when the variable is unset, otherwise its value converted to UTF-8.
std::optional<std::string> Variable(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? std::optional<std::string>(cdv::adb::Utf8FromWide(value)) : std::nullopt;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The device's bytes pass through unchanged: no CR added before LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  // Starts at 1 because argv[0] is the program itself.
  for (int i = 1; i < argc; ++i) args.push_back(cdv::adb::Utf8FromWide(argv[i]));
  cdv::adb::RelayEnvironment environment{Variable(L"ANDROID_ADB_SERVER_PORT"), Variable(L"ANDROID_SERIAL")};
  cdv::adb::FileSink out(stdout);
  cdv::adb::FileSink err(stderr);
  return cdv::adb::RunRelay(args, environment, cdv::adb::SystemServerAccess, {out, err});
}
