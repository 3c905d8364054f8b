/*
 * Runs the skinned message box. ShowMessage stores the icon kind, button set and text, then starts
 * the modal loop. WM_INITDIALOG sizes the window from the background image or a plain fallback,
 * grows it for long messages, and sets up and places the close and action buttons. PaintFace draws
 * the face, the icon, the title and the wrapped message on each paint. The message is wrapped
 * twice in the same Arial 16 font: once in a screen-compatible memory DC to choose the height, and
 * again on the paint DC. A click on the close button or an action button ends the dialog with that
 * button's id.
 */
#include "ui/dialogs/msg_box.h"

#include <algorithm>
#include <string_view>

#include "base/win/tallowkit.h"
#include "ui/controls/product_info.h"
#include "ui/controls/skin.h"
#include "ui/dialogs/box_command.h"
#include "ui/dialogs/word_wrap.h"
#include "ui/dialogs/wrapped_text_gdi.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

// An unknown kind gives null, and the box then shows no icon.
const wchar_t* IconFile(int kind) {
  switch (kind) {
    case kMsgBoxWarning: return L"warn.png";
    case kMsgBoxError: return L"error.png";
    case kMsgBoxInformation: return L"info.png";
    case kMsgBoxSuccess: return L"right.png";
    default: return nullptr;
  }
}

// Without "msgbox.png" the box would have no size and could never be closed;
// it then takes this size and a plain face.
constexpr int kPlainWidth = 420;
constexpr int kPlainHeight = 170;
constexpr COLORREF kPlainFace = RGB(244, 247, 251);
constexpr COLORREF kPlainEdge = RGB(150, 165, 185);

struct ActionSpec {
  int id;
  const wchar_t* image;
};
// In set-up order: OK, Cancel, Yes, No (MsgBoxAction).
const ActionSpec kActions[4] = {{1011, L"ok.png"}, {1015, L"cancel.png"}, {1012, L"yes.png"}, {1014, L"no.png"}};
// Same index as kActions and MsgBoxAction, so row i gives the control id, the image and the set
// flag of one button.
const unsigned kActionFlags[4] = {kMsgBoxOk, kMsgBoxCancel, kMsgBoxYes, kMsgBoxNo};

HFONT MessageFont() { return get_font(L"Arial", 16, 400); }

// A view over the wstring's own buffer: it is valid only while that string lives unchanged, and it
// relies on wchar_t being 16 bits.
std::u16string_view Utf16(const std::wstring& text) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

struct MessageLines {
  TextExtent extent;  // the whole message as one line
  WrappedText wrap;   // the lines a block of it draws
};

// Measures and wraps the message in the font selected into `dc`.
MessageLines WrapMessage(HDC dc, const std::wstring& text, int clientWidth) {
  GdiTextMeasurer measurer(dc);
  // The one-line extent decides between a single line and a block, and the wrap gives the block's
  // lines; both use whatever font is already selected into dc.
  return {measurer.Measure(Utf16(text)), WrapByWords(Utf16(text), MsgBoxTextWidth(clientWidth), measurer)};
}

// Makes the face drawn in the top `faceHeight` rows of `dc` fill `height`
// rows: its lower half moves to the bottom and the row at its middle repeats
// over the gap, so the title band, the corners and the button area keep
// their look. Whole rows are copied unscaled, no pixel is blended.
void ExtendFace(HDC dc, int width, int height, int faceHeight) {
  // For a 170-row face in a 300-row box, upper and lower are both 85: rows 85 to 169 go to 215 to
  // 299, and row 85 stretches over the 129 rows from 86 to 214. Row 85 survives the first copy
  // because that copy lands below it.
  const int upper = faceHeight / 2;
  const int lower = faceHeight - upper;
  ::BitBlt(dc, 0, height - lower, width, lower, dc, 0, upper, SRCCOPY);
  const int gap = height - lower - upper - 1;
  if (gap > 0) ::StretchBlt(dc, 0, upper + 1, width, gap, dc, 0, upper, width, 1, SRCCOPY);
}

}  // namespace

// Loaded in the constructor, so OnInitDialog and PaintFace read the same image.
CMsgBox::CMsgBox() : m_background(SkinImage(L"msgbox.png")) {}

CMsgBox::~CMsgBox() = default;

INT_PTR CMsgBox::ShowMessage(int iconKind, unsigned short buttonSet, const std::wstring& text, HWND parent) {
  m_iconKind = iconKind;
  m_buttonSet = buttonSet;
  m_text = text;
  return DoModal(parent != nullptr ? parent : ::GetActiveWindow());
}

CImgButton* CMsgBox::ActionButton(int action) {
  switch (action) {
    case kActionOk: return &m_btnOk;
    case kActionCancel: return &m_btnCancel;
    case kActionYes: return &m_btnYes;
    // Every index after kActionYes maps to No, so only 0 to 3 are meaningful.
    default: return &m_btnNo;
  }
}

void CMsgBox::OnInitDialog() {
  const wchar_t* iconFile = IconFile(m_iconKind);
  m_icon = iconFile != nullptr ? SkinImage(iconFile) : nullptr;

  // An image that did not load reports a zero size, and the plain size is used instead.
  int width = static_cast<int>(fw::ImageWidth(m_background.get()));
  int height = static_cast<int>(fw::ImageHeight(m_background.get()));
  if (width == 0 || height == 0) {
    width = kPlainWidth;
    height = kPlainHeight;
  }
  {
    // A message longer than the face has room for makes the box taller,
    // up to the height of the work area.
    fw::ClientDC screen(nullptr);
    fw::MemoryDC measuring(screen);
    fw::GdiFont font(MessageFont());
    fw::SelectionGuard select(measuring, font.get());
    const MessageLines message = WrapMessage(measuring, m_text, width);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const int workHeight = static_cast<int>(monitor.rcWork.bottom - monitor.rcWork.top);
    const int needed = MsgBoxClientHeight(height, static_cast<int>(message.wrap.pieces.size()), message.extent.cy);
    // The box only grows, and never past the work area: a 170 face with 5 lines of 19 px needs
    // max(170, 95 + 90) = 185, so height becomes 185 when the work area is taller.
    if (needed > height) height = std::max(height, std::min(needed, workHeight));
  }
  // Sized before centring, so CenterWindow works with the final size.
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  CenterWindow();

  const RECT client = GetClientRect();
  const int W = client.right;
  const int H = client.bottom;
  // Held as x, y, width, height: a 40 x 40 icon at x 20, centred vertically.
  m_iconRect = RECT{20, (H - 40) / 2, 40, 40};

  m_btnClose.SetupButton(GetDlgItem(1010), SkinFilePath(L"close.png"), -5, 5, 4);
  // A close button whose image gives it no width gets a plain 20 x 20 face, so the box stays
  // closable.
  if (m_btnClose.m_hWnd != nullptr && m_btnClose.Width() == 0) m_btnClose.UsePlainFace(-5, 5, 20, 20);

  std::array<fw::Point, 4> sizes{};
  for (int i = 0; i < 4; ++i) {
    CImgButton* button = ActionButton(i);
    HWND control = GetDlgItem(kActions[i].id);
    // Buttons left out of the set are hidden and keep a zero size in sizes; PlaceMsgBoxButtons
    // skips them because their flag is clear.
    if ((m_buttonSet & kActionFlags[i]) == 0) {
      ::ShowWindow(control, SW_HIDE);
      continue;
    }
    button->SetupButton(control, SkinFilePath(kActions[i].image), -15, -25, 4);
    if (button->m_hWnd != nullptr && button->Width() == 0) button->UsePlainFace(-15, -25, 72, 24);
    button->ShowWindow(SW_SHOW);
    // The measured size feeds the placement below, which replaces the start that SetupButton gave.
    sizes[i] = fw::Point{button->Width(), button->Height()};
  }

  const auto places = PlaceMsgBoxButtons(W, H, m_buttonSet, sizes);
  for (int i = 0; i < 4; ++i) {
    if (!places[i].shown) continue;
    CImgButton* button = ActionButton(i);
    if (button->m_hWnd == nullptr) continue;
    button->SetWindowPos(nullptr, places[i].origin.x, places[i].origin.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CMsgBox::PaintFace(HDC mem, const RECT& client) {
  const int W = client.right;
  const int H = client.bottom;
  // The plain face is chosen when the background reports no width.
  const bool plain = fw::ImageWidth(m_background.get()) == 0;
  const int faceHeight = static_cast<int>(fw::ImageHeight(m_background.get()));

  if (plain) {
    RECT all{0, 0, W, H};
    fw::GdiBrush face(::CreateSolidBrush(kPlainFace));
    ::FillRect(mem, &all, face.get());
    fw::GdiBrush edge(::CreateSolidBrush(kPlainEdge));
    ::FrameRect(mem, &all, edge.get());
    // A 28 px title band in the edge colour, behind the white title text.
    RECT band{0, 0, W, 28};
    ::FillRect(mem, &band, edge.get());
  }
  if (!plain) {
    {
      Gdiplus::Graphics graphics(mem);
      // The image is drawn unscaled, and cut at the client height when the window is shorter than
      // the face.
      graphics.DrawImage(m_background.get(), 0, 0, 0, 0, W, std::min(H, faceHeight), Gdiplus::UnitPixel);
    }
    if (H > faceHeight) ExtendFace(mem, W, H, faceHeight);
  }
  if (m_icon) {
    Gdiplus::Graphics graphics(mem);
    // Gdiplus::Rect takes x, y, width, height, which is how m_iconRect is stored.
    graphics.DrawImage(m_icon.get(),
                       Gdiplus::Rect(m_iconRect.left, m_iconRect.top, m_iconRect.right, m_iconRect.bottom));
  }

  ::SetBkMode(mem, TRANSPARENT);
  {
    fw::GdiFont titleFont(get_font(L"Arial", 14, 400));
    fw::SelectionGuard selectTitle(mem, titleFont.get());
    ::SetTextColor(mem, RGB(255, 255, 255));
    ::TextOutW(mem, 40, 7, kProductTitle, static_cast<int>(wcslen(kProductTitle)));
  }
  {
    fw::GdiFont textFont(MessageFont());
    fw::SelectionGuard selectText(mem, textFont.get());
    // Wrapped again on the paint DC in the same font, at the client width W, to get the lines that
    // are drawn.
    const MessageLines message = WrapMessage(mem, m_text, W);
    const int cy = message.extent.cy;
    const MsgBoxTextPlan plan =
        PlanMsgBoxText(W, H, message.extent.cx, cy, static_cast<int>(message.wrap.pieces.size()));
    ::SetTextColor(mem, RGB(0, 0, 0));
    // A short message is one line, centred vertically in the full client height by DT_VCENTER.
    if (plan.singleLine) {
      RECT rc{plan.rect.left, plan.rect.top, plan.rect.right, plan.rect.bottom};
      ::DrawTextW(mem, m_text.c_str(), static_cast<int>(m_text.size()), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    } else {
      // Line by line, the lines the block was planned for.
      int y = plan.rect.top;
      for (const WrapPiece& line : message.wrap.pieces) {
        ::TextOutW(mem, plan.rect.left, y, m_text.c_str() + line.start, static_cast<int>(line.length));
        y += cy;
      }
    }
  }
}

bool CMsgBox::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInitDialog();
      // TRUE lets the system give the default focus.
      result = TRUE;
      return true;
    case WM_COMMAND: {
      const BoxCommand command =
          ClassifyBoxCommand(wParam, lParam, {kMsgBoxClosed, kMsgBoxOkId, kMsgBoxYesId, kMsgBoxNoId, kMsgBoxCancelId});
      // Commands from other controls go on to the skinned handler and then to reflection.
      if (command == BoxCommand::NotOurs) break;
      // For Escape the command counts as handled but EndDialog is not called, so the box stays
      // open.
      if (command == BoxCommand::Close) EndDialog(LOWORD(wParam));
      result = 0;
      return true;
    }
    default: break;
  }
  if (HandleSkinnedMessage(hWnd, msg, wParam, lParam, result)) return true;
  return fw::ReflectNotifications(hWnd, msg, wParam, lParam, result);
}

}  // namespace cdv
