/*
 * Carries a point pattern from its base point and rotation to markers on the map and stored
 * points. Typed text and map picks arrive through OnCommand and Notify and end up in m_pBase,
 * m_BaseName and m_Rotation, while LoadPattern fills m_Points. PlacedPoints combines these into
 * map positions; DrawPattern and StorePattern both take their points from it, so what is stored
 * matches the markers. Refresh brings the base pointer, the boxes, the Store button and the
 * markers back in step after a change of base or pattern.
 */
#include "PatternToolbar.h"

#include "CgPoint.h"
#include "FileBrowse.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PatternDlg.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CPatternToolbar, CKWToolbar)

namespace {

// The markers are drawn and cleared under this one name, so both calls in DrawPattern must use it.
constexpr const char* kSketch = "patterntoolbar";
// Pattern points are stored as entered coordinates, outside the surface.
constexpr int kRoleEntered = 4;
constexpr int kDtmNull = -1;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kEditLost = 0x200;    // EN_KILLFOCUS
constexpr int kEditChange = 0x300;  // EN_CHANGE
constexpr UINT kEditKindBase = 0x130;
constexpr UINT kEditKindRotation = 0x102;
constexpr int kUnitDegrees = 6;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

CPatternToolbar::CPatternToolbar() = default;
CPatternToolbar::~CPatternToolbar()
{
    // The editor's window is closed here while its object still exists; m_pEditor deletes the
    // object after this body.
    if (m_pEditor && m_pEditor->GetSafeHwnd())
        m_pEditor->CloseModeless();
}

void CPatternToolbar::OnBarCreated()
{
    SetupButton(m_Store, IDC_STORE, 0, 0, 0, 32);
    SetupButton(m_Open, IDC_OPEN, 0, 0, 0, 32);
    SetupButton(m_Edit, IDC_EDIT, 0, 0, 0, 32);
    SetupButton(m_Close, kCloseCommand, kCloseIcon, kCloseText, 0, 32);
    m_BaseEdit.SubclassDlgItem(IDC_BASE, this);
    m_BaseEdit.Init(kEditKindBase);
    m_RotationEdit.SubclassDlgItem(IDC_ROTATION, this);
    m_RotationEdit.Init(kEditKindRotation);
    // Set last: until then OnCommand passes over notifications from the two boxes, and Refresh and
    // Notify do not write to them.
    m_Created = 1;
}

int CPatternToolbar::ShowPattern(LPCTSTR path)
{
    // Started must be set before Refresh, since DrawPattern adds no markers to a bar that is not
    // started. A null or empty path keeps the pattern loaded earlier.
    SetStarted(1);
    SetActive(1);
    if (path && *path)
        LoadPattern(path);
    Refresh();
    // Focus in the base box runs the kEditFocus branch of OnCommand, which readies the map for a
    // pick. That branch needs the bar active, hence SetActive above.
    if (m_BaseEdit.GetSafeHwnd())
        m_BaseEdit.SetFocus();
    RequestLayout();
    return 1;
}

void CPatternToolbar::LoadPattern(const CString& path)
{
    // The path is kept even when the file gives no points; m_Points is then empty and CanStore
    // returns 0.
    m_Path = path;
    m_Points = CPatternFile::Read(path);
}

bool CPatternToolbar::SetBasePointName(const CString& name, int report)
{
    m_BaseName = name;
    CgPoint* found = m_pBase;
    bool ok = false;
    // An empty name skips the lookup and drops the base point. A failed lookup drops it too, so
    // the previous base never outlives a name that was not found.
    if (!name.IsEmpty()) {
        if (CSurveyUtility* util = Util())
            ok = util->FindPointById(name, &found, report);
    }
    m_pBase = ok ? found : nullptr;
    // Refresh passes m_BaseName itself as name, so name must not be read after this Empty().
    if (!m_pBase)
        m_BaseName.Empty();
    return m_pBase != nullptr;
}

void CPatternToolbar::SetRotation(double degrees)
{
    // The rotation box is not rewritten here, because this also runs for each change while the
    // user is typing in it.
    m_Rotation = degrees;
    DrawPattern();
}

std::vector<Pnt> CPatternToolbar::PlacedPoints() const
{
    std::vector<Pnt> placed;
    if (!m_pBase)
        return placed;
    for (const PatternPoint& point : m_Points) {
        // Pnt holds the easting in x and the northing in y, while Place works north first; hence
        // &p.y before &p.x. Each placed point takes the base point's elevation.
        Pnt p(L"", m_pBase->getEasting(), m_pBase->getNorthing(), m_pBase->getElevation());
        CPatternFile::Place(m_pBase->getNorthing(), m_pBase->getEasting(), point, m_Rotation, &p.y, &p.x);
        placed.push_back(p);
    }
    return placed;
}

int CPatternToolbar::StorePattern(CSvPnts& store, TraverseCtrlBase& traverse)
{
    if (!CanStore())
        return 0;
    const CString description = CLoadStr(IDS_PATTERN_DESC);
    int stored = 0;
    // The positions are worked out once, before the first point is stored. A point that StorePoint
    // does not accept adds nothing to the count, but the loop still moves to another id for the
    // next point.
    for (Pnt p : PlacedPoints()) {
        const CString id = traverse.GetPointId();
        p.SetIdTxt(id);
        p.SetDesc(description);
        stored += store.StorePoint(p, 0, 1, kRoleEntered, kDtmNull, 0, 1, 0, 0, 1, 0, L"") == 1;
        traverse.SetPointId(id, 0, 1);
        // The id is stored now (by this pattern or before it): a controller
        // that kept it as given moves on to the next free id here.
        if (traverse.GetPointId() == id)
            traverse.SetPointId(store.NextFreeName(id), 0, 0);
    }
    return stored;
}

void CPatternToolbar::EditPattern()
{
    if (!m_pEditor)
        m_pEditor = std::make_unique<CPatternDlg>();
    m_pEditor->ShowModeless(1);
    // The path is handed over at each call, so an editor kept from earlier follows a pattern
    // opened in the bar since.
    m_pEditor->LoadPattern(m_Path);
}

void CPatternToolbar::Refresh()
{
    // Looks the base point up again by name, so m_pBase becomes null when the point can no longer
    // be found. This comes first because the box text, the Store button and the markers below all
    // depend on the result.
    SetBasePointName(m_BaseName, 0);
    CString rotation;
    if (CSurveyUtility* util = Util())
        rotation = util->FormatAngle(m_Rotation, 1, kUnitDegrees, 0, -1);
    else
        rotation.Format(L"%g", m_Rotation);
    if (m_Created) {
        m_BaseEdit.SetWindowText(m_BaseName);
        m_RotationEdit.SetWindowText(rotation);
    }
    UpdateButtons();
    DrawPattern();
}

void CPatternToolbar::UpdateButtons()
{
    if (m_Store.GetSafeHwnd())
        m_Store.EnableWindow(CanStore());
}

void CPatternToolbar::DrawPattern()
{
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (!model)
        return;
    // Clearing comes before the test, so a call on a stopped bar or without a base point simply
    // removes the old markers. OnCloseTool relies on this.
    model->ClearSketch(kSketch);
    if (IsStarted() && m_pBase) {
        const HC_KEY segment = model->NewSketchSegment(kSketch);
        Pnt base;
        m_pBase->getPnt(base);
        model->InsertSketchMarker(segment, base, 1, "(*)", 4, 0, 2);
        for (const Pnt& p : PlacedPoints())
            model->InsertSketchMarker(segment, p, 3, "(*)", 2, 0, 2);
    }
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
}

void CPatternToolbar::ReadRotationBox(int report)
{
    CString text;
    m_RotationEdit.GetWindowText(text);
    // Without the survey utility the rotation falls back to 0, whatever the box says.
    double degrees = 0.0;
    if (CSurveyUtility* util = Util())
        degrees = util->ParseDirectionEntry(text, 0, 0, report, nullptr, 0, 0, 0);
    SetRotation(degrees);
}

int CPatternToolbar::Notify(int code, void* thing, void*, int)
{
    if (!IsMapPick(code, thing))
        return 0;
    // The cast is valid only once IsMapPick has accepted the code and the pointer.
    auto* point = static_cast<CgPoint*>(thing);
    m_pBase = point;
    // The name has to be set before Refresh, which resolves the base point again from m_BaseName
    // and would otherwise return to the previous one.
    m_BaseName = point->getName();
    if (m_Created)
        m_BaseEdit.SetWindowText(m_BaseName);
    ResetMapTool();
    Refresh();
    return 1;
}

BOOL CPatternToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_BASE && m_Created && IsActive()) {
        // Entering the base box shows the prompt and gives this bar to the frame's select mode, so
        // that a picked point can reach Notify.
        if (code == kEditFocus) {
            CVLBaseApp* app = App();
            if (NDCView* view = app ? app->GetNDCView() : nullptr)
                view->SetHudText(CString(CLoadStr(IDS_PICK_BASE)), 0);
            if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
                frame->SetSelectMode(2, this);
            return TRUE;
        }
        if (code == kEditLost) {
            CString name;
            m_BaseEdit.GetWindowText(name);
            // Leaving the box empty is a valid way to have no base point; a name that is not found
            // brings the focus back.
            if (!SetBasePointName(name, 1) && !name.IsEmpty()) {
                m_BaseEdit.SetFocus();
                m_BaseEdit.SetSel(0, -1);
            }
            Refresh();
            return TRUE;
        }
    }
    if (id == IDC_ROTATION && m_Created) {
        if (code == kEditFocus) {
            ResetMapTool();
            return TRUE;
        }
        if (code == kEditChange) {
            // Only the value and the markers follow the typing. Refresh would replace the text
            // under the caret, so it waits until the box loses the focus, when parse errors may be
            // reported as well.
            ReadRotationBox(0);
            return TRUE;
        }
        if (code == kEditLost) {
            ReadRotationBox(1);
            Refresh();
            return TRUE;
        }
    }
    // BN_CLICKED is 0, the same code a menu command carries; a nonzero lParam, the control's
    // window, tells a real button click apart.
    if (code == BN_CLICKED && lParam != 0) {
        if (id == IDC_OPEN) {
            m_LastCommand = id;
            ResetMapTool();
            CString path;
            CVLBaseApp* app = App();
            CFileBrowse browse;
            browse.SetMode(2);
            browse.SetInitialPath(app ? app->GetProjectFolder() : CString());
            browse.SetFilter(L"*.pattern", L"Pattern File(*.pattern)|*.pattern||");
            // Cancelling the browser keeps the current pattern.
            if (browse.DoModal() == IDOK)
                LoadPattern(browse.GetPathName());
            Refresh();
            return TRUE;
        }
        if (id == IDC_EDIT) {
            m_LastCommand = id;
            ResetMapTool();
            EditPattern();
            return TRUE;
        }
        if (id == IDC_STORE) {
            m_LastCommand = id;
            ResetMapTool();
            CVLBaseApp* app = App();
            CSvPnts* store = app ? app->GetPnts() : nullptr;
            TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
            if (store && traverse) {
                CWaitCursor wait;
                StorePattern(*store, *traverse);
            }
            DrawPattern();
            return TRUE;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CPatternToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    // Four columns with five one-unit gaps. Unscaled at width 400, w is 98: the base box spans 100
    // to 198, the rotation box 298 to 399, and the buttons start at 1, 100, 199 and 298.
    const int w = (width - dpi.ScaleX(5)) / 4;
    const int gap = dpi.ScaleX(1);
    CRect box;
    m_BaseEdit.GetWindowRect(&box);
    const int h = std::max<int>(box.Height(), dpi.ScaleY(24));
    const int top = gap;
    PlaceControl(IDC_BASE_LABEL, CRect(dpi.ScaleX(3), top + dpi.ScaleY(3), dpi.ScaleX(3) + w - 2 * gap, top + h));
    PlaceControl(IDC_BASE, CRect(gap + w + gap, top, gap + 2 * w + gap, top + h));
    const int third = gap + 2 * (w + gap);
    PlaceControl(IDC_ROTATION_LABEL,
                 CRect(third + 2 * gap, top + dpi.ScaleY(3), third + 2 * gap + w - 2 * gap, top + h));
    PlaceControl(IDC_ROTATION, CRect(third + w + gap, top, width - gap, top + h));
    const int rowTop = top + h + gap;
    const int rowBottom = client.bottom - gap;
    const UINT row[] = {IDC_OPEN, IDC_EDIT, IDC_STORE};
    int x = gap;
    for (UINT id : row) {
        PlaceControl(id, CRect(x, rowTop, x + w, rowBottom));
        x += w + gap;
    }
    // The last button runs to the right margin and so takes up the pixels lost in the division by
    // four.
    PlaceControl(kCloseCommand, CRect(x, rowTop, width - gap, rowBottom));
}

void CPatternToolbar::OnCloseTool()
{
    ResetMapTool();
    // Must precede DrawPattern, which then clears the markers without drawing new ones.
    SetStarted(0);
    DrawPattern();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowPatternToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
