/*
 * Runs a page on which a point pattern is typed into a grid, drawn as markers, and read from or
 * written to a file. The list of points is the master copy: edits go into it, and the grid and the
 * drawing are brought up to date from it. Grid row r shows point r - 1, row 0 being the header,
 * and insertions and deletions have to keep this mapping. Grid filling and drawing do nothing
 * until the grid window and the drawing segment exist, so a pattern can be loaded earlier. Child
 * windows are placed from the paint handler.
 */
#include "PatternDlg.h"

#include "FileBrowse.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr wchar_t kHelpPage[] = L"Point_Patterns.htm";
constexpr int kButtonMode = 4;   // OK, third and Cancel
constexpr int kPromptSound = 4;
constexpr UINT kOpenMode = 2;
constexpr UINT kSaveMode = 20;
constexpr wchar_t kPatterns[] = L"*.pattern";
constexpr wchar_t kFileTypes[] = L"Pattern File(*.pattern)|*.pattern||";
// The preview's view reaches this fraction of each extent beyond the axes.
constexpr double kMargin = 0.05;

CVLBaseApp* App() { return GetVLBaseApp(); }

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

CHiDpi Dpi()
{
    CVLBaseApp* app = App();
    return app ? *app->GetHiDpi() : CHiDpi();
}

int IsLandscape()
{
    CVLBaseApp* app = App();
    return app ? app->IsLandscape() : 0;
}

void Place(CWnd* w, int left, int top, int right, int bottom)
{
    if (w && w->GetSafeHwnd())
        w->SetWindowPos(nullptr, left, top, std::max(right - left, 0), std::max(bottom - top, 0),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

IMPLEMENT_DYNCREATE(CPatternDlg, CKWDialog)

BEGIN_MESSAGE_MAP(CPatternDlg, CKWDialog)
    ON_WM_PAINT()
    ON_COMMAND(CKWDialog::IDC_THIRD_BUTTON, &CPatternDlg::OnSave)
    ON_BN_CLICKED(CPatternDlg::IDC_DELETE_ROW, &CPatternDlg::OnDeleteRow)
    ON_NOTIFY(GVN_ENDLABELEDIT, CPatternDlg::IDC_GRID, &CPatternDlg::OnEndLabelEdit)
END_MESSAGE_MAP()

CPatternDlg::CPatternDlg(CWnd* parent) : CKWDialog(IDD, parent)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CPatternDlg::~CPatternDlg() = default;

BOOL CPatternDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetHelpTopic(kHelpPage);
    SetButtonMode(kButtonMode);
    SetOkButton(CString(CLoadStr(IDS_OPEN)));
    SetThirdButton(CString(CLoadStr(IDS_SAVE)), 0, 0);
    SetCancelButton(GetStockCaption26296());

    CKWDialog::OnInitDialog();

    m_Grid.SetVirtualMode(FALSE);
    m_Grid.SetRowCount(1);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetItemText(0, 0, L"X");
    m_Grid.SetItemText(0, 1, L"Y");
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(FALSE);
    m_Grid.SetEditable(TRUE);
    m_Grid.ShowWindow(SW_SHOW);

    m_Preview.SubclassDlgItem(IDC_PREVIEW, this);
    m_Preview.SetPanAllowed(0);
    // The template's label names the delete button.
    CString label;
    if (CWnd* w = GetDlgItem(IDC_DELETE_ROW))
        w->GetWindowText(label);
    if (m_DeleteRow.Initialize(this, IDC_DELETE_ROW, 0, label, 0, 32, 1))
        m_DeleteRow.SetFlat(FALSE, FALSE);   // raised like the bottom buttons

    // Shows a pattern that was loaded before the window existed, when the FillGrid in LoadPattern
    // returned at once.
    FillGrid();
    DrawPreview();
    return TRUE;
}

BOOL CPatternDlg::DestroyWindow()
{
    m_DeleteRow.Clear();
    return CKWDialog::DestroyWindow();
}

CString CPatternDlg::FormatOffset(double value) const
{
    if (CSurveyUtility* util = Util())
        return util->FormatDistance(value, DistanceFormat{});
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

void CPatternDlg::LoadPattern(const CString& path)
{
    // The editor shows the file as it is: nothing is changed yet.
    m_Path = path;
    m_Points = CPatternFile::Read(path);
    m_Modified = 0;
    FillGrid();
    DrawPreview();
}

int CPatternDlg::SavePattern(const CString& path)
{
    CString reason;
    // Path and flag change only after a successful write, so after a failure a changed pattern
    // still makes the page ask before closing.
    if (!CPatternFile::Write(path, m_Points, &reason)) {
        // Said, and the pattern stays marked as changed: it is not on disk.
        CString message;
        message.Format(CLoadStr(IDS_SAVE_FAILED), path.GetString(), reason.GetString());
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        prompt.ShowSingleButton(message, L"", nullptr, IDI_OK, IDI_OK_DISABLED);
        return 0;
    }
    m_Path = path;
    m_Modified = 0;
    return 1;
}

void CPatternDlg::FillGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const int rows = static_cast<int>(m_Points.size());
    // Cutting back to the header first drops the old rows, so the last row comes up empty. Three
    // points then give five rows: the header, three points and the empty one.
    m_Grid.SetRowCount(1);
    m_Grid.SetRowCount(rows + 2);
    for (int i = 0; i < rows; ++i) {
        m_Grid.SetItemText(i + 1, 0, FormatOffset(m_Points[i].x));
        m_Grid.SetItemText(i + 1, 1, FormatOffset(m_Points[i].y));
    }
    m_Grid.Refresh();
    OnMoveOrSize();
}

void CPatternDlg::EndCellEdit(int row, int col, const CString& text)
{
    const int count = static_cast<int>(m_Points.size());
    if (row < 1 || row > count + 1 || col < 0 || col > 1)
        return;
    // With two points, typing in row 3 appends m_Points[2]. The append has to come before the
    // reference below is taken, since growing the vector can move its elements.
    if (row == count + 1)
        m_Points.push_back(PatternPoint{});
    PatternPoint& point = m_Points[row - 1];
    double value = 0.0;
    if (CSurveyUtility* util = Util())
        value = util->ParseDistanceEntry(text, 0, 0, 1, nullptr, 0, 0);
    // Worked out before the flags are set, because it must see the state before this edit. A point
    // with only X set and Y now typed gives 1; typing Y again later gives 0, so correcting a
    // finished point adds no further row.
    const int completes = col == 0 ? (point.ySet == 1 && point.xSet == 0) : (point.xSet == 1 && point.ySet == 0);
    if (col == 0) {
        point.x = value;
        point.xSet = 1;
    } else {
        point.y = value;
        point.ySet = 1;
    }
    m_Grid.SetItemText(row, col, FormatOffset(value));
    m_Modified = 1;
    if (completes) {
        // A new empty row for the next point, the focus back on this one.
        const int rows = m_Grid.GetRowCount();
        // In an empty pattern the grid has two rows, and finishing the first point makes three:
        // the focus goes to row 1, column 1, and the new row 2 is scrolled into view.
        m_Grid.SetRowCount(rows + 1);
        OnMoveOrSize();
        m_Grid.SetFocusCell(rows - 1, 1);
        m_Grid.EnsureVisible(rows, 0);
    }
    m_Grid.Refresh();
    DrawPreview();
}

void CPatternDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* item = reinterpret_cast<NM_GRIDVIEW*>(pNMHDR);
    if (item)
        EndCellEdit(item->iRow, item->iColumn, m_Grid.GetItemText(item->iRow, item->iColumn));
    if (pResult)
        *pResult = 0;
}

void CPatternDlg::DeleteSelectedRow()
{
    const CCellRange range = m_Grid.GetSelectedCellRange();
    const int row = range.GetMinRow();
    if (row < 1 || row > static_cast<int>(m_Points.size()))
        return;
    m_Points.erase(m_Points.begin() + (row - 1));
    // Refilled from the list because the points after the deleted one move up by one row.
    FillGrid();
    DrawPreview();
    m_Modified = 1;
}

void CPatternDlg::OnDeleteRow() { DeleteSelectedRow(); }

void CPatternDlg::GetPreviewExtents(double* ex, double* ey) const
{
    double x = 0.0, y = 0.0;
    for (const PatternPoint& point : m_Points) {
        if (!point.IsComplete())
            continue;
        // Magnitudes are used because the view is centred on the origin: (3, -4) and (-5, 2) give
        // half widths 5 and 4.
        x = std::max(x, std::fabs(point.x));
        y = std::max(y, std::fabs(point.y));
    }
    // An extent of 0 would leave the view without width or height, so it borrows the other one: a
    // single point (2, 0) gives 2 and 2, while no complete point, or only the origin, gives 1 and
    // 1.
    if (x == 0.0 && y == 0.0) {
        x = y = 1.0;
    } else if (x == 0.0) {
        x = y;
    } else if (y == 0.0) {
        y = x;
    }
    *ex = x;
    *ey = y;
}

void CPatternDlg::DrawPreview()
{
    const HC_KEY segment = m_Preview.GetDriverKey();
    // Nothing has been opened when this returns. Past it, the pattern's segment and the two inside
    // it each need their own close.
    if (segment == HC_NO_KEY || !rh::OpenSegmentByKey(segment))
        return;
    // Old markers and axes go first; otherwise each redraw would add to the last.
    rh::FlushContents(".", "geometry,segments");
    rh::SetVisibility("markers=on, lines=on");
    rh::OpenSegment("pattern");
    rh::SetMarkerSymbol("(*)");
    rh::SetMarkerSize(1.0);
    rh::SetColor("markers=red");
    for (const PatternPoint& point : m_Points)
        if (point.IsComplete())
            rh::InsertMarker(point.x, point.y, 0.0);
    rh::CloseSegment();
    double ex = 1.0, ey = 1.0;
    GetPreviewExtents(&ex, &ey);
    rh::OpenSegment("axis");
    rh::SetLineWeight(1.0);
    rh::SetLinePattern("----");
    rh::SetColor("lines=blue");
    // The axes run 5 percent past the farthest offset: a half width of 10 gives a line from -10.5
    // to 10.5.
    rh::InsertLine(-1.05 * ex, 0.0, 0.0, 1.05 * ex, 0.0, 0.0);
    rh::InsertLine(0.0, -1.05 * ey, 0.0, 0.0, 1.05 * ey, 0.0);
    rh::CloseSegment();
    rh::CloseSegment();
    m_Preview.SetExtents(-ex, ex, -ey, ey, kMargin, 0);
    m_Preview.Refresh();
}

// The base OnOK is not called, so choosing a file does not close the page. Backing out of the file
// dialog keeps the points and only shows them again.
void CPatternDlg::OnOK()
{
    CVLBaseApp* app = App();
    CFileBrowse browse;
    browse.SetTitle(CString(CLoadStr(IDS_OPEN_TITLE)));
    browse.SetMode(kOpenMode);
    browse.SetInitialPath(app ? app->GetProjectFolder() : CString());
    browse.SetFilter(kPatterns, kFileTypes);
    if (browse.DoModal() == IDOK) {
        LoadPattern(browse.GetPathName());
        return;
    }
    FillGrid();
    DrawPreview();
}

void CPatternDlg::OnSave()
{
    CVLBaseApp* app = App();
    CFileBrowse browse;
    browse.SetTitle(CString(CLoadStr(IDS_SAVE_TITLE)));
    browse.SetMode(kSaveMode);
    browse.SetInitialPath(app ? app->GetProjectFolder() : CString());
    browse.SetFilter(kPatterns, kFileTypes);
    if (browse.DoModal() == IDOK)
        SavePattern(browse.GetPathName());
}

void CPatternDlg::OnCancel()
{
    // Only the answer 1 goes on to close. The flag is not cleared, so a hidden page with unsaved
    // changes asks again at its next close.
    if (m_Modified) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_CLOSE)), 1, L"") != 1)
            return;
    }
    if (IsModalRunning())
        CKWDialog::OnCancel();
    else
        HideModeless();
}

void CPatternDlg::OnPaint()
{
    if (m_nLayoutPending && GetSafeHwnd())
        Layout();
    CKWDialog::OnPaint();
}

void CPatternDlg::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    LayoutFrame(rc);
    // Cleared so that the next paint does not lay out again.
    m_nLayoutPending = 0;
    const CHiDpi dpi = Dpi();
    const int gap = dpi.ScaleX(1);
    const int button = dpi.ScaleY(20);
    CWnd* remove = GetDlgItem(IDC_DELETE_ROW);
    // With a gap of 1 and a rectangle from 0 to 200 across, button and grid take 1 to 99 and the
    // preview 101 to 199.
    if (IsLandscape()) {
        const int middle = rc.left + rc.Width() / 2;
        Place(remove, rc.left + gap, rc.top + gap, middle - gap, rc.top + gap + button);
        Place(&m_Grid, rc.left + gap, rc.top + 2 * gap + button, middle - gap, rc.bottom - gap);
        Place(&m_Preview, middle + gap, rc.top + gap, rc.right - gap, rc.bottom - gap);
    } else {
        Place(remove, rc.left + gap, rc.top + gap, rc.right - gap, rc.top + gap + button);
        const int top = rc.top + 2 * gap + button;
        // Halves what is left below the button: with top 22, bottom 222 and a gap of 1, the grid
        // ends at 122 and the preview takes 123 to 221.
        const int split = top + (rc.bottom - top) / 2;
        Place(&m_Grid, rc.left + gap, top, rc.right - gap, split);
        Place(&m_Preview, rc.left + gap, split + gap, rc.right - gap, rc.bottom - gap);
    }
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.SetColumnWidth(0, 10);
        m_Grid.SetColumnWidth(1, 10);
        m_Grid.ExpandColumnsToFit();
    }
    if (m_Preview.GetSafeHwnd()) {
        // The control takes on its new size before the pattern is redrawn into it.
        m_Preview.SetPhysicalSize();
        DrawPreview();
    }
}
