// Recover to disk against failing file systems: a disk that fills during the
// export (a file size limit) and a read-only folder (a mount in a namespace of
// the test's own), neither of which needs privilege. The export must say it
// failed, and whatever it wrote before must stay, byte for byte.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "contacts/contacts_export.h"
#include "contacts/pause_gate.h"
#include "tests/contacts/record_lists_fixture.h"
#include "tests/contacts/temp_folder.h"
#include "tests/faults/file_size_limit.h"
#include "tests/faults/scratch_mount.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

// Enough contacts and carved lines for a file of about 300 KB.
struct ManyContacts {
  test::RecordLists records;
  LoadedContacts loaded;
  std::string carvedText;
  int doneCount = 0;
  std::deque<std::string> names;

  explicit ManyContacts(int count) {
    records.WithAndroidMimeTypes();
    for (int id = 1; id <= count; ++id) {
      names.push_back("Contact number " + std::to_string(id));
      records.Contact(id, names.back().c_str(), 40).ticked = 1;
      names.push_back("+1 555 01" + std::to_string(100000 + id));
      records.Data(id, test::kPhone, names.back().c_str(), "2");
    }
    for (int i = 0; i < count; ++i) {
      const std::string line = "Deleted " + std::to_string(i) + "\t555" + std::to_string(i) + "\r\n";
      carvedText += line;
      loaded.carved.Append(std::string_view(line).substr(0, line.size() - 2));
    }
    loaded.lists = records.Lists();
  }

  ExportResult ExportTo(const fs::path& folder) {
    PortableLoadControl control;
    doneCount = 0;
    ExportRequest request{folder.u16string(), u"Contacts (4000)", true, CountTickedForRecover(loaded, carvedText)};
    return ExportContacts(request, loaded, carvedText, doneCount, control);
  }
};

// True when `part` is the byte-order mark and whole lines of `whole`, in
// their order, with none cut off: lines that failed are missing, not torn.
bool LinesInOrder(const std::string& part, const std::string& whole) {
  static const std::string kEnd("\r\0\n\0", 4);
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t at = 2;
    for (size_t end; (end = text.find(kEnd, at)) != std::string::npos; at = end + kEnd.size()) {
      if ((end - at) % 2 == 0) out.push_back(text.substr(at, end - at + kEnd.size()));
    }
    return out;
  };
  const std::vector<std::string> partLines = lines(part), wholeLines = lines(whole);
  size_t size = 2;
  for (const std::string& l : partLines) size += l.size();
  if (part.compare(0, 2, whole, 0, 2) != 0 || size != part.size()) return false;
  size_t w = 0;
  for (const std::string& l : partLines) {
    while (w < wholeLines.size() && wholeLines[w] != l) ++w;
    if (w++ == wholeLines.size()) return false;
  }
  return true;
}

fs::path FileIn(const fs::path& folder) { return folder / "Contacts (4000)" / "contacts.txt"; }

constexpr int kCannotMount = 77;

bool WriteProcFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

// Runs `body` in a child process that has its own mount namespace: directly
// where this process may mount, else as root of a user namespace of its own,
// which needs no privilege. Returns what `body` returned (kCannotMount when
// no such namespace could be made, 128 + the signal when the child died).
int RunWithOwnMounts(const std::function<int()>& body) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return kCannotMount;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotMount);
      if (!WriteProcFile("/proc/self/setgroups", "deny") ||
          !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        ::_exit(kCannotMount);
      }
    }
    // Mounts made here stay here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kCannotMount);
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return kCannotMount;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ExportFaults, DiskFillingDuringTheExportKeepsWhatWasWritten) {
  test::TempFolder reference;
  ManyContacts phone(2000);
  ASSERT_EQ(phone.ExportTo(reference.path()).status, ExportStatus::Written);
  const std::string whole = test::ReadBytes(FileIn(reference.path()));
  ASSERT_GT(whole.size(), 128u * 1024);

  test::TempFolder full;
  ExportResult result;
  {
    FileSizeLimit disk(64 * 1024);
    ASSERT_TRUE(disk.applied());
    result = phone.ExportTo(full.path());
  }
  EXPECT_EQ(result.status, ExportStatus::WriteFailed);
  EXPECT_EQ(result.result, -2);
  EXPECT_GT(result.failedLines, 0);
  const std::string kept = test::ReadBytes(FileIn(full.path()));
  EXPECT_GT(kept.size(), 32u * 1024) << "lines before the disk filled are kept";
  EXPECT_LE(kept.size(), 64u * 1024) << "nothing is written past the limit";
  EXPECT_TRUE(LinesInOrder(kept, whole)) << "what is on disk is whole lines of the full file, in order";
}

TEST(ExportFaults, ReadOnlyFolderFailsWithoutTouchingIt) {
  test::TempFolder mountPoint;
  // Runs in a child with a mount namespace of its own: a read-only tmpfs
  // over the folder refuses writes even to the superuser.
  const int failures = RunWithOwnMounts([&] {
    ScratchMount disk(mountPoint.path(), "size=64k");
    if (!disk.mounted()) return kCannotMount;
    fs::create_directories(mountPoint.path() / "earlier");
    std::ofstream(mountPoint.path() / "earlier" / "contacts.txt") << "kept";
    if (!disk.MakeReadOnly()) return kCannotMount;

    ManyContacts phone(3);
    const ExportResult result = phone.ExportTo(mountPoint.path());
    int found = 0;
    if (result.status != ExportStatus::WriteFailed) found |= 1;
    if (result.failedLines != 9) found |= 2;  // every line: "Contacts:", 3 live, the dash line, "Deleted:", 3 carved
    if (fs::exists(mountPoint.path() / "Contacts (4000)")) found |= 4;
    if (test::ReadBytes(mountPoint.path() / "earlier" / "contacts.txt") != "kept") found |= 8;
    return found;
  });
  if (failures == kCannotMount) GTEST_SKIP() << "no mount namespace can be made here, not even a user's own";
  EXPECT_EQ(failures & 1, 0) << "the export reports a write failure";
  EXPECT_EQ(failures & 2, 0) << "every line counts as not written";
  EXPECT_EQ(failures & 4, 0) << "no folder is created";
  EXPECT_EQ(failures & 8, 0) << "what was there is untouched";
  EXPECT_EQ(failures & ~15, 0) << "the child ended with " << failures;
}

}  // namespace
}  // namespace cdv
