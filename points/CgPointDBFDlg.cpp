/*
 * Runs the point database dialog: a grid of points with paged tool buttons for browsing, or a
 * picker that returns one point. SetMode puts the dialog in either state, binding a grid model to
 * the current collection, filling the grid, showing the first page and leaving placement to the
 * next paint. Clicks arrive through OnNotify and OnCommand, and the handlers work on the grid's
 * selected rows, which the model maps to database records. Handlers that change points or the
 * selection then refresh or refill the grid and recompute which buttons are enabled. Hooks in
 * m_Services, where set, replace the application's own collection, find, add, localise and average
 * steps.
 */
#include "CgPointDBFDlg.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "CgPointDB.h"
#include "CgPointsVL.h"
#include "CoordAvCollectionManager.h"
#include "DlgEditPnts.h"
#include "FindDlg.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

namespace {

constexpr int kPromptSound = 4;
// This height and the slot width below are unscaled; Layout passes both through the DPI helper
// before use.
constexpr int kButtonHeight = 32;
constexpr int kMaxSlotWidth = 100;
constexpr int kIconSize = 16;
// Icon alignment of CCeButtonST::SetAlign: label under the icon, centred.
constexpr int kAlignCentred = 1;

// One row per tool button, matched to m_Buttons purely by index, so the table and the member array
// must change together. Buttons on different pages may share a slot, since ShowPage shows one page
// at a time: edit, transform and average all sit in slot 1. A zero label also applies to the
// average button, whose text OnInitDialog reads from the template.
struct ToolButton {
    UINT id;
    UINT label;      // 0: none (the page button)
    int page;        // -1: every page
    int slot;        // 0-4
};
// In member order (m_Buttons).
constexpr ToolButton kTools[10] = {
    {CCgPointDBFDlg::IDC_MAP, CCgPointDBFDlg::IDS_MAP, 1, 4},
    {CCgPointDBFDlg::IDC_EDIT, CCgPointDBFDlg::IDS_EDIT, 0, 1},
    {CCgPointDBFDlg::IDC_DELETE, CCgPointDBFDlg::IDS_DELETE, 0, 2},
    {CCgPointDBFDlg::IDC_TRANSFORM, CCgPointDBFDlg::IDS_TRANSFORM, 1, 1},
    {CCgPointDBFDlg::IDC_LOCALISE, CCgPointDBFDlg::IDS_LOCALISE, 1, 2},
    {CCgPointDBFDlg::IDC_PAGE, 0, -1, 0},
    {CCgPointDBFDlg::IDC_FIND, CCgPointDBFDlg::IDS_FIND, 0, 4},
    {CCgPointDBFDlg::IDC_SUMMARY, CCgPointDBFDlg::IDS_SUMMARY, 1, 3},
    {CCgPointDBFDlg::IDC_ADD, CCgPointDBFDlg::IDS_ADD, 0, 3},
    {CCgPointDBFDlg::IDC_AVERAGE, 0, 2, 1},
};

// Can yield null, so callers test the result before using it. It is fetched anew on each use
// instead of being kept in a member.
CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

// Picks the dialog template while the object is being constructed, before any window exists.
// Without an application object the choice falls back to IDD.
UINT TemplateId()
{
    CVLBaseApp* app = App();
    return app && app->IsDevice1947() ? CCgPointDBFDlg::IDD_FLOATING : CCgPointDBFDlg::IDD;
}

} // namespace

CCgPointDBFDlg::CCgPointDBFDlg(CWnd* parent)
    : CKWDialog(TemplateId(), parent)
{
    SetContentControl(&m_Grid);
    // The dialog places the grid itself (Layout).
    SetContentFill(0);
}

CCgPointDBFDlg::~CCgPointDBFDlg()
{
    // Must happen here, while m_Buttons and m_Grid are still alive and the call still reaches this
    // class's DestroyWindow. In a base destructor both would already be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

// ---------------------------------------------------------------------------
// The grid and its model

CgPointsVL* CCgPointDBFDlg::Collection() const
{
    // An injected collection source wins over the application's store, even if it returns null.
    // The lookup is repeated on each call, which lets EnsureModel notice that the collection has
    // been swapped.
    if (m_Services.collection)
        return m_Services.collection();
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    return store ? store->GetCollection() : nullptr;
}

// Replaces and destroys any earlier model, so the grid has to be set up again afterwards; SetMode
// and Rebind both do this by calling FillGrid after EnsureModel.
void CCgPointDBFDlg::BindGrid(CgPointsVL* points, CgPointGridModel::Services services)
{
    m_pGridModel = std::make_unique<CgPointGridModel>(points);
    m_pGridModel->SetServices(std::move(services));
}

void CCgPointDBFDlg::EnsureModel()
{
    CgPointsVL* points = Collection();
    // The model is reused as long as it wraps the same collection object, compared by pointer. A
    // different pointer leads to a new model with a new set of services.
    if (m_pGridModel && m_pGridModel->GetCollection() == points)
        return;
    // The lambdas below capture nothing and ask for the application on every call, so the model
    // holds no pointers to the store, the raw file or the view that could go stale when those are
    // replaced.
    CgPointGridModel::Services services;
    services.currentAlignment = [] {
        CVLBaseApp* app = App();
        return app ? dynamic_cast<AlignmentVL*>(app->GetCurrentAlignment()) : static_cast<AlignmentVL*>(nullptr);
    };
    services.deletePoint = [](CgPoint* point) {
        CVLBaseApp* app = App();
        return app && app->GetPnts() ? app->GetPnts()->DeletePoint(point, 0) : 0;
    };
    services.editPoint = [](CgPoint* point) {
        CDlgEditPnts dialog;
        // The dialog gets the address of a local copy, so its edits do not land directly in the
        // CgPoint object; only the result code goes back to the model.
        Pnt value = point->getPnt();
        return dialog.StorePoint(&value, 0, nullptr, nullptr, L"");
    };
    services.writeStoredRecord = [](CgPoint* point) {
        CVLBaseApp* app = App();
        if (app && app->GetZIRRaw())
            app->GetZIRRaw()->WriteStorePointFromCgPoint(point);
    };
    services.writeDeletedRecord = [](const CString& name) {
        CVLBaseApp* app = App();
        if (app && app->GetZIRRaw())
            app->GetZIRRaw()->WriteDeletedPoint(name);
    };
    services.updateMap = [] {
        CVLBaseApp* app = App();
        if (NDCView* view = app ? app->GetNDCView() : nullptr)
            view->Update(0);
    };
    services.averagingList = [] {
        CVLBaseApp* app = App();
        return app ? app->GetCoordAvManager() : nullptr;
    };
    services.legacyHighResBitmaps = [] {
        CVLBaseApp* app = App();
        return app ? app->UsesLegacyBitmaps() : 0;
    };
    BindGrid(points, std::move(services));
}

void CCgPointDBFDlg::FillGrid(int filterMode)
{
    if (!m_pGridModel)
        return;
    // Rows are sorted by the model (header taps reach it), never by the grid.
    m_Grid.SetHeaderSort(FALSE);
    m_pGridModel->SetupGrid(&m_Grid, m_Mode, filterMode);
}

// Discards the selection and all rows before refilling, because row numbers from before an add or
// a delete may now stand for other records. Callers follow it with UpdateEnableStates, as the
// selection is gone.
void CCgPointDBFDlg::Rebind()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    m_Grid.ResetSelectedRange();
    m_Grid.DeleteAllItems();
    EnsureModel();
    FillGrid(0);
    m_Grid.Refresh();
}

std::vector<CgPoint*> CCgPointDBFDlg::SelectedPoints()
{
    std::vector<CgPoint*> points;
    CgPointsVL* collection = Collection();
    CCgPointDB* db = collection ? collection->GetDatabase() : nullptr;
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!m_pGridModel || !db || !range.IsValid())
        return points;
    // Row 0 is the header and is never taken as a point. A range covering rows 0 to 3 is therefore
    // read as rows 1 to 3.
    for (int row = std::max(range.GetMinRow(), 1); row <= range.GetMaxRow(); ++row) {
        const long rec = m_pGridModel->RecordOfRow(row);
        // RecGoto has to succeed before the name is read, since RelateFieldData takes the field
        // from the current record. Rows without a valid record or a matching point are skipped, so
        // the result can be shorter than GetSelectedRowCount.
        if (rec < 1 || !db->RecGoto(rec))
            continue;
        if (CgPoint* point = collection->FindByName(db->RelateFieldData(CCgPointDB::FLD_NAME)))
            points.push_back(point);
    }
    return points;
}

// ---------------------------------------------------------------------------
// Modes, pages, enable states

int CCgPointDBFDlg::DoModalPick(int mode, int averagingList)
{
    // The mode and list are stored before DoModal because OnInitDialog hands them to SetMode.
    // Clearing m_pPicked keeps a point from an earlier run from surviving a cancelled one.
    m_Modal = 1;
    m_Mode = mode;
    m_AveragingList = averagingList;
    m_pPicked = nullptr;
    return DoModal() == IDOK ? 1 : 0;
}

BOOL CCgPointDBFDlg::OnInitDialog()
{
    SetButtonMode(3);
    SetHelpTopic(L"coordinate_database.htm");
    CKWDialog::OnInitDialog();
    CVLBaseApp* app = App();
    // With no application object this is 0, and the longer landscape labels are used.
    const int portrait = app && !app->IsLandscape();
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ToolButton& tool = kTools[i];
        UINT label = tool.label;
        if (portrait && tool.id == IDC_SUMMARY)
            label = IDS_SUMMARY_SHORT;
        if (portrait && tool.id == IDC_LOCALISE)
            label = IDS_LOCALISE_SHORT;
        CString text;
        if (label)
            text = CLoadStr(label);
        else if (CWnd* w = GetDlgItem(static_cast<int>(tool.id)); w && tool.id != IDC_PAGE)
            w->GetWindowText(text);   // the average button keeps the template's label
        if (!m_Buttons[i].Initialize(this, tool.id, tool.id == IDC_PAGE ? IDI_PAGE : 0, text, 0, kIconSize, 1))
            continue;
        m_Buttons[i].SetAlign(kAlignCentred, FALSE);
        // Raised like the bottom bar's own buttons.
        m_Buttons[i].SetFlat(FALSE, FALSE);
    }
    // Has to be set before SetMode, because ShowPage, UpdateEnableStates and Layout leave the tool
    // buttons alone while it is 0.
    m_ButtonsReady = 1;
    SetMode(m_Mode, m_AveragingList);
    return FALSE;
}

// Buttons are released and the ready flag dropped before the window goes, so later calls to
// ShowPage or Layout return early instead of touching cleared buttons.
BOOL CCgPointDBFDlg::DestroyWindow()
{
    for (CBtn& button : m_Buttons)
        button.Clear();
    m_ButtonsReady = 0;
    return CKWDialog::DestroyWindow();
}

void CCgPointDBFDlg::SetMode(int mode, int averagingList)
{
    m_Mode = mode;
    m_AveragingList = averagingList;
    if (mode == MODE_BROWSE) {
        SetOkButton(CLoadStr(IDS_SELECT));
        SetCancelButton(L"");
    } else {
        SetOkButton(CLoadStr(IDS_SELECT));
        SetCancelButton(GetStockCaption26291());
    }
    // Before the window exists only the mode, the list and the two captions are recorded.
    // OnInitDialog calls SetMode again to do the rest.
    if (!GetSafeHwnd())
        return;
    RefreshButtons();
    if (CBtn* ok = GetBottomButton(0))
        ok->ShowWindow(mode == MODE_BROWSE ? SW_HIDE : SW_SHOW);
    if (CBtn* cancel = GetBottomButton(1))
        cancel->SetAlign(mode == MODE_BROWSE ? kAlignCentred : 0, FALSE);
    // The model must exist before FillGrid, which silently does nothing without one.
    EnsureModel();
    m_Grid.ResetSelectedRange();
    FillGrid(averagingList);
    m_Grid.ShowWindow(SW_SHOW);
    SetTitle(CLoadStr(IDS_TITLE));
    CVLBaseApp* app = App();
    if (app && app->IsDevice1947())
        SetWindowText(CLoadStr(IDS_TITLE));
    ShowPage(0);
    UpdateEnableStates();
    // Nothing is moved here; the flag makes the next OnPaint run Layout once the base class has
    // placed its own parts.
    m_nLayoutPending = 1;
    Invalidate(FALSE);
}

// Counts data rows only. A selection of rows 0 to 3 gives 3 - 1 + 1 = 3, while one holding just
// the header, or an invalid range, gives 0.
int CCgPointDBFDlg::GetSelectedRowCount() const
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (!range.IsValid() || range.GetMaxRow() < 1)
        return 0;
    return range.GetMaxRow() - std::max(range.GetMinRow(), 1) + 1;
}

// Finds the page whose m_PageShow entry holds 5, the value ShowPage writes. In pick mode no entry
// holds it, and the answer is 0.
int CCgPointDBFDlg::GetPage() const
{
    for (int p = 0; p < kPageCount; ++p)
        if (m_PageShow[p] == 5)
            return p;
    return 0;
}

void CCgPointDBFDlg::ShowPage(int page)
{
    // Page state is recorded even when the buttons are not ready, so GetPage stays in step.
    // Outside browse mode each entry becomes 0 and all tool buttons are hidden.
    for (int p = 0; p < kPageCount; ++p)
        m_PageShow[p] = (m_Mode == MODE_BROWSE && p == page) ? 5 : 0;
    if (!m_ButtonsReady)
        return;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ToolButton& tool = kTools[i];
        const bool shown = m_Mode == MODE_BROWSE && (tool.page < 0 || tool.page == page);
        m_Buttons[i].ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    m_nLayoutPending = 1;
    Invalidate(FALSE);
}

void CCgPointDBFDlg::UpdateEnableStates()
{
    // Editing and OK need exactly one row, delete, transform and localise at least one, and
    // averaging at least two. With three rows selected, for instance, edit is off and average is
    // on.
    const int rows = GetSelectedRowCount();
    if (m_ButtonsReady) {
        for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
            BOOL enable = TRUE;
            switch (kTools[i].id) {
            case IDC_EDIT:
                enable = rows == 1;
                break;
            case IDC_DELETE:
            case IDC_TRANSFORM:
            case IDC_LOCALISE:
                enable = rows >= 1;
                break;
            case IDC_AVERAGE:
                enable = rows >= 2;
                break;
            default:
                break;
            }
            m_Buttons[i].EnableWindow(enable);
        }
    }
    if (CBtn* ok = GetBottomButton(0))
        ok->EnableWindow(rows == 1);
}

// Returns null both for an id that is not a tool button and for a tool button that has no window.
// OnCommand relies on this to pass such commands to the base class.
CBtn* CCgPointDBFDlg::GetToolButton(UINT id)
{
    for (std::size_t i = 0; i < m_Buttons.size(); ++i)
        if (kTools[i].id == id)
            return m_Buttons[i].GetSafeHwnd() ? &m_Buttons[i] : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Layout

void CCgPointDBFDlg::OnPaint()
{
    // The base lays out the header and the bottom bar first; the tool
    // buttons and the grid follow whenever it did.
    const int pending = m_nLayoutPending;
    CKWDialog::OnPaint();
    if (pending)
        Layout();
}

void CCgPointDBFDlg::Layout()
{
    if (!m_ButtonsReady || !m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    CRect client;
    GetClientRect(&client);
    const CRect content = ComputeContentRect(client, GetButtonMode(), dpi);
    const int left = content.left, right = content.right;
    m_Grid.MoveWindow(CRect(left + 1, content.top + 1, right - 1, content.bottom - 1), FALSE);
    if (m_Mode != MODE_BROWSE)
        return;
    // The tool buttons share the bottom bar's row with the close button.
    const int w = std::min((right - left) / 6 - 1, dpi.ScaleX(kMaxSlotWidth));
    const int h = dpi.ScaleY(kButtonHeight);
    const int y = client.bottom - h;
    int x[6];
    x[0] = left + 1;
    for (int i = 1; i < 6; ++i)
        x[i] = x[i - 1] + w + 1;
    const int page = GetPage();
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const ToolButton& tool = kTools[i];
        // Buttons of other pages keep their old position; ShowPage requests a new layout on each
        // page change, which places them when their turn comes.
        if (tool.page >= 0 && tool.page != page)
            continue;
        m_Buttons[i].MoveWindow(CRect(x[tool.slot], y, x[tool.slot] + w, y + h), FALSE);
    }
    if (CBtn* cancel = GetBottomButton(1))
        cancel->MoveWindow(CRect(x[5], y, x[5] + (right - left - x[5] - 1), y + h), FALSE);
    // The moves above pass FALSE and draw nothing themselves, so this single invalidation repaints
    // the finished arrangement.
    Invalidate(FALSE);
}

// ---------------------------------------------------------------------------
// Notifications and commands

BOOL CCgPointDBFDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (hdr->code == NM_CLICK) {
        // The model receives every click with its row and column, not just header clicks. Enable
        // states are updated after it, since a click may have changed the selection.
        if (m_pGridModel)
            m_pGridModel->OnGridHeaderClick(&m_Grid, nm->iRow, nm->iColumn);
        UpdateEnableStates();
    } else if (hdr->code == NM_DBLCLK) {
        // A double click bypasses the button checks in OnCommand, which is why OnEdit and OnOK
        // test the selection themselves.
        if (m_Mode == MODE_BROWSE)
            OnEdit();
        else
            OnOK();
    }
    if (pResult)
        *pResult = 0;
    return TRUE;
}

BOOL CCgPointDBFDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || !GetToolButton(id))
        return CKWDialog::OnCommand(wParam, lParam);
    // A hidden or disabled button does nothing (keys and scripts included).
    CBtn* button = GetToolButton(id);
    // Tests the button's own style bit; IsWindowVisible would also depend on whether the parent
    // windows are visible.
    if (!(button->GetStyle() & WS_VISIBLE) || !button->IsWindowEnabled())
        return TRUE;
    switch (id) {
    case IDC_PAGE:
        // The modulo takes the last page back to page 0.
        ShowPage((GetPage() + 1) % kPageCount);
        UpdateEnableStates();
        break;
    case IDC_FIND:
        OnFind();
        break;
    case IDC_EDIT:
        OnEdit();
        break;
    case IDC_DELETE:
        OnDelete();
        break;
    case IDC_ADD:
        OnAdd();
        break;
    case IDC_MAP:
        OnMap();
        break;
    case IDC_TRANSFORM:
        OnTransform();
        break;
    case IDC_LOCALISE:
        OnLocalise();
        break;
    case IDC_SUMMARY:
        OnSummary();
        break;
    case IDC_AVERAGE:
        OnAverage();
        break;
    default:
        break;
    }
    return TRUE;
}

void CCgPointDBFDlg::OnOK()
{
    // Picking demands exactly one row; otherwise the dialog simply stays open.
    if (m_Mode == MODE_PICK && GetSelectedRowCount() != 1)
        return;
    m_pPicked = m_pGridModel ? m_pGridModel->GetSelectedPoint(&m_Grid, m_AveragingList) : nullptr;
    if (m_Modal)
        CKWDialog::OnOK();
    else
        HideModeless();
}

// Markers and view control are reset in both cases, but only a modeless dialog hides itself and
// resumes the menu. The command is posted, not sent, so the frame handles it after this handler
// has returned.
void CCgPointDBFDlg::OnCancel()
{
    CVLBaseApp* app = App();
    if (NDCModel* model = app ? app->GetNDCModel() : nullptr)
        model->ClearMarkers(0);
    CVLBaseMainFrame* frame = Frame();
    if (frame)
        frame->SetViewControlState(1);
    if (m_Modal) {
        CKWDialog::OnCancel();
        return;
    }
    HideModeless();
    if (frame && frame->GetSafeHwnd())
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

// ---------------------------------------------------------------------------
// Actions

void CCgPointDBFDlg::OnFind()
{
    if (m_Services.find) {
        m_Services.find(&m_Grid);
    } else if (App()) {
        // The find dialog selects the matching rows of this grid, through
        // the grid model's row-to-record mapping.
        if (CFindDlg* find = PointsServices::Get().GetFindDlg()) {
            find->SetPurpose(CFindDlg::PURPOSE_SELECT_ROWS, &m_Grid, 0, m_pGridModel.get());
            find->DoModal();
        }
    }
    m_Grid.Refresh();
    UpdateEnableStates();
}

void CCgPointDBFDlg::OnEdit()
{
    if (GetSelectedRowCount() < 1 || !m_pGridModel)
        return;
    // Only the edit button insists on a single row; a double click gets here with any non-empty
    // selection.
    m_pGridModel->EditSelectedPoint(&m_Grid);
    m_Grid.Refresh();
    UpdateEnableStates();
}

void CCgPointDBFDlg::OnDelete()
{
    if (GetSelectedRowCount() < 1 || !m_pGridModel)
        return;
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_DELETE)), 1, L"") != 1)
        return;
    // Deletion goes through the model while the grid still shows the rows it is to map. Rebind may
    // only come afterwards, because it drops the selection.
    m_pGridModel->DeleteSelectedRows(&m_Grid);
    Rebind();
    UpdateEnableStates();
}

void CCgPointDBFDlg::OnAdd()
{
    int added = 0;
    if (m_Services.addPoints) {
        added = m_Services.addPoints();
    } else {
        // The add loop writes the SP record of each point it stores.
        CDlgEditPnts dialog(this);
        added = dialog.EnterPoints();
    }
    if (added > 0)
        m_Grid.SetRowCount(m_Grid.GetRowCount() + added);
    if (GetSafeHwnd() && !m_Modal)
        ShowWindow(SW_SHOW);
    Rebind();
    UpdateEnableStates();
}

void CCgPointDBFDlg::OnMap()
{
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = Frame();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (frame)
        frame->SetViewControlState(1);
    // Old markers go first, so the map ends up showing just the current selection. With no rows
    // selected the map is still opened, without markers from here.
    if (model)
        model->ClearMarkers(0);
    const int rows = GetSelectedRowCount();
    if (rows >= 1 && model) {
        CWaitCursor wait;
        const UINT bitmap = app->UsesLegacyBitmaps() ? IDI_MARKER_LEGACY : IDI_MARKER;
        const std::vector<CgPoint*> points = SelectedPoints();
        for (CgPoint* point : points)
            model->InsertMarker(point->getPnt(), bitmap, 0, 1, nullptr, Pnt::kUnset, 8, 0);
        // Both counts are checked because a selected row may yield no point; front() would then be
        // called on an empty vector.
        if (rows == 1 && points.size() == 1)
            if (NDCView* view = app->GetNDCView())
                view->RecenterOnPoint(points.front()->getPnt(), 0);
    }
    if (frame)
        frame->SetViewControlState(0);
    HideModeless();
    if (frame)
        frame->ShowMapViewBar(1, this);
}

void CCgPointDBFDlg::OnTransform()
{
    CMenu1Dlg menu(this);
    menu.SetTitle(CLoadStr(IDS_TRANSFORM_MENU));
    menu.AddItem(CLoadStr(IDS_TRANSFORM_ROTATE), 0, 0, 0, 1);
    menu.AddItem(CLoadStr(IDS_TRANSFORM_CONTROL), 1, 0, 0, 1);
    menu.SetButtonMode(2);
    menu.SetCancelButton(menu.GetStockCaption26296());
    if (menu.ShowMenu(1) != CMenu1Dlg::RESULT_PICKED)
        return;
    // The action is the number given as the second argument to AddItem: 0 rotates and translates,
    // 1 opens the match-points dialog.
    if (menu.GetSelectedAction() == 1) {
        // The match-points dialog moves the rows selected here; the
        // database comes back when it closes.
        if (App())
            PointsServices::Get().ShowRtsDialog(&m_Grid, [this] { HideModeless(); });
        return;
    }
    if (menu.GetSelectedAction() != 0)
        return;
    PointsServices::Get().RunRotateTranslate(&m_Grid, [this] { HideModeless(); });
}

void CCgPointDBFDlg::OnLocalise()
{
    if (GetSelectedRowCount() < 1)
        return;
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_LOCALISE)), 1, L"") != 1)
        return;
    if (m_Services.localise) {
        m_Services.localise(&m_Grid);
    } else if (CVLBaseApp* app = App(); app && app->GetPnts()) {
        // Says itself how many points were moved and how many the
        // localisation left as they were.
        app->GetPnts()->TransformSelectedPoints(&m_Grid, m_pGridModel.get());
    }
    m_Grid.Refresh();
}

void CCgPointDBFDlg::OnSummary()
{
    CgPointsVL* points = Collection();
    if (!points)
        return;
    CString text;
    points->BuildSummary(text);
    CTextDlg viewer(this);
    viewer.ShowText(GetTitle(), text, 0, L"");
}

void CCgPointDBFDlg::OnAverage()
{
    if (GetSelectedRowCount() < 2)
        return;
    const std::vector<CgPoint*> points = SelectedPoints();
    int added = 0;
    if (m_Services.average)
        added = m_Services.average(points);
    else
        added = AveragePoints(points);
    // The row count grows by the number of added points and the grid is redrawn, without the full
    // refill that OnAdd does.
    if (added > 0)
        m_Grid.SetRowCount(m_Grid.GetRowCount() + added);
    // Undoes the hiding done in AveragePoints, including on the paths where that method gives up
    // early and returns 0.
    if (GetSafeHwnd() && !m_Modal)
        ShowWindow(SW_SHOW);
    m_Grid.Refresh();
    UpdateEnableStates();
}

// Builds an averaging entry from the points, has it reviewed, then stores the mean through the
// edit dialog. A refused review, a mean that cannot be computed or a store result other than 1
// ends it with 0 and no averaging note.
int CCgPointDBFDlg::AveragePoints(const std::vector<CgPoint*>& points)
{
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    CgPointsVL* collection = Collection();
    if (!store || !collection)
        return 0;
    // An entry without a point: the selected points are its observations,
    // looked up again by name (a row whose point is gone is skipped).
    CCoordAverager entry;
    for (CgPoint* row : points) {
        CgPoint* point = row ? store->FindPoint(row->getName()) : nullptr;
        if (point)
            entry.AddObservation(point->getPnt(), 1, AVG_SOURCE_USER, point->getTimeStamp());
    }
    if (GetSafeHwnd() && !m_Modal)
        ShowWindow(SW_HIDE);
    int action = 0, weighted = 0;
    if (!CCoordAv_CollectionManager::ReviewEntry(entry, &action, &weighted))
        return 0;
    Pnt mean;
    if (entry.ComputeStandardMean(mean) == 0)
        return 0;
    Pnt stored(L"", mean.x, mean.y, mean.z);
    // Taken before StorePoint so the return value can tell a new point from an overwritten one.
    const int before = collection->GetPointCount();
    CDlgEditPnts dialog(this);
    dialog.SetAverageButtonAllowed(0);
    if (dialog.StorePoint(&stored, CDlgEditPnts::FLAG_COMPUTED, nullptr, nullptr, L"") != 1)
        return 0;
    // The averaging note of the observations, then the stored point's SP record.
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->WriteAveragingNote(stored, &entry);
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
    // A count going from 12 to 13 returns 1, and the caller adds a grid row. If the store leaves
    // it at 12, the result is 0 although the store succeeded, and no row is added.
    return collection->GetPointCount() > before ? 1 : 0;
}
