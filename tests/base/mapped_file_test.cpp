// A file mapped for reading: its bytes in place, nothing for an empty or
// missing file, and the file left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/mapped_file.h"

namespace cdv {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder under the temp directory, named by the run's random seed. TearDown
// removes it together with every file written into it.
class MappedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("cardivane-mapped-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Creates or truncates the file with exactly these bytes and returns its path in the form
  // MappedFile::open takes.
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  fs::path m_dir;
};

TEST_F(MappedFileTest, BytesAreTheFilesAndTheFileIsLeftAsItWas) {
  // The pattern does not repeat every 256 bytes: i = 256 gives 256 * 31 + 1 = 7937, which is 1 as
  // a byte, where i = 0 gave 0.
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
  const std::string path = write("contacts2.db", bytes);
  // Kept to show that mapping the file for reading does not change its write time.
  const fs::file_time_type written = fs::last_write_time(path);
  {
    MappedFile file;
    ASSERT_TRUE(file.open(path));
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), file.data()));
    // Opening another file lets go of the first.
    const std::string other = write("contacts2.db-wal", {1, 2, 3});
    ASSERT_TRUE(file.open(other));
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file.data()[2], 3);
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes);
  EXPECT_EQ(fs::last_write_time(path), written);
  // Mapped no more: the file can go.
  in.close();
  EXPECT_TRUE(fs::remove(path));
}

// An empty file counts as a failed open, with data null and size 0. Later failing opens leave
// nothing mapped either.
TEST_F(MappedFileTest, NothingForAnEmptyOrMissingFile) {
  MappedFile file;
  EXPECT_FALSE(file.open(write("empty.db", {})));
  EXPECT_EQ(file.data(), nullptr);
  EXPECT_EQ(file.size(), 0u);
  EXPECT_FALSE(file.open((m_dir / "missing.db").string()));
  EXPECT_FALSE(file.open(m_dir.string())) << "a folder is no file";
  EXPECT_EQ(file.data(), nullptr);
}

}  // namespace
}  // namespace cdv
