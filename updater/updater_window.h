#pragma once
// The updater's window: a small frameless panel in the product's skin (the
// message box face, our image buttons and pool fonts, rounded corners) that
// names the product and the installed version, says what the update manifest
// offers, and links to the download page. It closes with its OK or close
// button, Enter or Escape.
#include <windows.h>

#include <string>

#include "updater/updater_args.h"
#include "ui/controls/hyperlink_impl.h"
#include "ui/controls/img_button.h"
#include "ui/controls/skinned_window.h"
#include "ui/framework/gdi.h"
#include "ui/framework/gdiplus_support.h"
#include "ui/framework/window_impl.h"

namespace cdv::uprovia {

class CUpdaterWindow : public fw::CWindowImpl<CUpdaterWindow>, public SkinnedWindow {
 public:
  // The face's size (msgbox.png); also the plain face's when it is missing.
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 190;
  static constexpr int kCloseId = 1;        // the OK button; IDOK: Enter closes as well
  static constexpr int kCloseCornerId = 2;  // the close button; IDCANCEL: Escape as well
  // The footer band of the face, behind the download link.
  static constexpr COLORREF kFooterFace = RGB(243, 246, 249);
  static fw::WindowClassInfo GetWndClassInfo();

  CUpdaterWindow() = default;
  ~CUpdaterWindow() override;

  // Shows the window centred on its monitor and starts reading the
  // manifest at `manifestUrl` in the background.
  HWND Open(const UpdaterRequest& request, const std::wstring& manifestUrl);

  const std::wstring& ProductLine() const { return m_product; }
  const std::wstring& VersionLine() const { return m_version; }
  const std::wstring& StatusLine() const { return m_status; }
  bool CheckDone() const { return m_checkDone; }
  const CHyperLink& DownloadLink() const { return m_link; }
  const CImgButton& OkButton() const { return m_btnOk; }
  const CImgButton& CloseButton() const { return m_btnClose; }

  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnFinalMessage(HWND) override;
  void PaintFace(HDC dc, const RECT& client) override;

 private:
  std::vector<CImgButton*> FaceButtons() override { return {&m_btnClose, &m_btnOk}; }
  void OnCreate();
  void StartCheck(const std::wstring& productId, const std::wstring& manifestUrl);
  void CreateButtons();
  void PaintSkin(HDC dc);

  std::wstring m_product;
  std::wstring m_version;
  std::wstring m_installed;
  std::wstring m_status;
  bool m_checkDone = false;
  fw::ImagePtr m_face;
  fw::GdiBrush m_footerBrush;
  CHyperLink m_link;
  CImgButton m_btnOk;
  CImgButton m_btnClose;
};

// Runs the updater: one window per program instance; a second start brings
// the open one forward. Returns the process exit code.
int RunUpdater(const std::vector<std::wstring>& args, const std::wstring& manifestUrl);

}  // namespace cdv::uprovia
