/*
 * Runs a two-column grid of labels and values inside a dialog. Derived code fills the rows through
 * BuildGrid, SetValue and SetChoice, with numbers turned into text by the shared survey utility. A
 * tap opens or closes a value cell's editor; when the editor ends, the row and text are parked and
 * a posted message hands them to ApplyEdit after the grid has finished its own work. The remaining
 * helpers highlight elements in the scene's work area, place markers, refresh the map view and
 * show messages. BuildGrid has to run before values are set, because SetValue ignores rows that do
 * not exist yet.
 */
#include "ValueGridDialog.h"

#include "AlignmentElementsVL.h"
#include "ChainVL.h"
#include "GridCtrlCells.h"
#include "Prompt.h"
#include "ModelGraphics.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "RenderHull.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CValueGridDialog, CKWDialog)

namespace {
constexpr UINT kApplyMessage = WM_APP + 0x0B21;
// Marks a value that is not set. It is compared exactly, so only this very number counts: the
// formatters turn it into empty text and the readers into 0.
constexpr double kUnsetValue = -99999999.0;
} // namespace

CValueGridDialog::CValueGridDialog(UINT templateId) : CKWDialog(templateId, nullptr)
{
    SetContentControl(&m_Grid);
    SetContentFill(0);
}

CValueGridDialog::~CValueGridDialog()
{
    // The window is destroyed here, while m_Grid still exists; member objects are destroyed only
    // after this body ends.
    if (GetSafeHwnd())
        DestroyWindow();
}

CSurveyUtility* CValueGridDialog::Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString CValueGridDialog::Distance(double value)
{
    CSurveyUtility* util = Util();
    // An empty cell stands for a missing utility, an unset value, or a NaN or infinite one, so a
    // failed calculation does not show up as a number.
    if (!util || value == kUnsetValue || !std::isfinite(value))
        return CString();
    return util->FormatDistance(value, DistanceFormat{});
}

CString CValueGridDialog::Station(double value)
{
    CSurveyUtility* util = Util();
    if (!util || value == kUnsetValue || !std::isfinite(value))
        return CString();
    DistanceFormat format;
    format.station = 1;
    return util->FormatDistance(value, format);
}

CString CValueGridDialog::Angle(double value, int asDirection)
{
    CSurveyUtility* util = Util();
    if (!util || value == kUnsetValue || !std::isfinite(value))
        return CString();
    return util->FormatAngle(value, asDirection, 0, 0, -1);
}

double CValueGridDialog::ReadDistance(const CString& text)
{
    CSurveyUtility* util = Util();
    if (!util)
        return 0.0;
    CString error;
    const double v = util->ParseDistanceEntry(text, 0, 0, 1, &error, 1, 1);
    // A parse error, a non-finite result and the unset marker all give 0, the same result as a
    // typed 0. Callers get no separate failure signal.
    return error.IsEmpty() && std::isfinite(v) && v != kUnsetValue ? v : 0.0;
}

double CValueGridDialog::ReadAngle(const CString& text)
{
    CSurveyUtility* util = Util();
    if (!util)
        return 0.0;
    CString error;
    const double v = util->ParseDirectionEntry(text, 0, 0, 1, &error, 1, 1, 0);
    return error.IsEmpty() && std::isfinite(v) && v != kUnsetValue ? v : 0.0;
}

void CValueGridDialog::BuildGrid(const std::vector<CString>& labels, int labelWidth)
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    // Old cells go first, so texts, states and combo cells from an earlier fill do not carry over
    // into the new rows.
    m_Grid.DeleteAllItems();
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetListMode(FALSE);
    m_Grid.SetEditable(TRUE);
    m_Grid.ResetSelectedRange();
    m_Grid.SetRowCount(static_cast<int>(labels.size()));
    for (int r = 0; r < static_cast<int>(labels.size()); ++r) {
        m_Grid.SetItemText(r, 0, labels[static_cast<std::size_t>(r)]);
        m_Grid.SetRowHeight(r, dpi.ScaleY(18));
    }
    m_Grid.SetColumnWidth(0, dpi.ScaleX(labelWidth));
    // Placing the grid comes last because it stretches the last column, and the width left for
    // values depends on the label width set just above.
    PlaceGrid(m_GridTop);
}

void CValueGridDialog::SetValue(int row, const CString& text, bool editable)
{
    if (!m_Grid.GetSafeHwnd() || row < 0 || row >= m_Grid.GetRowCount())
        return;
    m_Grid.SetItemText(row, 1, text);
    // The state is overwritten, not merged: an editable cell loses its other state flags too.
    // IsRowReadOnly later reads this same flag back.
    m_Grid.SetItemState(row, 1, editable ? 0u : static_cast<UINT>(GVIS_READONLY));
    m_Grid.SetItemBkColour(row, 1, editable ? CLR_DEFAULT : kReadOnlyColour);
}

void CValueGridDialog::SetChoice(int row, const std::vector<CString>& options, int shown, bool editable)
{
    // An empty list must stop here, since the clamp below would get an upper bound of -1 and there
    // would be no option to show.
    if (!m_Grid.GetSafeHwnd() || options.empty())
        return;
    // The cell becomes a combo before SetValue writes text, state and colour, so these land on the
    // combo cell.
    m_Grid.SetCellType(row, 1, RUNTIME_CLASS(CGridCellCombo));
    if (auto* combo = dynamic_cast<CGridCellCombo*>(m_Grid.GetCell(row, 1))) {
        combo->ResetOptions();
        for (const CString& o : options)
            combo->AddOption(o);
        combo->SetStyle(CBS_DROPDOWNLIST);
    }
    // An index outside the list moves to the nearest end: with 3 options, 7 shows option 2 and -1
    // shows option 0.
    shown = std::clamp(shown, 0, static_cast<int>(options.size()) - 1);
    SetValue(row, options[static_cast<std::size_t>(shown)], editable);
}

CString CValueGridDialog::GetRowText(int row) const
{
    return m_Grid.GetItemText(row, 1);
}

bool CValueGridDialog::IsRowReadOnly(int row) const
{
    return (m_Grid.GetItemState(row, 1) & GVIS_READONLY) != 0;
}

void CValueGridDialog::TapCell(int row, int col)
{
    if (row < 0 || row >= m_Grid.GetRowCount())
        return;
    if (col == 0) {
        OnLabelTapped(row);
        return;
    }
    if (col != 1)
        return;
    // One tap opens the cell's editor (as F2 does, with the cell's text);
    // a tap on the cell being edited ends it (as Escape does).
    if (m_Grid.IsEditing() && m_Grid.GetEditCell() == CCellID(row, 1))
        m_Grid.EndEditing(FALSE);
    else
        m_Grid.EditCell(row, 1, 0);
}

BOOL CValueGridDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != IDC_GRID)
        return CKWDialog::OnNotify(wParam, lParam, pResult);
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    if (pResult)
        *pResult = 0;
    if (hdr->code == NM_CLICK) {
        TapCell(nm->iRow, nm->iColumn);
        return TRUE;
    }
    if (hdr->code == GVN_ENDLABELEDIT && nm->iColumn == 1) {
        // The grid closes its editor first; the value is applied (and the
        // grid refilled) on the next turn of the message loop.
        m_PendingRow = nm->iRow;
        // Row and text are stored before the message is posted. There is one slot, so if two edits
        // end before the message is handled, the later one is applied and the second message finds
        // row -1 and does nothing.
        m_PendingText = m_Grid.GetEditText();
        PostMessage(kApplyMessage, 0, 0);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CValueGridDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kApplyMessage) {
        const int row = m_PendingRow;
        // The slot is emptied before ApplyEdit runs, so a further apply message arriving during
        // that call cannot apply the same edit again.
        m_PendingRow = -1;
        if (row >= 0)
            ApplyEdit(row, m_PendingText);
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CValueGridDialog::PlaceGrid(int top)
{
    // The offset is kept even when the grid has no window yet, so later calls from BuildGrid and
    // OnSize use it.
    m_GridTop = top;
    if (!m_Grid.GetSafeHwnd())
        return;
    const CRect content = GetContentRect(AppScaling());
    // Leaves 1 pixel at each side and 2 above and below. A content area 200 wide and 100 high with
    // top 30 gives a grid of 198 by 66; small areas stop at 0 instead of going negative.
    m_Grid.MoveWindow(content.left + 1, content.top + 2 + top, std::max(content.Width() - 2, 0),
                      std::max(content.Height() - 4 - top, 0));
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.ExpandLastColumn();
}

void CValueGridDialog::OnSize(UINT nType, int cx, int cy)
{
    CKWDialog::OnSize(nType, cx, cy);
    PlaceGrid(m_GridTop);
}

// Replaces the highlighted elements. Returns true when at least one element produced graphics;
// erasing, or having no work area to open, returns false.
bool CValueGridDialog::DrawElements(const std::vector<CoordGeomType*>& elements, bool erase)
{
    NDCModel* scene = vl::model::Scene();
    HSegment* workarea = scene ? scene->GetWorkarea() : nullptr;
    bool drawn = false;
    if (workarea && rh::OpenSegmentByKey(workarea->Key())) {
        rh::OpenSegment("selected");
        // Clearing happens in both modes, so a new selection replaces the last one and erasing
        // needs nothing more.
        rh::FlushContents(".", "everything");
        if (!erase) {
            rh::SetLineWeight(2.0);
            rh::SetColorByIndex("geometry", 1);
            for (CoordGeomType* e : elements) {
                long key = 0;
                if (auto* c = dynamic_cast<CurveVL*>(e))
                    key = c->BuildGraphics();
                else if (auto* s = dynamic_cast<SpiralVL*>(e))
                    key = s->BuildGraphics();
                else if (auto* l = dynamic_cast<LineVL*>(e))
                    key = l->BuildGraphics();
                else if (auto* ch = dynamic_cast<ChainVL*>(e)) {
                    ch->BuildGraphics();
                    // A chain's own build result is not used; it counts as drawn when it holds
                    // more than one name.
                    key = ch->GetNameCount() > 1 ? 1 : 0;
                }
                drawn = drawn || key != 0;
            }
        }
        // Two closes match the two opens, first "selected" and then the work area. They stay
        // inside the if, because a failed open leaves nothing to close.
        rh::CloseSegment();
        rh::CloseSegment();
    }
    return drawn;
}

void CValueGridDialog::ClearMarkerKinds(const std::vector<int>& kinds)
{
    if (NDCModel* scene = vl::model::Scene())
        for (int kind : kinds)
            scene->ClearMarkers(kind);
}

void CValueGridDialog::PutMarker(const Pnt& at, UINT bitmap, UINT legacyBitmap, int kind)
{
    CVLBaseApp* app = GetVLBaseApp();
    // The legacy bitmap is used only when the application exists and asks for it; without an
    // application the normal one is taken.
    if (NDCModel* scene = vl::model::Scene())
        scene->InsertMarker(at, app && app->UsesLegacyBitmaps() ? legacyBitmap : bitmap, kind, 0);
}

void CValueGridDialog::UpdateMap()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CValueGridDialog::Tell(const CString& message)
{
    CPrompt prompt(GetTitle(), nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, 594, 628);
    // After the prompt, activation and focus go back to the grid, but only while the dialog is
    // visible, so a hidden one does not take the focus.
    if (GetSafeHwnd() && IsWindowVisible()) {
        SetActiveWindow();
        m_Grid.SetFocus();
    }
}
