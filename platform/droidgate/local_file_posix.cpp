/*
 * Implements the local-file hooks on POSIX. CreateLocalFile opens or truncates a path and returns
 * a writer that owns the descriptor, RemoveLocalFile unlinks a path, and IsLocalDirectory tests
 * whether a path names a directory.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/droidgate/local_file.h"

namespace cdv::adb {
namespace {

class PosixFileWriter final : public LocalFileWriter {
 public:
  explicit PosixFileWriter(int fd) : m_fd(fd) {}
  // The writer owns the descriptor and closes it when destroyed; copying is deleted so the
  // descriptor is closed only once.
  ~PosixFileWriter() override { ::close(m_fd); }
  PosixFileWriter(const PosixFileWriter&) = delete;
  PosixFileWriter& operator=(const PosixFileWriter&) = delete;

  bool Write(const void* data, std::size_t length, std::string* error) override {
    const char* p = static_cast<const char*>(data);
    // write may take fewer bytes than asked, so the loop advances by what was taken until nothing
    // is left; an EINTR interruption retries the same call.
    while (length > 0) {
      const ssize_t n = ::write(m_fd, p, length);
      if (n < 0) {
        if (errno == EINTR) continue;
        *error = std::strerror(errno);
        return false;
      }
      p += n;
      length -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int m_fd;
};

}  // namespace

std::unique_ptr<LocalFileWriter> CreateLocalFile(const std::string& path, std::string* error) {
  // O_CLOEXEC keeps the descriptor out of child processes; the 0644 mode applies only when the
  // file is newly created.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PosixFileWriter>(fd);
}

bool RemoveLocalFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsLocalDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace cdv::adb
