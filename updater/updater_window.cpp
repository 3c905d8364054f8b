/*
 * Shows the updater panel and fills in its status from a background manifest check. Open sets the
 * text lines and creates the window, whose WM_CREATE builds the download link and buttons;
 * StartCheck then runs a detached task that posts kMsgCheckDone with a heap string, which the
 * handler takes before rewriting the status and repainting. RunUpdater keeps one window per
 * instance id and pumps messages until OnFinalMessage posts the quit.
 */
#include "updater/updater_window.h"

#include <cwchar>
#include <memory>

#include "base/web_links.h"
#include "base/win/single_instance.h"
#include "base/win/thread.h"
#include "platform/qzutility/qzutility.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/skin.h"

namespace cdv::uprovia {
namespace {

// Background check -> window: lParam a heap std::wstring (the latest version,
// empty when the manifest could not be read), owned by the receiver.
const UINT kMsgCheckDone = WM_APP + 1;

constexpr int kLinkId = 100;
// Bands of msgbox.png: the title band above y 32 and the footer from y 133;
// the plain face without it copies them.
constexpr int kBandHeight = 32;
constexpr int kFooterTop = 133;
constexpr COLORREF kPlainBand = RGB(20, 103, 166);
constexpr int kTextLeft = 24;

void TextAt(HDC dc, int x, int y, const std::wstring& text) {
  ::TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

fw::WindowClassInfo CUpdaterWindow::GetWndClassInfo() {
  fw::WindowClassInfo info;
  info.name = L"MarlowenUprovia";
  info.background = nullptr;
  return info;
}

CUpdaterWindow::~CUpdaterWindow() {
  // Destroys a still-live window so it is unbound before the object it dispatches to goes away.
  if (IsWindow()) DestroyWindow();
}

HWND CUpdaterWindow::Open(const UpdaterRequest& request, const std::wstring& manifestUrl) {
  m_product = request.windowTitle.empty() ? request.productId : request.windowTitle;
  if (m_product.empty()) m_product = L"Marlowen Cardivane";
  m_installed = request.version;
  m_version = L"Installed version: " + (request.version.empty() ? std::wstring(L"unknown") : request.version);
  m_status = L"Looking for a newer version\u2026";

  const RECT place{0, 0, kWidth, kHeight};
  // WM_CREATE, and with it OnCreate, runs inside this call, so the link and buttons exist when it
  // returns.
  if (Create(nullptr, place, (m_product + L" Update").c_str(), WS_POPUP | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT) ==
      nullptr) {
    return nullptr;
  }
  CenterWindow();
  ShowWindow(SW_SHOWNORMAL);
  UpdateWindow();
  StartCheck(request.productId.empty() ? L"Cardivane" : request.productId, manifestUrl);
  return m_hWnd;
}

void CUpdaterWindow::StartCheck(const std::wstring& productId, const std::wstring& manifestUrl) {
  // The task captures the handle and copies of both strings, never this, and reaches the window
  // only through the posted message.
  const bool started = cdv::win::StartDetached([window = m_hWnd, productId, manifestUrl] {
    wchar_t latest[64] = {};
    const bool read = qzGetLatestVersionW(productId.c_str(), manifestUrl.c_str(), latest, 64) != 0;
    auto text = std::make_unique<std::wstring>(read ? latest : L"");
    // The task lets go of the string only once the post succeeded; if the window is gone the post
    // fails and the string is freed here.
    if (::PostMessageW(window, kMsgCheckDone, 0, reinterpret_cast<LPARAM>(text.get()))) text.release();
  });
  // Without a task no message will come, so the status goes straight to the unreachable text and
  // is drawn black.
  if (!started) {
    m_checkDone = true;
    m_status = UpdateStatusText(m_installed, L"", false);
  }
}

void CUpdaterWindow::OnCreate() {
  m_face = SkinImage(L"msgbox.png");
  m_footerBrush.reset(::CreateSolidBrush(kFooterFace));

  // SS_NOTIFY lets the static report clicks; the 200 by 20 size holds only until the label is
  // measured.
  HWND link = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, kTextLeft, 153, 200, 20, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLinkId)), nullptr, nullptr);
  if (m_link.SubclassWindow(link)) {
    m_link.SetLinkFont(TkFontPool::Instance().FontByKey(0x100));
    m_link.SetLabel(L"Open the download page");
    m_link.SetHyperLink(web::kDownloadPage);
    SIZE ideal{};
    m_link.GetIdealSize(ideal);
    // Room for the last letter's overhang; the label is measured again at that size.
    m_link.SetWindowPos(nullptr, kTextLeft, 153, ideal.cx + 4, ideal.cy + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    m_link.SetLabel(L"Open the download page");
  }
  CreateButtons();
}

void CUpdaterWindow::CreateButtons() {
  auto make = [&](int id, const wchar_t* text, DWORD style) {
    return ::CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0, 0, 0, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  // Places as on the about box: the close button in the title band's
  // corner, OK in the footer's; a plain face when a strip is missing.
  m_btnClose.SetupButton(make(kCloseCornerId, L"X", 0), SkinFilePath(L"close.png"), -8, 5, 4);
  // Zero width after setup means the button got no strip image, so it falls back to a plain face
  // at the same offsets.
  if (m_btnClose.m_hWnd != nullptr && m_btnClose.Width() == 0) m_btnClose.UsePlainFace(-8, 5, 20, 20);
  m_btnOk.SetupButton(make(kCloseId, L"OK", BS_DEFPUSHBUTTON), SkinFilePath(L"ok.png"), -20, -15, 4);
  if (m_btnOk.m_hWnd != nullptr && m_btnOk.Width() == 0) m_btnOk.UsePlainFace(-20, -15, 72, 24);
  if (m_btnOk.m_hWnd != nullptr) ::SetFocus(m_btnOk.m_hWnd);
}

void CUpdaterWindow::PaintSkin(HDC dc) {
  if (fw::ImageWidth(m_face.get()) == 0) {
    const RECT all{0, 0, kWidth, kHeight};
    ::PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    fw::GdiBrush band(::CreateSolidBrush(kPlainBand));
    const RECT title{0, 0, kWidth, kBandHeight};
    ::FillRect(dc, &title, band.get());
    const RECT footer{1, kFooterTop, kWidth - 1, kHeight - 1};
    ::FillRect(dc, &footer, m_footerBrush.get());
    ::FrameRect(dc, &all, band.get());
    return;
  }
  Gdiplus::Graphics graphics(dc);
  // Draws the image's top-left kWidth by kHeight pixels at the origin, unscaled.
  graphics.DrawImage(m_face.get(), 0, 0, 0, 0, kWidth, kHeight, Gdiplus::UnitPixel);
}

void CUpdaterWindow::PaintFace(HDC dc, const RECT&) {
  PaintSkin(dc);
  ::SetBkMode(dc, TRANSPARENT);
  TkFontPool& fonts = TkFontPool::Instance();
  {
    fw::SelectionGuard font(dc, fonts.FontByKey(0x200));
    ::SetTextColor(dc, RGB(255, 255, 255));
    TextAt(dc, 40, 9, m_product + L" Update");
  }
  {
    fw::SelectionGuard font(dc, fonts.FontByKey(0x104));
    ::SetTextColor(dc, RGB(0, 0, 0));
    TextAt(dc, kTextLeft, 46, m_product);
  }
  {
    fw::SelectionGuard font(dc, fonts.FontByKey(0x100));
    ::SetTextColor(dc, RGB(0, 0, 0));
    TextAt(dc, kTextLeft, 66, m_version);
    ::SetTextColor(dc, m_checkDone ? RGB(0, 0, 0) : RGB(110, 110, 110));
    // The status wraps between y 92 and four pixels above the footer, ending in an ellipsis when
    // it is too long.
    RECT status{kTextLeft, 92, kWidth - kTextLeft, kFooterTop - 4};
    ::DrawTextW(dc, m_status.c_str(), static_cast<int>(m_status.size()), &status, DT_WORDBREAK | DT_END_ELLIPSIS);
  }
}

bool CUpdaterWindow::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_CREATE:
      OnCreate();
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
      // The download link lies on the footer band.
      result = reinterpret_cast<LRESULT>(m_footerBrush.get());
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == kCloseId || LOWORD(wParam) == kCloseCornerId) {
        DestroyWindow();
        result = 0;
        return true;
      }
      return false;
    case kMsgCheckDone: {
      // Taking ownership first frees the string on every path; a null lParam counts as an unread
      // manifest.
      std::unique_ptr<std::wstring> latest(reinterpret_cast<std::wstring*>(lParam));
      m_checkDone = true;
      m_status = UpdateStatusText(m_installed, latest ? *latest : std::wstring(), latest && !latest->empty());
      Invalidate(false);
      result = 0;
      return true;
    }
    default: break;
  }
  // Anything not handled here goes to the skin handling first, then to notification reflection.
  if (HandleSkinnedMessage(hWnd, msg, wParam, lParam, result)) return true;
  return fw::ReflectNotifications(hWnd, msg, wParam, lParam, result);
}

// The quit ends the GetMessage loop in RunUpdater.
void CUpdaterWindow::OnFinalMessage(HWND) { ::PostQuitMessage(0); }

int RunUpdater(const std::vector<std::wstring>& args, const std::wstring& manifestUrl) {
  UpdaterRequest request;
  // Unusable arguments fall back to a default request with no instance id, which gives the mutex
  // the suffix any.
  if (!ParseUpdaterArgs(args, &request)) request = UpdaterRequest{L"Cardivane", L"", L"", L"", L""};

  const std::wstring mutexName =
      L"MarlowenUprovia-" + (request.instanceId.empty() ? std::wstring(L"any") : request.instanceId);
  // One mutex per instance id: instance 42 gives MarlowenUprovia-42, so updaters started for
  // different instances can run side by side.
  const cdv::win::SingleInstance single(mutexName);
  if (single.AlreadyRunning()) {
    if (HWND open = ::FindWindowW(L"MarlowenUprovia", nullptr)) {
      ::ShowWindow(open, SW_RESTORE);
      ::SetForegroundWindow(open);
    }
    return 0;
  }

  CUpdaterWindow window;
  if (window.Open(request, manifestUrl) == nullptr) return 1;
  MSG msg;
  // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!::IsDialogMessageW(window.m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  return 0;
}

}  // namespace cdv::uprovia
