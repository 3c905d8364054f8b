// The one place where the main window's state-dependent controls are shown,
// hidden, started and stopped: whatever the flow's view says after an event.
#include "app/main_dlg.h"

namespace cdv {

// An event the flow rejects changes nothing, and false tells callers such as OnDeepScan to go no
// further.
bool CMainDlg::Take(MainEvent event) {
    if (!m_flow.On(event)) return false;
    ApplyView();
    return true;
}

void CMainDlg::ApplyView() {
    const MainView view = m_flow.View();
    struct Placed {
        MainControl control;
        HWND window;
    };
    // Controls not created yet have a null handle and are skipped. A list, card or animation
    // created later takes its state at the next ApplyView.
    const Placed placed[] = {
        {MainControl::Back, m_btnBack.m_hWnd},
        {MainControl::Pause, m_btnPause.m_hWnd},
        {MainControl::Continue, m_btnContinue.m_hWnd},
        {MainControl::Stop, m_btnStop.m_hWnd},
        {MainControl::Recover, m_btnRecover.m_hWnd},
        {MainControl::DeepScan, m_btnDeepScan.m_hWnd},
        {MainControl::Refresh, m_btnRefresh.m_hWnd},
        {MainControl::HelpLink, m_helpLink.m_hWnd},
        {MainControl::Tree, m_tree.m_hWnd},
        {MainControl::List, m_list ? m_list->m_hWnd : nullptr},
        {MainControl::ContactCard, m_contactCard ? m_contactCard->m_hWnd : nullptr},
        {MainControl::Progress, m_progress.m_hWnd},
        {MainControl::Animation, m_animation ? m_animation->m_hWnd : nullptr},
    };
    for (const Placed& p : placed) {
        if (p.window != nullptr) ::ShowWindow(p.window, view.Shows(p.control) ? SW_SHOW : SW_HIDE);
    }
    // Start or Stop is called only when the state differs, so repeated views neither restart nor
    // re-stop the animation.
    if (m_animation && view.animationRunning != m_animation->IsRunning()) {
        if (view.animationRunning) {
            m_animation->Start();
        } else {
            m_animation->Stop();
        }
    }
}

}  // namespace cdv
