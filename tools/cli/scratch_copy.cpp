#include "tools/cli/scratch_copy.h"

#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "base/codepage.h"
#include "base/file_probe.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

// The files SQLite reads beside a database. "-shm" is left behind on purpose:
// it is only an index of the log, rebuilt from the "-wal" on open.
const char* const kCompanionSuffixes[] = {"-wal", "-journal"};

// Attempts at an unused random folder name before giving up.
constexpr int kFolderNameAttempts = 16;

fs::path NativePath(const std::string& ansiPath) { return fs::path(AnsiToUtf16(ansiPath)); }

// A new folder with a random name. create_directory reports false for a name
// that already exists, so a folder (or link) planted there is never reused.
bool CreatePrivateFolder(fs::path& folder) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return false;
  std::random_device random;
  for (int attempt = 0; attempt < kFolderNameAttempts; ++attempt) {
    const fs::path candidate = temp / ("cardivane-" + std::to_string(random()) + "-" + std::to_string(random()));
    if (fs::create_directory(candidate, ec) && !ec) {
      // Owner only, before anything is copied in (ignored where the file
      // system has no such bits; the user's temporary folder is private there).
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      folder = candidate;
      return true;
    }
    if (ec) return false;
  }
  return false;
}

bool Readable(const std::string& path) { return std::ifstream(NativePath(path), std::ios::binary).is_open(); }

}  // namespace

ScratchCopy::~ScratchCopy() {
  if (m_folder.empty()) return;
  std::error_code ignored;
  fs::remove_all(m_folder, ignored);
}

bool ScratchCopy::Make(const std::string& path, std::ostream& err) {
  // The engine reports nothing, so the front end tells a missing or
  // unreadable file apart from a database with nothing to recover.
  if (!IsExistingFile(path)) {
    err << "cardivane-cli: " << path << ": no such file\n";
    return false;
  }
  std::vector<std::string> inputs{path};
  for (const char* suffix : kCompanionSuffixes) {
    std::error_code ec;
    if (fs::exists(NativePath(path + suffix), ec)) inputs.push_back(path + suffix);
  }
  for (const std::string& input : inputs) {
    if (!IsExistingFile(input) || !Readable(input)) {
      err << "cardivane-cli: " << input << ": cannot be read\n";
      return false;
    }
  }
  if (!CreatePrivateFolder(m_folder)) {
    err << "cardivane-cli: no private folder can be made in the temporary folder\n";
    return false;
  }
  const fs::path name = NativePath(path).filename();
  for (size_t i = 0; i < inputs.size(); ++i) {
    fs::path target = m_folder / name;
    target += NativePath(inputs[i].substr(path.size()));  // "", "-wal" or "-journal"
    std::error_code ec;
    if (!fs::copy_file(NativePath(inputs[i]), target, ec) || ec) {
      err << "cardivane-cli: " << inputs[i] << ": cannot be copied to the temporary folder\n";
      return false;
    }
  }
  m_database = Utf16ToAnsi((m_folder / name).u16string());
  return true;
}

}  // namespace cdv
