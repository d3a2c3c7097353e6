/*
 * Shows six shortcut buttons built from one table and sends each tap to the main frame or the topo
 * services. Drawing takes a longer path: StartDrawing may first have a point stored, written to
 * the raw file object and shown in the view before the drawing bar opens.
 */
#include "TopoToolbar3.h"

#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TopoServices.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTopoToolbar3, CKWToolbar)

namespace {

struct Shortcut {
    UINT id;
    int icon;
};
// Menu, drawing, staking, inverse, offsets, patterns.
constexpr Shortcut kShortcuts[6] = {{49, 2922}, {50, 2941}, {1995, 2915}, {2683, 2923}, {2684, 2927}, {2685, 2942}};

// The same ids as in kShortcuts, which creates and orders the buttons. An id changed in one place
// alone leaves a button whose tap falls through to the default case.
enum : UINT { IDC_MENU = 49, IDC_DRAW = 50, IDC_STAKE = 1995, IDC_INVERSE = 2683, IDC_OFFSET = 2684, IDC_PATTERN = 2685 };
// "Store a point first?" before drawing in a project without points.
constexpr UINT IDS_STORE_FIRST_TITLE = 15099;
constexpr UINT IDS_STORE_FIRST_TEXT = 15100;
constexpr int kStakeMenuPage = 4;

} // namespace

CTopoToolbar3::CTopoToolbar3() = default;
CTopoToolbar3::~CTopoToolbar3() = default;

void CTopoToolbar3::OnBarCreated()
{
    for (int i = 0; i < 6; ++i)
        SetupButton(m_btn[i], kShortcuts[i].id, kShortcuts[i].icon, 0, 0, 28);
}

void CTopoToolbar3::Init()
{
    m_Initialised = 1;
    RequestLayout();
}

void CTopoToolbar3::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    CRect row = client;
    row.DeflateRect(dpi.ScaleX(1), dpi.ScaleY(1));
    row.right = std::min(row.right, row.left + dpi.ScaleX(400));
    UINT ids[6];
    for (int i = 0; i < 6; ++i)
        ids[i] = kShortcuts[i].id;
    LayoutRow(row, ids, 6, dpi.ScaleX(1));
}

BOOL CTopoToolbar3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || lParam == 0)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    CVLBaseApp* app = GetVLBaseApp();
    // May be null. The inverse, offset and pattern cases then do nothing, yet still return TRUE,
    // so the command counts as handled.
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    switch (id) {
    case IDC_MENU: TopoServices::Get().GoMenuHome(); return TRUE;
    case IDC_DRAW: StartDrawing(); return TRUE;
    case IDC_STAKE: TopoServices::Get().PushMenuPage(kStakeMenuPage); return TRUE;
    case IDC_INVERSE:
        if (frame)
            frame->ShowInverseToolbar(1);
        return TRUE;
    case IDC_OFFSET:
        if (frame)
            frame->ShowOffsetToolbar(1);
        return TRUE;
    case IDC_PATTERN:
        if (frame)
            frame->ShowPatternToolbar(1, L"");
        return TRUE;
    default: return CKWToolbar::OnCommand(wParam, lParam);
    }
}

void CTopoToolbar3::StartDrawing()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    if (!frame || !store)
        return;
    // One stored point is enough: the bar opens without a question and without a point being
    // passed.
    if (store->GetPointCount() > 0) {
        frame->ShowDrawToolbar(1);
        return;
    }
    CPrompt prompt(IDS_STORE_FIRST_TITLE, nullptr, 4, 0);
    // An answer other than 1 ends here, with nothing stored and no bar opened.
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_STORE_FIRST_TEXT)), 1, CString()) != 1)
        return;
    Pnt point;
    CDlgEditPnts dialog(nullptr);
    if (dialog.StorePoint(&point, 4, nullptr, nullptr, L"") != 1)
        return;
    // The raw object and the view are both optional: a null one skips its own step and the drawing
    // bar still opens.
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->WriteStorePoint(point);
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
    // The point is looked up again by its id, because the local one ends with this function.
    frame->ShowDrawToolbar(1, app->FindPoint(point.GetIdTxt()));
}
