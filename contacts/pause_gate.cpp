/*
 * Backs the portable load control: Wait blocks while the gate is closed, Open wakes every waiter,
 * and the label and data flag share one mutex.
 */
#include "contacts/pause_gate.h"

namespace cdv {

void PauseGate::Open() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
  }
  m_opened.notify_all();
}

void PauseGate::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_open = false;
}

void PauseGate::Wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate is checked again on each wake, so a spurious wakeup, or a Close before the
  // waiter runs, keeps it blocked.
  m_opened.wait(lock, [this] { return m_open; });
}

void PortableLoadControl::LabelContacts(const std::u16string& label) {
  std::lock_guard<std::mutex> lock(m_labelMutex);
  m_label = label;
  m_hasData = true;
}

std::u16string PortableLoadControl::label() const {
  std::lock_guard<std::mutex> lock(m_labelMutex);
  return m_label;
}

bool PortableLoadControl::hasData() const {
  std::lock_guard<std::mutex> lock(m_labelMutex);
  return m_hasData;
}

}  // namespace cdv
