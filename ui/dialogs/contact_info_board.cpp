/*
 * Drives the contact card window. WM_INITDIALOG places the window and remembers the owner;
 * kShowContactMessage fills the name, the organisation lines and the laid-out lines from a record;
 * scroll and wheel messages move a pixel offset that painting subtracts from every canvas y.
 * Layout runs once per record against a memory DC that holds the line font, so painting only
 * shifts stored rectangles. The scroll bar holds the position, m_scroll copies it after the system
 * has clamped it, and every other message goes to the skinned-window handler.
 */
#include "ui/dialogs/contact_info_board.h"

#include "ui/controls/font_pool.h"
#include "ui/controls/name_text.h"
#include "ui/controls/skin.h"
#include "ui/dialogs/contact_card_layout.h"
#include "ui/dialogs/wrapped_text_gdi.h"
#include "ui/framework/gdi.h"

namespace cdv {

namespace {

constexpr COLORREF kFace = RGB(240, 245, 255);
constexpr COLORREF kEdge = RGB(200, 200, 200);
constexpr COLORREF kNameColor = RGB(100, 100, 240);
constexpr COLORREF kLabelColor = RGB(150, 150, 150);
constexpr COLORREF kValueColor = RGB(50, 50, 50);
constexpr unsigned kNameFont = 0x500;          // 16 px
constexpr unsigned kOrganizationFont = 0xFF00; // 10 px
constexpr unsigned kLineFont = 0x100;          // 12 px
constexpr int kPictureLeft = 20;
constexpr int kPictureTop = 20;
constexpr int kPictureSize = 62;

// Reinterprets the UTF-16 storage as wchar_t, which matches only where wchar_t is 16 bits, as on
// Windows.
const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
int Length(const std::u16string& s) { return static_cast<int>(s.size()); }
// Shifts a canvas rectangle into window space: a line at canvas y 300 with m_scroll 140 is drawn
// at window y 160.
RECT ToRect(const fw::Rect& r, int dy) { return RECT{r.left, r.top + dy, r.right, r.bottom + dy}; }

}  // namespace

CContactInfoBoard::~CContactInfoBoard() {
    if (IsWindow()) DestroyWindow();
}

void CContactInfoBoard::OnInitDialog(ContactCardOwner* owner) {
    // The window is sized before the client rectangle is read below, so m_client reflects kWidth x
    // kHeight.
    SetWindowPos(nullptr, kLeft, kTop, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_client = GetClientRect();
    m_canvas = m_client;
    m_picture = SkinImage(L"contactperson.png");
    m_owner = owner;
    // An empty card has nothing to scroll.
    ApplyScrollRange(card::kFirstLineTop);
}

void CContactInfoBoard::Fill(const ContactRecord* record) {
    if (record == nullptr) return;

    // Without an owner, the content is built from the record alone, with no data rows or mimetype
    // table.
    const CardContent content =
        m_owner != nullptr ? m_owner->CardContentOf(*record) : BuildCardContent(*record, nullptr, nullptr);
    m_name = content.name;
    for (int i = 0; i < 3; ++i) m_organization[i] = content.organization[i];

    // Lines are measured in a screen-compatible memory DC with the same font key that DrawContent
    // selects for them, so the wrap counts match what is painted.
    fw::ClientDC screen(nullptr);
    fw::MemoryDC measuring(screen);
    fw::SelectionGuard font(measuring, TkFontPool::Instance().FontByKey(kLineFont));
    GdiTextMeasurer measurer(measuring);
    CardLines laid = LayOutCardLines(content.lines, m_client.right, measurer);
    m_lines = std::move(laid.lines);

    // ApplyScrollRange puts the bar back at 0, and m_scroll is reset with it so the new record
    // shows from its top.
    ApplyScrollRange(laid.bottom);
    m_scroll = 0;
    Invalidate(true);
    UpdateWindow();
}

void CContactInfoBoard::ApplyScrollRange(int contentBottom) {
    const int clientHeight = m_client.bottom - m_client.top;
    const CardScrollRange range = ScrollRangeFor(contentBottom, clientHeight);
    // The canvas keeps the client's left, top and right and takes only the new height, which is
    // recomputed from m_client, so a shorter record shrinks it again.
    m_canvas = m_client;
    m_canvas.bottom = m_client.top + range.canvasHeight;

    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = range.scrollMax;
    // The page is one window height, so the highest position the bar allows is nMax - clientHeight
    // + 1.
    si.nPage = static_cast<UINT>(clientHeight);
    si.nPos = 0;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

// The request is written to the bar and then read back, because SetScrollInfo clamps it; asking
// for -10 at position 0 reads back 0, equals the old position, and so skips the repaint.
void CContactInfoBoard::ScrollTo(int requested) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    const int old = si.nPos;
    si.nPos = requested;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);  // the system clamps
    if (si.nPos == old) return;
    m_scroll = si.nPos;
    Invalidate(false);
    UpdateWindow();
}

void CContactInfoBoard::PaintFace(HDC dc, const RECT&) {
    // Only the visible part of the canvas is drawn: the same pixels as a
    // whole-canvas bitmap, without a bitmap as tall as the content.
    DrawContent(dc, -m_scroll);
}

// dy is minus the scroll offset. The background fill and the left edge line stay fixed to the
// window, while the picture, name, organisation lines and contact lines all move by dy.
void CContactInfoBoard::DrawContent(HDC dc, int dy) {
    const int width = m_client.right - m_client.left;
    const int height = m_client.bottom - m_client.top;
    const RECT visible{0, 0, width, height};
    {
        fw::GdiBrush face(::CreateSolidBrush(kFace));
        ::FillRect(dc, &visible, face.get());
        fw::GdiPen edge(::CreatePen(PS_SOLID, 1, kEdge));
        fw::SelectionGuard pen(dc, edge.get());
        ::MoveToEx(dc, m_canvas.left, 0, nullptr);
        ::LineTo(dc, m_canvas.left, height);
    }

    if (m_picture) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(m_picture.get(), kPictureLeft, kPictureTop + dy, kPictureSize, kPictureSize);
    }

    ::SetBkMode(dc, TRANSPARENT);
    TkFontPool& fonts = TkFontPool::Instance();
    // Text starts 35 px right of the picture image's own pixel width, not of the 62 px size it is
    // drawn at.
    const int textLeft = static_cast<int>(fw::ImageWidth(m_picture.get())) + 35;
    const int textRight = m_canvas.right - 5;

    RECT nameRect{textLeft, 20 + dy, textRight, 38 + dy};
    {
        fw::SelectionGuard font(dc, fonts.FontByKey(kNameFont));
        ::SetTextColor(dc, kNameColor);
        // Unclipped: the 16-pixel face's descenders reach below the line and
        // the hook of a leading J left of it; the ellipsis still keeps the width.
        DrawNameText(dc, Wide(m_name), Length(m_name), &nameRect, DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP);
    }
    {
        fw::SelectionGuard font(dc, fonts.FontByKey(kOrganizationFont));
        ::SetTextColor(dc, RGB(0, 0, 0));
        // Each non-empty organisation line sits 3 px under the previous one and is 12 px high;
        // empty ones leave no gap. With the name ending at 38 + dy, the first one spans 41 to 53.
        int previousBottom = nameRect.bottom;
        for (const std::u16string& line : m_organization) {
            if (line.empty()) continue;
            RECT rc{textLeft, previousBottom + 3, textRight, previousBottom + 15};
            ::DrawTextW(dc, Wide(line), Length(line), &rc, DT_END_ELLIPSIS | DT_NOPREFIX);
            previousBottom = rc.bottom;
        }
    }
    {
        fw::SelectionGuard font(dc, fonts.FontByKey(kLineFont));
        for (const ContactInfoLine& line : m_lines) {
            const RECT value = ToRect(line.valueRect, dy);
            const RECT label = ToRect(line.labelRect, dy);
            // Lines wholly above the window are skipped; because lines are stored top to bottom,
            // the first one starting at or below the window's bottom ends the loop.
            if (value.bottom < 0 && label.bottom < 0) continue;
            if (value.top >= height) break;
            RECT labelBox = label;
            ::SetTextColor(dc, kLabelColor);
            ::DrawTextW(dc, Wide(line.label), Length(line.label), &labelBox, DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX);
            ::SetTextColor(dc, kValueColor);
            DrawWrappedText(dc, line.value, value);
        }
    }
}

bool CContactInfoBoard::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        // The owner reaches the dialog as the init parameter that Create passes.
        OnInitDialog(reinterpret_cast<ContactCardOwner*>(lParam));
        result = FALSE;  // no default focus
        return true;
    case kShowContactMessage:
        Fill(reinterpret_cast<const ContactRecord*>(lParam));
        result = 0;
        return true;
    case WM_VSCROLL: {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(hWnd, SB_VERT, &si);
        // All fields are read so that the page, the range and the track position are at hand for
        // RequestedScrollPos.
        ScrollTo(RequestedScrollPos(LOWORD(wParam), si.nPos, static_cast<int>(si.nPage), si.nMin, si.nMax,
                                    si.nTrackPos));
        result = 0;
        return true;
    }
    case WM_MOUSEWHEEL: {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        ::GetScrollInfo(hWnd, SB_VERT, &si);
        // The delta is the high word of wParam; casting it to short keeps its sign, so -120
        // scrolls down 10 px.
        ScrollTo(WheelScrollPos(si.nPos, static_cast<short>(HIWORD(wParam))));
        result = 0;
        return true;
    }
    case WM_LBUTTONDOWN:
        // Returns false without calling HandleSkinnedMessage, so after the focus moves the press
        // goes to default handling.
        SetFocus();
        return false;
    default:
        break;
    }
    return HandleSkinnedMessage(hWnd, msg, wParam, lParam, result);
}

}  // namespace cdv
