#pragma once
// contacts.txt as its format defines it, written out independently of the
// code under test: "Contacts:", a line per live value, then the deleted part
// (66 dashes, "Deleted:", a line per deleted pair); UTF-16LE after a
// byte-order mark, every line ended by CR LF.
#include <string>
#include <vector>

namespace cdv::test {

constexpr size_t kExportDashes = 66;

// The file's lines, without their ends. The deleted part is there when
// `deletedPart` says so, even with no deleted line in it.
template <class String>
std::vector<String> ExportLines(const std::vector<String>& live, const std::vector<String>& deleted, bool deletedPart) {
  const auto ascii = [](const std::string& text) { return String(text.begin(), text.end()); };
  std::vector<String> lines{ascii("Contacts:")};
  lines.insert(lines.end(), live.begin(), live.end());
  if (deletedPart) {
    lines.push_back(ascii(std::string(kExportDashes, '-')));
    lines.push_back(ascii("Deleted:"));
    lines.insert(lines.end(), deleted.begin(), deleted.end());
  }
  return lines;
}

// Lines joined with CR LF after each, as a decoded file reads.
inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The file's bytes for its lines, strings of UTF-16 code units (char16_t,
// or wchar_t on Windows).
template <class String>
std::string ExportFileBytesOf(const std::vector<String>& lines) {
  std::string out = "\xFF\xFE";
  for (const String& line : lines) {
    for (auto unit : line + String{'\r', '\n'}) {
      const auto u = static_cast<char16_t>(unit);
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    }
  }
  return out;
}
inline std::string ExportFileBytes(const std::vector<std::u16string>& lines) { return ExportFileBytesOf(lines); }

}  // namespace cdv::test
