/*
 * The toolbar collects the corners of a volume boundary while the volume dialog is out of the way.
 * Start puts the frame into point and node selection with this bar as the receiver, and each pick
 * then arrives in Notify. Notify refuses repeats, appends the pick to the linked list in m_Picks
 * and passes it to InputCallback, which rebuilds the dialog's boundary from the whole list.
 * OnReturn ends the selection and shows the dialog again, with the corners already in it.
 */
#include "SurfaceToolbar.h"

#include "CgPoint.h"
#include "DXFObject.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurfaceVolumeDlg.h"
#include "SurfaceVolumeServices.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CSurfaceToolbar, CKWToolbar)

namespace {

constexpr int kPromptSound = 4;
constexpr UINT kIconOk = 594, kIconOkDisabled = 628;
// The frame's pick kinds.
constexpr int kPickedPoint = 2, kPickedFigureNode = 3;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Null without an application or a frame; callers test for it.
CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

CSurfaceToolbar::CSurfaceToolbar() = default;
CSurfaceToolbar::~CSurfaceToolbar() = default;

void CSurfaceToolbar::Start()
{
    if (!GetSafeHwnd())
        return;
    // Button, fonts and prompt are set up once, on the first Start that finds a window; the steps
    // below run on each Start.
    if (!m_Initialised) {
        SetupButton(m_Return, IDC_RETURN, 0, IDS_RETURN, 0, 24, CCeButtonST::ST_ALIGN_HORIZ);
        if (CHiDpi dpi = Scaling(); dpi.IsHighDensity()) {
            if (CWnd* label = GetDlgItem(static_cast<int>(IDC_LABEL)))
                label->SetFont(GetBarFont(), FALSE);
            m_Return.SetFont(GetBarFont(), FALSE);
        }
        // The prompt is the label's own text from the template. It is taken once, before Notify
        // can replace the label with a message, so that it can be put back later.
        if (CWnd* label = GetDlgItem(static_cast<int>(IDC_LABEL)))
            label->GetWindowText(m_Prompt);
        m_Initialised = 1;
    }
    ShowLabel(m_Prompt);
    // Each Start begins a new list, so corners of an earlier round are not linked to the new ones.
    m_Picks.clear();
    SetStarted(1);
    SetActive(1);
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetSelectMode(kSelectPointsAndNodes, this);
    RequestLayout();
}

void CSurfaceToolbar::ShowLabel(const CString& text)
{
    CWnd* label = GetDlgItem(static_cast<int>(IDC_LABEL));
    if (!label)
        return;
    CString shown;
    label->GetWindowText(shown);
    // Setting the text only when it differs spares the label a needless repaint.
    if (shown != text)
        label->SetWindowText(text);
}

void CSurfaceToolbar::OnLayout(const CRect& client)
{
    // The label from 10 pixels in to 63 before the right end, the button
    // in the last 61 pixels; both the bar's height less two pixels; at
    // most 400 pixels wide in all.
    const CHiDpi dpi = Scaling();
    // At scale 1, a bar 500 wide is laid out as 400: the label runs from 10 to 337 and the button
    // from 338 to 399. A bar 240 wide gives 10 to 177 and 178 to 239.
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    const int top = client.top + dpi.ScaleY(1);
    const int bottom = client.bottom - dpi.ScaleY(1);
    const int right = client.left + width;
    PlaceControl(IDC_LABEL, CRect(client.left + dpi.ScaleX(10), top, right - dpi.ScaleX(63), bottom));
    PlaceControl(IDC_RETURN, CRect(right - dpi.ScaleX(62), top, right - dpi.ScaleX(1), bottom));
}

void CSurfaceToolbar::OnReturn()
{
    CVLBaseMainFrame* frame = Frame();
    if (frame) {
        frame->ClearSelectMode();
        frame->ShowSurfaceToolbar(0);
    }
    // From here Notify turns picks down with 0. The dialog is brought back even when there was no
    // frame to reset.
    SetActive(0);
    if (CSurfaceVolumeDlg* dlg = SurfaceVolumeServices::Get().GetSurfaceVolumeDlg()) {
        dlg->ShowModeless(1);
        dlg->Refresh();
    }
}

void CSurfaceToolbar::OnCloseTool()
{
    OnReturn();
}

BOOL CSurfaceToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_RETURN && HIWORD(wParam) == BN_CLICKED) {
        OnReturn();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CSurfaceToolbar::InputCallback(int code, SurfacePickItem* item)
{
    if (code != kPickListCode || !item)
        return;
    CSurfaceVolumeDlg* dlg = SurfaceVolumeServices::Get().GetSurfaceVolumeDlg();
    if (!dlg)
        return;
    // The boundary is emptied and refilled from the first pick on, so calling this after each pick
    // leaves no corner twice: the third pick clears two corners and adds three.
    dlg->ClearBoundary();
    // The caller passes the newest item, so walk back to the head to keep the corners in picking
    // order.
    while (item->prev)
        item = item->prev;
    for (; item; item = item->next) {
        if (item->kind == SurfacePickItem::kPoint || item->kind == SurfacePickItem::kFigureNode) {
            dlg->AddBoundaryPoint(item->pnt);
            continue;
        }
        CPrompt prompt(Text(IDS_NOT_A_POINT_TITLE), nullptr, kPromptSound, 0);
        prompt.ShowSingleButton(Text(IDS_NOT_A_POINT), CString(), nullptr, kIconOk, kIconOkDisabled);
    }
    // The outline shows while picking, whatever the dialog's boundary box says.
    dlg->DrawBoundary(0);
}

// Returns 0 for a notification that is not for this bar and 1 for one it has dealt with, including
// a miss or a repeat.
int CSurfaceToolbar::Notify(int code, void* thing, void*, int kind)
{
    if (code != kPickListCode || !IsActive())
        return 0;
    if (!thing) {
        ShowLabel(Text(IDS_NO_POINT_HERE));
        return 1;
    }
    // Repeats are told by the picked object's address, not by coordinates: two different points at
    // the same place both count as corners.
    for (const SurfacePickItem& picked : m_Picks)
        if (picked.source == thing) {
            // Already in the list: the list stays as it is.
            ShowLabel(Text(IDS_ALREADY_A_CORNER));
            return 1;
        }
    ShowLabel(m_Prompt);
    SurfacePickItem item;
    item.source = thing;
    if (kind == kPickedPoint) {
        item.kind = SurfacePickItem::kPoint;
        // The kind decides what the untyped pointer is cast to, so it must match the object the
        // frame passes.
        static_cast<CgPoint*>(thing)->getPnt(item.pnt);
    } else if (kind == kPickedFigureNode) {
        item.kind = SurfacePickItem::kFigureNode;
        item.pnt = static_cast<SegmentPnt*>(thing)->point;
    } else {
        // Other kinds get no coordinates; InputCallback answers them with a prompt instead of
        // adding a corner.
        item.kind = kind;
    }
    // The prev and next links point at the elements inside m_Picks, so its container must not move
    // elements when one is appended.
    SurfacePickItem* last = m_Picks.empty() ? nullptr : &m_Picks.back();
    m_Picks.push_back(item);
    SurfacePickItem* added = &m_Picks.back();
    added->prev = last;
    if (last)
        last->next = added;
    InputCallback(kPickListCode, added);
    return 1;
}
