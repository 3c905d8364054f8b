#pragma once
// Portable equivalents of the worker seams: a manual-reset gate in place of
// the pause event, an atomic stop flag, and a load control built on both for
// the command line and the tests.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "contacts/worker_control.h"

namespace cdv {

// Open = run (the signalled event); Close = pause.
class PauseGate {
 public:
  void Open();
  void Close();
  void Wait();

 private:
  std::mutex m_mutex;
  std::condition_variable m_opened;
  bool m_open = true;
};

class PortableLoadControl : public LoadControl {
 public:
  void Pause() { m_gate.Close(); }
  void Continue() { m_gate.Open(); }
  // As the Stop button: set the flag, then release a paused worker.
  void Stop() {
    m_stop.store(true);
    m_gate.Open();
  }

  void WaitWhilePaused() override { m_gate.Wait(); }
  bool StopRequested() override { return m_stop.load(); }
  void SetProgress(int percent) override { m_progress.store(percent); }
  void LabelContacts(const std::u16string& label) override;

  int progress() const { return m_progress.load(); }
  std::u16string label() const;
  bool hasData() const;

 private:
  PauseGate m_gate;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_progress{0};
  mutable std::mutex m_labelMutex;
  std::u16string m_label = u"Contacts";
  bool m_hasData = false;
};

}  // namespace cdv
