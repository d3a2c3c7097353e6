#include "DlgKeyPadColor.h"

#include "ColourPalette.h"
#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VeltranoApp.h"

namespace {
enum : UINT {
    IDS_CANCEL_LABEL = 24735,
    IDS_TEXT_INDEX_INVALID = 16232,
    IDS_BACKGROUND_INDEX_INVALID = 16233,
    IDS_ERROR_TITLE = 16234,
};
constexpr int kPromptSound = 4;
constexpr int kIconOk = 594;
constexpr int kIconOkDisabled = 628;

CHiDpi Dpi()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}
} // namespace

CDlgKeyPadColor::CDlgKeyPadColor(CWnd* parent, int pickText)
    : CKWDialog(IDD, parent)
{
    if (pickText) {
        m_Mode = 0;
        m_TextIndex = 1;
        m_BackgroundIndex = 0;
    } else {
        m_Mode = 1;
        m_BackgroundIndex = 1;
        m_TextIndex = 0;
    }
}

CDlgKeyPadColor::~CDlgKeyPadColor() = default;

COLORREF CDlgKeyPadColor::SwatchColour(int index)
{
    const COLORREF colour = vl::palette::Colour(index);
    return colour == 0x00FFFFFF ? 0x00F0FFFF : colour;
}

void CDlgKeyPadColor::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SWATCHES, m_Swatches);
}

BOOL CDlgKeyPadColor::OnInitDialog()
{
    SetTitle(L"Key Pad Color");
    SetButtonMode(3);
    SetCancelButton(CLoadStr(IDS_CANCEL_LABEL), -1, -1);
    CKWDialog::OnInitDialog();

    const CHiDpi dpi = Dpi();
    const int size = dpi.ScaleY(16);
    m_pImages = std::make_unique<CImageList>();
    m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 0, 1);
    CClientDC screen(this);
    for (int i = 0; i < SWATCH_COUNT; ++i) {
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, size, size);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, size, size, SwatchColour(i));
        // A one-pixel black outline along (0, 0)-(15, 15), scaled.
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&pen);
        const int edge = dpi.ScaleY(15);
        dc.MoveTo(0, 0);
        dc.LineTo(edge, 0);
        dc.LineTo(edge, edge);
        dc.LineTo(0, edge);
        dc.LineTo(0, 0);
        dc.SelectObject(oldPen);
        dc.SelectObject(old);
        m_pImages->Add(&bitmap, RGB(0, 0, 0));
    }
    if (!UpdateData(TRUE))
        return TRUE;
    m_Swatches.SetImageList(m_pImages.get(), LVSIL_NORMAL);
    m_Swatches.DeleteAllItems();
    m_Swatches.SetIconSpacing(dpi.ScaleX(30), dpi.ScaleY(30));
    for (int i = 0; i < SWATCH_COUNT; ++i)
        m_Swatches.InsertItem(i, L"", i);
    m_nLayoutPending = 1;
    return TRUE;
}

void CDlgKeyPadColor::OnPaint()
{
    if (m_nLayoutPending && m_Swatches.GetSafeHwnd()) {
        CRect area;
        GetClientRect(&area);
        LayoutFrame(area);
        const CHiDpi dpi = Dpi();
        const int top = area.top + dpi.ScaleY(25);
        m_Swatches.MoveWindow(area.left + 1, top, area.Width() - 2, std::max(area.bottom - 2 - top, 1));
        m_nLayoutPending = 0;
    }
    CKWDialog::OnPaint();
}

BOOL CDlgKeyPadColor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && static_cast<int>(header->idFrom) == IDC_SWATCHES && header->code == static_cast<UINT>(NM_CLICK))
        OnSwatchClicked();
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgKeyPadColor::OnSwatchClicked()
{
    const int mark = m_Swatches.GetSelectionMark();
    if (mark == -1)
        return;
    if (m_Mode == 0)
        m_TextIndex = mark;
    else
        m_BackgroundIndex = mark;
}

void CDlgKeyPadColor::OnOK()
{
    UpdateData(TRUE);
    UINT message = 0;
    if (m_TextIndex < 0 || m_TextIndex > 255)
        message = IDS_TEXT_INDEX_INVALID;
    else if (m_BackgroundIndex < 0 || m_BackgroundIndex > 255)
        message = IDS_BACKGROUND_INDEX_INVALID;
    if (message) {
        CPrompt prompt(CLoadStr(IDS_ERROR_TITLE), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(CLoadStr(message), L"", nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    CKWDialog::OnOK();
}
