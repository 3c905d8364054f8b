/*
 * Maps phone paths onto a host folder and makes up Android-style metadata for them. Each public
 * call first collapses the path with NormalizePhonePath. Resolve then walks every ancestor through
 * Lookup, checking that it exists, is a directory and is searchable by the caller. After that the
 * call applies its own read or ownership check. Lookup builds a RemoteStat from the host file's
 * type, size and write time, takes the owner and default mode from the phone path, and replaces
 * the mode with any value Chmod stored in m_modes. m_modes is the only state that changes and is
 * guarded by m_mutex.
 */
#include "tools/phonesim/phone_fs.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace cdv::phonesim {
namespace fs = std::filesystem;
using adb::RemoteStat;

namespace {

// True only when the prefix is followed by the end of the path or a slash, so "/data/x" is under
// "/data" but "/database" is not.
bool Under(const std::string& path, std::string_view prefix) {
  return path.compare(0, prefix.size(), prefix) == 0 && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

struct Ownership {
  std::uint32_t uid;
  std::uint32_t perms;
};

// Android's layout: /data and /data/data belong to system, everything below to
// the app (directories searchable by others, files owner and group only),
// /data/local/tmp to the shell; the rest of the tree to root, world-readable.
Ownership DefaultOwnership(const std::string& path, bool directory) {
  // Checked before the general /data rule, which would otherwise give this tree to the app user.
  if (Under(path, "/data/local/tmp")) return {kShellUid, directory ? 0771u : 0666u};
  if (path == "/data" || path == "/data/data") return {kSystemUid, 0771u};
  if (Under(path, "/data")) return {kAppUid, directory ? 0771u : 0660u};
  return {kRootUid, directory ? 0755u : 0644u};
}

// One of r (4), w (2), x (1) for the caller's class; root may do anything.
bool Allowed(const RemoteStat& stat, std::uint32_t uid, std::uint32_t bit) {
  if (uid == kRootUid) return true;
  const std::uint32_t perms = stat.mode & 0777u;
  // Picks the owner bits (shifted 6), group bits (shifted 3) or other bits. Example: a 0660 app
  // file read by uid 2000 gives granted 0, so bit 4 is refused.
  const std::uint32_t granted = uid == stat.uid ? perms >> 6 : uid == stat.gid ? perms >> 3 : perms;
  return (granted & bit) != 0;
}

bool IsDirectory(const RemoteStat& stat) { return (stat.mode & adb::kModeTypeMask) == adb::kModeDirectory; }

std::int64_t UnixTime(fs::file_time_type when) {
  const auto now_system = std::chrono::system_clock::now();
  // Shifts the file-clock time by its distance from the file clock's now onto the system clock,
  // whose epoch is the Unix one.
  const auto now_file = fs::file_time_type::clock::now();
  const auto system_when =
      now_system + std::chrono::duration_cast<std::chrono::system_clock::duration>(when - now_file);
  return std::chrono::duration_cast<std::chrono::seconds>(system_when.time_since_epoch()).count();
}

}  // namespace

std::string UserName(std::uint32_t uid) {
  switch (uid) {
    case kRootUid: return "root";
    case kSystemUid: return "system";
    case kShellUid: return "shell";
    case kAppUid: return "u0_a2";
    default: return std::to_string(uid);
  }
}

std::optional<std::string> NormalizePhonePath(std::string_view path) {
  // An empty path or one containing a NUL byte yields nullopt.
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The loop runs while start <= size so the last component is handled. Trace "/a/../b/": the
  // parts are "", "a", "..", "b" and "", which leave only "b", giving "/b".
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part == "..") {
      // ".." at the top is dropped, so "/.." stays "/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string normalized;
  for (std::string_view part : parts) {
    normalized.push_back('/');
    normalized.append(part);
  }
  return normalized.empty() ? std::string("/") : normalized;
}

PhoneFs::PhoneFs(fs::path root) {
  std::error_code ec;
  // canonical fails for a missing folder; absolute is then the fallback. Inside compares resolved
  // paths against this value.
  m_root = fs::canonical(root, ec);
  if (ec) m_root = fs::absolute(root, ec);
}

bool PhoneFs::Inside(const fs::path& host) const {
  // A symbolic link in the folder must not lead the phone out of it.
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(host, ec);
  if (ec) return false;
  // The root itself gives ".", which counts as inside. A path that escapes begins with "..". An
  // empty result means no relative path exists, which is also refused.
  const fs::path relative = real.lexically_relative(m_root);
  return !relative.empty() && *relative.begin() != "..";
}

std::optional<PhoneFs::Node> PhoneFs::Lookup(const std::string& path) const {
  Node node;
  // Drops the leading slash, because appending an absolute path to m_root would replace it.
  node.host = path == "/" ? m_root : m_root / fs::u8path(path.substr(1));
  if (!Inside(node.host)) return std::nullopt;
  std::error_code ec;
  const fs::file_status status = fs::status(node.host, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  const bool directory = fs::is_directory(status);
  const Ownership owner = DefaultOwnership(path, directory);
  std::uint32_t perms = owner.perms;
  {
    // The lock covers only the map lookup; the host file system calls run outside it.
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto changed = m_modes.find(path);
    if (changed != m_modes.end()) perms = changed->second;
  }
  RemoteStat& stat = node.stat;
  // A stored chmod value may include setuid, setgid or sticky bits; they are kept beside the type
  // bits.
  stat.mode = (directory ? adb::kModeDirectory : adb::kModeRegular) | perms;
  // uid and gid are always equal here, so the group branch of Allowed never differs from the owner
  // branch.
  stat.uid = stat.gid = owner.uid;
  stat.nlink = directory ? 2 : 1;
  stat.dev = 0xfd00;
  // Hashing the phone path gives the same inode for the same path within one process.
  stat.ino = std::hash<std::string>{}(path)&0xFFFFFFFFu;
  // Directories report a fixed 4096; if file_size fails, the size becomes 0.
  stat.size = directory ? 4096 : static_cast<std::uint64_t>(fs::file_size(node.host, ec));
  if (ec) stat.size = 0;
  const fs::file_time_type written = fs::last_write_time(node.host, ec);
  stat.mtime = stat.atime = stat.ctime = ec ? 0 : UnixTime(written);
  return node;
}

std::uint32_t PhoneFs::Resolve(const std::string& path, std::uint32_t uid, Node* node) const {
  // Every folder on the way must exist and be searchable by the caller.
  std::string prefix;
  std::size_t start = 1;
  while (start < path.size()) {
    const std::optional<Node> parent = Lookup(prefix.empty() ? "/" : prefix);
    if (!parent) return adb::kLinuxENOENT;
    if (!IsDirectory(parent->stat)) return adb::kLinuxENOTDIR;
    // Bit 1 is search (execute). Example: /data/data is 0771, so the shell may pass through it.
    if (!Allowed(parent->stat, uid, 1)) return adb::kLinuxEACCES;
    const std::size_t slash = std::min(path.find('/', start), path.size());
    prefix = path.substr(0, slash);
    start = slash + 1;
  }
  const std::optional<Node> found = Lookup(path);
  if (!found) return adb::kLinuxENOENT;
  *node = *found;
  return 0;
}

std::uint32_t PhoneFs::Stat(std::string_view path, std::uint32_t uid, RemoteStat* stat) const {
  const std::optional<std::string> normalized = NormalizePhonePath(path);
  // An unusable path is reported as ENOENT.
  if (!normalized) return adb::kLinuxENOENT;
  Node node;
  const std::uint32_t error = Resolve(*normalized, uid, &node);
  if (error == 0) *stat = node.stat;
  return error;
}

std::uint32_t PhoneFs::OpenForRead(std::string_view path, std::uint32_t uid,
                                   std::unique_ptr<std::ifstream>* file) const {
  const std::optional<std::string> normalized = NormalizePhonePath(path);
  if (!normalized) return adb::kLinuxENOENT;
  Node node;
  if (const std::uint32_t error = Resolve(*normalized, uid, &node)) return error;
  // EISDIR takes precedence over the read permission check.
  if (IsDirectory(node.stat)) return adb::kLinuxEISDIR;
  if (!Allowed(node.stat, uid, 4)) return adb::kLinuxEACCES;
  auto stream = std::make_unique<std::ifstream>(node.host, std::ios::binary);
  // A host open failure is reported as EACCES.
  if (!*stream) return adb::kLinuxEACCES;
  *file = std::move(stream);
  return 0;
}

std::uint32_t PhoneFs::List(std::string_view path, std::uint32_t uid, std::vector<PhoneDirEntry>* entries) const {
  const std::optional<std::string> normalized = NormalizePhonePath(path);
  if (!normalized) return adb::kLinuxENOENT;
  Node node;
  if (const std::uint32_t error = Resolve(*normalized, uid, &node)) return error;
  if (!IsDirectory(node.stat)) return adb::kLinuxENOTDIR;
  // Reading a folder needs its own read bit.
  if (!Allowed(node.stat, uid, 4)) return adb::kLinuxEACCES;
  entries->clear();
  std::error_code ec;
  // An iteration error ends the loop; the entries gathered so far are kept and 0 is still
  // returned.
  for (fs::directory_iterator it(node.host, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().u8string();
    // Avoids a double slash when listing the root.
    const std::string child = (*normalized == "/" ? std::string() : *normalized) + "/" + name;
    // Children that Lookup refuses, such as links leading out of the root or entries that
    // vanished, are left out.
    if (const std::optional<Node> found = Lookup(child)) entries->push_back({name, found->stat});
  }
  // Sorted by byte order of the name, so listings come out in a fixed order.
  std::sort(entries->begin(), entries->end(),
            [](const PhoneDirEntry& a, const PhoneDirEntry& b) { return a.name < b.name; });
  return 0;
}

std::uint32_t PhoneFs::Chmod(std::string_view path, std::uint32_t uid, std::uint32_t mode) {
  const std::optional<std::string> normalized = NormalizePhonePath(path);
  if (!normalized) return adb::kLinuxENOENT;
  Node node;
  if (const std::uint32_t error = Resolve(*normalized, uid, &node)) return error;
  // Only root or the file's owner may change a mode; the current permission bits do not matter.
  if (uid != kRootUid && uid != node.stat.uid) return adb::kLinuxEPERM;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Keyed by the normalised path, so "/a/./b" and "/a/b" share one entry. Type bits are dropped
  // and 07777 is kept.
  m_modes[*normalized] = mode & 07777u;
  return 0;
}

}  // namespace cdv::phonesim
