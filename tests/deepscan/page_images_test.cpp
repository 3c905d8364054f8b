// The page source: every version of a page (main file, WAL frame, journal
// record) read back from where it lives in its file, through a cache much
// smaller than the files, in any order.
#include <gtest/gtest.h>

#include <cstring>

#include "deepscan/page_images.h"
#include "tests/deepscan/wal_writer.h"
#include "tests/recovery/db_fixture.h"

namespace {

using cdvtest::Bytes;

constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kMainPages = 1500;  // about 6 MB: several times the cache
constexpr uint32_t kCutShort = 100;    // the last page lacks its last bytes

// Page `pageNo` as written, told apart by every byte; `version` 0 is the
// main file's.
Bytes Pattern(uint32_t pageNo, uint32_t version) {
  Bytes page(kPageSize);
  for (uint32_t i = 0; i < kPageSize; ++i) page[i] = static_cast<uint8_t>(pageNo * 7 + version * 31 + i / 3);
  page[0] = 13;  // a table leaf page, as the journal's record finder wants
  return page;
}

Bytes MainFile() {
  Bytes main;
  for (uint32_t p = 1; p <= kMainPages; ++p) {
    const Bytes page = Pattern(p, 0);
    main.insert(main.end(), page.begin(), page.end());
  }
  // File header: magic, then the page size (big-endian) at offset 16.
  std::memcpy(main.data(), "SQLite format 3", 16);
  main[16] = kPageSize >> 8;
  main[17] = kPageSize & 0xFF;
  main[100] = 13;
  main.resize(main.size() - kCutShort);
  return main;
}

// Header: magic, record count, nonce, initial size, sector size, page size;
// records from the first sector on: page number, page, checksum.
Bytes Journal(const std::vector<uint32_t>& pages) {
  Bytes journal(512, 0);
  const uint8_t magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::memcpy(journal.data(), magic, sizeof magic);
  auto put32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put32(journal, 8, static_cast<uint32_t>(pages.size()));
  put32(journal, 20, 512);
  put32(journal, 24, kPageSize);
  for (uint32_t p : pages) {
    Bytes record(4 + kPageSize + 4, 0);
    put32(record, 0, p);
    const Bytes page = Pattern(p, 2);
    std::copy(page.begin(), page.end(), record.begin() + 4);
    journal.insert(journal.end(), record.begin(), record.end());
  }
  return journal;
}

bool Same(const uint8_t* got, const Bytes& want) { return got && std::memcmp(got, want.data(), kPageSize) == 0; }

TEST(PageImages, EveryVersionReadsBackFromItsFileInAnyOrder) {
  const Bytes main = MainFile();
  cdvtest::WalWriter wal(kPageSize, 11, 12);
  wal.frame(5, 0, Pattern(5, 1));
  wal.frame(900, kMainPages, Pattern(900, 1));  // commits both
  wal.frame(7, 0, Pattern(7, 1));               // never committed
  const Bytes journal = Journal({3, 1400});

  cdvtest::TempDir dir;
  const std::string db = dir.file("contacts2.db");
  cdvtest::WriteFile(db, main);
  cdvtest::WriteFile(db + "-wal", wal.bytes());
  cdvtest::WriteFile(db + "-journal", journal);

  for (const bool fromFiles : {true, false}) {
    SCOPED_TRACE(fromFiles ? "files" : "bytes in memory");
    cdv::deep::PageImages images;
    if (fromFiles) {
      ASSERT_EQ(images.main.open(db), cdv::deep::PageFile::OpenResult::kOpened);
      ASSERT_EQ(images.wal.open(db + "-wal"), cdv::deep::PageFile::OpenResult::kOpened);
      ASSERT_EQ(images.journal.open(db + "-journal"), cdv::deep::PageFile::OpenResult::kOpened);
    } else {
      images.main.assign(main);
      images.wal.assign(wal.bytes());
      images.journal.assign(journal);
    }
    ASSERT_TRUE(images.build());
    ASSERT_EQ(images.images.size(), kMainPages + 3 + 2);
    EXPECT_EQ(images.pageCount(), kMainPages);

    // What each image must hold, from the bytes written above.
    std::vector<Bytes> want;
    for (uint32_t p = 1; p <= kMainPages; ++p) {
      Bytes page(main.begin() + (p - 1) * kPageSize, main.begin() + std::min<size_t>(p * kPageSize, main.size()));
      page.resize(kPageSize, 0);  // past the file's end: zeros
      want.push_back(page);
    }
    for (uint32_t p : {5u, 900u, 7u}) want.push_back(Pattern(p, 1));
    for (uint32_t p : {3u, 1400u}) want.push_back(Pattern(p, 2));

    // Forwards, backwards, and in strides that leave the cache at every step.
    std::vector<size_t> order;
    for (size_t i = 0; i < want.size(); ++i) order.push_back(i);
    for (size_t i = want.size(); i-- > 0;) order.push_back(i);
    for (size_t stride : {97u, 211u})
      for (size_t i = 0; i < want.size(); ++i) order.push_back(i * stride % want.size());
    for (size_t i : order) ASSERT_TRUE(Same(images.image(i), want[i])) << "image " << i;

    // The current state: committed frames applied, the open one not.
    EXPECT_TRUE(Same(images.page(5), Pattern(5, 1)));
    EXPECT_TRUE(Same(images.page(900), Pattern(900, 1)));
    EXPECT_TRUE(Same(images.page(7), want[6]));
    EXPECT_TRUE(Same(images.page(kMainPages), want[kMainPages - 1]));
    EXPECT_EQ(images.page(kMainPages + 1), nullptr);
    EXPECT_FALSE(images.isCurrent(4));
    EXPECT_TRUE(images.isCurrent(kMainPages + 1));
    EXPECT_FALSE(images.isCurrent(kMainPages + 2));
    Bytes copy(kPageSize);
    for (uint32_t p : {1u, 5u, 7u, 900u, kMainPages}) {
      const uint8_t* read = images.readPage(p, copy.data());
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(Same(images.page(p), Bytes(read, read + kPageSize))) << "page " << p;
    }
    EXPECT_EQ(images.readPage(kMainPages + 1, copy.data()), nullptr);
  }
}

}  // namespace
