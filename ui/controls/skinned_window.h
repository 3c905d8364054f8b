#pragma once
// SkinnedWindow: what every skinned window of the program answers the same
// way, so that each window supplies only its face painter and its own
// messages:
// - erase: nothing is erased, the face covers the whole client area (no flicker);
// - paint: the face is composed off-screen and copied in one block; the same
//   painter answers WM_PRINTCLIENT, so the face can be drawn into any context;
// - buttons: after every paint, each image button gets the face behind it;
// - shape: a region with 5 x 5 rounded corners, renewed on every size change;
// - drag: a press on the face where no control lies drags the window.
//
//   class CMyBox : public fw::CDialogImpl<CMyBox>, public cdv::SkinnedWindow {
//       bool ProcessWindowMessage(HWND h, UINT msg, WPARAM w, LPARAM l, LRESULT& r) override {
//           switch (msg) { ... }  // the box's own messages
//           if (HandleSkinnedMessage(h, msg, w, l, r)) return true;
//           return fw::ReflectNotifications(h, msg, w, l, r);
//       }
//       void PaintFace(HDC dc, const RECT& client) override;
//       std::vector<CImgButton*> FaceButtons() override { return {&m_btnClose}; }
//   };

#include <windows.h>

#include <vector>

namespace cdv {

class CImgButton;

class SkinnedWindow {
 public:
  struct Shape {
    bool roundedCorners = true;
    bool dragByFace = true;
  };

  SkinnedWindow() = default;
  explicit SkinnedWindow(Shape shape) : m_shape(shape) {}
  virtual ~SkinnedWindow() = default;
  SkinnedWindow(const SkinnedWindow&) = delete;
  SkinnedWindow& operator=(const SkinnedWindow&) = delete;

  // Draws the whole client area (`client`, origin 0, 0) into `dc`, without
  // the child controls. Must not change the window's state: it also
  // answers WM_PRINTCLIENT.
  virtual void PaintFace(HDC dc, const RECT& client) = 0;

 protected:
  // The image buttons drawn over the face, visible or not (a hidden one may
  // be shown later without the face being painted again).
  virtual std::vector<CImgButton*> FaceButtons() { return {}; }

  // Answers WM_ERASEBKGND, WM_PAINT, WM_PRINTCLIENT, and, by the shape,
  // WM_SIZE (the region; the message still goes on to default processing)
  // and WM_LBUTTONDOWN (the drag). True when the message is answered.
  bool HandleSkinnedMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  void Paint(HWND hWnd);

  Shape m_shape;
};

// The region of a skinned window whose client area is width x height:
// CreateRoundRectRgn(0, 0, width + 1, height + 1, 5, 5). The caller owns it.
HRGN CreateSkinRegion(int width, int height);

}  // namespace cdv
