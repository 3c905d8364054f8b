#pragma once
// CHeaderCheckBox: the header's check-all box, a plain (not automatic) system
// check box that keeps its check state, clicks and BN_CLICKED, painted from
// the rows' check box strip (checkbox.png) over the header's own background.

#include <windows.h>

#include "ui/framework/controls.h"
#include "ui/framework/gdiplus_support.h"
#include "ui/framework/window_impl.h"

namespace cdv {

class CHeaderCheckBox : public fw::CWindowImpl<CHeaderCheckBox, fw::CButton> {
 public:
  CHeaderCheckBox();
  ~CHeaderCheckBox() override;

  // Subclasses the check box window `box`; false when it is not a window.
  bool Attach(HWND box);

  bool IsHot() const { return m_hot; }

  bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Paints the box into `dc` (client coordinates of the box).
  void PaintContent(HDC dc, const RECT& client);

 private:
  void OnMouseMove(HWND hWnd);

  fw::ImagePtr m_strip;
  bool m_hot = false;
};

}  // namespace cdv
