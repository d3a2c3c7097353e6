/*
 * Runs the edit of a spiral-curve-spiral group on three working copies, whose presence marks an
 * edit as under way. EditGroup makes and resets the copies and ApplyEdit writes typed values into
 * them; both go on to ComputeAndShow, which computes the copies by way of Computable, redraws the
 * map and refills the grid. The elements stay untouched until OnOK assigns the copies to them. OK
 * and Cancel both end in Finish, which drops the copies and hands control back to the alignment
 * editor.
 */
#include "SCSEditor.h"

#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

IMPLEMENT_DYNAMIC(CSCSEditor, CValueGridDialog)

namespace {

enum : UINT {
    IDS_TITLE = 24233,
    IDS_LABEL_FIRST = 24234,   // 24234-24252: the row labels
    IDS_NOT_COMPUTED = 24253,
    IDS_ROTATION_RIGHT = 24254,
    IDS_ROTATION_LEFT = 24255,
    IDS_ROTATION_RIGHT_LOWER = 24256,
};
// The map has no bitmap of its own for CS: Draw uses the SC pair for both ends of the curve.
enum : UINT { IDB_TS = 1443, IDB_TS_LEGACY = 3176, IDB_ST = 1445, IDB_ST_LEGACY = 3177, IDB_SC = 521,
              IDB_SC_LEGACY = 3175 };

UINT TemplateOfScreen()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CSCSEditor::IDD_LANDSCAPE : CSCSEditor::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

Pnt PointOf(const PointType* p, Object* owner)
{
    Pnt out;
    if (p)
        p->GetPnt(out, owner);
    return out;
}

// Drops the height, so that a marker carries a position only.
Pnt Marker(const PointType* p, Object* owner)
{
    Pnt out = PointOf(p, owner);
    out.z = kCogoUnset;
    return out;
}

} // namespace

CSCSEditor::CSCSEditor() : CValueGridDialog(TemplateOfScreen())
{
    SetButtonMode(3);
}

CSCSEditor::~CSCSEditor() = default;

BOOL CSCSEditor::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    CValueGridDialog::OnInitDialog();
    return FALSE;
}

void CSCSEditor::EditGroup(SpiralVL* entry, CurveVL* curve, SpiralVL* exit, AlignmentVL* alignment,
                           CAlignEditor* owner)
{
    (void)alignment;
    // All three elements are needed, since each one starts where the one before it ends.
    if (!curve || !entry || !exit)
        return;
    // Only pointers to the elements and the owner are kept until Finish, so they must outlive the
    // edit.
    m_pEntry = entry;
    m_pCurve = curve;
    m_pExit = exit;
    m_pOwner = owner;
    m_pEntryCopy = std::make_unique<SpiralVL>(*entry);
    m_pCurveCopy = std::make_unique<CurveVL>(*curve);
    m_pExitCopy = std::make_unique<SpiralVL>(*exit);
    // An entry spiral from the straight to the curve, the curve, an exit
    // spiral back to the straight, all turning right until told otherwise.
    m_pEntryCopy->setRot(1);
    m_pEntryCopy->setRadiusStartInfinite();
    m_pEntryCopy->setRadiusEndValue(0.0);
    // The mask names start, radii and length as the given values; the end follows from them. The
    // spiral lengths stay as copied from the elements, while the curve's radius and length are
    // cleared to be typed.
    m_pEntryCopy->givenMask = Spiral::kMaskStartRadiiLength;
    m_pCurveCopy->setRot(1);
    m_pCurveCopy->setRadius(0.0);
    m_pCurveCopy->setLength(0.0);
    m_pCurveCopy->givenMask = Curve::kMaskRadiusLength;
    m_pExitCopy->setRot(1);
    m_pExitCopy->setRadiusStartValue(0.0);
    m_pExitCopy->setRadiusEndInfinite();
    m_pExitCopy->givenMask = Spiral::kMaskStartRadiiLength;
    ComputeAndShow(1);
}

// Chains the copies: each element takes its start point, direction and station from the end of the
// one before, so the order is fixed. With TS at 100, an entry of 30 and a curve of 50, SC lies at
// 130 and CS at 180. A failure returns 0 at once and leaves the later elements as they were.
int CSCSEditor::Compute(int* status)
{
    SpiralVL& entry = *m_pEntryCopy;
    CurveVL& curve = *m_pCurveCopy;
    SpiralVL& exit = *m_pExitCopy;
    if (entry.CalcSpiral(status) != 1)
        return 0;
    // A curve without its radius or length is one not typed yet.
    if (curve.getRadius() == 0.0 || !curve.hasValue_Length() || curve.getLength() == 0.0) {
        *status = 0;
        return 0;
    }
    // An entry without a start station counts from 0, so the curve and the exit still get
    // stations.
    const double entryStart = entry.hasValue_StaStart() ? entry.getStaStart() : 0.0;
    curve.setStaStart(entryStart + entry.getLength());
    curve.UpdateStart(entry.getEnd(), entry.getDirEnd(), 1);
    if (curve.CalcCurv() != 1)
        return 0;
    exit.setStaStart(curve.getStaStart() + curve.getLength());
    exit.UpdateStart(curve.getEnd(), curve.getDirEnd(), 1);
    return exit.CalcSpiral(status) == 1 ? 1 : 0;
}

void CSCSEditor::ComputeAndShow(int build)
{
    if (!m_pEntryCopy || !m_pCurveCopy || !m_pExitCopy)
        return;
    if (build) {
        // Label ids follow the row numbers: ROW_RADIUS is 3 and takes 24237. A row added to the
        // enum needs its string at the same place in the sequence.
        std::vector<CString> labels;
        for (int r = 0; r < ROW_COUNT; ++r)
            labels.push_back(Text(IDS_LABEL_FIRST + static_cast<UINT>(r)));
        BuildGrid(labels, 150);
    }
    // Values still being typed are not an error: the group is drawn once it
    // can be computed, and only OK reports values that cannot give it.
    Draw(Computable() ? 0 : 1);
    // By now the copies are computed and drawn; without a grid window only the filling of the rows
    // is left out.
    if (!m_Grid.GetSafeHwnd())
        return;
    SpiralVL& entry = *m_pEntryCopy;
    CurveVL& curve = *m_pCurveCopy;
    SpiralVL& exit = *m_pExitCopy;
    // The station of an element's start plus a distance along it; blank while the element has no
    // start station.
    auto sta = [](CoordGeomType& e, double plus) {
        return e.hasValue_StaStart() ? Station(e.getStaStart() + plus) : CString();
    };
    auto len = [](CoordGeomType& e) { return e.hasValue_Length() ? e.getLength() : 0.0; };
    SetChoice(ROW_ROTATION, {Text(IDS_ROTATION_RIGHT), Text(IDS_ROTATION_LEFT)}, entry.getRot() == 2 ? 1 : 0, true);
    SetValue(ROW_ENTRY_LENGTH, Distance(len(entry)), true);
    SetValue(ROW_EXIT_LENGTH, Distance(len(exit)), true);
    SetValue(ROW_RADIUS, Distance(curve.getRadius()), true);
    SetValue(ROW_CURVE_LENGTH, Distance(len(curve)), true);
    // The points are read after Computable has run, because that call is what moves the copies to
    // their new places. In a point, y is north and x is east.
    const Pnt ts = PointOf(entry.getStart(), &entry), sc = PointOf(curve.getStart(), &curve);
    const Pnt cs = PointOf(exit.getStart(), &exit), st = PointOf(exit.getEnd(), &exit);
    SetValue(ROW_TS_STATION, sta(entry, 0.0), false);
    SetValue(ROW_TS_NORTH, entry.getStart() ? Distance(ts.y) : CString(), false);
    SetValue(ROW_TS_EAST, entry.getStart() ? Distance(ts.x) : CString(), false);
    SetValue(ROW_TS_DIR, entry.getStart() ? Angle(entry.getDirStart(), 0) : CString(), false);
    SetValue(ROW_SC_STATION, sta(curve, 0.0), false);
    SetValue(ROW_SC_NORTH, curve.getStart() ? Distance(sc.y) : CString(), false);
    SetValue(ROW_SC_EAST, curve.getStart() ? Distance(sc.x) : CString(), false);
    SetValue(ROW_CS_STATION, sta(exit, 0.0), false);
    SetValue(ROW_CS_NORTH, exit.getStart() ? Distance(cs.y) : CString(), false);
    SetValue(ROW_CS_EAST, exit.getStart() ? Distance(cs.x) : CString(), false);
    // No element starts at ST, so its station is the exit's start plus its length: 180 + 30 gives
    // 210.
    SetValue(ROW_ST_STATION, sta(exit, len(exit)), false);
    SetValue(ROW_ST_NORTH, exit.getEnd() ? Distance(st.y) : CString(), false);
    SetValue(ROW_ST_EAST, exit.getEnd() ? Distance(st.x) : CString(), false);
    SetValue(ROW_ST_DIR, exit.getEnd() ? Angle(exit.getDirEnd(), 0) : CString(), false);
    m_Grid.Refresh();
}

void CSCSEditor::ApplyEdit(int row, const CString& typed)
{
    if (!m_pEntryCopy || !m_pCurveCopy || !m_pExitCopy)
        return;
    switch (row) {
    case ROW_ROTATION: {
        CString lower = typed;
        lower.MakeLower();
        // Whatever is not the lower-case word for right counts as left, so that string must equal
        // the offered choice in lower case in every language.
        const int rot = lower == Text(IDS_ROTATION_RIGHT_LOWER) ? 1 : 2;
        m_pEntryCopy->setRot(rot);
        m_pCurveCopy->setRot(rot);
        m_pExitCopy->setRot(rot);
        break;
    }
    case ROW_ENTRY_LENGTH: m_pEntryCopy->setLength(ReadDistance(typed)); break;
    case ROW_EXIT_LENGTH: m_pExitCopy->setLength(ReadDistance(typed)); break;
    // One radius serves all three: typing 300 ends the entry at 300, bends the curve at 300 and
    // starts the exit at 300, so the curvature has no jump at SC or CS.
    case ROW_RADIUS: {
        const double r = ReadDistance(typed);
        m_pEntryCopy->setRadiusEndValue(r);
        m_pCurveCopy->setRadius(r);
        m_pExitCopy->setRadiusStartValue(r);
        break;
    }
    case ROW_CURVE_LENGTH: m_pCurveCopy->setLength(ReadDistance(typed)); break;
    // The computed rows take no input and cause no new computation.
    default: return;
    }
    ComputeAndShow(0);
}

void CSCSEditor::Draw(int closing)
{
    bool drawn = false;
    if (!closing && m_pEntryCopy)
        drawn = DrawElements({m_pEntryCopy.get(), m_pCurveCopy.get(), m_pExitCopy.get()}, false);
    else
        DrawElements({}, true);
    // Old markers go on each call, drawn or not, so none stays at a place the group has left.
    ClearMarkerKinds({7, 8, 9, 10});
    if (!closing && drawn) {
        PutMarker(Marker(m_pEntryCopy->getStart(), m_pEntryCopy.get()), IDB_TS, IDB_TS_LEGACY, 7);
        PutMarker(Marker(m_pCurveCopy->getStart(), m_pCurveCopy.get()), IDB_SC, IDB_SC_LEGACY, 9);
        PutMarker(Marker(m_pExitCopy->getStart(), m_pExitCopy.get()), IDB_SC, IDB_SC_LEGACY, 10);
        PutMarker(Marker(m_pExitCopy->getEnd(), m_pExitCopy.get()), IDB_ST, IDB_ST_LEGACY, 8);
    }
    UpdateMap();
}

// Computes the copies as a side effect, which ComputeAndShow relies on. The answer is false only
// when Compute fails with status still at 1: a curve length of 0 sets status to 0 and so counts as
// not typed yet.
bool CSCSEditor::Computable()
{
    int status = 1;
    return !m_pEntryCopy || !m_pCurveCopy || !m_pExitCopy || Compute(&status) != 0 || status != 1;
}

void CSCSEditor::OnOK()
{
    // The cell being edited is closed first, so that the check and the copying come after it.
    m_Grid.EndEditing(TRUE);
    // Values that cannot give the group keep the editor open to be mended
    // or cancelled; a group still lacking values closes as before.
    if (!Computable()) {
        Tell(Text(IDS_NOT_COMPUTED));
        return;
    }
    // The values are assigned into the existing elements, so pointers held to them stay valid.
    if (m_pCurve && m_pCurveCopy)
        *m_pCurve = *m_pCurveCopy;
    if (m_pEntry && m_pEntryCopy)
        *m_pEntry = *m_pEntryCopy;
    if (m_pExit && m_pExitCopy)
        *m_pExit = *m_pExitCopy;
    Finish();
}

void CSCSEditor::OnCancel()
{
    m_Grid.EndEditing(FALSE);
    Finish();
}

void CSCSEditor::Finish()
{
    Draw(1);
    m_pEntryCopy.reset();
    m_pCurveCopy.reset();
    m_pExitCopy.reset();
    if (GetSafeHwnd())
        HideModeless();
    // The members are cleared before the owner is called: Abandon then finds no edit to give up,
    // and an edit started from within the callback is not wiped afterwards.
    CAlignEditor* owner = m_pOwner;
    SpiralVL* entry = m_pEntry;
    m_pOwner = nullptr;
    m_pEntry = nullptr;
    m_pCurve = nullptr;
    m_pExit = nullptr;
    // The owner is told after Cancel too, with the entry spiral as the place to go on from.
    if (owner) {
        owner->ShowModeless(1);
        owner->OnElementEdited(entry, 0.0);
    }
}
