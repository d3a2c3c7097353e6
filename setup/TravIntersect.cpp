#include "TravIntersect.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Prompt.h"
#include "SetupServices.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TextDlg.h"
#include "TravIntersectServices.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTravIntersect, CKWToolbar)

using namespace travint;

namespace {

constexpr int kFrameMode = 9;
constexpr const char* kSketch = "traversetoolbar";
constexpr int kCandidateMarkers = 8;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kEditLost = 0x200;    // EN_KILLFOCUS
constexpr int kComboSelChange = 1;  // CBN_SELCHANGE
// Entry kinds of the value and point boxes.
constexpr UINT kKindNumber = 256, kKindDirection = 258, kKindDistance = 388, kKindPointId = 304;

enum : UINT {
    IDS_STORE = 26051, IDS_CLOSE = 26052, IDS_STORE_WIDE = 26053, IDS_CLOSE_WIDE = 26054,
    IDS_MODE_LEG = 26055, IDS_MODE_DIRDIST = 26056, IDS_MODE_DIRDIR = 26057, IDS_MODE_DISTDIST = 26058,
    IDS_MODE_ANGLE = 26162, IDS_POINT1 = 26059, IDS_POINT2 = 26060, IDS_DIR = 26061, IDS_DIST = 26062,
    IDS_FROM = 26063, IDS_BACKSIGHT = 26164, IDS_ANGLE = 15104, IDS_PICK_START = 22508, IDS_PICK_FIRST = 22509,
    IDS_PICK_SECOND = 22510, IDS_PICK_BACKSIGHT = 26165, IDS_NO_SOLUTION = 32112, IDS_NO_SOLUTION_WIDE = 32113,
    IDS_HUD_SOLVED = 32114, IDS_HUD_UNSOLVED = 32115, IDS_TWO_TITLE = 26070, IDS_SOLUTION1 = 26071,
    IDS_SOLUTION2 = 26072, IDS_WHICH = 26073, IDS_NOTE = 26074, IDS_LABEL1 = 26075, IDS_LABEL2 = 26076,
    IDS_REPORT_TITLE = 26171
};
enum : UINT { IDB_CANDIDATE = 2560, IDB_CANDIDATE_LEGACY = 3183, IDI_REPORT = 2888, IDI_REPORT_OFF = 3218 };
constexpr int kCloseIcon = 595;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

NDCModel* Model()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCModel() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

void SetHud(UINT text)
{
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(CString(CLoadStr(text)), 0);
}

Convention ProjectConvention()
{
    return [](double direction) {
        CSurveyUtility* util = Util();
        return util ? util->ApplyDirectionConvention(direction) : direction;
    };
}

// The report's values as the project shows them.
class CUtilityReportFormat : public ReportFormat {
public:
    explicit CUtilityReportFormat(CSurveyUtility& util) : m_Util(util) {}
    CString Direction(double v) override { return m_Util.FormatAngle(v, 1, 0, 0, -1); }
    CString Angle(double v) override { return m_Util.FormatAngle(v, 0, 0, 0, -1); }
    CString Distance(double v) override { return m_Util.FormatDistance(v, DistanceFormat{}); }
    std::array<std::pair<CString, CString>, 3> Coordinates(const Pnt& p) override
    {
        m_Util.SetCoordValue(p);
        std::array<std::pair<CString, CString>, 3> lines;
        for (int i = 0; i < 3; ++i)
            lines[i] = {m_Util.GetCoordLabel(i, 1, 1, 10, 0), m_Util.GetCoordValue(i, 0, 0, -1)};
        return lines;
    }

private:
    CSurveyUtility& m_Util;
};

} // namespace

CTravIntersect::CTravIntersect() = default;
CTravIntersect::~CTravIntersect() = default;

void CTravIntersect::OnBarCreated()
{
    const int landscape = App() && App()->IsLandscape();
    SetupButton(m_Store, IDC_STORE, 0, landscape ? IDS_STORE_WIDE : IDS_STORE, 0, 32);
    SetupButton(m_Close, kCloseCommand, kCloseIcon, landscape ? IDS_CLOSE_WIDE : IDS_CLOSE, 0, 32);
    SetupButton(m_Report, IDC_REPORT, IDI_REPORT, 0, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    m_ModeCombo.SubclassDlgItem(IDC_MODE, this);
    m_Point1.SubclassDlgItem(IDC_POINT1, this);
    m_Point2.SubclassDlgItem(IDC_POINT2, this);
    m_Value1.SubclassDlgItem(IDC_VALUE1, this);
    m_Value2.SubclassDlgItem(IDC_VALUE2, this);
    m_Point1.Init(kKindPointId);
    m_Point2.Init(kKindPointId);
    m_Value1.Init(kKindNumber);
    m_Value2.Init(kKindNumber);
    m_Created = 1;
}

void CTravIntersect::FillCombo()
{
    if (!m_Created)
        return;
    m_ModeCombo.ResetContent();
    const std::pair<UINT, int> kinds[] = {
        {IDS_MODE_LEG, kLeg}, {IDS_MODE_DIRDIST, kDirDist}, {IDS_MODE_DIRDIR, kDirDir},
        {IDS_MODE_DISTDIST, kDistDist}, {IDS_MODE_ANGLE, kAngleLeg}};
    for (const auto& [text, mode] : kinds)
        m_ModeCombo.AddStringWithData(CString(CLoadStr(text)), mode);
    m_ModeCombo.SelectByData(m_In.mode);
}

void CTravIntersect::OnShow()
{
    SetStarted(1);
    // The points are looked up again: one deleted meanwhile is dropped.
    Pnt* points[] = {&m_In.p1, &m_In.p2};
    int* known[] = {&m_Known1, &m_Known2};
    for (int i = 0; i < 2; ++i) {
        const CString id = points[i]->GetIdTxt();
        CVLBaseApp* app = App();
        if (!id.IsEmpty() && !(app && app->FindPoint(id))) {
            points[i]->Clear();
            *known[i] = 0;
        }
    }
    FillCombo();
    SetActive(1);
    Refresh();
    // The focus goes to point 1 once the frame has shown and laid out the
    // bar (its first paint): only then does the box's focus start the map
    // pick, after the frame has set up the map for the bar.
    m_FocusPoint1 = 1;
    RequestLayout();
}

void CTravIntersect::OnModeChanged()
{
    const long data = m_ModeCombo.GetSelectedData();
    if (data < 0)
        return;
    m_In.mode = static_cast<int>(data);
    // The tab order: points then values in the angle mode, else each point
    // followed by its value. A window brought to the top goes last among
    // the bar's children, whose order the tab walk follows: the edits are
    // raised in their tab order.
    CWnd* order[4] = {&m_Point1, &m_Value1, &m_Point2, &m_Value2};
    if (m_In.mode == kAngleLeg)
        std::swap(order[1], order[2]);
    for (CWnd* edit : order)
        edit->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Reset(0);
    Refresh();
}

void CTravIntersect::Reset(int carry)
{
    const Pnt oldResult = m_Sol.result, old1 = m_In.p1, old2 = m_In.p2;
    const int mode = m_In.mode;
    m_In = Inputs{};
    m_In.mode = mode;
    m_Sol = Solution{};
    m_Known1 = m_Known2 = 0;
    if (carry) {
        if (mode == kLeg) {
            // The stored point starts the next leg.
            m_In.p1 = oldResult;
            m_Known1 = 1;
        } else if (mode == kAngleLeg) {
            // The old station becomes the backsight of the next leg.
            m_In.p1 = oldResult;
            m_In.p2 = old1;
            m_Known1 = m_Known2 = 1;
        } else {
            m_In.p1 = old1;
            m_In.p2 = old2;
            m_Known1 = m_Known2 = 1;
        }
    }
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    if (store && !oldResult.GetIdTxt().IsEmpty())
        m_Sol.result.SetIdTxt(store->NextFreeName(oldResult.GetIdTxt()));
    m_ReportText.Empty();
}

CString CTravIntersect::ValueText(int which) const
{
    CSurveyUtility* util = Util();
    const double value = which == 1 ? (Value1IsDistance(m_In.mode) ? m_In.dist1 : m_In.dir1)
                                    : (Value2IsDirection(m_In.mode) ? m_In.dir2 : m_In.dist2);
    if (value == kUnset || !util)
        return CString();
    if (which == 1 && Value1IsDistance(m_In.mode))
        return util->FormatDistance(value, DistanceFormat{});
    if (which == 2 && !Value2IsDirection(m_In.mode))
        return util->FormatDistance(value, DistanceFormat{});
    // The angle mode's value 1 is an angle, not a direction.
    return util->FormatAngle(value, which == 1 && m_In.mode == kAngleLeg ? 0 : 1, 0, 0, -1);
}

void CTravIntersect::Solve()
{
    const CString id = m_Sol.result.GetIdTxt();
    m_Sol = travint::Solve(m_In, ProjectConvention());
    m_Sol.result.SetIdTxt(id);
    if (m_Sol.solved)
        m_Sol.result.SetNote(CString(CLoadStr(IDS_NOTE)));
    m_ReportText = m_Sol.solved ? BuildReport(kScreen) : CString();
    const int landscape = App() && App()->IsLandscape();
    if (m_Created) {
        const UINT caption = m_Sol.solved ? (landscape ? IDS_STORE : IDS_STORE_WIDE)
                                          : (landscape ? IDS_NO_SOLUTION_WIDE : IDS_NO_SOLUTION);
        m_Store.SetWindowText(CString(CLoadStr(caption)));
    }
    SetHud(m_Sol.solved ? IDS_HUD_SOLVED : IDS_HUD_UNSOLVED);
}

void CTravIntersect::Draw(HC_KEY sketch)
{
    NDCModel* model = Model();
    if (!model || !m_Sol.solved)
        return;
    if (m_Sol.two) {
        const UINT image = SetupServices::Get().IsHD_UseLegacyBitmap() ? IDB_CANDIDATE_LEGACY : IDB_CANDIDATE;
        model->InsertMarker(m_Sol.sol1, image, kCandidateMarkers, 0, CString(CLoadStr(IDS_LABEL1)));
        model->InsertMarker(m_Sol.sol2, image, kCandidateMarkers, 0, CString(CLoadStr(IDS_LABEL2)));
    } else {
        model->InsertSketchMarker(sketch, m_Sol.result, 3, "(*)", 4, 0, 0);
    }
}

void CTravIntersect::DrawConstruction(HC_KEY sketch, const Pnt& point, double direction, double distance)
{
    NDCModel* model = Model();
    if (!model)
        return;
    const Construction c = ConstructionFrom(point, direction, distance, m_Sol, ProjectConvention());
    if (c.kind == Construction::kLine) {
        model->InsertLineSegment(sketch, c.from, c.to, 1, "----", 1, c.arrow);
    } else if (c.kind == Construction::kCircle) {
        const Pnt west(L"", c.from.x - c.radius, c.from.y, c.from.z);
        const Pnt east(L"", c.from.x + c.radius, c.from.y, c.from.z);
        model->InsertArc(sketch, west, east, c.from, 0, 1, "----", 1, 0);
        model->InsertArc(sketch, west, east, c.from, 1, 1, "----", 1, 0);
    }
}

void CTravIntersect::Refresh(int close)
{
    NDCModel* model = Model();
    if (model) {
        model->ClearMarkers(kCandidateMarkers);
        model->ClearSketch(kSketch);
    }
    CVLBaseMainFrame* frame = Frame();
    HC_KEY sketch = HC_NO_KEY;
    const bool active = !close && (!frame || frame->GetCurrentMode() == kFrameMode);
    if (active) {
        if (model)
            sketch = model->NewSketchSegment(kSketch);
        Solve();
        Draw(sketch);
        if (frame)
            frame->SetViewControlState(m_Sol.two ? 0 : 1);
    }
    if (m_Created) {
        const int mode = m_In.mode;
        m_Value1.Init(Value1IsDistance(mode) ? kKindDistance : kKindDirection);
        m_Value2.Init(Value2IsDirection(mode) ? kKindDirection : kKindDistance);
        UINT labels[4] = {IDS_POINT1, IDS_POINT2, IDS_DIR, IDS_DIST};   // point 1, point 2, value 1, value 2
        if (mode == kDistDist)
            labels[2] = IDS_DIST;
        else if (mode == kDirDir)
            labels[3] = IDS_DIR;
        else if (mode == kLeg)
            labels[0] = IDS_FROM;
        else if (mode == kAngleLeg) {
            labels[0] = IDS_FROM;
            labels[1] = IDS_BACKSIGHT;
            labels[2] = IDS_ANGLE;
        }
        const UINT ids[4] = {IDC_POINT1_LABEL, IDC_POINT2_LABEL, IDC_VALUE1_LABEL, IDC_VALUE2_LABEL};
        for (int i = 0; i < 4; ++i) {
            if (CWnd* label = GetDlgItem(ids[i]))
                label->SetWindowText(mode == kLeg && i == 1 ? CString() : CString(CLoadStr(labels[i])));
        }
        m_Point2.ShowWindow(UsesPoint2(mode) ? SW_SHOW : SW_HIDE);
        m_Value1.SetWindowText(ValueText(1));
        m_Value2.SetWindowText(ValueText(2));
        m_Point1.SetWindowText(m_In.p1.GetIdTxt());
        m_Point2.SetWindowText(UsesPoint2(mode) ? m_In.p2.GetIdTxt() : CString());
    }
    if (active && model) {
        const int mode = m_In.mode;
        if (mode == kLeg) {
            DrawConstruction(sketch, m_In.p1, m_In.dir1, m_In.dist2);
        } else if (mode == kAngleLeg) {
            DrawConstruction(sketch, m_In.p1, AngleModeDirection(m_In, ProjectConvention()), m_In.dist2);
        } else {
            DrawConstruction(sketch, m_In.p1, m_In.dir1, m_In.dist1);
            DrawConstruction(sketch, m_In.p2, m_In.dir2, m_In.dist2);
        }
        if (m_Known1)
            model->InsertSketchMarker(sketch, m_In.p1, 1, "(*)", 4, 0, 0);
        if (m_Known2 && UsesPoint2(mode))
            model->InsertSketchMarker(sketch, m_In.p2, 1, "(*)", 4, 0, 0);
        if (mode == kAngleLeg && m_Known1 && m_Known2)
            model->InsertLineSegment(sketch, m_In.p1, m_In.p2, 5, "----", 1, 1);
    }
    UpdateButtons();
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CTravIntersect::UpdateButtons()
{
    if (!m_Created)
        return;
    const BOOL wasEnabled = m_Store.IsWindowEnabled();
    m_Store.EnableWindow(m_Sol.solved ? TRUE : FALSE);
    m_Report.EnableWindow(m_ReportText.IsEmpty() ? FALSE : TRUE);
    if (m_Sol.solved && !wasEnabled && IsWindowVisible())
        m_Store.SetFocus();
}

void CTravIntersect::PointFocus(int target)
{
    m_PickTarget = target;
    const bool leg = m_In.mode == kLeg || m_In.mode == kAngleLeg;
    if (target == 1)
        SetHud(leg ? IDS_PICK_START : IDS_PICK_FIRST);
    else
        SetHud(m_In.mode == kAngleLeg ? IDS_PICK_BACKSIGHT : IDS_PICK_SECOND);
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetSelectMode(2, this);
}

void CTravIntersect::PointChanged(int target)
{
    CEditEx& edit = target == 1 ? m_Point1 : m_Point2;
    Pnt& point = target == 1 ? m_In.p1 : m_In.p2;
    int& known = target == 1 ? m_Known1 : m_Known2;
    CString id;
    edit.GetWindowText(id);
    id.Trim();
    point.Clear();
    known = 0;
    if (!id.IsEmpty()) {
        if (CSurveyUtility* util = Util())
            known = util->GetPointCoordsById(id, &point, 1) ? 1 : 0;
        if (!known)
            point.Clear();
    }
    Refresh();
}

void CTravIntersect::ValueChanged(int which)
{
    CEditEx& edit = which == 1 ? m_Value1 : m_Value2;
    const bool distance = which == 1 ? Value1IsDistance(m_In.mode) : !Value2IsDirection(m_In.mode);
    double& direction = which == 1 ? m_In.dir1 : m_In.dir2;
    double& length = which == 1 ? m_In.dist1 : m_In.dist2;
    direction = length = kUnset;
    CString text;
    edit.GetWindowText(text);
    text.Trim();
    CSurveyUtility* util = Util();
    if (!text.IsEmpty() && util) {
        double value;
        // A value handed back by another tool is taken exactly.
        if (edit.GetReturnMode() == 0 || edit.GetReturnMode() == 1)
            value = edit.GetReturnValue();
        else if (distance)
            value = util->ParseDistanceEntry(text, 0, 0, 1, nullptr, 1, 1);
        else
            value = util->ParseDirectionEntry(text, 0, 0, 1, nullptr, 1, 1, m_In.mode == kAngleLeg ? 1 : 0);
        (distance ? length : direction) = value;
    }
    Refresh();
}

int CTravIntersect::Notify(int code, void* thing, void*, int)
{
    if (!IsMapPick(code, thing))
        return 0;
    auto* picked = static_cast<CgPoint*>(thing);
    CEditEx& edit = m_PickTarget == 2 ? m_Point2 : m_Point1;
    if (m_Created)
        edit.SetWindowText(picked->getName());
    PointChanged(m_PickTarget);
    ResetMapTool();
    if (m_Created) {
        if (CWnd* next = GetNextDlgTabItem(&edit))
            next->SetFocus();
    }
    return 1;
}

void CTravIntersect::OnStore()
{
    if (m_Storing || !m_Sol.solved)
        return;
    m_Storing = 1;
    ResetMapTool();
    if (m_Sol.two) {
        CPrompt prompt(IDS_TWO_TITLE, this, 4, 0);
        const int answer = prompt.AskTwoChoices(CString(CLoadStr(IDS_WHICH)), 1, CString(),
                                                CString(CLoadStr(IDS_SOLUTION1)), CString(CLoadStr(IDS_SOLUTION2)));
        const Pnt& chosen = answer == 1 ? m_Sol.sol1 : m_Sol.sol2;
        m_Sol.result.SetCoords(chosen.x, chosen.y, chosen.z);
    }
    Pnt point = m_Sol.result;
    CDlgEditPnts dialog;
    if (dialog.StorePoint(&point, 2, nullptr, nullptr, L"") == 1) {
        m_Sol.result = point;
        CVLBaseApp* app = App();
        if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
            raw->WriteStorePoint(point);
        TravIntersectServices::Get().AppendCogoLog(BuildReport(kLog));
        Reset(1);
    }
    Refresh();
    if (m_Created)
        m_Value1.SetFocus();
    m_Storing = 0;
}

void CTravIntersect::OnReport()
{
    if (m_ReportText.IsEmpty())
        return;
    CTextDlg dialog;
    dialog.ShowText(CString(CLoadStr(IDS_REPORT_TITLE)), m_ReportText, 0, CString());
}

CString CTravIntersect::BuildReport(int form)
{
    CSurveyUtility* util = Util();
    if (!util)
        return CString();
    CUtilityReportFormat format(*util);
    return travint::BuildReport(m_In, m_Sol, form, format);
}

BOOL CTravIntersect::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_Created && IsActive()) {
        if ((id == IDC_POINT1 || id == IDC_POINT2) && code == kEditFocus) {
            PointFocus(id == IDC_POINT1 ? 1 : 2);
            return TRUE;
        }
        if ((id == IDC_POINT1 || id == IDC_POINT2) && code == kEditLost) {
            PointChanged(id == IDC_POINT1 ? 1 : 2);
            return TRUE;
        }
        if ((id == IDC_VALUE1 || id == IDC_VALUE2) && code == kEditFocus) {
            ResetMapTool();
            return TRUE;
        }
        if ((id == IDC_VALUE1 || id == IDC_VALUE2) && code == kEditLost) {
            ValueChanged(id == IDC_VALUE1 ? 1 : 2);
            return TRUE;
        }
        if (id == IDC_MODE && code == kComboSelChange) {
            OnModeChanged();
            return TRUE;
        }
    }
    if (code == BN_CLICKED && lParam != 0) {
        if (id == kCloseCommand) {
            OnCloseTool();
            return TRUE;
        }
        if (id == IDC_STORE) {
            m_LastCommand = id;
            OnStore();
            return TRUE;
        }
        if (id == IDC_REPORT) {
            m_LastCommand = id;
            OnReport();
            return TRUE;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CTravIntersect::OnLayout(const CRect& client)
{
    LayoutControls(client);
    if (m_FocusPoint1 && m_Created && IsWindowVisible()) {
        m_FocusPoint1 = 0;
        m_Point1.SetFocus();
    }
}

void CTravIntersect::LayoutControls(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int landscape = App() && App()->IsLandscape();
    const int gap = dpi.ScaleX(1);
    const int buttons = landscape ? dpi.ScaleX(95) : client.Height() / 2;
    const int width = std::min(client.Width(), dpi.ScaleX(400) + buttons);
    const int right = width - buttons;
    const int rowH = (client.Height() - dpi.ScaleY(5)) / 3;
    const int half = client.Height() / 2;
    PlaceControl(IDC_STORE, CRect(right + gap, gap, width - gap, half - gap));
    PlaceControl(kCloseCommand, CRect(right + gap, half + gap, width - gap, client.bottom - gap));
    // Row 1: the computation kind and the report button.
    int top = gap;
    if (m_Created)
        m_ModeCombo.MoveWithDropHeight(nullptr, gap, top, right - rowH - 3 * gap, rowH, SWP_NOZORDER);
    PlaceControl(IDC_REPORT, CRect(right - rowH - gap, top, right - gap, top + rowH));
    // Rows 2 and 3: point label and box, value label and box.
    const UINT rows[2][4] = {{IDC_POINT1_LABEL, IDC_POINT1, IDC_VALUE1_LABEL, IDC_VALUE1},
                             {IDC_POINT2_LABEL, IDC_POINT2, IDC_VALUE2_LABEL, IDC_VALUE2}};
    const int widths[3] = {dpi.ScaleX(30), dpi.ScaleX(48), dpi.ScaleX(50)};
    for (const auto& row : rows) {
        top += rowH + dpi.ScaleY(2);
        int x = gap;
        for (int i = 0; i < 4; ++i) {
            const int w = i < 3 ? widths[i] : std::max(right - gap - x, 0);
            // A label's line sits level with the text of the box beside it.
            const int labelDrop = i % 2 == 0 ? std::max((rowH - dpi.ScaleY(15)) / 2, 0) : 0;
            PlaceControl(row[i], CRect(x, top + labelDrop, x + w, top + rowH));
            x += w + gap;
        }
    }
}

void CTravIntersect::OnCloseTool()
{
    Refresh(1);
    ResetMapTool();
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetViewControlState(1);
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowTravIntersect(0);
    else
        CKWToolbar::OnCloseTool();
}
