/*
 * Edits one circular curve, either an element of an alignment or, when Open gets no element, a
 * free curve used as a calculator. The work is done on the copy m_pWorking, whose givenMask says
 * which values are input and which are derived. Typed values, a change of mode and map picks all
 * change that copy and then call Refresh, which solves it, draws it and fills the grid. For an
 * element, OnOK writes the copy back and Finish returns to the alignment editor; in the calculator
 * OnOK stores the end point and the dialog stays open.
 */
#include "CurveEditor.h"

#include "AlignEditor.h"
#include "AlignmentElementsVL.h"
#include "AlignmentVL.h"
#include "CgPoint.h"
#include "DlgEditPnts.h"
#include "Gdi.h"
#include "LoadStr.h"
#include "ModelGraphics.h"
#include "NDCModel.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CCurveEditor, CValueGridDialog)

namespace {

// The editor built last. The pick callback in OnLabelTapped reaches the editor through it.
CCurveEditor* g_CurveEditor = nullptr;

enum : UINT {
    IDS_TITLE = 20850,
    IDS_MODE_FIRST = 20851,        // 20851-20865: the solve modes in list order
    IDS_TITLE_CALCULATOR = 20866,
    IDS_STORE_END = 20867,
    IDS_STORE_RADIUS_POINT = 20869,
    IDS_TITLE_ELEMENT = 20870,
    IDS_ROTATION = 20873,          // 20873-20899: the row labels (see kRowLabels)
    IDS_NOT_COMPUTED = 20900,
    IDS_ROTATION_RIGHT = 20901,
    IDS_ROTATION_LEFT = 20902,
    IDS_PICK_RADIUS_POINT = 20903,
    IDS_PICK_START = 20904,
    IDS_PICK_END = 20905,
    IDS_ROTATION_RIGHT_LOWER = 20906,
    IDS_POINT_NOT_FOUND_1 = 20907,
    IDS_POINT_NOT_FOUND_2 = 20908,
};
enum : UINT { IDB_ROWS = 430, IDB_ROWS_LEGACY = 3173, IDB_START = 1443, IDB_START_LEGACY = 3176, IDB_END = 1445,
              IDB_END_LEGACY = 3177 };
// Image shown on the three point-name rows, whose labels can be tapped to pick a point.
constexpr int kPickImage = 23;
// The two radius lines are inserted and cleared under this id, so DrawCurve removes just the lines
// that carry it.
constexpr int kConstructionId = 98;
// Posted to the main window by Finish when there is no alignment editor to go back to.
constexpr UINT kResumeMenuCommand = 2589;
constexpr const wchar_t* kHelpPage = L"curve_calculator.htm";

// The label text of each row; rows 6 and 7 differ by screen shape.
UINT RowLabel(int row, int landscape)
{
    if (row <= 5)
        return 20873 + static_cast<UINT>(row);
    // Rows 6 and 7 have two texts each, which take up 20879 to 20882. That is why the offset grows
    // from 20873 to 20875 for the rows after them.
    if (row == 6)
        return landscape ? 20879 : 20881;
    if (row == 7)
        return landscape ? 20880 : 20882;
    return 20875 + static_cast<UINT>(row);   // rows 8-24: 20883-20899
}

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

UINT TemplateOfScreen()
{
    CVLBaseApp* app = App();
    return app && app->IsLandscape() ? CCurveEditor::IDD_LANDSCAPE : CCurveEditor::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// A null point gives a default Pnt, so callers that show or use the coordinates test the pointer
// as well.
Pnt PointOf(const PointType* p, Object* owner)
{
    Pnt out;
    if (p)
        p->GetPnt(out, owner);
    return out;
}

} // namespace

// One mask for each solve mode, in the order of the texts from IDS_MODE_FIRST. OnInitDialog pairs
// text i with mask i, so both lists must be reordered together. The masks differ from each other,
// which lets Refresh find the list entry by its mask.
const int CCurveEditor::kModeMasks[CCurveEditor::kModeCount] = {3097, 2137, 2105, 3337, 2377, 2345, 3593, 2633,
                                                                2601, 3145, 3113, 15,   3083, 2123, 2091};

CCurveEditor::CCurveEditor() : CValueGridDialog(TemplateOfScreen())
{
    g_CurveEditor = this;
    SetHelpTopic(kHelpPage);
}

CCurveEditor::~CCurveEditor()
{
    // Leaves the entry alone when a newer editor has taken it over.
    if (g_CurveEditor == this)
        g_CurveEditor = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
}

CCurveEditor* CCurveEditor::Instance()
{
    return g_CurveEditor;
}

BOOL CCurveEditor::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetButtonMode(4);
    m_ModeList.SubclassDlgItem(IDC_SOLVE_MODE, this);
    CVLBaseApp* app = App();
    const CHiDpi dpi = AppScaling();
    m_pImages = std::make_unique<CImageList>();
    const int size = dpi.ScaleX(16);
    if (!m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 40, 1)) {
        m_pImages.reset();
    } else if (HBITMAP hbm =
                   app ? app->LoadResBitmap(app->UsesLegacyBitmaps() ? IDB_ROWS_LEGACY : IDB_ROWS) : nullptr) {
        CBitmap bitmap;
        // The CBitmap frees the handle at the end of the block; the image list has copied the
        // pixels by then, with white made transparent.
        bitmap.Attach(hbm);
        m_pImages->Add(&bitmap, RGB(255, 255, 255));
    }
    CValueGridDialog::OnInitDialog();
    m_ModeList.ResetContent();
    // The mask travels as the item's data and comes back through GetSelectedData in OnCommand, so
    // no code depends on the position in the list.
    for (int i = 0; i < kModeCount; ++i)
        m_ModeList.AddStringWithData(Text(IDS_MODE_FIRST + static_cast<UINT>(i)), kModeMasks[i]);
    return FALSE;
}

// The name last typed or picked for that point, empty when its coordinates were typed by hand or
// when the row is not a name row.
CString CCurveEditor::GetPointName(int row) const
{
    switch (row) {
    case ROW_RP_NAME: return m_RadiusName;
    case ROW_START_NAME: return m_StartName;
    case ROW_END_NAME: return m_EndName;
    default: return CString();
    }
}

// An element is borrowed and must live until Finish, while the free curve belongs to m_pFree and
// is made anew each time. The alignment editor is kept only together with an element, and its
// absence sends Finish down the other path.
void CCurveEditor::Open(Curve* element, CAlignEditor* alignEditor)
{
    m_pAlignEditor = element ? alignEditor : nullptr;
    if (element) {
        m_pEdited = element;
    } else {
        m_pFree = std::make_unique<CurveVL>();
        m_pFree->Init();
        m_pEdited = m_pFree.get();
    }
    // The names are not part of the curve, so those of the last edit must not carry over.
    m_StartName.Empty();
    m_EndName.Empty();
    m_RadiusName.Empty();
    m_pWorking.reset();
    // A CurveVL is copied whole. A plain Curve has only its Curve part to give, which goes into a
    // fresh CurveVL, so the rest of the class can rely on one type.
    if (auto* vl = dynamic_cast<CurveVL*>(m_pEdited)) {
        m_pWorking = std::make_unique<CurveVL>(*vl);
    } else {
        m_pWorking = std::make_unique<CurveVL>();
        *static_cast<Curve*>(m_pWorking.get()) = *m_pEdited;
    }
    Refresh(1);
}

// A row can be typed into when the current mode takes its value as input; the others show results.
// The start direction is open in each mode, and the start point only in the calculator. Without a
// working copy the mask counts as 0.
bool CCurveEditor::RowEditable(int row) const
{
    const int mask = m_pWorking ? m_pWorking->givenMask : 0;
    switch (row) {
    case ROW_ROTATION: return (mask & Curve::GIVEN_ROTATION) != 0;
    case ROW_LENGTH: return (mask & Curve::GIVEN_LENGTH) != 0;
    case ROW_RADIUS: return (mask & Curve::GIVEN_RADIUS) != 0;
    case ROW_CHORD: return (mask & Curve::GIVEN_CHORD) != 0;
    case ROW_DELTA: return (mask & Curve::GIVEN_DELTA) != 0;
    case ROW_DEGREE_ARC: return (mask & Curve::GIVEN_DEGREE_ARC) != 0;
    case ROW_DEGREE_CHORD: return (mask & Curve::GIVEN_DEGREE_CHORD) != 0;
    case ROW_RP_NAME:
    case ROW_RP_NORTH:
    case ROW_RP_EAST: return (mask & Curve::GIVEN_RADIUS_POINT) != 0;
    case ROW_START_NAME:
    case ROW_START_NORTH:
    case ROW_START_EAST: return IsCalculator() == 1;
    case ROW_START_DIR: return true;
    case ROW_END_NAME:
    case ROW_END_NORTH:
    case ROW_END_EAST: return (mask & Curve::GIVEN_END) != 0;
    default: return false;
    }
}

CString CCurveEditor::FormatStation(double internal) const
{
    // An unset or non-finite station gives an empty cell instead of a number.
    if (internal == kCogoUnset || !std::isfinite(internal))
        return CString();
    // The parent is asked of the edited element, not of the working copy. A curve without an
    // alignment shows the internal value as it is.
    auto* alignment = m_pEdited ? dynamic_cast<AlignmentVL*>(m_pEdited->GetAlignmentFromParent()) : nullptr;
    return Station(alignment ? alignment->ToDisplayStation(internal, 0, nullptr) : internal);
}

// With build set the grid is made again from its labels, as Open needs; 0 keeps the grid and only
// solves, draws and fills, as after an edit.
void CCurveEditor::Refresh(int build)
{
    if (!m_pWorking)
        return;
    if (build && m_Grid.GetSafeHwnd()) {
        CVLBaseApp* app = App();
        const int landscape = app && app->IsLandscape() ? 1 : 0;
        std::vector<CString> labels;
        for (int r = 0; r < ROW_COUNT; ++r)
            labels.push_back(Text(RowLabel(r, landscape)));
        BuildGrid(labels, landscape ? 150 : 120);
        m_Grid.SetImageList(m_pImages.get());
        for (int r : {ROW_RP_NAME, ROW_START_NAME, ROW_END_NAME})
            m_Grid.SetItemImage(r, 0, kPickImage);
        // Title and buttons depend on the kind of edit, so a new layout is due at the next paint.
        m_Relayout = 1;
        Invalidate();
    }
    // A radius the mode gives that is still 0 (a new curve) is not computed
    // yet; modes that derive the radius are computed whatever it holds.
    const bool radiusGiven = (m_pWorking->givenMask & Curve::GIVEN_RADIUS) != 0;
    // Skipping the solve keeps a new curve from raising the message before a radius has been
    // typed.
    if (radiusGiven && m_pWorking->getRadius() == 0.0) {
        DrawCurve(0);
    } else if (m_pWorking->CalcCurv() == 1) {
        DrawCurve(0);
    } else {
        // After a failed solve the earlier drawing stays on the map, and the values are still
        // filled in below so that the input can be corrected.
        Tell(Text(IDS_NOT_COMPUTED));
    }
    if (m_ModeList.GetSafeHwnd())
        m_ModeList.SelectByData(m_pWorking->givenMask, TRUE);
    FillValues();
}

void CCurveEditor::FillValues()
{
    if (!m_Grid.GetSafeHwnd() || !m_pWorking)
        return;
    CurveVL& c = *m_pWorking;
    // Rotation 2 is the second choice, left; other values show as right.
    SetChoice(ROW_ROTATION, {Text(IDS_ROTATION_RIGHT), Text(IDS_ROTATION_LEFT)}, c.getRot() == 2 ? 1 : 0,
              RowEditable(ROW_ROTATION));
    // A curve without a start station counts from 0 in the calculator and stays unset in an
    // alignment, which leaves its station cells empty.
    const double start = c.hasValue_StaStart() ? c.getStaStart() : (IsCalculator() ? 0.0 : kCogoUnset);
    const double length = c.hasValue_Length() ? c.getLength() : kCogoUnset;
    const Pnt rp = PointOf(c.getCenter(), &c), sp = PointOf(c.getStart(), &c), ep = PointOf(c.getEnd(), &c);
    const bool hasPi = c.getPI() != nullptr;
    const Pnt pi = PointOf(c.getPI(), &c);
    CString texts[ROW_COUNT];
    texts[ROW_LENGTH] = Distance(length);
    texts[ROW_RADIUS] = Distance(c.getRadius());
    texts[ROW_CHORD] = Distance(c.getChord());
    // A chord direction means something only once the curve has a radius and a central angle.
    texts[ROW_CHORD_DIR] = c.getRadius() > 0.0 && c.getDelta() != 0.0 ? Angle(c.getChordDir(), 1) : CString();
    texts[ROW_DELTA] = Angle(c.getDelta(), 0);
    texts[ROW_DEGREE_ARC] = c.hasValue_DegreeArc() ? Angle(c.getDegreeArc(), 0) : CString();
    texts[ROW_DEGREE_CHORD] = c.hasValue_DegreeChord() ? Angle(c.getDegreeChord(), 0) : CString();
    texts[ROW_TANGENT] = Distance(c.getTangent());
    texts[ROW_RP_NAME] = m_RadiusName;
    if (c.getCenter()) {
        texts[ROW_RP_NORTH] = Distance(rp.y);
        texts[ROW_RP_EAST] = Distance(rp.x);
    }
    texts[ROW_START_NAME] = m_StartName;
    texts[ROW_START_STATION] = FormatStation(start);
    if (c.getStart()) {
        texts[ROW_START_NORTH] = Distance(sp.y);
        texts[ROW_START_EAST] = Distance(sp.x);
    }
    texts[ROW_START_DIR] = Angle(c.getDirStart(), 1);
    texts[ROW_END_NAME] = m_EndName;
    // The end station is measured along the arc and the PI station along the tangent: start 0,
    // length 50 and tangent 26 give 50 and 26.
    if (start != kCogoUnset && length != kCogoUnset)
        texts[ROW_END_STATION] = FormatStation(start + length);
    if (c.getEnd()) {
        texts[ROW_END_NORTH] = Distance(ep.y);
        texts[ROW_END_EAST] = Distance(ep.x);
        texts[ROW_END_DIR] = Angle(c.getDirEnd(), 1);
    }
    if (hasPi) {
        if (start != kCogoUnset)
            texts[ROW_PI_STATION] = FormatStation(start + c.getTangent());
        texts[ROW_PI_NORTH] = Distance(pi.y);
        texts[ROW_PI_EAST] = Distance(pi.x);
    }
    // Starts after the rotation row, which was set as a choice above.
    for (int r = ROW_LENGTH; r < ROW_COUNT; ++r)
        SetValue(r, texts[r], RowEditable(r));
    m_Grid.Refresh();
}

// row must be one of the three name rows, since whatever is not the radius point or the start goes
// to the end point. The working copy must exist; both callers test it.
void CCurveEditor::SetPoint(int row, double northing, double easting)
{
    CurveVL& c = *m_pWorking;
    PointType* p = row == ROW_RP_NAME ? c.getCenter() : row == ROW_START_NAME ? c.getStart() : c.getEnd();
    const Pnt old = PointOf(p, &c);
    // PointType takes the easting first, unlike this method. An elevation the old point had is
    // kept, otherwise it is 0, so it is read before the setter replaces the point.
    auto* fresh = new PointType(easting, northing, p && p->hasElevation() ? old.z : 0.0);
    if (row == ROW_RP_NAME)
        c.setCenter(fresh);
    else if (row == ROW_START_NAME)
        c.setStart(fresh);
    else
        c.setEnd(fresh);
}

// Takes the text of one cell into the working copy and solves again. The refresh also rewrites the
// cell, so a rejected entry does not stay in the grid.
void CCurveEditor::ApplyEdit(int row, const CString& typed)
{
    if (!m_pWorking)
        return;
    CurveVL& c = *m_pWorking;
    CString text = typed;
    text.Trim();
    switch (row) {
    case ROW_ROTATION: {
        CString lower = text;
        lower.MakeLower();
        // Case does not matter, but text other than the word for right counts as left.
        c.setRot(lower == Text(IDS_ROTATION_RIGHT_LOWER) ? 1 : 2);
        break;
    }
    case ROW_LENGTH: c.setLength(ReadDistance(text)); break;
    case ROW_RADIUS: c.setRadius(ReadDistance(text)); break;
    case ROW_CHORD: c.setChord(ReadDistance(text)); break;
    case ROW_DELTA: c.setDelta(ReadAngle(text)); break;
    case ROW_DEGREE_ARC: c.setDegreeArc(ReadAngle(text)); break;
    case ROW_DEGREE_CHORD: c.setDegreeChord(ReadAngle(text)); break;
    case ROW_START_DIR: c.setDirStartAttr(ReadAngle(text)); break;
    case ROW_RP_NAME:
    case ROW_START_NAME:
    case ROW_END_NAME: {
        CString& name = row == ROW_RP_NAME ? m_RadiusName : row == ROW_START_NAME ? m_StartName : m_EndName;
        CVLBaseApp* app = App();
        CgPoint* point = app && !text.IsEmpty() ? app->FindPoint(text) : nullptr;
        // An empty entry clears the name silently and an unknown one with a message. The
        // coordinates stay as they were in both cases.
        if (!point) {
            name.Empty();
            if (!text.IsEmpty()) {
                Tell(Text(IDS_POINT_NOT_FOUND_1) + text + Text(IDS_POINT_NOT_FOUND_2));
            }
            break;
        }
        Pnt p;
        point->getPnt(p);
        // The name is taken from the point found, not from the typed text.
        name = point->getName();
        SetPoint(row, p.y, p.x);
        break;
    }
    case ROW_RP_NORTH:
    case ROW_RP_EAST:
    case ROW_START_NORTH:
    case ROW_START_EAST:
    case ROW_END_NORTH:
    case ROW_END_EAST: {
        // Relies on the rows of the radius point standing before those of the start, and those
        // before the end.
        const int nameRow = row <= ROW_RP_EAST ? ROW_RP_NAME : row <= ROW_START_EAST ? ROW_START_NAME : ROW_END_NAME;
        const PointType* p = nameRow == ROW_RP_NAME ? c.getCenter() : nameRow == ROW_START_NAME ? c.getStart()
                                                                                                 : c.getEnd();
        Pnt at = PointOf(p, &c);
        // With no point yet the other axis starts at 0, so typing northing 100 first gives
        // northing 100, easting 0.
        if (!p)
            at.x = at.y = 0.0;
        const double value = ReadDistance(text);
        const bool north = row == ROW_RP_NORTH || row == ROW_START_NORTH || row == ROW_END_NORTH;
        // Only the typed axis changes: at northing 50, easting 20 a typed northing of 100 gives
        // 100, 20. The name is cleared after that, as the point need no longer lie on the named
        // one.
        SetPoint(nameRow, north ? value : at.y, north ? at.x : value);
        (nameRow == ROW_RP_NAME ? m_RadiusName : nameRow == ROW_START_NAME ? m_StartName : m_EndName).Empty();
        break;
    }
    // Other rows hold results; they change nothing and need no new solve.
    default: return;
    }
    Refresh(0);
}

void CCurveEditor::SetMode(int mask)
{
    if (!m_pWorking)
        return;
    // Only the mask changes. The values solved under the old mode stay in the curve and serve as
    // input where the new mode asks for them.
    m_pWorking->givenMask = mask;
    Refresh(0);
}

void CCurveEditor::OnLabelTapped(int row)
{
    // Only a name row that the current mode takes as input starts a pick.
    if ((row != ROW_RP_NAME && row != ROW_START_NAME && row != ROW_END_NAME) || !RowEditable(row))
        return;
    CVLBaseApp* app = App();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    if (!frame)
        return;
    // Kept because the callback brings only a code and a point, not the row they are meant for.
    m_ActivePointRow = row;
    const UINT prompt = row == ROW_RP_NAME ? IDS_PICK_RADIUS_POINT : row == ROW_START_NAME ? IDS_PICK_START
                                                                                           : IDS_PICK_END;
    frame->SetPickMode(Text(prompt), [](UINT code, CgPoint* point) {
        if (CCurveEditor* editor = CCurveEditor::Instance())
            editor->OnMapPointPicked(static_cast<int>(code), point);
    });
    HideModeless();
}

void CCurveEditor::OnMapPointPicked(int code, CgPoint* point)
{
    (void)code;
    CVLBaseApp* app = App();
    // Pick mode ends whatever the code, so one tap on a label allows one pick, in contrast to the
    // chain editor.
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->EndPickMode();
    // With no point, or with the working copy already gone, nothing changes and the dialog is just
    // shown again.
    if (point && m_pWorking && m_ActivePointRow >= 0) {
        Pnt p;
        point->getPnt(p);
        CString& name = m_ActivePointRow == ROW_RP_NAME     ? m_RadiusName
                        : m_ActivePointRow == ROW_START_NAME ? m_StartName
                                                             : m_EndName;
        name = point->getName();
        SetPoint(m_ActivePointRow, p.y, p.x);
        Refresh(0);
    }
    ShowModeless(1);
}

void CCurveEditor::DrawCurve(int erase)
{
    bool drawn = false;
    if (m_pWorking)
        drawn = DrawElements({m_pWorking.get()}, erase != 0);
    else
        DrawElements({}, true);
    m_Drawn = drawn;
    // Markers and radius lines of the previous drawing go first, even when only erasing, so
    // repeated calls do not pile them up.
    ClearMarkerKinds({7, 8});
    NDCModel* scene = vl::model::Scene();
    if (scene)
        scene->ClearConstructionLines(kConstructionId);
    if (!erase && drawn && m_pWorking) {
        const Pnt sp = PointOf(m_pWorking->getStart(), m_pWorking.get());
        const Pnt ep = PointOf(m_pWorking->getEnd(), m_pWorking.get());
        // The lines run from the radius point to both ends, and are left out while there is no
        // radius point.
        if (scene && m_pWorking->getCenter()) {
            const Pnt rp = PointOf(m_pWorking->getCenter(), m_pWorking.get());
            scene->InsertConstructionLine(rp, sp, 0, 3, kConstructionId);
            scene->InsertConstructionLine(rp, ep, 0, 3, kConstructionId);
        }
        Pnt s = sp, e = ep;
        // The markers are given an unset elevation, on copies, so the points used for the lines
        // keep theirs.
        s.z = e.z = kCogoUnset;
        PutMarker(s, IDB_START, IDB_START_LEGACY, 7);
        PutMarker(e, IDB_END, IDB_END_LEGACY, 8);
    }
    UpdateMap();
}

void CCurveEditor::StorePoint(const Pnt& p)
{
    // The dialog takes a pointer to a point it may change, so it gets a copy and the curve is left
    // alone.
    Pnt point = p;
    CDlgEditPnts dialog;
    dialog.StorePoint(&point, 2, nullptr, nullptr, nullptr);
}

void CCurveEditor::OnStoreRadiusPoint()
{
    if (m_pWorking && m_pWorking->getCenter())
        StorePoint(PointOf(m_pWorking->getCenter(), m_pWorking.get()));
}

void CCurveEditor::OnOK()
{
    // A cell still being edited is closed before the working copy is read.
    m_Grid.EndEditing(TRUE);
    // The calculator has no element to write to, so it keeps its curve and stays open for further
    // points.
    if (IsCalculator()) {
        if (m_pWorking && m_pWorking->getEnd())
            StorePoint(PointOf(m_pWorking->getEnd(), m_pWorking.get()));
        return;
    }
    if (m_pEdited && m_pWorking)
        *m_pEdited = *m_pWorking;
    Finish();
}

void CCurveEditor::OnCancel()
{
    m_Grid.EndEditing(FALSE);
    Finish();
}

void CCurveEditor::Finish()
{
    // The drawing is erased while the working copy is still there, before it is freed.
    DrawCurve(1);
    m_pWorking.reset();
    if (GetSafeHwnd())
        HideModeless();
    // Both members are cleared before the alignment editor is called, so it may open this editor
    // again from OnElementEdited without the new edit being lost.
    CAlignEditor* editor = m_pAlignEditor;
    Curve* element = m_pEdited;
    m_pAlignEditor = nullptr;
    m_pEdited = nullptr;
    if (editor) {
        editor->ShowModeless(1);
        // This editor reports a turn of 0, and does so after Cancel too.
        editor->OnElementEdited(element, 0.0);
    } else if (CWnd* frame = AfxGetMainWnd()) {
        // Posted rather than sent, so the command runs after this handler has returned.
        frame->PostMessage(WM_COMMAND, kResumeMenuCommand, 0);
    }
}

BOOL CCurveEditor::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_SOLVE_MODE && code == CBN_SELCHANGE) {
        const long mask = m_ModeList.GetSelectedData();
        // A value of 0 or less is not a mode and leaves the current one in force.
        if (mask > 0)
            SetMode(static_cast<int>(mask));
        return TRUE;
    }
    if (id == IDC_STORE_RADIUS_POINT && code == BN_CLICKED) {
        OnStoreRadiusPoint();
        return TRUE;
    }
    return CValueGridDialog::OnCommand(wParam, lParam);
}

// Sets title and buttons for the kind of edit before placing the controls, because the same dialog
// may serve the calculator and then an element. The content area is read only after the frame is
// laid out.
void CCurveEditor::Layout()
{
    if (IsCalculator()) {
        SetTitle(Text(IDS_TITLE_CALCULATOR));
        SetButtonMode(4);
        SetOkButton(Text(IDS_STORE_END), 0);
        SetCancelButton(GetStockCaption26296());
        SetThirdButton(Text(IDS_STORE_RADIUS_POINT));
    } else {
        SetTitle(Text(IDS_TITLE_ELEMENT));
        SetButtonMode(3);
        SetOkButton(Text(IDS_OK_CAPTION));
        SetCancelButton(GetStockCaption26291());
    }
    RefreshButtons();
    // The button bar again for this mode: an editor kept from the curve
    // calculator would otherwise keep the calculator's third button, blank.
    CRect frame;
    GetClientRect(&frame);
    LayoutFrame(frame);
    const CRect content = GetContentRect(AppScaling());
    const int listHeight = AppScaling().ScaleY(24);
    if (m_ModeList.GetSafeHwnd())
        m_ModeList.MoveWindow(content.left + 1, content.top + 2, std::max(content.Width() - 2, 0), listHeight);
    // The grid starts below the mode list, with the same margin of 2 that the list has at the top.
    PlaceGrid(listHeight + 2);
}

void CCurveEditor::OnPaintContent(CDC* pDC)
{
    if (m_Relayout) {
        m_Relayout = 0;
        Layout();
    }
    CValueGridDialog::OnPaintContent(pDC);
}

void CCurveEditor::OnSize(UINT nType, int cx, int cy)
{
    CValueGridDialog::OnSize(nType, cx, cy);
    // Only the flag is set here; the controls are moved at the next paint, so several size changes
    // in a row cost one layout.
    m_Relayout = 1;
}
