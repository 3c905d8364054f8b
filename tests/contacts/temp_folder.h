#pragma once
// A fresh folder under the system's temporary folder, removed afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace cdv::test {

class TempFolder {
 public:
  // `prefix` starts the folder's name, to tell whose folder a leftover is.
  explicit TempFolder(const std::string& prefix = "cdv") {
    std::random_device seed;
    m_path = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(seed()) + "-" + std::to_string(m_counter++));
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::u16string u16() const { return m_path.u16string(); }
  // A path in the folder as UTF-8 text, for the interfaces that take strings.
  std::string file(const std::string& name) const { return (m_path / std::filesystem::u8path(name)).u8string(); }

  // An empty file, e.g. to stand for a database the fake reader "reads".
  std::filesystem::path Touch(const std::string& name) const {
    const auto p = m_path / name;
    std::ofstream(p, std::ios::binary).flush();
    return p;
  }

 private:
  static inline std::atomic<int> m_counter{0};
  std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cdv::test
