// The main window's face: page background, step picture, the loading or
// failure picture with the failure hints.
#include "app/main_dlg.h"

#include <cwchar>

#include "ui/controls/font_pool.h"
#include "ui/controls/loading_gif.h"
#include "ui/framework/gdi.h"

namespace {

// One hint line on the failure page: its client position in pixels, its colour, and the font pool
// key used to select its face.
struct FailureLine {
    int x;
    int y;
    COLORREF colour;
    unsigned fontKey;
    const wchar_t* text;
};

// The heading uses key 0x0200 and the numbered hints use 0x0100. Each line sits 20 pixels below
// the one before, from y 570 to 650.
const FailureLine kFailureLines[] = {
    {100, 570, RGB(189, 58, 6), 0x0200, L"Cannot load data from Android Phone, please : "},
    {120, 590, RGB(10, 0, 0), 0x0100, L"1. Be sure you've installed the drive of your device"},
    {120, 610, RGB(10, 0, 0), 0x0100,
     L"2. Make sure device enables USB Debugging(Setting >> Applications >> Development >> USB debugging)."},
    {120, 630, RGB(10, 0, 0), 0x0100, L"3. Make sure you've got ROOT access on your Android phone."},
    {120, 650, RGB(10, 0, 0), 0x0100,
     L"4. Make sure adb.exe from Android's platform tools is in Cardivane's folder or on the PATH."},
};

}  // namespace

namespace cdv {

// Only the text colour is saved and restored here; each line's font is selected by a guard that
// lives for one pass of the loop.
void CMainDlg::PaintFailureTexts(HDC dc) {
    const COLORREF previousColour = ::GetTextColor(dc);
    for (const FailureLine& line : kFailureLines) {
        fw::SelectionGuard font(dc, TkFontPool::Instance().FontByKey(line.fontKey));
        ::SetTextColor(dc, line.colour);
        ::TextOutW(dc, line.x, line.y, line.text, static_cast<int>(std::wcslen(line.text)));
    }
    ::SetTextColor(dc, previousColour);
}

// The six frame buttons are always included; the results page adds its six buttons, whether shown
// or hidden.
std::vector<CImgButton*> CMainDlg::FaceButtons() {
    std::vector<CImgButton*> buttons = {&m_btnMinimize, &m_btnClose, &m_btnMenu, &m_btnHome, &m_btnHelp, &m_btnRefresh};
    if (m_flow.Page() == MainPage::Results) buttons.insert(buttons.end(), {&m_btnBack, &m_btnRecover, &m_btnDeepScan, &m_btnPause, &m_btnContinue, &m_btnStop});
    return buttons;
}

void CMainDlg::ArmLoadingFrames() {
    // The loading picture's frames step (timer 2) once it is painted.
    if (m_flow.Page() == MainPage::Device && m_flow.LoadState() == AcquisitionState::Acquiring && !m_frameTimerOn) {
        m_frameTimerOn = 1;
        SetTimer(cdv::kLoadingGifTimerId, cdv::kLoadingGifFirstTickMs);
    }
}

void CMainDlg::PaintFace(HDC dc, const RECT&) {
    {
        // The Graphics object lives only in this block, so it is gone before the GDI text calls
        // below use the same DC.
        Gdiplus::Graphics graphics(dc);
        if (m_flow.Page() == MainPage::Device) {
            graphics.DrawImage(m_bgDevicePage.get(), 0, 0);
            graphics.DrawImage(m_stepOneImage.get(), 1, 74);
            // Gdiplus::Rect takes a width and height, so the status RECT's right and bottom edges
            // are converted.
            const Gdiplus::Rect status(m_statusRect.left, m_statusRect.top, m_statusRect.right - m_statusRect.left,
                                       m_statusRect.bottom - m_statusRect.top);
            if (m_flow.LoadState() == AcquisitionState::Acquiring) {
                graphics.DrawImage(m_loadingImage.get(), status);
            } else if (m_flow.LoadState() == AcquisitionState::Failed) {
                graphics.DrawImage(m_loadFailImage.get(), status);
            }
        } else {
            graphics.DrawImage(m_bgResultsPage.get(), 0, 0);
        }
    }
    if (m_flow.Page() == MainPage::Device && m_flow.LoadState() == AcquisitionState::Failed) PaintFailureTexts(dc);
}

}  // namespace cdv
