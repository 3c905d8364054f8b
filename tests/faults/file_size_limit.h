#pragma once
// A disk that fills up, without the privilege to mount one: while this object
// lives, no file the process writes can grow past `bytes` (RLIMIT_FSIZE).
// A write that would cross the limit writes what fits and then fails with
// EFBIG, as on a full disk; SIGXFSZ, which would end the process, is ignored.
#include <sys/resource.h>

#include <csignal>

namespace cdv {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    applied_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
    if (applied_) {
      rlimit limit = previous_;
      limit.rlim_cur = bytes;
      applied_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
  }
  ~FileSizeLimit() {
    if (applied_) ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool applied() const { return applied_; }

 private:
  rlimit previous_{};
  bool applied_ = false;
  void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace cdv
