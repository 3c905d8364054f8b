// The main window's frame and controls: shape, page pictures, the image
// buttons, tree, list, progress bar, busy animation and help link.
#include "app/main_dlg.h"

#include "base/win/app_icon.h"
#include "base/web_links.h"
#include "ui/controls/font_pool.h"
#include "ui/controls/product_info.h"
#include "ui/controls/skin.h"

namespace {

// The help link's static carries id -1, which a template may store as 0xFFFF.
HWND HelpLinkHost(HWND dialog) {
    if (HWND h = ::GetDlgItem(dialog, CDV_ID_HELP_LINK)) return h;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetWindowLongPtrW(child, GWLP_ID) == 0xFFFF) return child;
    }
    return nullptr;
}

}  // namespace

namespace cdv {

struct CMainDlg::ButtonPlace {
    CImgButton CMainDlg::*member;
    int id;
    const wchar_t* image;
    int states;
    int x;
    int y;
};

// In the order they are attached; negative offsets count from the right and
// bottom. Attaching shows a button; the flow's first view hides those its
// state does not offer.
const CMainDlg::ButtonPlace CMainDlg::kButtons[] = {
    {&CMainDlg::m_btnMinimize, CDV_ID_MINIMIZE, L"min.png", 4, -29, 5},
    {&CMainDlg::m_btnClose, CDV_ID_CLOSE, L"close.png", 4, -8, 5},
    {&CMainDlg::m_btnMenu, CDV_ID_MENU, L"menu.png", 3, -50, 5},
    {&CMainDlg::m_btnHome, CDV_ID_HOME, L"btn_home.png", 4, -120, 5},
    {&CMainDlg::m_btnHelp, CDV_ID_SUPPORT, L"btn_help.png", 4, -90, 5},
    {&CMainDlg::m_btnBack, CDV_ID_BACK, L"back.png", 3, 20, -20},
    {&CMainDlg::m_btnPause, CDV_ID_PAUSE, L"pause.png", 4, -92, -20},
    {&CMainDlg::m_btnContinue, CDV_ID_CONTINUE, L"continue.png", 4, -92, -20},
    {&CMainDlg::m_btnStop, CDV_ID_STOP, L"stop.png", 4, -20, -20},
    {&CMainDlg::m_btnRecover, CDV_ID_RECOVER, L"recover.png", 3, -30, -20},
    // Between Back and Recover, 12 pixels left of Recover's 132.
    {&CMainDlg::m_btnDeepScan, CDV_ID_DEEP_SCAN, L"deepscan.png", 3, -174, -20},
    {&CMainDlg::m_btnRefresh, CDV_ID_REFRESH, L"refresh.png", 3, -30, -35},
};

void CMainDlg::ShapeWindow() {
    SetWindowText(kProductTitle);
    SetAppIcons(m_hWnd);
    ModifyStyle(WS_CAPTION, 0);
    // The size change gives the window its rounded region (SkinnedWindow).
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_FRAMECHANGED);
}

void CMainDlg::LoadPagePictures() {
    m_bgDevicePage = SkinImage(L"mainbg1.png");
    m_bgResultsPage = SkinImage(L"mainbg2.png");
    m_stepOneImage = SkinImage(L"step1.png");
}

void CMainDlg::CreateHelpLink() {
    m_helpLink.SubclassWindow(HelpLinkHost(m_hWnd));
    // The hints' face (pool key 0x100); the pool keeps the font for the process.
    m_helpLink.SetLinkFont(TkFontPool::Instance().FontByKey(0x100));
    m_helpLink.SetLabel(L"Have Problems?");
    m_helpLink.SetHyperLink(web::kGuidePage);
    SIZE ideal{};
    m_helpLink.GetIdealSize(ideal);
    m_helpLink.SetWindowPos(nullptr, 470, 630, ideal.cx, ideal.cy, SWP_NOZORDER | SWP_HIDEWINDOW);
}

void CMainDlg::CreateTree() {
    m_tree.InitTree(GetDlgItem(CDV_ID_TREE));
    m_tree.SetWindowPos(nullptr, 1, 32, 221, 577, SWP_NOZORDER | SWP_HIDEWINDOW);

    TVINSERTSTRUCTW root{};
    root.hParent = TVI_ROOT;
    root.hInsertAfter = TVI_LAST;
    root.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    root.item.pszText = const_cast<wchar_t*>(L"android phone");
    root.item.cChildren = 1;
    m_rootItem = m_tree.InsertItem(&root);
    m_contactsItem = m_tree.InsertContactsItem(m_rootItem, m_contactsIcon.get());
    m_tree.Expand(m_rootItem);
}

void CMainDlg::CreateList() {
    m_list = std::make_unique<CListViewCheck1>();
    m_list->m_rowHeight = 30;
    const RECT place{225, 32, 748, 576};
    m_list->Create(m_hWnd, place, L"datalistview",
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_ALIGNLEFT,
                   0, CDV_ID_LIST);
    m_list->InitList();
    m_list->SetExtendedListViewStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
}

void CMainDlg::CreateAnimation() {
    m_animation = std::make_unique<CAnimateImg>();
    m_animation->LoadStrip(SkinFilePath(L"animate.png"));
    m_animation->SplitFrames();
    m_animation->SetPeriod(100);
    m_animation->SubclassWindow(GetDlgItem(CDV_ID_ANIMATION));
    m_animation->SetPos(20, 641, SWP_HIDEWINDOW);
}

void CMainDlg::CreateControls() {
    CreateHelpLink();

    m_contactsIcon = SkinImage(L"contacts.png");
    m_loadingImage = SkinImage(L"loaddata.gif");
    m_loadFailImage = SkinImage(L"loadfail.png");

    for (const ButtonPlace& place : kButtons) {
        CImgButton& button = this->*place.member;
        button.SetupButton(GetDlgItem(place.id), SkinFilePath(place.image), place.x, place.y, place.states);
    }

    CreateTree();
    CreateList();

    m_progress = GetDlgItem(CDV_ID_PROGRESS);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_progress.SetWindowPos(nullptr, 42, 639, 730, 20, SWP_NOZORDER | SWP_HIDEWINDOW);

    CreateAnimation();
}

}  // namespace cdv
