#include "base/win/sessions.h"

#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>

namespace cdv::win {

ComSession::ComSession(DWORD model) : m_result(::CoInitializeEx(nullptr, model)) {}

ComSession::~ComSession() {
  // S_FALSE (already started on this thread) is balanced like S_OK.
  if (SUCCEEDED(m_result)) ::CoUninitialize();
}

GdiplusSession::GdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
}

GdiplusSession::~GdiplusSession() {
  if (m_token != 0) Gdiplus::GdiplusShutdown(m_token);
}

}  // namespace cdv::win
