// Deleted contacts in each place a phone's SQLite leaves them: freeblocks of
// the main file, the main file behind a WAL that holds the delete, stale WAL
// frames after a checkpoint with secure_delete, uncommitted frames, and a
// PERSIST journal. The files are written by SQLite itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "deepscan/deep_scan.h"
#include "deepscan/page_images.h"
#include "tests/deepscan/mini_phone.h"
#include "tests/recovery/db_fixture.h"

namespace {

using cdv::deep::RebuiltContact;
using cdv::deep::RebuiltKind;
using cdvtest::HasSource;
using cdvtest::MiniPhone;
using cdvtest::PhoneContact;

const PhoneContact kTarget{77001,
                           "Íñigo O'Brien",
                           "Íñigo",
                           "O'Brien",
                           {{"+1 206-555-0102", 2}, {"+34 612 345 678", 0}},
                           {{"inigo@b.example", 1}},
                           "Umbrella SA",
                           "Engineer"};
constexpr int64_t kDeletedAt = 1733900000000;

void Fill(MiniPhone& phone, int64_t first, int count) {
  for (int i = 0; i < count; ++i) {
    phone.exec("BEGIN");
    phone.add(cdvtest::SampleContact(first + i));
    phone.exec("COMMIT");
  }
}

std::vector<RebuiltContact> Deleted(const cdv::deep::DeepScanResult& result) {
  std::vector<RebuiltContact> out;
  for (const RebuiltContact& c : result.contacts)
    if (c.kind == RebuiltKind::kDeleted) out.push_back(c);
  return out;
}

// The whole target, as it was added.
void ExpectTarget(const RebuiltContact& c) {
  EXPECT_EQ(c.rawContactId, kTarget.rawContactId);
  EXPECT_EQ(c.name, kTarget.name);
  EXPECT_EQ(c.given, kTarget.given);
  EXPECT_EQ(c.family, kTarget.family);
  // Rows that lost their _id come back in page order, not insertion order.
  std::vector<cdv::deep::RebuiltPhone> phones = c.phones;
  std::sort(phones.begin(), phones.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  ASSERT_EQ(phones.size(), 2u);
  EXPECT_EQ(phones[0].number, "+1 206-555-0102");
  EXPECT_EQ(phones[0].type, 2);
  EXPECT_EQ(phones[0].label, "Mobile");
  EXPECT_EQ(phones[1].number, "+34 612 345 678");
  EXPECT_EQ(phones[1].type, 0);
  ASSERT_EQ(c.emails.size(), 1u);
  EXPECT_EQ(c.emails[0].address, "inigo@b.example");
  EXPECT_EQ(c.emails[0].label, "Home Email");
  EXPECT_EQ(c.company, kTarget.company);
  EXPECT_EQ(c.title, kTarget.title);
}

struct Scenario {
  const char* name;
  const char* pragmas;
  const char* expectedSource;  // where the data rows come back from
  // In freeblocks the raw_contacts and contacts rows lose their ids, so
  // nothing ties the contact to its deleted_contacts row.
  bool deletedAtKnown;
};

class SqliteSources : public ::testing::TestWithParam<Scenario> {};

TEST_P(SqliteSources, TargetComesBackWholeAndAlone) {
  const Scenario& s = GetParam();
  cdvtest::TempDir dir;
  const std::string db = dir.file("phone/contacts2.db");
  std::filesystem::create_directories(dir.file("phone"));
  MiniPhone phone(db, s.pragmas);
  Fill(phone, 1000, 20);
  phone.add(kTarget);
  Fill(phone, 2000, 20);
  if (std::string(s.name) == "stale_wal_frames") {
    // The delete restarts the log with new salts; the frames of the fills
    // stay past its end. A checkpoint then puts the zeroed pages in the file.
    phone.exec("PRAGMA wal_checkpoint(RESTART)");
    phone.remove(kTarget.rawContactId, kDeletedAt);
    phone.exec("PRAGMA wal_checkpoint(PASSIVE)");
  } else {
    if (std::string(s.name) == "deletes_still_in_wal") phone.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    phone.remove(kTarget.rawContactId, kDeletedAt);
  }
  const std::string copy = cdvtest::CopyWithCompanions(db, dir.file("copy"));
  const std::vector<uint8_t> before = cdvtest::ReadFile(copy);

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(copy);
  ASSERT_EQ(result.status, cdv::deep::DeepScanStatus::kOk);
  const std::vector<RebuiltContact> deleted = Deleted(result);
  ASSERT_EQ(deleted.size(), 1u) << "only the target was deleted";
  ExpectTarget(deleted[0]);
  EXPECT_EQ(deleted[0].deletedAtMs, s.deletedAtKnown ? std::optional<int64_t>(kDeletedAt) : std::nullopt);
  EXPECT_TRUE(HasSource(deleted[0], s.expectedSource)) << deleted[0].sources.front();
  EXPECT_EQ(result.contacts.size(), 1u) << "no live contact has earlier values";
  EXPECT_EQ(cdvtest::ReadFile(copy), before) << "the evidence is not changed";
}

INSTANTIATE_TEST_SUITE_P(
    Deep, SqliteSources,
    ::testing::Values(
        Scenario{"main_file_freeblocks", "PRAGMA secure_delete=OFF; PRAGMA auto_vacuum=FULL;", "data:freeblock", false},
        Scenario{"deletes_still_in_wal",
                 "PRAGMA secure_delete=ON; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;", "data:main", true},
        Scenario{"stale_wal_frames", "PRAGMA secure_delete=ON; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;",
                 "data:wal", true},
        Scenario{"persist_journal", "PRAGMA secure_delete=ON; PRAGMA journal_mode=PERSIST;", "data:journal", true}),
    [](const auto& param) { return std::string(param.param.name); });

// A WAL copy read without its log shows the delete not yet made: nothing is
// deleted there, and the log is what tells it.
TEST(SqliteSources, MainFileAloneShowsTheContactLive) {
  cdvtest::TempDir dir;
  const std::string db = dir.file("contacts2.db");
  MiniPhone phone(db, "PRAGMA secure_delete=ON; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
  Fill(phone, 1000, 10);
  phone.add(kTarget);
  phone.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  phone.remove(kTarget.rawContactId, kDeletedAt);
  const std::string copy = cdvtest::CopyWithCompanions(db, dir.file("copy"));
  std::filesystem::remove(copy + "-wal");
  EXPECT_TRUE(Deleted(cdv::deep::RunDeepScan(copy)).empty());
}

// An open transaction that spilled its pages leaves frames after the last
// commit: a contact added there is in no committed state.
TEST(SqliteSources, UncommittedFramesAreRead) {
  cdvtest::TempDir dir;
  const std::string db = dir.file("contacts2.db");
  MiniPhone phone(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA cache_size=2;");
  Fill(phone, 1000, 5);
  phone.exec("BEGIN");
  phone.add(kTarget);
  for (int i = 0; i < 300; ++i) phone.add(cdvtest::SampleContact(3000 + i));
  const std::string copy = cdvtest::CopyWithCompanions(db, dir.file("copy"));
  phone.exec("ROLLBACK");

  cdv::deep::PageImages images;
  images.main.assign(cdvtest::ReadFile(copy));
  images.wal.assign(cdvtest::ReadFile(copy + "-wal"));
  ASSERT_TRUE(cdv::deep::BuildPageImages(images));
  const auto frames = cdv::deep::ReadWalFrames(images.wal, images.pageSize).frames;
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const cdv::deep::PageImage& f) {
    return f.origin == cdv::deep::ImageOrigin::kWalUncommitted;
  }));

  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(copy);
  const auto deleted = Deleted(result);
  const auto target = std::find_if(deleted.begin(), deleted.end(),
                                   [](const RebuiltContact& c) { return c.rawContactId == kTarget.rawContactId; });
  ASSERT_NE(target, deleted.end());
  EXPECT_TRUE(HasSource(*target, "data:wal"));
  EXPECT_EQ(target->phones.size(), 2u);
}

// A live contact whose number was edited to one of another length: the old
// number is an earlier value of that contact, not a deleted contact.
TEST(SqliteSources, EditedNumberIsAnEarlierValue) {
  cdvtest::TempDir dir;
  const std::string db = dir.file("contacts2.db");
  MiniPhone phone(db, "PRAGMA secure_delete=OFF;");
  Fill(phone, 1000, 10);
  phone.add(kTarget);
  Fill(phone, 2000, 10);
  phone.exec("UPDATE data SET data1='+1 206-555-0199 ext 5' WHERE data1='+1 206-555-0102'");
  const cdv::deep::DeepScanResult result = cdv::deep::RunDeepScan(db);
  ASSERT_EQ(result.contacts.size(), 1u);
  const RebuiltContact& c = result.contacts[0];
  EXPECT_EQ(c.kind, RebuiltKind::kEarlier);
  EXPECT_EQ(c.rawContactId, kTarget.rawContactId);
  EXPECT_EQ(c.name, kTarget.name);
  ASSERT_EQ(c.phones.size(), 1u);
  EXPECT_EQ(c.phones[0].number, "+1 206-555-0102");
  EXPECT_TRUE(c.emails.empty());
}

}  // namespace

// An index of times and ids has the shape of an index of two ids, so a time
// in milliseconds can be read as a raw contact's id; no phone has ids that
// large, and a value that large is never taken as one.
TEST(SqliteSources, IdsAsLargeAsTimesAreNoIds) {
  cdvtest::TempDir dir;
  const std::string db = dir.file("contacts2.db");
  MiniPhone phone(db, "PRAGMA secure_delete=OFF;");
  Fill(phone, 1000, 5);
  PhoneContact timeSized = kTarget;
  timeSized.rawContactId = 1714200800000;
  phone.add(timeSized);
  phone.add(cdvtest::SampleContact(2000));
  phone.remove(timeSized.rawContactId, kDeletedAt);
  phone.remove(2000, kDeletedAt);
  const std::vector<RebuiltContact> deleted = Deleted(cdv::deep::RunDeepScan(db));
  EXPECT_NE(cdvtest::Find(deleted, 2000), nullptr) << "a contact of an ordinary id comes back";
  for (const RebuiltContact& c : deleted) EXPECT_LT(c.rawContactId, 1000000000000) << c.name;
}
