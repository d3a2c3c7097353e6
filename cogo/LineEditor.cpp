/*
 * Edits one LineVL in place through a two-column grid of labels and values, with a sketch of the
 * line on the map. SetLine stores the line and a backup copy; typed values then reach ApplyEdit
 * through a posted message, and a point picked on the map reaches ApplyEndPoint. Both change the
 * line and then call Refill and Draw, so grid and map are rebuilt from the line itself. Leave ends
 * the session: it keeps the edits or copies the backup back, then hands the line and its change of
 * direction to the parent.
 */
#include "LineEditor.h"

#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "CgPoint.h"
#include "Gdi.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CLineEditor, CKWDialog)

namespace {

// The editor constructed last, null once it is destroyed. The map pick's callback finds the dialog
// through this pointer.
CLineEditor* g_LineEditor = nullptr;

enum : UINT {
    IDS_TITLE = 22852, IDS_LABEL_FIRST = 22853,   // 22853-22862 the row labels
    IDS_PICK_END = 22865, IDS_END_STATION_ERROR = 71511,
};
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173, IDB_START = 1443, IDB_START_LEGACY = 3176, IDB_END = 1445,
              IDB_END_LEGACY = 3177 };
constexpr int kPickImage = 23;
// Marks a value that is not there: FormatStation turns it into empty text, and ApplyEdit refuses a
// parsed value equal to it.
constexpr double kUnset = -99999999.0;
// In degrees. Leave reports a smaller change of direction as no change, with the amount set to
// exactly 0.
constexpr double kTurnTolerance = 1e-6;
constexpr const char* kSketch = "lineeditor";
constexpr double kPi = 3.14159265358979323846;
// Posted by OnNotify to the dialog itself, so that an edit is applied after the grid's
// notification has returned.
constexpr UINT kApplyMessage = WM_APP + 0x0B07;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

// Null while there is no application object, so callers test the result before formatting or
// parsing.
CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

// Which label row maps to which text: the table's order.
const int kRowLabel[CLineEditor::ROW_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

} // namespace

CLineEditor::CLineEditor() : CKWDialog(IDD, nullptr)
{
    g_LineEditor = this;
    SetContentControl(&m_Grid);
    // The dialog places the grid itself (PlaceGrid).
    SetContentFill(0);
}

CLineEditor::~CLineEditor()
{
    // A newer editor may have taken the pointer over; destroying an older one must not clear it.
    if (g_LineEditor == this)
        g_LineEditor = nullptr;
    // The window goes while the members and this class's overrides still exist, since destroying
    // it sends messages that they may handle.
    if (GetSafeHwnd())
        DestroyWindow();
}

CLineEditor* CLineEditor::Instance()
{
    return g_LineEditor;
}

BOOL CLineEditor::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(3);
    CVLBaseApp* app = App();
    const CHiDpi dpi = AppScaling();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    // When the list cannot be created the pointer goes back to null, and Refill hands the grid a
    // null list.
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm = app ? app->LoadResBitmap(IDB_ROWS) : nullptr) {
        CBitmap bitmap;
        // The CBitmap owns the handle from here and deletes it at the end of the block. Add copies
        // the pixels into the list, with white as the transparent colour.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CKWDialog::OnInitDialog();
    Refill();
    // FALSE tells Windows not to move the focus to the dialog's default control.
    return FALSE;
}

// ---- Values -----------------------------------------------------------------------------

CString CLineEditor::FormatStation(double station) const
{
    CSurveyUtility* util = Util();
    // The exact comparison works because Refill passes the constant itself when the line has no
    // start station.
    if (!util || station == kUnset)
        return CString();
    // With an alignment the stored station is converted for display; without one it is shown as
    // stored.
    const double shown = m_pAlignment ? m_pAlignment->ToDisplayStation(station, 0, nullptr) : station;
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(shown, format);
}

CString CLineEditor::GetRowText(int row) const
{
    return row >= 0 && row < ROW_COUNT ? m_Texts[row] : CString();
}

// Rebuilds all row texts from the line and then the whole grid. A value the line lacks leaves its
// row empty. ApplyEdit also relies on this to put the old text back over an entry it refused.
void CLineEditor::Refill()
{
    for (CString& t : m_Texts)
        t.Empty();
    CSurveyUtility* util = Util();
    if (m_pLine && util) {
        const bool hasStart = m_pLine->hasValue_StaStart();
        const double start = hasStart ? m_pLine->getStaStart() : kUnset;
        m_Texts[ROW_START_STATION] = FormatStation(start);
        if (const PointType* s = m_pLine->getStart()) {
            if (s->hasPntRef())
                m_Texts[ROW_START_POINT] = s->getPntRef();
            Pnt p;
            // The point name and the coordinates are filled independently: a start without a
            // reference can still show its position, and one whose position cannot be found still
            // shows its name.
            if (s->GetPnt(p, m_pLine)) {
                // In a Pnt, y is the northing and x the easting.
                m_Texts[ROW_START_NORTH] = util->FormatDistance(p.y, DistanceFormat{});
                m_Texts[ROW_START_EAST] = util->FormatDistance(p.x, DistanceFormat{});
            }
        }
        if (m_pLine->hasValue_Dir() || (m_pLine->getStart() && m_pLine->getEnd()))
            m_Texts[ROW_DIRECTION] = util->FormatAngle(m_pLine->getDir(), 1, 0, 0, -1);
        const bool hasLength = m_pLine->hasValue_Length();
        if (hasLength)
            m_Texts[ROW_LENGTH] = util->FormatDistance(m_pLine->getLength(), DistanceFormat{});
        if (const PointType* e = m_pLine->getEnd()) {
            if (e->hasPntRef())
                m_Texts[ROW_END_POINT] = e->getPntRef();
            Pnt p;
            if (e->GetPnt(p, m_pLine)) {
                m_Texts[ROW_END_NORTH] = util->FormatDistance(p.y, DistanceFormat{});
                m_Texts[ROW_END_EAST] = util->FormatDistance(p.x, DistanceFormat{});
            }
        }
        // The end station is derived, not read from the line: a start of 1000 and a length of 50
        // show 1050. It needs both values.
        if (hasStart && hasLength)
            m_Texts[ROW_END_STATION] = FormatStation(start + m_pLine->getLength());
    }
    // The texts are ready by now, so GetRowText works even before the grid has a window.
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetListMode(FALSE);
    m_Grid.SetEditable(TRUE);
    m_Grid.SetImageList(m_pImages.get());
    m_Grid.ResetSelectedRange();
    m_Grid.SetRowCount(ROW_COUNT);
    for (int r = 0; r < ROW_COUNT; ++r) {
        // The label strings have consecutive ids: row 0 takes 22853, row 9 takes 22862.
        m_Grid.SetItemText(r, 0, CString(CLoadStr(IDS_LABEL_FIRST + static_cast<UINT>(kRowLabel[r]))));
        m_Grid.SetItemText(r, 1, m_Texts[r]);
        // The start's values and the picked end point are not typed.
        if (r < ROW_DIRECTION || r == ROW_END_POINT) {
            m_Grid.SetItemState(r, 1, GVIS_READONLY);
            if (r < ROW_DIRECTION)
                m_Grid.SetItemBkColour(r, 1, RGB(230, 230, 230));
        }
    }
    // The icon sits in the label column, where a click starts the map pick (see OnNotify).
    m_Grid.SetItemImage(ROW_END_POINT, 0, kPickImage);
    m_Grid.SetColumnWidth(0, dpi.ScaleX(100));
    m_Grid.ExpandLastColumn();
    PlaceGrid();
    m_Grid.Refresh();
}

// Starts a session on the caller's line, which is changed directly and must stay alive until
// Leave. A null line changes nothing. The backup serves both Cancel and the comparison of
// directions in Leave.
void CLineEditor::SetLine(LineVL* line, AlignmentVL* alignment, CLineEditorParent* parent)
{
    if (!line)
        return;
    m_pLine = line;
    m_pAlignment = alignment;
    m_pParent = parent;
    m_pBackup = std::make_unique<LineVL>(*line);
    m_EndPointName = line->getEnd() && line->getEnd()->hasPntRef() ? line->getEnd()->getPntRef() : CString();
    Refill();
    Draw(0);
}

// Used after the end point itself has changed, to derive length and direction from the two
// positions. When either position is unavailable, both values stay as they were.
void CLineEditor::UpdateLengthAndDir()
{
    Pnt s, e;
    if (!m_pLine || !m_pLine->getStart() || !m_pLine->getEnd() || !m_pLine->getStart()->GetPnt(s, m_pLine) ||
        !m_pLine->getEnd()->GetPnt(e, m_pLine))
        return;
    const double dn = e.y - s.y, de = e.x - s.x;
    m_pLine->setLength(std::sqrt(dn * dn + de * de));
    // East comes first in atan2, which gives an angle clockwise from north: 10 to the east and 0
    // to the north is 90. Due west comes out as -90 and is raised to 270, which keeps the result
    // from 0 up to 360.
    double dir = std::atan2(de, dn) * 180.0 / kPi;
    if (dir < 0.0)
        dir += 360.0;
    m_pLine->setDir(dir);
}

// Applies one typed value. A direction, length or end station sets the line's value and then calls
// ComputeEnd; an end coordinate sets the end and then calls UpdateLengthAndDir. A refused entry
// leaves the switch by break rather than return, so that Refill still replaces the typed text with
// the line's value.
void CLineEditor::ApplyEdit(int row, const CString& typed)
{
    CSurveyUtility* util = Util();
    if (!m_pLine || !util)
        return;
    CString text = typed;
    text.Trim();
    switch (row) {
    case ROW_DIRECTION:
    case ROW_LENGTH: {
        if (text.IsEmpty())
            break;
        CString error;
        const double value = row == ROW_DIRECTION ? util->ParseDirectionEntry(text, 0, 0, 1, &error, 1, 1, 0)
                                                  : util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
        // The entry counts only when the parser gives no error text and the number is neither the
        // unset mark nor infinite or NaN.
        if (!error.IsEmpty() || value == kUnset || !std::isfinite(value))
            break;
        if (row == ROW_DIRECTION)
            m_pLine->setDir(value);
        else
            m_pLine->setLength(value);
        m_pLine->ComputeEnd();
        break;
    }
    case ROW_END_NORTH:
    case ROW_END_EAST: {
        if (text.IsEmpty() || !m_pLine->getEnd())
            break;
        CString error;
        const double value = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
        if (!error.IsEmpty() || value == kUnset || !std::isfinite(value))
            break;
        PointType* end = m_pLine->getEnd();
        if (end->hasPntRef()) {
            // A typed coordinate replaces the point the end referred to.
            Pnt at;
            // The position is read while the reference still stands, because only one coordinate
            // was typed. With the point at north 100, east 200, typing north 150 leaves the end at
            // 150, 200 with the point's elevation.
            end->GetPnt(at, m_pLine);
            end->resetPntRef();
            end->setNorthing(at.y);
            end->setEasting(at.x);
            end->setElevation(at.z);
        }
        if (row == ROW_END_NORTH)
            end->setNorthing(value);
        else
            end->setEasting(value);
        UpdateLengthAndDir();
        break;
    }
    case ROW_END_STATION: {
        if (text.IsEmpty())
            break;
        // A line without a start station counts from 0, so the typed station is then the length
        // itself.
        const double start = m_pLine->hasValue_StaStart() ? m_pLine->getStaStart() : 0.0;
        double station = kUnset;
        if (m_pAlignment) {
            CString reason;
            if (!m_pAlignment->ParseStation(text, &station, &reason)) {
                CPrompt prompt(L"End Station Error", nullptr, 4, 0);
                prompt.ShowSingleButton(reason, CString(), nullptr, 594, 628);
                break;
            }
        } else {
            CString error;
            station = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
            if (!error.IsEmpty())
                break;
        }
        // The new length is the typed station less the start station, once.
        if (station == kUnset || !std::isfinite(station))
            break;
        // With a start station of 1000, typing 1075.5 gives a length of 75.5.
        m_pLine->setLength(station - start);
        m_pLine->ComputeEnd();
        break;
    }
    case ROW_END_POINT:
        ApplyEndPoint(m_EndPointName);
        // ApplyEndPoint refills the grid and redraws the map itself.
        return;
    default:
        return;
    }
    Refill();
    Draw(0);
}

// Makes the end refer to the named point. An empty name removes the reference; a name that the
// line's document does not contain leaves the line unchanged.
void CLineEditor::ApplyEndPoint(const CString& name)
{
    if (!m_pLine)
        return;
    m_EndPointName = name;
    PointType* end = m_pLine->getEnd();
    if (name.IsEmpty()) {
        if (end)
            end->resetPntRef();
    } else if (auto* doc = dynamic_cast<LXDocVL*>(m_pLine->GetLXDocParent()); doc && doc->FindCgPoint(name)) {
        if (!end) {
            m_pLine->setEnd(new PointType);
            end = m_pLine->getEnd();
        }
        end->setPntRef(name);
        // The end may now lie elsewhere, so length and direction have to follow it.
        UpdateLengthAndDir();
    }
    Refill();
    Draw(0);
}

// Hides the dialog while the user picks on the map; OnEndPointPicked shows it again. Without a
// frame there would be no pick to bring it back, so it stays visible.
void CLineEditor::StartEndPointPick()
{
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    // The callback captures nothing and looks the editor up when the pick arrives, so an editor
    // destroyed meanwhile is not touched.
    frame->SetPickMode(CString(CLoadStr(IDS_PICK_END)), [](UINT, CgPoint* point) {
        if (CLineEditor* editor = CLineEditor::Instance())
            editor->OnEndPointPicked(point);
    });
    HideModeless();
}

void CLineEditor::OnEndPointPicked(CgPoint* point)
{
    CVLBaseApp* app = App();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->EndPickMode();
    // A null point changes nothing on the line, but the dialog still comes back below.
    if (point)
        ApplyEndPoint(point->getName());
    ShowModeless(1);
}

// ---- Map ---------------------------------------------------------------------------------

void CLineEditor::Draw(int clearOnly)
{
    CVLBaseApp* app = App();
    if (!app || !app->IsDevice1947())
        return;
    NDCModel* model = app->GetNDCModel();
    if (!model)
        return;
    // The previous sketch and markers go first, so repeated calls replace the drawing instead of
    // adding to it. With clearOnly set, or without both end positions, nothing new is drawn and
    // the view is still updated.
    model->ClearSketch(kSketch);
    for (int kind : {7, 8, 9})
        model->ClearMarkers(kind);
    Pnt s, e;
    if (!clearOnly && m_pLine && m_pLine->getStart() && m_pLine->getEnd() && m_pLine->getStart()->GetPnt(s, m_pLine) &&
        m_pLine->getEnd()->GetPnt(e, m_pLine)) {
        model->InsertLineSegment(model->NewSketchSegment(kSketch), s, e, 1, "----", 2.0, 0);
        const int legacy = app->UsesLegacyBitmaps();
        model->InsertMarker(s, legacy ? IDB_START_LEGACY : IDB_START, 7, 0);
        model->InsertMarker(e, legacy ? IDB_END_LEGACY : IDB_END, 8, 0);
    }
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}

// ---- Leaving -----------------------------------------------------------------------------

void CLineEditor::Leave(int keep)
{
    // The backup is copied into the same object, so pointers to the line held elsewhere stay
    // valid. This comes before the comparison below, which therefore finds no change after Cancel.
    if (!keep && m_pLine && m_pBackup)
        *m_pLine = *m_pBackup;
    double change = 0.0;
    int changed = 0;
    if (m_pBackup && m_pLine) {
        // The remainder brings the difference into -180 to 180: turning from 359 to 1 gives 2
        // instead of -358.
        change = std::remainder(m_pLine->getDir() - m_pBackup->getDir(), 360.0);
        changed = std::fabs(change) >= kTurnTolerance ? 1 : 0;
        if (!changed)
            change = 0.0;
    }
    m_pBackup.reset();
    Draw(1);
    if (GetSafeHwnd())
        HideModeless();
    // The members are cleared before the parent is called, so a SetLine made from inside
    // OnLineEdited is not wiped out afterwards.
    LineVL* line = m_pLine;
    CLineEditorParent* parent = m_pParent;
    m_pLine = nullptr;
    m_pParent = nullptr;
    if (parent) {
        if (CKWDialog* dialog = parent->GetDialog())
            dialog->ShowModeless(1);
        parent->OnLineEdited(line, change, changed);
    }
}

void CLineEditor::OnOK()
{
    m_Grid.EndEditing(TRUE);
    Leave(1);
}

void CLineEditor::OnCancel()
{
    m_Grid.EndEditing(FALSE);
    Leave(0);
}

BOOL CLineEditor::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    // Read as a grid notification only after the id check, since other controls send different
    // structures.
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (pResult)
        *pResult = 0;
    if (hdr->code == NM_CLICK) {
        // A single click opens a value cell for editing; the start's rows lie before ROW_DIRECTION
        // and are left out.
        if (nm->iColumn == 1 && nm->iRow >= ROW_DIRECTION && nm->iRow <= ROW_END_STATION)
            m_Grid.EditCell(nm->iRow, 1, VK_F2);
        else if (nm->iColumn == 0 && nm->iRow == ROW_END_POINT)
            StartEndPointPick();
        return TRUE;
    }
    if (hdr->code == GVN_ENDLABELEDIT && nm->iColumn == 1) {
        // The grid finishes its edit first; the value is applied (and the
        // grid refilled) on the next turn of the message loop.
        m_PendingRow = nm->iRow;
        m_PendingText = m_Grid.GetEditText();
        PostMessage(kApplyMessage, 0, 0);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CLineEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kApplyMessage) {
        // The row is taken and reset before the edit is applied, so a further message without a
        // new edit finds -1 and does nothing.
        const int row = m_PendingRow;
        m_PendingRow = -1;
        if (row >= 0)
            ApplyEdit(row, m_PendingText);
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CLineEditor::PlaceGrid()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    // The content area under the header and over the buttons, inset.
    const CRect content = GetContentRect(AppScaling());
    // The lower limit of 0 avoids a negative size when the dialog is smaller than the insets.
    m_Grid.MoveWindow(content.left + 1, content.top + 2, std::max(content.Width() - 2, 0),
                      std::max(content.Height() - 4, 0));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.ExpandLastColumn();
}

void CLineEditor::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the grid has a window; PlaceGrid then returns without doing
    // anything.
    PlaceGrid();
}
