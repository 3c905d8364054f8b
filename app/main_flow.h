#pragma once
// The main window's workflow as plain data: which page it paints, how far
// the read of the phone got, which worker runs and whether it is paused or
// stopping. Events go in; a view description comes out, saying which of the
// window's state-dependent controls show and whether the busy animation
// runs. The window applies that view in one place and honours a button's
// command only while the view offers the button.
//
// The buttons close, minimise, menu, help and home show in every state and
// are not part of the view.

#include <array>
#include <cstddef>

namespace cdv {

// The background the window paints (m_page).
enum class MainPage : int { Device = 1, Results = 2 };

// How far the read of the phone got (m_loadState).
enum class AcquisitionState : int { Acquiring = -1, Failed = 0, Loaded = 1 };

// Which of the window's workers runs; at most one at a time.
enum class WorkerPhase { Idle, Acquiring, Loading, Recovering, DeepScanning };

enum class MainEvent {
    Started,            // the window is up; the first read of the phone starts
    NoCopyArrived,      // the read ended without a copy of the database
    CopyArrived,        // the read brought a copy; the engine has run, the load starts
    LoadCounted,        // the load worker knows how many records it will visit
    LoadFinished,
    ListFilled,         // the list and the contact card show the Contacts item's records
    Pause,
    Continue,
    Stop,
    RecoverStarted,     // records ticked, folder chosen: the recovery worker starts
    RecoverFinished,
    DeepScanStarted,    // Deep Scan pressed in the results: the deep-scan worker starts
    DeepScanFinished,   // the deep-scan worker ended (done, stopped or failed)
    BackConfirmed,      // Back answered Yes: the results go, the phone is read again
    Refresh,
};

// The controls whose visibility depends on the state.
enum class MainControl : std::size_t {
    Back,
    Pause,
    Continue,
    Stop,
    Recover,
    DeepScan,
    Refresh,
    HelpLink,
    Tree,
    List,
    ContactCard,
    Progress,
    Animation,
    Count
};

struct MainView {
    std::array<bool, static_cast<std::size_t>(MainControl::Count)> shown{};
    bool animationRunning = false;

    bool Shows(MainControl control) const { return shown[static_cast<std::size_t>(control)]; }
    bool operator==(const MainView& other) const {
        return shown == other.shown && animationRunning == other.animationRunning;
    }
    bool operator!=(const MainView& other) const { return !(*this == other); }
};

class MainFlow {
public:
    // True when the event applies in the current state and was taken; an
    // event that does not apply (Pause with no load, recovery or deep scan running,
    // Back while a worker runs, a finish of a worker that is not running)
    // changes nothing.
    bool On(MainEvent event);

    MainView View() const;
    // Whether a click on `control` is honoured: the view shows it.
    bool Offers(MainControl control) const { return View().Shows(control); }

    MainPage Page() const { return m_page; }
    AcquisitionState LoadState() const { return m_loadState; }
    WorkerPhase Phase() const { return m_phase; }
    bool Paused() const { return m_paused; }
    bool Stopping() const { return m_stopping; }

private:
    bool WorkerPausable() const {
        return m_phase == WorkerPhase::Loading || m_phase == WorkerPhase::Recovering ||
               m_phase == WorkerPhase::DeepScanning;
    }
    void StartWorker(WorkerPhase phase);

    MainPage m_page = MainPage::Device;
    AcquisitionState m_loadState = AcquisitionState::Acquiring;
    WorkerPhase m_phase = WorkerPhase::Idle;
    bool m_paused = false;
    bool m_stopping = false;
    // The load worker offers pause and stop once it has counted its records.
    bool m_loadCounted = false;
    bool m_listFilled = false;
    // Back is not offered again after a recovery, only Recover.
    bool m_recovered = false;
};

}  // namespace cdv
