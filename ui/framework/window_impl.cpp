/*
 * Binds C++ objects to windows through HandleTable, with a window property holding the procedure
 * to forward to. A window gets its object either by creation from a class registered here, where
 * WindowProc binds the thread's pending object on the first message, or by SubclassCore replacing
 * an existing window's procedure. WindowProc runs the message map inside a MessageScope and falls
 * back to the stored procedure. WM_NCDESTROY unbinds the object, and OnFinalMessage runs once the
 * outermost message is done; the destructor detaches a window that outlives its object.
 */
#include "ui/framework/window_impl.h"

#include <cstdio>
#include <map>

#include "ui/framework/app_module.h"
#include "ui/framework/handle_table.h"
#include "ui/framework/message_scope.h"

namespace cdv::fw {

namespace {

// The object bound to a window, and the procedure to fall back on when no
// object answers (before binding, or after its object went away early).
const wchar_t kSuperProp[] = L"Cardivane.SuperProc";

// The object whose window is being created on this thread; the first message
// of the new window binds it.
thread_local CWindowImplCore* t_pendingWindow = nullptr;

// Superclass procedures by class atom, for windows of those classes that no
// object claims (created from a template, say).
std::map<ATOM, WNDPROC>& ClassSuperProcs() {
  static std::map<ATOM, WNDPROC> procs;
  return procs;
}

WNDPROC StoredSuperProc(HWND hWnd) {
  // The window's property comes first; the class table covers unbound windows of classes
  // registered here, and DefWindowProcW covers anything else.
  if (auto* p = reinterpret_cast<WNDPROC>(::GetPropW(hWnd, kSuperProp))) return p;
  ATOM atom = ::GetClassWord(hWnd, GCW_ATOM);
  auto& procs = ClassSuperProcs();
  auto it = procs.find(atom);
  return it != procs.end() ? it->second : ::DefWindowProcW;
}

}  // namespace

CWindowImplCore* CWindowImplCore::FromHandle(HWND hWnd) {
  if (hWnd == nullptr) return nullptr;
  return static_cast<CWindowImplCore*>(HandleTable::Windows().Get(hWnd));
}

CWindowImplCore::~CWindowImplCore() {
  HWND hWnd = m_handle;
  // Only an object still bound to a live window has anything to undo.
  if (hWnd == nullptr || !::IsWindow(hWnd) || FromHandle(hWnd) != this) return;
  // The window outlives its object: the derived parts are gone, so no
  // message may reach the dispatch function any more.
  m_dying = true;
  if (m_subclassed) {
    if (UnsubclassCore() == nullptr) {
      // Another procedure sits above ours; ours stays in the chain and
      // forwards through the stored previous procedure.
      HandleTable::Windows().Erase(hWnd);
      m_handle = nullptr;
    }
  } else {
    ::DestroyWindow(hWnd);
  }
}

void CWindowImplCore::Bind(HWND hWnd, WNDPROC superProc) {
  m_handle = hWnd;
  m_superProc = superProc;
  // The table answers FromHandle on every message; the property still lets StoredSuperProc forward
  // messages after the table entry is gone.
  HandleTable::Windows().Set(hWnd, this);
  ::SetPropW(hWnd, kSuperProp, reinterpret_cast<HANDLE>(superProc));
}

void CWindowImplCore::Unbind(HWND hWnd) {
  // The previous procedure is put back only while ours is on top; writing it otherwise would drop
  // whatever procedure was installed above ours.
  if (m_subclassed &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) == &CWindowImplCore::WindowProc) {
    ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  }
  HandleTable::Windows().Erase(hWnd);
  ::RemovePropW(hWnd, kSuperProp);
  m_subclassed = false;
  m_handle = nullptr;
}

bool CWindowImplCore::SubclassCore(HWND hWnd) {
  if (hWnd == nullptr || !::IsWindow(hWnd)) return false;
  if (m_handle != nullptr || FromHandle(hWnd) != nullptr) return false;
  auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC));
  if (previous == nullptr) return false;
  // Binding before the swap means the first message reaching WindowProc already finds this object.
  Bind(hWnd, previous);
  m_subclassed = true;
  ::SetLastError(0);
  LONG_PTR old = ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowImplCore::WindowProc));
  // Clearing the last error first separates a failed swap from a zero return; on failure the
  // binding is undone.
  if (old == 0 && ::GetLastError() != 0) {
    HandleTable::Windows().Erase(hWnd);
    ::RemovePropW(hWnd, kSuperProp);
    m_subclassed = false;
    m_handle = nullptr;
    return false;
  }
  return true;
}

HWND CWindowImplCore::UnsubclassCore() {
  HWND hWnd = m_handle;
  if (!m_subclassed || hWnd == nullptr) return nullptr;
  if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hWnd, GWLP_WNDPROC)) != &CWindowImplCore::WindowProc) {
    return nullptr;
  }
  Unbind(hWnd);
  return hWnd;
}

ATOM CWindowImplCore::RegisterClassCore(const WindowClassInfo& info, const void* uniqueKey) {
  HINSTANCE module = ModuleInstance();
  wchar_t generated[64];
  const wchar_t* name = info.name;
  if (name == nullptr) {
    // Without a name, the key's address printed as a pointer gives each key its own class name.
    std::swprintf(generated, sizeof(generated) / sizeof(generated[0]), L"Cardivane:%p", uniqueKey);
    name = generated;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  WNDPROC superProc = ::DefWindowProcW;
  if (info.superclassOf != nullptr) {
    if (!::GetClassInfoExW(nullptr, info.superclassOf, &wc) && !::GetClassInfoExW(module, info.superclassOf, &wc)) {
      return 0;
    }
    superProc = wc.lpfnWndProc;
    wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  } else {
    wc.style = info.style;
    wc.hbrBackground = info.background;
    wc.hCursor = ::LoadCursorW(nullptr, info.cursor);
  }
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &CWindowImplCore::WindowProc;
  wc.hInstance = module;
  wc.lpszClassName = name;

  ATOM atom = ::RegisterClassExW(&wc);
  if (atom == 0) {
    // Already registered (another object of the same name): reuse it.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    atom = static_cast<ATOM>(::GetClassInfoExW(module, name, &existing));
    if (atom == 0) return 0;
  }
  // Recorded for a reused class too, so the last registration decides the fallback procedure for
  // that atom.
  ClassSuperProcs()[atom] = superProc;
  return atom;
}

HWND CWindowImplCore::CreateCore(ATOM atom, HWND parent, const RECT& rc, const wchar_t* name, DWORD style,
                                 DWORD exStyle, HMENU menuOrId, void* createParam) {
  if (m_handle != nullptr) return nullptr;
  CWindowImplCore* saved = t_pendingWindow;
  // The previous pending object is saved so that a creation nested inside another on this thread
  // can restore it afterwards.
  t_pendingWindow = this;
  HWND hWnd = ::CreateWindowExW(exStyle, MAKEINTATOM(atom), name, style, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, parent, menuOrId, ModuleInstance(), createParam);
  // Restored even when no message arrived, so this object cannot bind some later unclaimed window.
  t_pendingWindow = saved;
  return hWnd;
}

LRESULT CWindowImplCore::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hWnd = m_current != nullptr ? m_current->hwnd : m_handle;
  return ::CallWindowProcW(m_superProc, hWnd, msg, wParam, lParam);
}

LRESULT CWindowImplCore::DefWindowProc() {
  if (m_current == nullptr) return 0;
  return DefWindowProc(m_current->message, m_current->wParam, m_current->lParam);
}

LRESULT CALLBACK CWindowImplCore::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWindowImplCore* self = FromHandle(hWnd);
  if (self == nullptr) {
    // No object and none pending: an unclaimed or already unbound window goes to the procedure
    // stored in its property or its class entry.
    if (t_pendingWindow == nullptr) return ::CallWindowProcW(StoredSuperProc(hWnd), hWnd, msg, wParam, lParam);
    self = t_pendingWindow;
    t_pendingWindow = nullptr;
    ATOM atom = ::GetClassWord(hWnd, GCW_ATOM);
    auto it = ClassSuperProcs().find(atom);
    self->Bind(hWnd, it != ClassSuperProcs().end() ? it->second : ::DefWindowProcW);
  }

  LRESULT result = 0;
  bool handled = false;
  {
    MessageScope scope(self->m_current, self->m_depth, hWnd, msg, wParam, lParam);
    // A dying object's derived parts are gone, so only the fallback answers.
    if (!self->m_dying) handled = CallMessageMap(*self, hWnd, msg, wParam, lParam, result);
    // WM_NCDESTROY always reaches the previous procedure so that it can release its own state,
    // while a handled answer is kept.
    if (!handled || msg == WM_NCDESTROY) {
      LRESULT fallback = self->DefWindowProc(msg, wParam, lParam);
      if (!handled) result = fallback;
    }
  }
  if (msg == WM_NCDESTROY) {
    // Unbinding restores the previous procedure and clears the table entry and property, so later
    // messages no longer reach this object.
    self->Unbind(hWnd);
    self->m_finalPending = true;
  }
  // The depth is already decremented here; a WM_NCDESTROY arriving inside another message only
  // sets the flag, and the outermost call delivers the final message.
  if (self->m_finalPending && self->m_depth == 0) {
    self->m_finalPending = false;
    if (!self->m_dying) self->OnFinalMessage(hWnd);
  }
  return result;
}

}  // namespace cdv::fw
