#pragma once
// Library sessions held for an object's lifetime: COM on the calling thread,
// and GDI+.
#include <windows.h>

namespace cdv::win {

// COM for the calling thread, single-threaded apartment unless told. A thread
// already in another apartment keeps it, and then nothing is undone at the end.
class ComSession {
 public:
  explicit ComSession(DWORD model = COINIT_APARTMENTTHREADED);
  ~ComSession();
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;
  bool Started() const { return SUCCEEDED(m_result); }

 private:
  HRESULT m_result;
};

// GDI+ started for the object's lifetime (version 1, no debug callback).
// Every image and graphics object must be gone before it ends.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool Started() const { return m_token != 0; }

 private:
  ULONG_PTR m_token = 0;
};

}  // namespace cdv::win
