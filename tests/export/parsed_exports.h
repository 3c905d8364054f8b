#pragma once
// Runs parse_exports.py (Debian's Python, vobject, the csv module) on a
// written file and returns what it printed; values appear as 'x' and their
// UTF-8 bytes in hex. Native only.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace cdv::test {

struct CommandOutput {
  int code = -1;
  std::string text;
};

inline CommandOutput RunCommand(const std::string& command) {
  CommandOutput out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return out;
}

// "vcf", "csv" or "txt"; a parser that fails adds "(parser failed)".
inline std::string ParseExport(const char* kind, const std::string& file) {
  const CommandOutput out =
      RunCommand(std::string("/usr/bin/python3 '" PARSE_EXPORTS_PY "' ") + kind + " '" + file + "' 2>&1");
  return out.code == 0 ? out.text : out.text + "(parser failed)";
}

inline std::string Hex(const std::string& value) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "x";
  for (unsigned char c : value) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace cdv::test
