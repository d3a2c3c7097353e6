/*
 * Turns a method and a value into stations along a figure's segment, shows them as markers and, on
 * Apply, rebuilds the figure through newly stored points. SetLine takes the node and fills the
 * controls; typing, leaving the edit and choosing a method arrive through OnCommand, change
 * m_Method or m_Value and end in Preview, which sets m_PreviewValid and with it the Apply button.
 * Preview and Apply both take their stations from Stations, so points are stored where the markers
 * were drawn. The node belongs to the figures model, which reports freed nodes through
 * OnNodeFreed, so SetLine registers the bar there first.
 */
#include "LinePartitionToolbar.h"

#include "CgPoint.h"
#include "Cogo.h"
#include "DXFObject.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "ProjectFigures.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TraverseCtrl.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewUpdateLock.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CLinePartitionToolbar, CKWToolbar)

namespace {

constexpr int kMode = 29;
constexpr char kSketch[] = "linepartition";
enum : int { IDI_APPLY = 559, IDI_APPLY_DISABLED = 3219, IDI_CLOSE = 593 };
enum : UINT { IDI_OK = 594, IDI_OK_PRESSED = 628 };
// Entry kinds of the value edit by method: a number, a distance, an angle.
constexpr UINT kEditKinds[3] = {256, 260, 258};
constexpr double kTwoPi = 6.2831853071796;
constexpr double kPerDegree = 0.002777777777777778;
// Edit notifications.
constexpr WORD kEditChange = 0x300, kEditKillFocus = 0x200;

CVLBaseApp* App() { return GetVLBaseApp(); }

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

bool IsArc(int kind) { return kind == CFigures::SEG_ARC_SHORT || kind == CFigures::SEG_ARC_LONG || kind == CFigures::SEG_ON_ARC; }

// The line command by which a node of the kind joins a figure; the large-arc
// flag for the longer-way centre.
int CommandOfKind(int kind, int* largeArc)
{
    *largeArc = kind == CFigures::SEG_ARC_LONG ? 1 : 0;
    switch (kind) {
    case CFigures::SEG_ARC_SHORT:
    case CFigures::SEG_ARC_LONG: return CFigures::CMD_ARC_CENTRE;
    case CFigures::SEG_ON_ARC: return CFigures::CMD_ON_ARC;
    case CFigures::SEG_SPLINE: return CFigures::CMD_SPLINE;
    default: return CFigures::CMD_STRAIGHT;
    }
}

} // namespace

CLinePartitionToolbar::CLinePartitionToolbar() = default;

CLinePartitionToolbar::~CLinePartitionToolbar()
{
    // The model was given this bar as a holder, so the bar signs off before it goes. After
    // OnNodeFreed was called with null there is no model left to sign off from.
    if (m_pHolderOf)
        m_pHolderOf->RemoveNodeHolder(this);
}

void CLinePartitionToolbar::OnBarCreated() {}

void CLinePartitionToolbar::InitControls()
{
    // Runs once, on the first call that finds a window: the controls are subclassed a single time,
    // and OnLayout places nothing until m_ControlsReady is set.
    if (m_ControlsReady || !GetSafeHwnd())
        return;
    m_Edit.SubclassDlgItem(IDC_VALUE, this);
    m_Combo.SubclassDlgItem(IDC_METHOD, this);
    m_Apply.Initialize(this, IDC_APPLY, IDI_APPLY, nullptr, 0, 16, 0);
    m_Apply.SetDisabledIcon(IDI_APPLY_DISABLED, 16, 16);
    m_Close.Initialize(this, IDC_CLOSE, IDI_CLOSE, nullptr, 0, 16, 0);
    for (CBtn* button : {&m_Apply, &m_Close})
        button->SetFlat(FALSE, FALSE);
    for (UINT id : {IDC_LABEL_METHOD, IDC_LABEL_VALUE, IDC_METHOD, IDC_VALUE, IDC_APPLY, IDC_CLOSE})
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->SetFont(GetBarFont(), FALSE);
    SetDlgItemText(IDC_LABEL_METHOD, CString(CLoadStr(IDS_LABEL_METHOD)));
    SetDlgItemText(IDC_LABEL_VALUE, CString(CLoadStr(IDS_LABEL_VALUE)));
    m_ControlsReady = 1;
}

void CLinePartitionToolbar::SetLine(SegmentPnt* node)
{
    m_pNode = node;
    // The project's model can differ from the one of the last call, so the registration moves over
    // to it; while it stays the same, no second one is added.
    if (CFigures* figures = ProjectFigures(); figures && figures != m_pHolderOf) {
        if (m_pHolderOf)
            m_pHolderOf->RemoveNodeHolder(this);
        figures->AddNodeHolder(this);
        m_pHolderOf = figures;
    }
    InitControls();
    SetStarted(1);
    SetActive(1);
    FillMethods();
    const int kind = SegmentKind();
    if (kind == CFigures::SEG_SPLINE || kind == CFigures::SEG_ON_ARC) {
        CloseToLineBar();
        return;
    }
    Reformat();
    RequestLayout();
}

int CLinePartitionToolbar::SegmentKind() const { return CFigures::GetNextSegmentType(m_pNode); }

void CLinePartitionToolbar::FillMethods()
{
    if (!m_Combo.GetSafeHwnd()) {
        m_Value = 2.0;
        if (m_Method == METHOD_ANGLE && !IsArc(SegmentKind()))
            m_Method = METHOD_DISTANCE;
        return;
    }
    m_Combo.ResetContent();
    m_Combo.AddStringWithData(CString(CLoadStr(IDS_PARTS)), METHOD_PARTS);
    m_Combo.AddStringWithData(CString(CLoadStr(IDS_DISTANCE)), METHOD_DISTANCE);
    if (IsArc(SegmentKind()))
        m_Combo.AddStringWithData(CString(CLoadStr(IDS_ANGLE)), METHOD_ANGLE);
    m_Combo.SelectByData(m_Method, FALSE);
    OnMethodChange();
}

void CLinePartitionToolbar::OnMethodChange()
{
    if (m_Combo.GetSafeHwnd()) {
        const long selected = m_Combo.GetSelectedData();
        // A selection outside the three methods leaves m_Method as it was, which also keeps the
        // index into kEditKinds below valid.
        if (selected >= METHOD_PARTS && selected <= METHOD_ANGLE)
            m_Method = static_cast<int>(selected);
    }
    // The old number has another unit under the new method, so the value starts over at 2: two
    // parts, a distance of 2 or 2 degrees.
    m_Value = 2.0;
    if (m_Edit.GetSafeHwnd())
        m_Edit.Init(kEditKinds[m_Method], this);
    Reformat();
}

void CLinePartitionToolbar::ReadValue(int messages)
{
    if (!m_Edit.GetSafeHwnd())
        return;
    m_Edit.GetWindowText(m_EditText);
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util)
        return;
    switch (m_Method) {
    case METHOD_PARTS: m_Value = std::floor(util->ParseNumber(m_EditText)); break;
    case METHOD_DISTANCE: m_Value = util->ParseDistanceEntry(m_EditText, 0, 0, messages, nullptr, 1, 1); break;
    default: m_Value = util->ParseDirectionEntry(m_EditText, 0, 0, messages, nullptr, 1, 1, 1); break;
    }
    // A value that is not finite becomes 0. Each method in DivisionStations answers 0 with an
    // empty list, and that leaves the Apply button disabled.
    if (!std::isfinite(m_Value))
        m_Value = 0.0;
}

void CLinePartitionToolbar::Reformat()
{
    CString text;
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (m_Value != 0.0) {
        if (m_Method == METHOD_PARTS)
            text.Format(L"%.0f", m_Value);
        else if (util && m_Method == METHOD_DISTANCE)
            text = util->FormatDistance(m_Value, DistanceFormat{});
        else if (util)
            text = util->FormatAngle(m_Value, 0, 0, 0, -1);
    }
    m_EditText = text;
    if (m_Edit.GetSafeHwnd()) {
        // Writing the text is no typing: the change it sends is not read.
        m_Formatting = 1;
        m_Edit.SetWindowText(text);
        m_Formatting = 0;
    }
    Preview(0);
}

std::vector<double> CLinePartitionToolbar::DivisionStations(int method, double value, double length, double radius)
{
    std::vector<double> stations;
    if (!(length > 0.0) || !std::isfinite(value))
        return stations;
    double step = 0.0;
    switch (method) {
    case METHOD_PARTS: {
        // The value is floored and must leave at least two parts. A length of 100 in 4 parts gives
        // 25, 50 and 75; the start and the end are existing nodes and get no station.
        const double n = std::floor(value);
        if (n < 2.0)
            return stations;
        for (int i = 1; i < static_cast<int>(n); ++i)
            stations.push_back(length / n * i);
        return stations;
    }
    case METHOD_DISTANCE:
        if (!(value > 0.0 && value < length))
            return stations;
        step = value;
        break;
    case METHOD_ANGLE:
        // Length over circumference times 360 is the sweep of the whole arc, and the angle must be
        // smaller. With radius 100 and length 157.08 the sweep is about 90 degrees; an angle of 40
        // then gives a step of 69.81 and stations at 69.81 and 139.63.
        if (!(radius > 0.0) || !(value > 0.0 && value < length / (kTwoPi * radius) * 360.0))
            return stations;
        step = value * kTwoPi * radius * kPerDegree;
        // Rounding can bring the step up to the length although the angle passed, so the step is
        // tested as well.
        if (!(step < length))
            return stations;
        break;
    default: return stations;
    }
    // The strict bound keeps the end node out: a distance of 25 on a length of 100 stops at 75.
    // Multiplying instead of adding up keeps rounding errors from growing along the segment.
    for (int i = 1; step * i < length; ++i)
        stations.push_back(step * i);
    return stations;
}

std::vector<double> CLinePartitionToolbar::Stations() const
{
    if (!m_pNode || SegmentKind() > CFigures::SEG_ARC_LONG)
        return {};
    double radius = 0.0;
    // An arc whose radius cannot be had passes 0, which blocks division by angle while parts and
    // distance still work.
    if (IsArc(SegmentKind()) && !CFigures::GetArcRadius(m_pNode, &radius))
        radius = 0.0;
    return DivisionStations(m_Method, m_Value, CFigures::GetSegmentLength(m_pNode, 1), radius);
}

void CLinePartitionToolbar::Preview(int clearOnly)
{
    m_PreviewValid = 0;
    m_PreviewPoints.clear();
    CVLBaseApp* app = App();
    NDCModel* model = app ? app->GetNDCModel() : nullptr;
    if (model)
        model->ClearSketch(kSketch);
    CVLBaseMainFrame* frame = Frame();
    if (!clearOnly && m_pNode && frame && frame->GetCurrentMode() == kMode) {
        long styled = 0;
        if (model) {
            const long sketch = model->NewSketchSegment(kSketch);
            styled = model->OpenStyledSubsegment(sketch, 1, "----", 2.0);
            if (CFigures* figures = ProjectFigures())
                figures->DrawSegment(m_pNode, styled, 1);
        }
        const std::vector<double> stations = Stations();
        for (double station : stations) {
            Pnt p;
            if (!CFigures::StationOffsetToPoint(m_pNode, station, 0.0, p))
                continue;
            m_PreviewPoints.push_back(p);
            if (model && styled)
                model->InsertSketchMarker(styled, p, 5, "(*)", 4.0, 1.0, 3);
        }
        // Apply needs a point for every station: with three stations and two points the markers
        // are drawn, but the preview stays invalid.
        m_PreviewValid = stations.empty() || m_PreviewPoints.size() != stations.size() ? 0 : 1;
    }
    if (m_Apply.GetSafeHwnd())
        m_Apply.EnableWindow(m_PreviewValid ? TRUE : FALSE);
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}

void CLinePartitionToolbar::TellStoreFailed(const CString& id)
{
    CString message;
    message.Format(CString(CLoadStr(IDS_STORE_FAILED)), id.GetString());
    CPrompt prompt(IDS_STORE_FAILED_TITLE, nullptr, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, IDI_OK, IDI_OK_PRESSED);
}

FigInfo* CLinePartitionToolbar::DivideFigure(CFigures& figures, SegmentPnt* node, const std::vector<double>& stations,
                                             FeatureControl* feature, const DivisionStore& store, CString* failedId)
{
    FigInfo* old = node ? node->owner : nullptr;
    if (!old || !node->next)
        return nullptr;
    const int kind = CFigures::GetNextSegmentType(node);
    // The new figure is drawn once by the caller, not at every node.
    const int immediate = figures.m_ImmediateUpdate;
    figures.m_ImmediateUpdate = 0;
    FigInfo* fresh = nullptr;
    CString failed;
    // The old figure is copied node by node in its own order. fresh is null for the first node;
    // from then on it is the figure that the previous AddPointToFigure returned.
    for (SegmentPnt* v = old->First(); v && failed.IsEmpty(); v = v->next) {
        // The new points go in just before the segment's next node. On an arc that node is the
        // centre C, so S, C, E with two stations becomes S, C, P1, C, P2, C, E: C is added before
        // each new point here, and the copy step below adds the last C.
        if (v == node->next) {
            for (double station : stations) {
                Pnt p;
                if (!CFigures::StationOffsetToPoint(node, station, 0.0, p))
                    continue;
                if (store(p) != 1) {
                    // An empty text stands for success in the loop's tests, so a point without an
                    // id is reported as a dash.
                    failed = p.GetIdTxt().IsEmpty() ? CString(L"-") : p.GetIdTxt();
                    break;
                }
                if (kind == CFigures::SEG_ARC_SHORT || kind == CFigures::SEG_ARC_LONG)
                    fresh = figures.AddPointToFigure(node->next->point, CFigures::CMD_ARC_CENTRE, feature, fresh, 0);
                fresh = figures.AddPointToFigure(p, CFigures::CMD_STRAIGHT, feature, fresh, 0);
            }
            if (!failed.IsEmpty())
                break;
        }
        int largeArc = 0;
        const int command = CommandOfKind(v->nodeKind, &largeArc);
        fresh = figures.AddPointToFigure(v->point, command, feature, fresh, largeArc);
    }
    // The model's setting is put back ahead of the failure return and the deletions, so both ways
    // out leave it as it was found.
    figures.m_ImmediateUpdate = immediate;
    if (!failed.IsEmpty()) {
        if (failedId)
            *failedId = failed;
        if (fresh)
            figures.DeleteFigure(fresh, 1);
        return nullptr;
    }
    if (fresh) {
        fresh->closed = old->closed;
        fresh->ended = old->ended;
    }
    // The old figure goes last, after its nodes and flags have been read. node belongs to it and
    // must not be used from here on.
    figures.DeleteFigure(old, 1);
    return fresh;
}

int CLinePartitionToolbar::Apply()
{
    CVLBaseApp* app = App();
    CFigures* figures = ProjectFigures();
    if (!m_PreviewValid || !m_pNode || !m_pNode->owner || !app || !figures)
        return 0;
    const std::vector<double> stations = Stations();
    TraverseCtrl* traverse = app->GetTraverseCtrl();
    CSvPnts* points = app->GetPnts();
    if (stations.empty() || !traverse || (!points && !m_StoreForTests))
        return 0;

    ViewUpdateLock hold;
    CWaitCursor wait;
    m_Close.EnableWindow(FALSE);
    // Read before the division, which deletes the figure the code comes from. The new points carry
    // it as their description.
    const CString code = CFigures::CodeOf(m_pNode->owner);
    auto store = [&](Pnt& p) {
        const CString id = traverse->GetPointId();
        p.SetIdTxt(id);
        p.SetDesc(code);
        const int stored = m_StoreForTests ? m_StoreForTests(p)
                                           : points->StorePoint(p, 0, 1, crds_roleEntered(), crds_dtmNull(), 0, 0, 0,
                                                                0, 1, 0, L"");
        // On a failure the point id is not moved on, so the next attempt uses the same one.
        if (stored != 1)
            return 0;
        // The next point id moves past the one just used.
        traverse->SetPointId(id, 0, 1);
        p.m_pPoint = app->FindPoint(id);
        return 1;
    };
    CString failedId;
    FigInfo* fresh = DivideFigure(*figures, m_pNode, stations, app->GetTopoFeature(), store, &failedId);
    // Drawn here for both outcomes, because DivideFigure switches the immediate update off and
    // leaves the drawing to its caller.
    figures->RedrawAllFigures();
    m_Close.EnableWindow(TRUE);
    if (!fresh) {
        if (!failedId.IsEmpty())
            TellStoreFailed(failedId);
        Preview(0);
        return 0;
    }
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowLinePartitionToolbar(0);
    return 1;
}

void CLinePartitionToolbar::OnNodeFreed(const SegmentPnt* node)
{
    // A null node drops the model pointer too, so the destructor and SetLine make no call on that
    // model.
    if (!node)
        m_pHolderOf = nullptr;
    if (!node || node == m_pNode) {
        m_pNode = nullptr;
        m_PreviewValid = 0;
        m_PreviewPoints.clear();
        if (m_Apply.GetSafeHwnd())
            m_Apply.EnableWindow(FALSE);
    }
}

void CLinePartitionToolbar::CloseToLineBar()
{
    SegmentPnt* node = m_pNode;
    CVLBaseMainFrame* frame = Frame();
    if (!frame)
        return;
    frame->ShowLinePartitionToolbar(0);
    if (node)
        frame->ShowLineCmdBar(1, node);
}

void CLinePartitionToolbar::OnCloseTool() { CloseToLineBar(); }

BOOL CLinePartitionToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // A nonzero lParam is the window of a control. Menu and accelerator commands carry 0 and go to
    // the base class.
    if (lParam != 0) {
        if (code == BN_CLICKED && id == IDC_APPLY) {
            m_LastCommand = id;
            if (m_Apply.IsWindowEnabled())
                Apply();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDC_CLOSE) {
            m_LastCommand = id;
            CloseToLineBar();
            return TRUE;
        }
        if (id == IDC_METHOD && code == CBN_SELCHANGE) {
            OnMethodChange();
            return TRUE;
        }
        if (id == IDC_VALUE && code == kEditChange) {
            // While typing, the value is read without messages and previewed, but the text is left
            // as typed. Leaving the edit reads it again with messages and then rewrites it in the
            // project's format.
            if (!m_Formatting && IsActive()) {
                ReadValue(0);
                Preview(0);
            }
            return TRUE;
        }
        if (id == IDC_VALUE && code == kEditKillFocus) {
            if (IsActive()) {
                ReadValue(1);
                Reformat();
            }
            return TRUE;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CLinePartitionToolbar::OnLayout(const CRect& client)
{
    if (!m_ControlsReady)
        return;
    const CHiDpi dpi = Scaling();
    // The width is capped at a scaled 400. At that width, unscaled and with client.left 0, the
    // labels run from 3 to 100, the combo and edit from 101 to 281 and the buttons from 282 to
    // 397.
    const int w = std::min(client.Width(), dpi.ScaleX(400));
    const int rowH = dpi.ScaleY(21), margin = dpi.ScaleX(3), gap = dpi.ScaleX(1);
    const int left = client.left + margin, top = client.top + margin, bottom = client.bottom - margin;
    const int col1 = static_cast<int>(w * 0.25) - margin;
    const int col2 = static_cast<int>(w * 0.45);
    const int x2 = left + col1 + gap, x3 = x2 + col2 + gap;
    const int right = client.left + w - margin;
    const int mid = top + rowH + gap;
    PlaceControl(IDC_LABEL_METHOD, CRect(left, top, left + col1, top + rowH));
    // The second row stretches down to the bottom margin, but keeps at least one row height when
    // the bar is too low.
    PlaceControl(IDC_LABEL_VALUE, CRect(left, mid, left + col1, std::max(mid + rowH, bottom)));
    if (m_Combo.GetSafeHwnd())
        m_Combo.MoveWithDropHeight(nullptr, x2, top, col2, rowH, SWP_NOZORDER);
    PlaceControl(IDC_VALUE, CRect(x2, mid, x2 + col2, std::max(mid + rowH, bottom)));
    PlaceControl(IDC_APPLY, CRect(x3, top, right, top + rowH));
    PlaceControl(IDC_CLOSE, CRect(x3, mid, right, std::max(mid + rowH, bottom)));
}
