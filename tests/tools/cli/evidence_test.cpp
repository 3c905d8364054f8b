// The command line leaves its inputs as they were: a database in WAL mode
// with a log not yet merged, and one with a hot rollback journal, keep every
// byte and every file name after carve, list and export, while the output is
// that of the database's merged (committed) state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/contacts/temp_folder.h"
#include "tests/platform/siftdb/contacts_db_fixture.h"
#include "tools/cli/cli_command.h"
#include "tools/cli/scratch_copy.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

std::string Ansi(const fs::path& p) { return reinterpret_cast<const char*>(p.u8string().c_str()); }

// Every file of a folder with its size and a hash of its bytes: a change of
// name, size or content shows as a difference.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string bytes = test::ReadBytes(entry.path());
    files[Ansi(entry.path().filename())] =
        std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
  }
  return files;
}

std::string Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "cardivane-cli");
  std::ostringstream out, err;
  EXPECT_EQ(cdv::RunCli(args, out, err), kExitOk) << err.str();
  return out.str();
}

// Ann is committed to the main file, and so are Zed's rows; a later
// transaction adds Bob and deletes Zed. Name and phone rows per contact.
const char kCommittedContacts[] =
    "INSERT INTO raw_contacts (_id, contact_id, display_name, display_name_source) VALUES "
    "(1, 1, 'Ann', 40), (2, 2, 'Zed', 40);"
    "INSERT INTO data (_id, mimetype_id, raw_contact_id, data1, data2) VALUES "
    "(1, 7, 1, 'Ann', NULL), (2, 5, 1, '5550001', '2'), (3, 7, 2, 'Zed', NULL), (4, 5, 2, '5550002', '2');";
const char kLaterTransaction[] =
    "PRAGMA secure_delete=OFF; BEGIN;"
    "INSERT INTO raw_contacts (_id, contact_id, display_name, display_name_source) VALUES (3, 3, 'Bob', 40);"
    "INSERT INTO data (_id, mimetype_id, raw_contact_id, data1, data2) VALUES "
    "(5, 7, 3, 'Bob', NULL), (6, 5, 3, '5550003', '2');"
    "DELETE FROM data WHERE raw_contact_id = 2; DELETE FROM raw_contacts WHERE _id = 2;";

void CreateContacts(const fs::path& db, const char* journalMode) {
  test::ContactsDb contacts(db, test::Layout::Modern);
  contacts.Exec(std::string("PRAGMA page_size=1024; PRAGMA journal_mode=") + journalMode + ";");
  contacts.Exec(kCommittedContacts);
}

struct Commands {
  std::string carve, list, exported;
};

// Runs the three commands, checking after each that the input folder is as
// it was.
Commands RunEach(const fs::path& db, const fs::path& outFolder) {
  const auto before = Snapshot(db.parent_path());
  Commands c;
  c.carve = Cli({"carve", Ansi(db)});
  EXPECT_EQ(Snapshot(db.parent_path()), before) << "after carve";
  c.list = Cli({"list", Ansi(db)});
  EXPECT_EQ(Snapshot(db.parent_path()), before) << "after list";
  std::string printed = Cli({"export", Ansi(db), Ansi(outFolder)});
  EXPECT_EQ(Snapshot(db.parent_path()), before) << "after export";
  if (!printed.empty()) printed.pop_back();
  c.exported = test::ReadBytes(fs::u8path(printed));
  return c;
}

std::string Utf16(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char ch : ascii) out += std::string{ch, '\0'};
  return out;
}

TEST(CliEvidence, UnmergedWriteAheadLogIsReadAndLeftAlone) {
  test::TempFolder evidence, out;
  const fs::path db = evidence.path() / "contacts2.db";
  CreateContacts(db, "WAL");
  {
    test::ContactsDb later(db, test::Layout::Modern, /*createSchema=*/false);
    int off = 0;
    sqlite3_db_config(later.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &off);
    later.Exec(std::string(kLaterTransaction) + "COMMIT;");
  }
  // The log holds frames beyond its 32-byte header: Bob lives only there.
  ASSERT_GT(fs::file_size(db.string() + "-wal"), 32u);
  ASSERT_EQ(test::ReadBytes(db).find("Bob"), std::string::npos);

  const Commands c = RunEach(db, out.path());
  // Zed's rows were freed only in the log: the engine sees them only once
  // the log is merged (what it makes of them is the carving's business).
  EXPECT_NE(c.carve, "");
  const std::string live = "Ann\t5550001\t\t\nBob\t5550003\t\t\n";
  ASSERT_GE(c.list.size(), live.size());
  EXPECT_EQ(c.list.substr(c.list.size() - live.size()), live);
  EXPECT_EQ(c.exported.rfind(Utf16("Contacts:\r\nAnn(Mobile) : 5550001\r\nBob(Mobile) : 5550003\r\n" +
                                   std::string(66, '-') + "\r\nDeleted:\r\n"),
                             0),
            0u);
}

TEST(CliEvidence, HotJournalIsRolledBackInTheCopyOnly) {
  test::TempFolder evidence, out, work;
  const fs::path db = evidence.path() / "contacts2.db";
  {
    // Built elsewhere; the evidence is a snapshot of it taken mid-transaction
    // after the changes spilled into the main file: a hot journal.
    const fs::path live = work.path() / "contacts2.db";
    CreateContacts(live, "DELETE");
    test::ContactsDb writer(live, test::Layout::Modern, /*createSchema=*/false);
    writer.Exec("PRAGMA synchronous=OFF; PRAGMA cache_size=10;");
    writer.Exec(kLaterTransaction);
    writer.Exec(
        "CREATE TABLE filler (x BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 200) INSERT INTO filler SELECT randomblob(600) FROM n;");
    fs::copy_file(live, db);
    fs::copy_file(live.string() + "-journal", db.string() + "-journal");
    writer.Exec("ROLLBACK;");
  }
  ASSERT_NE(test::ReadBytes(db).find("Bob"), std::string::npos) << "the uncommitted change reached the file";
  ASSERT_EQ(test::ReadBytes(db.string() + "-journal").substr(0, 8), "\xD9\xD5\x05\xF9\x20\xA1\x63\xD7");

  const Commands c = RunEach(db, out.path());
  EXPECT_EQ(c.carve, "");
  EXPECT_EQ(c.list, "Ann\t5550001\t\t\nZed\t5550002\t\t\n");
  EXPECT_EQ(c.exported, Utf16("Contacts:\r\nAnn(Mobile) : 5550001\r\nZed(Mobile) : 5550002\r\n"));
}

TEST(ScratchCopy, APrivateFolderThatGoesAwayAfterwards) {
  test::TempFolder evidence;
  const fs::path db = evidence.path() / "contacts2.db";
  CreateContacts(db, "DELETE");
  std::ofstream(db.string() + "-journal", std::ios::binary) << "journal bytes";
  fs::path folder;
  {
    ScratchCopy copy;
    std::ostringstream err;
    ASSERT_TRUE(copy.Make(Ansi(db), err)) << err.str();
    folder = copy.folder();
    EXPECT_NE(folder.parent_path(), evidence.path());
    EXPECT_EQ(test::ReadBytes(fs::u8path(copy.database())), test::ReadBytes(db));
    EXPECT_EQ(test::ReadBytes(fs::u8path(copy.database() + "-journal")), "journal bytes");
    EXPECT_FALSE(fs::exists(fs::u8path(copy.database() + "-wal")));
  }
  EXPECT_FALSE(fs::exists(folder));

  // A companion that cannot be copied (a folder in its place) fails the copy
  // before any folder is made.
  fs::remove(db.string() + "-journal");
  fs::create_directory(db.string() + "-wal");
  ScratchCopy failed;
  std::ostringstream err;
  EXPECT_FALSE(failed.Make(Ansi(db), err));
  EXPECT_NE(err.str().find("-wal: cannot be read"), std::string::npos) << err.str();
  EXPECT_TRUE(failed.folder().empty());
}

}  // namespace
}  // namespace cdv
