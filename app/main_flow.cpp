/*
 * Models the main window's workflow as a small state machine. On checks each event against the
 * current worker phase, page and load state, then applies it; StartWorker switches the phase and
 * clears the pause and stop flags whenever a worker starts or ends. View derives from that same
 * state which controls show and whether the animation runs. Offers reads View, so the Recover,
 * Deep Scan, Back and Refresh events are taken only while their button is shown.
 */
#include "app/main_flow.h"

namespace cdv {

void MainFlow::StartWorker(WorkerPhase phase) {
    m_phase = phase;
    m_paused = false;
    m_stopping = false;
}

bool MainFlow::On(MainEvent event) {
    // Only Started needs the worker to be idle; other events test the phase themselves.
    const bool idle = m_phase == WorkerPhase::Idle;
    switch (event) {
    case MainEvent::Started:
        // Started is taken once, from the initial Device page while the read is still pending;
        // after that the phase is no longer Idle there.
        if (!idle || m_page != MainPage::Device || m_loadState != AcquisitionState::Acquiring) return false;
        StartWorker(WorkerPhase::Acquiring);
        return true;
    case MainEvent::NoCopyArrived:
        if (m_phase != WorkerPhase::Acquiring) return false;
        StartWorker(WorkerPhase::Idle);
        m_loadState = AcquisitionState::Failed;
        return true;
    case MainEvent::CopyArrived:
        if (m_phase != WorkerPhase::Acquiring) return false;
        StartWorker(WorkerPhase::Loading);
        m_page = MainPage::Results;
        m_loadState = AcquisitionState::Loaded;
        // These flags describe one copy's results, so each new copy starts without a count, a
        // filled list or a recovery.
        m_loadCounted = false;
        m_listFilled = false;
        m_recovered = false;
        return true;
    case MainEvent::LoadCounted:
        if (m_phase != WorkerPhase::Loading) return false;
        m_loadCounted = true;
        return true;
    case MainEvent::LoadFinished:
        if (m_phase != WorkerPhase::Loading) return false;
        StartWorker(WorkerPhase::Idle);
        return true;
    case MainEvent::ListFilled:
        if (m_page != MainPage::Results) return false;
        m_listFilled = true;
        return true;
    case MainEvent::Pause:
        // A stopping worker must reach its end: pausing it again would hold
        // it at its next wait with the stop already asked for.
        if (!WorkerPausable() || m_paused || m_stopping) return false;
        m_paused = true;
        return true;
    case MainEvent::Continue:
        if (!WorkerPausable() || !m_paused) return false;
        m_paused = false;
        return true;
    case MainEvent::Stop:
        // Stop is taken in any pausable phase, including a load that has not counted yet, though
        // the Stop button shows only once the view marks the worker stoppable; a paused worker
        // stays paused here.
        if (!WorkerPausable()) return false;
        m_stopping = true;
        return true;
    case MainEvent::RecoverStarted:
        if (!Offers(MainControl::Recover)) return false;
        StartWorker(WorkerPhase::Recovering);
        return true;
    case MainEvent::RecoverFinished:
        if (m_phase != WorkerPhase::Recovering) return false;
        StartWorker(WorkerPhase::Idle);
        m_recovered = true;
        return true;
    case MainEvent::DeepScanStarted:
        if (!Offers(MainControl::DeepScan)) return false;
        StartWorker(WorkerPhase::DeepScanning);
        return true;
    case MainEvent::DeepScanFinished:
        if (m_phase != WorkerPhase::DeepScanning) return false;
        StartWorker(WorkerPhase::Idle);
        return true;
    case MainEvent::BackConfirmed:
        if (!Offers(MainControl::Back)) return false;
        // Confirming Back starts the next read directly, so no further Started event is needed;
        // m_recovered stays as it is until the next CopyArrived.
        StartWorker(WorkerPhase::Acquiring);
        m_page = MainPage::Device;
        m_loadState = AcquisitionState::Acquiring;
        m_listFilled = false;
        return true;
    case MainEvent::Refresh:
        if (!Offers(MainControl::Refresh)) return false;
        StartWorker(WorkerPhase::Acquiring);
        m_loadState = AcquisitionState::Acquiring;
        return true;
    }
    // Reached only by a value outside the listed events.
    return false;
}

MainView MainFlow::View() const {
    MainView view;
    auto show = [&view](MainControl control, bool shown) { view.shown[static_cast<std::size_t>(control)] = shown; };
    const bool idle = m_phase == WorkerPhase::Idle;
    const bool results = m_page == MainPage::Results;
    // Refresh and the help link belong to a failed read, and only once no worker runs.
    const bool failurePage =
        m_page == MainPage::Device && m_loadState == AcquisitionState::Failed && idle;
    const bool working = WorkerPausable();
    // A load becomes stoppable only after LoadCounted. After CopyArrived, for example, Progress
    // and Animation show but Pause and Stop stay hidden until the count arrives.
    const bool stoppable = m_phase == WorkerPhase::Recovering || m_phase == WorkerPhase::DeepScanning ||
                           (m_phase == WorkerPhase::Loading && m_loadCounted);

    show(MainControl::Refresh, failurePage);
    show(MainControl::HelpLink, failurePage);
    show(MainControl::Tree, results);
    show(MainControl::List, results && m_listFilled);
    show(MainControl::ContactCard, results && m_listFilled);
    // After RecoverFinished the results page keeps Recover and Deep Scan but drops Back.
    show(MainControl::Back, results && idle && !m_recovered);
    show(MainControl::Recover, results && idle);
    // The deep scan reads the copy the results came from: offered with Recover.
    show(MainControl::DeepScan, results && idle);
    show(MainControl::Progress, working);
    show(MainControl::Animation, working);
    show(MainControl::Pause, stoppable && !m_paused);
    show(MainControl::Continue, working && m_paused);
    show(MainControl::Stop, stoppable);
    // The animation shows while paused but stands still.
    view.animationRunning = working && !m_paused;
    return view;
}

}  // namespace cdv
