#pragma once
// Owning kernel handle: closed once, by whichever object holds it last.
// Creation functions disagree on "no handle" (CreateEvent and CreateThread give
// null, CreateFile gives INVALID_HANDLE_VALUE), so both are taken as none and
// Get() is null for a handle that was never made.
#include <windows.h>

namespace cdv::win {

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : m_handle(IsNone(handle) ? nullptr : handle) {}
  ~Handle() { Close(); }
  Handle(Handle&& other) noexcept : m_handle(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE Get() const { return m_handle; }
  explicit operator bool() const { return m_handle != nullptr; }
  // Gives up ownership without closing.
  HANDLE Release();
  void Close();

 private:
  static bool IsNone(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

  HANDLE m_handle = nullptr;
};

}  // namespace cdv::win
