#pragma once
// One running copy per name: a named mutex that the first claimant creates and
// owns, held until the object (or the process) ends.
#include <string>

#include "base/win/handle.h"

namespace cdv::win {

class SingleInstance {
 public:
  explicit SingleInstance(const std::wstring& name);

  // True when another holder has the name: the mutex already existed, or it
  // exists and this process may not open it (another user's or a higher
  // integrity level's copy).
  bool AlreadyRunning() const { return m_alreadyRunning; }

 private:
  Handle m_mutex;
  bool m_alreadyRunning = false;
};

}  // namespace cdv::win
