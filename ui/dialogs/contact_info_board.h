#pragma once
// CContactInfoBoard: the contact card at the right of the main window. It
// shows one contact (picture, name, up to three organisation lines, one
// labelled line per phone number and e-mail address), drawn off-screen, with
// its own vertical scrolling in pixels.
//
//   card.Create(mainWindow, owner);           // modeless, from template 130
//   card.SendMessage(kShowContactMessage, 0, reinterpret_cast<LPARAM>(record));

#include <windows.h>

#include <string>
#include <vector>

#include "contacts/card_content.h"
#include "contacts/records.h"
#include "ui/controls/skinned_window.h"
#include "ui/dialogs/contact_info_line.h"
#include "ui/framework/dialog_impl.h"
#include "ui/framework/gdiplus_support.h"

namespace cdv {

// WM_USER+101: show the record in lParam (a ContactRecord*; null changes nothing).
constexpr UINT kShowContactMessage = WM_USER + 101;

// What the card reads a live contact's data rows and the mimetype table from:
// the lists of the last load, which must not change while a record is shown.
class ContactCardOwner {
public:
    virtual ~ContactCardOwner() = default;
    virtual const ReaderLists& CardLists() const = 0;
    // What the card shows for `record`: by default its lines from CardLists();
    // an owner that holds other records (whole rebuilt contacts) answers for them.
    virtual CardContent CardContentOf(const ContactRecord& record) const {
        const ReaderLists& lists = CardLists();
        return BuildCardContent(record, lists.data, lists.mimeTypes);
    }
};

class CContactInfoBoard : public fw::CDialogImpl<CContactInfoBoard>, public SkinnedWindow {
public:
    enum { IDD = 130 };

    static constexpr int kLeft = 733;
    static constexpr int kTop = 34;
    static constexpr int kWidth = 241;
    static constexpr int kHeight = 575;

    // A child of the main window: square, and a press on it takes the focus.
    CContactInfoBoard() : SkinnedWindow(Shape{false, false}) {}
    ~CContactInfoBoard() override;

    // The card as a child of `parent`, placed and shown; `owner` is remembered.
    HWND Create(HWND parent, ContactCardOwner* owner) {
        return fw::CDialogImpl<CContactInfoBoard>::Create(parent, reinterpret_cast<LPARAM>(owner));
    }

    const std::u16string& Name() const { return m_name; }
    const std::u16string& Organization(int line) const { return m_organization[line]; }
    const std::vector<ContactInfoLine>& Lines() const { return m_lines; }
    int ScrollOffset() const { return m_scroll; }
    RECT CanvasRect() const { return m_canvas; }
    RECT ClientRect() const { return m_client; }

    bool ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void PaintFace(HDC dc, const RECT& client) override;

private:
    void OnInitDialog(ContactCardOwner* owner);
    void Fill(const ContactRecord* record);
    void ApplyScrollRange(int contentBottom);
    void ScrollTo(int requested);
    void DrawContent(HDC dc, int dy);

    std::u16string m_name;
    std::u16string m_organization[3];
    fw::ImagePtr m_picture;
    RECT m_client{};
    RECT m_canvas{};
    std::vector<ContactInfoLine> m_lines;
    int m_scroll = 0;
    ContactCardOwner* m_owner = nullptr;
};

}  // namespace cdv
