// The reader against the generator's ground truth: every live data row of
// every layout, with names and values in many scripts, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include "contacts/list_walk.h"
#include "contacts/mime_types.h"
#include "generated_truth.h"
#include "platform/siftdb/siftdb_reader.h"
#include "tests/contacts/temp_folder.h"

namespace cdv {
namespace {

// A null text becomes "", the same as ReadTruth's empty field for NULL.
std::string Field(const char* text) { return text ? text : ""; }

class ReaderTruth : public ::testing::TestWithParam<const char*> {};

TEST_P(ReaderTruth, EveryLiveRowAsTheGeneratorWroteIt) {
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  // The fixed seed 7 gives the same database and truth file each run.
  ASSERT_TRUE(test::GenerateContactsDb(db, 150, GetParam(), 7, "--flagged 4 --removed-numbers 5"));

  const SiftDbResult read = ReadContactsDatabase(db.string());
  ASSERT_TRUE(read.opened);
  std::unordered_map<int, ContactRecord*> contacts;
  ForEachRecord(read.lists.contacts, [&](ContactRecord& c) { contacts[c.id] = &c; });

  std::vector<std::vector<std::string>> actual;
  ForEachRecord(read.lists.data, [&](DataRecord& d) {
    // An ASSERT inside the lambda returns only from the lambda, so a row without its contact is
    // reported and skipped while the walk goes on.
    const auto owner = contacts.find(d.rawContactId);
    ASSERT_NE(owner, contacts.end()) << "data row " << d.dataId << " without its raw contact";
    const ContactRecord& c = *owner->second;
    // Columns in the truth file's order: contact id, name, name source, flagged flag, mime type
    // and data1 to data4.
    actual.push_back({std::to_string(c.id), Field(c.name), std::to_string(c.nameSource),
                      std::to_string(c.flaggedDeleted), Field(FindMimeType(d, read.lists.mimeTypes)), Field(d.data1),
                      Field(d.data2), Field(d.data3), Field(d.data4)});
  });
  // The generator writes the truth beside the database, at its path plus ".live.tsv".
  auto expected = test::ReadTruth(db.string() + ".live.tsv");
  ASSERT_GT(expected.size(), 150u);
  // Both sides are sorted, so neither the reader's list order nor the file's line order matters.
  std::sort(actual.begin(), actual.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReaderTruth, ::testing::Values("modern", "kitkat", "upgraded"));

// With every contact deleted the file still opens: no contacts are read and the head is null, yet
// the mimetypes list is still built.
TEST(ReaderTruth, EveryContactDeleted) {
  test::TempFolder folder;
  const auto db = folder.path() / "contacts2.db";
  ASSERT_TRUE(test::GenerateContactsDb(db, 40, "modern", 3, "--all-deleted --flagged 0"));
  const SiftDbResult read = ReadContactsDatabase(db.string());
  EXPECT_TRUE(read.opened);
  EXPECT_EQ(read.contactCount, 0);
  EXPECT_EQ(read.lists.contacts, nullptr);
  EXPECT_NE(read.lists.mimeTypes, nullptr);
}

}  // namespace
}  // namespace cdv
