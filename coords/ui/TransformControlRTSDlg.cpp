/*
 * Runs a modeless editor for point pairs and keeps a similarity fitted to them. Opening copies the
 * pairs and similarity out of a CTransform, and SetPage then drives the rest: the list page solves
 * and refills the grid, while the edit and add pages show m_Edited in the option tree. OK on an
 * edit page moves m_Edited into m_List; OK on the list writes both copies back and saves. Grid
 * rows and m_Selected hold raw pointers into m_List, so a change to the list has to be followed by
 * RefreshGrid. A map pick hides the dialog and returns through s_Active.
 */
#include "TransformControlRTSDlg.h"

#include "CgPoint.h"
#include "CoordsServices.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TransformApplyPoints.h"
#include "TransformSettingsRTSDlg.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "WinSync.h"
#include "WinTime.h"

#include <algorithm>
#include <cmath>

namespace {

enum : UINT {
    IDS_RTS_TITLE = 22974,
    IDS_RTS_HORIZONTAL = 22980,
    IDS_RTS_VERTICAL = 22981,
    IDS_RTS_USE_HORIZONTAL = 16792,
    IDS_RTS_USE_VERTICAL = 16793,
    IDS_RTS_USE = 16794,
    IDS_RTS_GROUP_HINT = 22044,
    IDS_RTS_MOVED = 22975,
    IDS_RTS_DESTINATION_LONG = 23474,
    IDS_RTS_DESTINATION_SHORT = 23475,
    IDS_RTS_SOURCE_LONG = 23476,
    IDS_RTS_SOURCE_SHORT = 23477,
    IDS_RTS_MISSING_ID = 23478,
    IDS_RTS_PICK_PROMPT = 23480,
    IDS_RTS_DESCRIPTION = 27599,
    IDS_RTS_POINT = 15060,
    IDS_RTS_SELECT = 20726,
    IDS_RTS_ASK_DISCARD = 35635,
    IDS_RTS_ASK_DELETE = 74600,
    IDS_RTS_ASK_DELETE_ALL = 74601,
    IDS_RTS_NO_PAIRS = 63180,
};
enum : int { kRtsButtonsOkCancel = 3, kRtsIconSize = 32 };
enum : DWORD { kRtsTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL | OTS_NOTIFY };
// Unit codes for the length conversions. Pairs are held in metres, while map points and displayed
// text use the project's unit, so values are converted each time they cross between the two.
enum : int { kRtsMetres = 1, kRtsProjectUnit = 0 };
constexpr int kRtsTreeMargin = 20;
constexpr int kRtsColumns = 7;
// A point is where its pair says when it lies within this distance (metres).
constexpr double kRtsMovedTolerance = 0.01;
const wchar_t kRtsHelpPage[] = L"RTS_Match_Points.htm";
const wchar_t kRtsCloseMessage[] = L"TransformControlRTSClose";

// A free function because it runs in the constructor's base initialiser, before any member of the
// dialog exists. Without an application object it falls back to the portrait template.
UINT RtsTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CTransformControlRTSDlg::IDD_LANDSCAPE : CTransformControlRTSDlg::IDD_PORTRAIT;
}

CSurveyUtility* RtsUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CVLBaseMainFrame* RtsFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// Without a utility object the value passes through unchanged, here and in RtsToProject, so
// callers need no null check of their own.
double RtsToMetres(double projectValue)
{
    CSurveyUtility* util = RtsUtil();
    return util ? util->ConvertLength(projectValue, kRtsProjectUnit, kRtsMetres) : projectValue;
}

double RtsToProject(double metres)
{
    CSurveyUtility* util = RtsUtil();
    return util ? util->ConvertLength(metres, kRtsMetres, kRtsProjectUnit) : metres;
}

CString RtsCoordLabel(int position, int style)
{
    CSurveyUtility* util = RtsUtil();
    return util ? util->GetCoordLabel(position, style, 0, -1, 0) : CString();
}

// Only the value 1 counts as on; anything else reads No. FillEditPage applies the same test to its
// check boxes, so grid and editor agree.
CString RtsYesNo(int on) { return on == 1 ? CString(L"Yes") : CString(L"No"); }

// Takes edges rather than a size, and clamps a negative width or height to zero. With left 50 and
// right 40, as in a very narrow window, the control becomes 0 wide instead of -10. Controls
// without a window are skipped.
void PlaceRts(CWnd* w, int left, int top, int right, int bottom)
{
    if (w && w->GetSafeHwnd())
        w->MoveWindow(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

} // namespace

CTransformControlRTSDlg* CTransformControlRTSDlg::s_Active = nullptr;

CTransformControlRTSDlg::CTransformControlRTSDlg() : CKWDialog(RtsTemplate(), nullptr)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
    m_Similarity.Reset(CTransSimilarity::KIND_RTS);
    m_DestinationLong = CLoadStr(IDS_RTS_DESTINATION_LONG);
    m_DestinationShort = CLoadStr(IDS_RTS_DESTINATION_SHORT);
    m_SourceLong = CLoadStr(IDS_RTS_SOURCE_LONG);
    m_SourceShort = CLoadStr(IDS_RTS_SOURCE_SHORT);
    // An auto-reset event that starts unsignalled: Layout sets it and the wait in
    // OpenWithTransform consumes it. If creation fails the handle stays null, each use tests for
    // that, and opening goes on without waiting.
    m_LayoutDone = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The newest dialog takes the pointer. The destructor clears it only if it still names the
    // dialog being destroyed, so an older one going away cannot unregister its successor.
    s_Active = this;
}

CTransformControlRTSDlg::~CTransformControlRTSDlg()
{
    // A pick that ends after the dialog went finds no dialog.
    if (s_Active == this)
        s_Active = nullptr;
    if (m_LayoutDone)
        ::CloseHandle(m_LayoutDone);
}

BOOL CTransformControlRTSDlg::DestroyWindow()
{
    // The buttons are cleared first because the base call destroys the child windows along with
    // the dialog.
    for (CBtn* button : {&m_Add, &m_Edit, &m_Delete, &m_DeleteAll, &m_Parameters, &m_Apply})
        button->Clear();
    return CKWDialog::DestroyWindow();
}

BOOL CTransformControlRTSDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_RTS_TITLE)));
    SetHelpTopic(kRtsHelpPage);
    SetButtonMode(kRtsButtonsOkCancel);
    CKWDialog::OnInitDialog();

    // The template's labels name the buttons.
    const std::pair<CBtn*, UINT> buttons[] = {{&m_Add, IDC_ADD},       {&m_Edit, IDC_EDIT},
                                              {&m_Delete, IDC_DELETE}, {&m_DeleteAll, IDC_DELETE_ALL},
                                              {&m_Parameters, IDC_PARAMETERS}, {&m_Apply, IDC_APPLY}};
    for (const auto& b : buttons)
        if (b.first->Initialize(this, b.second, 0, nullptr, 0, kRtsIconSize, 1))
            b.first->SetFlat(FALSE, FALSE);

    m_Grid.SetVirtualMode(FALSE);
    m_Grid.SetEditable(FALSE);
    m_Grid.SetColumnCount(kRtsColumns);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetFixedRowCount(1);
    // Row 0 is the header, so an empty list still has one row, and the pair at list index i sits
    // in row i + 1.
    m_Grid.SetRowCount(1);
    m_Grid.SetEmptyHint(CString(CLoadStr(IDS_RTS_NO_PAIRS)));
    m_Grid.SetItemText(0, COL_SOURCE, m_SourceShort + L" - ID");
    m_Grid.SetItemText(0, COL_DESTINATION, m_DestinationShort + L" - ID");
    m_Grid.SetItemText(0, COL_HORIZONTAL, CString(CLoadStr(IDS_RTS_HORIZONTAL)));
    m_Grid.SetItemText(0, COL_VERTICAL, CString(CLoadStr(IDS_RTS_VERTICAL)));
    for (int position = 0; position < 3; ++position)
        m_Grid.SetItemText(0, COL_RESIDUAL + position, L"\u0394" + RtsCoordLabel(position, 2));

    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kRtsTreeMargin, kRtsTreeMargin);
    // If the option tree cannot be created, the dialog asks to be closed but still finishes
    // initialising. The pointers in m_Items then stay null, which is why the page methods test
    // them before use.
    if (!m_Editor.Create(WS_CHILD | WS_VISIBLE, rc, this, kRtsTreeOptions, IDC_EDITOR)) {
        PostClose();
        return TRUE;
    }
    m_Editor.SetNotify(TRUE, this);
    BuildEditor();
    // The tree covers the same area as the grid and was created visible, so it is hidden until
    // SetPage opens an edit page.
    m_Editor.ShowWindow(SW_HIDE);
    return TRUE;
}

// ---- Opening -------------------------------------------------------------------------

void CTransformControlRTSDlg::OpenWithTransform(CTransform* transform, CGridCtrl* opener)
{
    {
        CWaitCursor wait;
        // The first layout pass places the controls the grid fill sizes its
        // columns by; the wait keeps the messages flowing and gives up after
        // LAYOUT_WAIT_MS.
        OnMoveOrSize();
        CVLBaseApp* app = GetVLBaseApp();
        // The elapsed time is an unsigned difference, so it stays right when the tick counter
        // wraps: a start of 0xFFFFFFF0 and a reading of 0x10 give 0x20, which is 32 ms.
        const DWORD start = ::GetTickCount();
        const UINT_PTR tick = GetSafeHwnd() ? SetTimer(LAYOUT_WAIT_TIMER, LAYOUT_WAIT_TICK_MS, nullptr) : 0;
        // A zero timeout only polls the event, so the loop can go on pumping the messages that
        // bring the paint, and with it Layout. It also ends once the window is gone or hidden,
        // since a hidden window gets no paint and would use up the whole deadline.
        while (m_LayoutDone && ::WaitForSingleObject(m_LayoutDone, 0) != WAIT_OBJECT_0 &&
               ::GetTickCount() - start < LAYOUT_WAIT_MS && GetSafeHwnd() && IsWindowVisible() && app) {
            if (!app->PumpMessage())
                break;
        }
        if (tick)
            KillTimer(tick);
        // Drops a signal from a layout that ran after the loop had already given up, so it is not
        // left over from this wait.
        if (m_LayoutDone)
            ::ResetEvent(m_LayoutDone);
    }
    m_Opener = opener;
    m_pTransform = transform;
    // Without a transform the dialog starts from an empty list and the similarity set up in the
    // constructor. Solve and OnOK check for the same null.
    if (transform) {
        m_List.CopyFrom(&transform->m_RtsControl);
        m_Similarity.CopyFrom(transform->m_RtsSimilarity);
    }
    RefreshGrid();
    // Scrolls to the last pair; a row count of 1 means only the header is there.
    if (m_Grid.GetSafeHwnd() && m_Grid.GetRowCount() > 1)
        m_Grid.EnsureVisible(m_Grid.GetRowCount() - 1, 0);
    SetPage(PAGE_LIST);
    // Comes last so that the message appears over a filled list.
    CheckMovedPoints();
}

// Compares both points of each pair with the project's current points and names those that have
// moved, in a single message. Ids that are empty or no longer found are passed over without
// notice, and a moved point used in two pairs is named twice. Nothing in the pairs is updated.
void CTransformControlRTSDlg::CheckMovedPoints()
{
    CSurveyUtility* util = RtsUtil();
    if (!util)
        return;
    CString moved;
    auto check = [&](const CString& id, double x, double y, double z) {
        CgPoint* point = nullptr;
        if (id.IsEmpty() || !util->FindPointById(id, &point, 0) || !point)
            return;
        const double dx = RtsToMetres(point->getEasting()) - x;
        const double dy = RtsToMetres(point->getNorthing()) - y;
        const double dz = RtsToMetres(point->getElevation()) - z;
        // The test is on the distance in space, not on each axis. Offsets of 0.008 east and 0.008
        // north are each within the tolerance, but together they give about 0.0113, so the point
        // is reported; 0.006 and 0.006 give about 0.0085 and pass.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= kRtsMovedTolerance)
            return;
        if (!moved.IsEmpty())
            moved += L", ";
        moved += id;
    };
    for (int i = 0; i < m_List.GetCount(); ++i) {
        const CCtrlPnt* pair = m_List.GetAt(i);
        check(pair->ID, pair->Local_X, pair->Local_Y, pair->Local_Z);
        check(pair->SourceID, pair->Source_X, pair->Source_Y, pair->Source_Z);
    }
    if (!moved.IsEmpty())
        Tell(CString(CLoadStr(IDS_RTS_MOVED)) + moved);
}

// ---- Layout ------------------------------------------------------------------------------

void CTransformControlRTSDlg::OnPaint()
{
    // Layout waits for the paint that SetPage requests, and runs before the base class paints so
    // that drawing uses the final positions.
    if (m_nLayoutPending && GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

void CTransformControlRTSDlg::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    m_nLayoutPending = 0;
    const CHiDpi dpi = AppScaling();
    const int one = dpi.ScaleX(1);
    const int height = dpi.ScaleY(30);
    // Three buttons share a row with one-unit gaps, and the third stretches to the right edge to
    // take up the rounding remainder. At a scale of 1 with a client area 301 wide, width is 300 /
    // 3 - 1 = 99 and the buttons span 1 to 100, 101 to 200 and 201 to 300.
    const int width = (rc.Width() - 1) / 3 - 1;
    const int row1 = rc.top + dpi.ScaleY(2);
    const int row2 = row1 + height + dpi.ScaleY(1);
    CBtn* rows[2][3] = {{&m_Add, &m_Edit, &m_Delete}, {&m_DeleteAll, &m_Parameters, &m_Apply}};
    const int tops[2] = {row1, row2};
    for (int r = 0; r < 2; ++r) {
        int left = rc.left + one;
        for (int c = 0; c < 3; ++c) {
            const int right = c == 2 ? rc.right - one : left + width;
            PlaceRts(rows[r][c], left, tops[r], right, tops[r] + height);
            left = right + one;
        }
    }
    PlaceRts(&m_Grid, rc.left + one, row2 + height + dpi.ScaleY(2), rc.right - one, rc.bottom - dpi.ScaleY(1));
    // Columns are sized after the grid has been placed, because the last one is widened to fill
    // whatever width remains.
    if (m_Grid.GetSafeHwnd()) {
        for (int col = 0; col < m_Grid.GetColumnCount(); ++col)
            m_Grid.AutoSizeColumn(col, GVS_BOTH, TRUE);
        m_Grid.ExpandLastColumn();
    }
    if (m_Editor.GetSafeHwnd())
        m_Editor.MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 3);
    // Releases the wait in OpenWithTransform; set only once every control is in place.
    if (m_LayoutDone)
        ::SetEvent(m_LayoutDone);
}

// ---- Grid and pages -------------------------------------------------------------------

void CTransformControlRTSDlg::Solve()
{
    // Either way the working copies are what is passed: the fit is made from m_List into
    // m_Similarity, and the transform's own stored pairs are not read here.
    if (m_pTransform)
        m_pTransform->ComputeParameters(CTransform::METHOD_SIMILARITY, &m_Similarity, nullptr, &m_List);
    else
        m_Similarity.Solve(&m_List);
}

// Rebuilds every row from m_List and the current similarity. It does not solve, so a caller that
// changed the pairs must call Solve first or the residuals will belong to the old fit.
void CTransformControlRTSDlg::RefreshGrid()
{
    // Cleared even when there is no grid window, because callers refresh after changing the list
    // and the old pointer may no longer name a live pair. Anything that needs the selection must
    // use it before this call.
    m_Selected = nullptr;
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.ResetSelectedRange();
    const int count = m_List.GetCount();
    m_Grid.SetRowCount(count + 1);
    CSurveyUtility* util = RtsUtil();
    for (int i = 0; i < count; ++i) {
        CCtrlPnt* pair = m_List.GetAt(i);
        const int row = i + 1;
        m_Grid.SetItemText(row, COL_SOURCE, pair->SourceID);
        // The row carries its pair's address, which OnGridClick reads back as the selection. It
        // holds only until the list is next changed.
        m_Grid.SetItemData(row, COL_SOURCE, reinterpret_cast<LPARAM>(pair));
        m_Grid.SetItemText(row, COL_DESTINATION, pair->ID);
        m_Grid.SetItemText(row, COL_HORIZONTAL, RtsYesNo(pair->Use_Horizontal));
        m_Grid.SetItemText(row, COL_VERTICAL, RtsYesNo(pair->Use_Vertical));
        // The source moved by the similarity less the destination, both in
        // the project's unit, shown in its coordinate order.
        double x = RtsToProject(pair->Source_X), y = RtsToProject(pair->Source_Y), z = RtsToProject(pair->Source_Z);
        // Apply overwrites x, y and z with the moved source. If a source lands at east 150.02 and
        // its destination is at east 150.00, de is 0.02: a positive residual means the fitted
        // point lies too far east.
        m_Similarity.Apply(x, y, z, nullptr);
        const double de = x - RtsToProject(pair->Local_X);
        const double dn = y - RtsToProject(pair->Local_Y);
        const double dz = z - RtsToProject(pair->Local_Z);
        for (int position = 0; position < 3; ++position) {
            CString text;
            if (util) {
                // North is passed before east, and the position asked for next follows the
                // project's own order. The two zeros in the call below are the project unit's
                // code, as the differences are already in that unit.
                util->SetCoordValue(dn, de, dz);
                text = util->GetCoordValue(position, 0, 0, -1);
            }
            m_Grid.SetItemText(row, COL_RESIDUAL + position, text);
        }
    }
    m_Grid.Refresh();
}

// Edit and Delete need a selected pair; the other list commands need at least one pair.
// RefreshGrid drops the selection without touching the buttons, so its callers finish with this.
void CTransformControlRTSDlg::UpdateButtons()
{
    const BOOL selected = m_Selected ? TRUE : FALSE;
    const BOOL any = m_List.GetCount() > 0 ? TRUE : FALSE;
    const std::pair<CBtn*, BOOL> states[] = {{&m_Add, TRUE},        {&m_Edit, selected},      {&m_Delete, selected},
                                             {&m_DeleteAll, any},   {&m_Parameters, any},     {&m_Apply, any}};
    for (const auto& s : states)
        if (s.first->GetSafeHwnd())
            s.first->EnableWindow(s.second);
}

void CTransformControlRTSDlg::ShowList(int show)
{
    for (CWnd* w : {static_cast<CWnd*>(&m_Grid), static_cast<CWnd*>(&m_Add), static_cast<CWnd*>(&m_Edit),
                    static_cast<CWnd*>(&m_Delete), static_cast<CWnd*>(&m_DeleteAll),
                    static_cast<CWnd*>(&m_Parameters), static_cast<CWnd*>(&m_Apply)})
        if (w->GetSafeHwnd())
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (m_Editor.GetSafeHwnd())
        m_Editor.ShowWindow(show ? SW_HIDE : SW_SHOW);
}

// Switches page and brings the matching content up to date. Before an edit page opens, m_Edited
// must already hold the pair to show: OnAdd clears it and OnEdit copies the selection into it.
// Returning to the list always solves again and loses the selection.
void CTransformControlRTSDlg::SetPage(int page)
{
    m_Page = page;
    if (page == PAGE_LIST) {
        Solve();
        RefreshGrid();
        ShowList(1);
    } else {
        // A newly opened page counts as unchanged, so Cancel asks nothing until an item is
        // committed or a point is picked.
        m_EditedChanged = 0;
        FillEditPage();
        if (m_Editor.GetSafeHwnd()) {
            PostOptionTreeUpdate(&m_Editor);
            if (m_Items.use)
                m_Editor.EnsureVisible(m_Items.use);
        }
        ShowList(0);
    }
    if (GetSafeHwnd()) {
        // Only requests the layout; the invalidation brings the paint in which OnPaint carries it
        // out.
        m_nLayoutPending = 1;
        Invalidate(FALSE);
    }
    UpdateButtons();
}

// ---- The pair editor ----------------------------------------------------------------

void CTransformControlRTSDlg::BuildPointItems(PointItems& items, UINT label)
{
    items.group = m_Editor.InsertItem(new COptionTreeItem, nullptr,
                                      CString(CLoadStr(label)) + L" " + CString(CLoadStr(IDS_RTS_GROUP_HINT)));
    items.pick = static_cast<COptionTreeItemStatic*>(
        m_Editor.InsertItem(new COptionTreeItemStatic, items.group, CString(CLoadStr(IDS_RTS_POINT))));
    items.pick->CreateStaticItem(0);
    items.pick->SetStaticText(CString(CLoadStr(IDS_RTS_SELECT)));
    items.pick->m_bButtonLook = TRUE;
    auto edit = [this](COptionTreeItem* parent, const CString& text) {
        auto* item = static_cast<COptionTreeItemEdit*>(m_Editor.InsertItem(new COptionTreeItemEdit, parent, text));
        item->CreateEditItem(OTI_EDIT_READONLY, 0, 0);
        return item;
    };
    // The description and coordinates are inserted as children of the id rather than of the group,
    // so folding the id hides them together.
    items.id = edit(items.group, L"ID");
    items.description = edit(items.id, CString(CLoadStr(IDS_RTS_DESCRIPTION)));
    for (int position = 0; position < 3; ++position)
        items.coords[position] = edit(items.id, RtsCoordLabel(position, 0));
}

void CTransformControlRTSDlg::BuildEditor()
{
    m_Editor.ShowWindow(SW_HIDE);
    m_Editor.DeleteAllItems();
    // Deleting the tree's items leaves the old pointers dangling, so all of them go back to null
    // before the new items are stored.
    m_Items = EditorItems();
    m_Items.use = m_Editor.InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(IDS_RTS_USE)));
    auto check = [this](UINT label) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(
            m_Editor.InsertItem(new COptionTreeItemCheckBox, m_Items.use, CString(CLoadStr(label))));
        item->CreateCheckBoxItem(TRUE, OTI_CHECK_SHOWBOX);
        return item;
    };
    m_Items.horizontal = check(IDS_RTS_USE_HORIZONTAL);
    m_Items.vertical = check(IDS_RTS_USE_VERTICAL);
    BuildPointItems(m_Items.source, IDS_RTS_SOURCE_LONG);
    BuildPointItems(m_Items.destination, IDS_RTS_DESTINATION_LONG);
    m_Editor.ExpandAllItems();
    // Descriptions and coordinates stay folded under their ids until asked for.
    m_Items.source.id->Expand(FALSE);
    // The folding has to come after ExpandAllItems, which would open these branches again.
    m_Items.destination.id->Expand(FALSE);
}

// Takes metres and shows them in the project's unit and coordinate order. Without a utility object
// the coordinate texts are blank, but id and description still appear.
void CTransformControlRTSDlg::ShowPoint(const PointItems& items, const CString& id, const CString& description,
                                        double x, double y, double z)
{
    if (!items.id)
        return;
    items.id->SetWindowText(id);
    items.description->SetWindowText(description);
    CSurveyUtility* util = RtsUtil();
    for (int position = 0; position < 3; ++position) {
        CString text;
        if (util) {
            util->SetCoordValue(y, x, z);
            text = util->GetCoordValue(position, kRtsMetres, kRtsProjectUnit, -1);
        }
        items.coords[position]->SetWindowText(text);
    }
}

// Copies m_Edited to the screen; ReadEditPage is its counterpart. Input not yet read back is
// overwritten here, so StartPick and OnEditorItemCommitted read the page before it is filled
// again.
void CTransformControlRTSDlg::FillEditPage()
{
    if (m_Items.horizontal)
        m_Items.horizontal->SetCheck(m_Edited.Use_Horizontal == 1);
    if (m_Items.vertical)
        m_Items.vertical->SetCheck(m_Edited.Use_Vertical == 1);
    ShowPoint(m_Items.source, m_Edited.SourceID, m_Edited.SourceDescription, m_Edited.Source_X, m_Edited.Source_Y,
              m_Edited.Source_Z);
    ShowPoint(m_Items.destination, m_Edited.ID, m_Edited.Description, m_Edited.Local_X, m_Edited.Local_Y,
              m_Edited.Local_Z);
    if (m_Editor.GetSafeHwnd())
        m_Editor.Invalidate(FALSE);
}

void CTransformControlRTSDlg::ReadPoint(const PointItems& items, CString& id, CString& description, double& x,
                                        double& y, double& z)
{
    if (!items.id)
        return;
    id = items.id->GetEditText();
    description = items.description->GetEditText();
    if (!items.coords[0] || !items.coords[1] || !items.coords[2])
        return;
    CSurveyUtility* util = RtsUtil();
    if (!util)
        return;
    // Starts from the present coordinates, and each pass replaces the one component that the
    // project's order puts at that position. The results are written back only after all three
    // have been parsed. From then on the pair holds what the texts parse to, in metres.
    Pnt value(L"", x, y, z);
    for (int position = 0; position < 3; ++position) {
        const double metres =
            util->ParseDistanceEntry(items.coords[position]->GetEditText(), kRtsProjectUnit, kRtsMetres, 1, nullptr, 0, 0);
        util->UpdateCoordValue(position, value, metres);
    }
    x = value.x;
    y = value.y;
    z = value.z;
}

void CTransformControlRTSDlg::ReadEditPage()
{
    if (m_Items.horizontal)
        m_Edited.Use_Horizontal = m_Items.horizontal->GetCheck() ? 1 : 0;
    if (m_Items.vertical)
        m_Edited.Use_Vertical = m_Items.vertical->GetCheck() ? 1 : 0;
    ReadPoint(m_Items.source, m_Edited.SourceID, m_Edited.SourceDescription, m_Edited.Source_X, m_Edited.Source_Y,
              m_Edited.Source_Z);
    ReadPoint(m_Items.destination, m_Edited.ID, m_Edited.Description, m_Edited.Local_X, m_Edited.Local_Y,
              m_Edited.Local_Z);
}

BOOL CTransformControlRTSDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && static_cast<UINT>(wParam) == IDC_EDITOR) {
        const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
        if (header->code == OTN_ITEMTAPPED) {
            *pResult = OnEditorItemTapped(note->otiItem);
            return TRUE;
        }
        if (header->code == OTN_ITEMCOMMITTED) {
            *pResult = OnEditorItemCommitted(note->otiItem);
            return TRUE;
        }
        // The Select rows are buttons: they act on the tap and never open,
        // so that they keep being drawn as buttons.
        if (header->code == OTN_ACTIVATING && note->otiItem &&
            (note->otiItem == m_Items.source.pick || note->otiItem == m_Items.destination.pick)) {
            *pResult = 1;
            return TRUE;
        }
    }
    // The grid row is taken from the notification itself, so a click on the header arrives here
    // too; the two handlers filter it out.
    if (header && static_cast<UINT>(wParam) == IDC_GRID && (header->code == NM_CLICK || header->code == NM_DBLCLK)) {
        const auto* cell = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (header->code == NM_CLICK)
            OnGridClick(cell->iRow);
        else
            OnGridDoubleClick(cell->iRow);
        *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CTransformControlRTSDlg::OnEditorItemTapped(COptionTreeItem* item)
{
    if (!item)
        return 0;
    if (item == m_Items.destination.pick)
        StartPick(TARGET_DESTINATION);
    else if (item == m_Items.source.pick)
        StartPick(TARGET_SOURCE);
    return 0;
}

LRESULT CTransformControlRTSDlg::OnEditorItemCommitted(COptionTreeItem* item)
{
    if (!item)
        return 0;
    for (const PointItems* p : {&m_Items.source, &m_Items.destination})
        for (COptionTreeItemEdit* coord : p->coords)
            if (item == coord) {
                // Reading and refilling turns the typed coordinate into metres and shows it again
                // in the project's format, so the user sees the value that was understood.
                ReadEditPage();
                FillEditPage();
                PostOptionTreeUpdate(&m_Editor);
            }
    // Reached for every committed item, check boxes included, not only for coordinates.
    m_EditedChanged = 1;
    return 0;
}

// ---- Map picks -------------------------------------------------------------------------

void CTransformControlRTSDlg::StartPick(int target)
{
    // Remembered until TakePick, because the pick callback delivers only a code and a point, not
    // which side of the pair was asked for.
    m_PickTarget = target;
    // Keeps the ticks and texts entered so far. TakePick refills the page from m_Edited, so
    // without this step a box ticked just before the pick would jump back.
    ReadEditPage();
    HideModeless();
    CString prompt;
    prompt.Format(CString(CLoadStr(IDS_RTS_PICK_PROMPT)),
                  (target == TARGET_DESTINATION ? m_DestinationLong : m_SourceLong).GetString());
    if (CVLBaseMainFrame* frame = RtsFrame())
        frame->SetPointPickMode(1, prompt, &CTransformControlRTSDlg::OnPointPicked);
}

// Pick mode is switched off whatever the result, even when no dialog is left to receive the point.
void CTransformControlRTSDlg::OnPointPicked(UINT code, CgPoint* point)
{
    if (CVLBaseMainFrame* frame = RtsFrame())
        frame->SetPointPickMode(0);
    if (s_Active)
        s_Active->TakePick(code, point);
}

void CTransformControlRTSDlg::TakePick(UINT code, CgPoint* point)
{
    // Any other code, or a null point, leaves the pair and its changed mark alone. The dialog is
    // shown again in either case, since StartPick hid it.
    if (code == CVLBaseMainFrame::kPointPicked && point) {
        const bool destination = m_PickTarget == TARGET_DESTINATION;
        (destination ? m_Edited.ID : m_Edited.SourceID) = point->getName();
        (destination ? m_Edited.Description : m_Edited.SourceDescription) = point->getDesc();
        (destination ? m_Edited.Local_X : m_Edited.Source_X) = RtsToMetres(point->getEasting());
        (destination ? m_Edited.Local_Y : m_Edited.Source_Y) = RtsToMetres(point->getNorthing());
        (destination ? m_Edited.Local_Z : m_Edited.Source_Z) = RtsToMetres(point->getElevation());
        m_EditedChanged = 1;
        FillEditPage();
    }
    ShowModeless(1);
}

// ---- Commands --------------------------------------------------------------------------

BOOL CTransformControlRTSDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_DELETE_ALL: OnDeleteAll(); return TRUE;
    case IDC_PARAMETERS: OnParameters(); return TRUE;
    case IDC_APPLY: OnApplyToPoints(); return TRUE;
    default: break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CTransformControlRTSDlg::OnGridClick(int row)
{
    // Skips the header and anything past the end. With three pairs the row count is 4, so rows 1
    // to 3 are accepted.
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_Selected = reinterpret_cast<CCtrlPnt*>(m_Grid.GetItemData(row, COL_SOURCE));
    UpdateButtons();
}

void CTransformControlRTSDlg::OnGridDoubleClick(int row)
{
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    // Selects the row first because OnEdit works on m_Selected and does nothing without it.
    OnGridClick(row);
    OnEdit();
}

void CTransformControlRTSDlg::OnAdd()
{
    m_Edited.Clear();
    SetPage(PAGE_ADD);
}

void CTransformControlRTSDlg::OnEdit()
{
    if (!m_Selected)
        return;
    m_Edited.CopyFrom(m_Selected);
    SetPage(PAGE_EDIT);
}

void CTransformControlRTSDlg::OnDelete()
{
    if (!m_Selected)
        return;
    if (Ask(IDS_RTS_ASK_DELETE) != 1)
        return;
    m_ListChanged = 1;
    // The list is rebuilt without the pair; every pair keeps its kind.
    CTransControl kept;
    // The selected pair is recognised by address, not by id, so another pair with the same two
    // points is kept.
    for (int i = 0; i < m_List.GetCount(); ++i) {
        CCtrlPnt* pair = m_List.GetAt(i);
        if (pair != m_Selected)
            kept.AddCopy(pair, pair->Kind);
    }
    m_List.CopyFrom(&kept);
    m_Selected = nullptr;
    Solve();
    RefreshGrid();
    UpdateButtons();
}

void CTransformControlRTSDlg::OnDeleteAll()
{
    if (Ask(IDS_RTS_ASK_DELETE_ALL) != 1)
        return;
    m_List.DeleteAllListItems();
    // With no pairs there is nothing to fit, so the parameters are reset instead of solved. The
    // refresh that follows also drops m_Selected, which pointed into the emptied list.
    m_Similarity.ResetParameters();
    RefreshGrid();
    UpdateButtons();
}

void CTransformControlRTSDlg::OnParameters()
{
    {
        CTransformSettingsRTSDlg page;
        page.RunForSimilarity(&m_Similarity, &m_List);
    }
    // There is no Solve here: it would replace whatever the parameters page left in the
    // similarity. The residuals are simply recomputed with it.
    RefreshGrid();
    UpdateButtons();
}

void CTransformControlRTSDlg::WriteReport() { WriteRtsReport(m_Similarity); }

void CTransformControlRTSDlg::OnApplyToPoints()
{
    if (m_List.GetCount() < 1)
        return;
    ApplyRtsToPoints(m_Similarity, m_Opener, GetTitle());
    CCoordsServices& services = CoordsServices::Get();
    services.ClearMenuPages();
    services.SetMenuSuspended(0);
    PostClose();
}

// ---- OK and Cancel -----------------------------------------------------------------------

void CTransformControlRTSDlg::OnOK()
{
    if (m_Page == PAGE_ADD) {
        ReadEditPage();
        // The destination is checked first, so when both ids are empty only the destination is
        // named. The page stays open with its input, and nothing is added until both ids are
        // present.
        const CString* missing = m_Edited.ID.IsEmpty()         ? &m_DestinationLong
                                 : m_Edited.SourceID.IsEmpty() ? &m_SourceLong
                                                               : nullptr;
        if (missing) {
            CString text;
            text.Format(CString(CLoadStr(IDS_RTS_MISSING_ID)), missing->GetString());
            Tell(text);
            return;
        }
        m_ListChanged = 1;
        m_List.AddCopy(&m_Edited, CCtrlPnt::KIND_GRID);
        SetPage(PAGE_LIST);
        UpdateButtons();
        return;
    }
    if (m_Page == PAGE_EDIT) {
        m_ListChanged = 1;
        ReadEditPage();
        // Writes into the list entry itself through the selection. This must come before SetPage,
        // whose refresh clears m_Selected.
        if (m_Selected)
            m_Selected->CopyFrom(&m_Edited);
        SetPage(PAGE_LIST);
        UpdateButtons();
        return;
    }
    // From here on the list page is confirmed: the working copies replace the transform's pairs
    // and similarity before its files are saved. Without a transform the dialog just closes.
    if (m_pTransform) {
        m_pTransform->m_RtsControl.CopyFrom(&m_List);
        m_pTransform->m_RtsSimilarity.CopyFrom(m_Similarity);
        // A failed save is told with the file's name; the pairs stay as set.
        m_pTransform->SaveJobFiles(0);
    }
    CoordsServices::Get().ClearMenuPages();
    PostClose();
}

void CTransformControlRTSDlg::OnCancel()
{
    if (m_Page != PAGE_LIST) {
        // Any answer but 1 keeps the page open. Discarding drops only m_Edited; pairs already
        // accepted into the list stay.
        if (m_EditedChanged && Ask(IDS_RTS_ASK_DISCARD) != 1)
            return;
        m_Edited.Clear();
        SetPage(PAGE_LIST);
        return;
    }
    // The working list and similarity are not copied back, so cancelling here leaves the
    // transform's stored pairs as they were.
    if (m_ListChanged && Ask(IDS_RTS_ASK_DISCARD) != 1)
        return;
    CoordsServices::Get().SetMenuSuspended(0);
    PostClose();
}

void CTransformControlRTSDlg::PostClose()
{
    // Registering the same text gives the same message number throughout the session, so looking
    // it up once is enough. The message is posted, not sent, which lets the running handler return
    // before the main window acts on it. With no main window nothing is posted.
    static const UINT message = ::RegisterWindowMessage(kRtsCloseMessage);
    if (CVLBaseMainFrame* frame = RtsFrame(); frame && frame->GetSafeHwnd())
        frame->PostMessage(message, 0, 0);
}

// Returns the prompt's answer; callers go ahead only on 1, so any other result counts as a
// refusal.
int CTransformControlRTSDlg::Ask(UINT text)
{
    CPrompt prompt(GetTitle(), this, CSurveyUtility::kPromptSound, 0);
    return prompt.AskTwoChoices(CString(CLoadStr(text)), 1, CString());
}

void CTransformControlRTSDlg::Tell(const CString& text)
{
    CPrompt prompt(GetTitle(), this, CSurveyUtility::kPromptSound, 0);
    prompt.ShowOk(text, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK, CSurveyUtility::IDI_PROMPT_OK_DISABLED);
}
