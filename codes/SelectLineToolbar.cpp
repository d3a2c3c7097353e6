#include "SelectLineToolbar.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "DXFObject.h"
#include "Figures.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "PointsServices.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CSelectLineToolbar, CKWToolbar)

namespace {

// The preview: colour 1, solid, weight 2; the radius lines of an arc about a
// centre in colour 5.
constexpr int kPreviewColour = 1;
constexpr int kRadiusColour = 5;
constexpr char kPattern[] = "----";
constexpr double kWeight = 2.0;
constexpr int kMaxIdLength = 304;
constexpr int kIconSize = 16;
constexpr int kMaxWidth = 400;
constexpr int kButtonHeight = 32;
// Two points closer than this (plan, metres) are one point; three points
// whose turn has a sine below this are in line.
constexpr double kCoincident = 1e-4;
constexpr double kInLine = 1e-7;

constexpr UINT kPointEditIds[3] = {CSelectLineToolbar::IDC_POINT1, CSelectLineToolbar::IDC_POINT2,
                                   CSelectLineToolbar::IDC_POINT3};
constexpr UINT kPointHud[3] = {CSelectLineToolbar::IDS_HUD_POINT1, CSelectLineToolbar::IDS_HUD_POINT2,
                               CSelectLineToolbar::IDS_HUD_POINT3};
// Controls of each kind; the others are hidden.
constexpr UINT kPointControls[] = {
    CSelectLineToolbar::IDC_POINT1_LABEL, CSelectLineToolbar::IDC_POINT2_LABEL, CSelectLineToolbar::IDC_METHOD_LABEL,
    CSelectLineToolbar::IDC_THIRD_LABEL,  CSelectLineToolbar::IDC_POINT1,       CSelectLineToolbar::IDC_POINT2,
    CSelectLineToolbar::IDC_POINT3,       CSelectLineToolbar::IDC_METHOD,
};
constexpr UINT kAlignmentControls[] = {CSelectLineToolbar::IDC_ALIGNMENT_LABEL, CSelectLineToolbar::IDC_ALIGNMENT};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

NDCView* MapView()
{
    return GetVLBaseApp() ? GetVLBaseApp()->GetNDCView() : nullptr;
}

void SetHud(UINT textId)
{
    if (NDCView* view = MapView())
        view->SetHudText(textId ? CString(CLoadStr(textId)) : CString(), 0);
}

void SetActiveAlignment(AlignmentVL* alignment)
{
    ViewServices::Get().SetActiveAlignment(alignment);
}

CString Formatted(UINT textId, const CString& value)
{
    CString text;
    text.Format(CLoadStr(textId), static_cast<LPCTSTR>(value));
    return text;
}

// The first and last point ids share one line of the information field.
CString FromTo(const CString& first, const CString& last)
{
    return Formatted(CSelectLineToolbar::IDS_FROM, first) + L"  " +
           Formatted(CSelectLineToolbar::IDS_TO, last);
}

CString Distance(double value)
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat{});
}

void ShowControl(CWnd* bar, UINT id, int show)
{
    if (CWnd* w = bar->GetDlgItem(static_cast<int>(id)))
        w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

SegmentPnt* AppendNode(FigInfo& figure, const Pnt& p, int kind)
{
    SegmentPnt* node = figure.Append(p.x, p.y, p.z, static_cast<short>(kind),
                                     static_cast<short>(kind == CFigures::SEG_STRAIGHT ? 0 : 2), 0);
    node->point.SetIdTxt(p.GetIdTxt());
    return node;
}

} // namespace

CSelectLineToolbar::CSelectLineToolbar() = default;

CSelectLineToolbar::~CSelectLineToolbar()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

CString CSelectLineToolbar::GetPointId(int which) const
{
    return which >= 1 && which <= 3 ? m_PointIds[static_cast<std::size_t>(which - 1)] : CString();
}

CgPoint* CSelectLineToolbar::GetPoint(int which) const
{
    return which >= 1 && which <= 3 ? m_Points[static_cast<std::size_t>(which - 1)] : nullptr;
}

// ---------------------------------------------------------------------------
// Opening

void CSelectLineToolbar::OnBarCreated()
{
    SetupControls();
}

void CSelectLineToolbar::SetupControls()
{
    if (m_ControlsReady || !GetSafeHwnd())
        return;
    SetupButton(m_Buttons[0], IDC_REVERSE, 0, 0, 0, kIconSize, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_Buttons[1], IDC_CANCEL, 593, 0, 0, kIconSize, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_Buttons[2], IDC_ACCEPT, 559, 0, 0, kIconSize, CCeButtonST::ST_ALIGN_HORIZ);
    if (m_Buttons[2].GetSafeHwnd())
        m_Buttons[2].SetDisabledIcon(3219, kIconSize, kIconSize);
    for (std::size_t i = 0; i < m_PointEdits.size(); ++i) {
        if (m_PointEdits[i].SubclassDlgItem(kPointEditIds[i], this)) {
            m_PointEdits[i].Init(0);
            m_PointEdits[i].SetLimitText(kMaxIdLength);
        }
    }
    m_KindCombo.SubclassDlgItem(IDC_KIND, this);
    m_AlignmentCombo.SubclassDlgItem(IDC_ALIGNMENT, this);
    if (m_MethodCombo.SubclassDlgItem(IDC_METHOD, this)) {
        const UINT texts[4] = {IDS_METHOD_LINE, IDS_METHOD_ARC_CW, IDS_METHOD_ARC_CCW, IDS_METHOD_THROUGH};
        for (int method = 0; method < 4; ++method) {
            const int at = m_MethodCombo.AddString(CLoadStr(texts[method]));
            m_MethodCombo.SetItemData(at, static_cast<DWORD_PTR>(method));
        }
        m_MethodCombo.SetCurSel(m_Method);
    }
    for (CWnd* w = GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        w->SetFont(GetBarFont(), FALSE);
    m_ControlsReady = 1;
}

void CSelectLineToolbar::SetResultFigure(FigInfo* figure)
{
    m_pResultFigure = figure;
}

void CSelectLineToolbar::Setup(int segmentOnly)
{
    SetupControls();
    if (segmentOnly != m_SegmentOnly) {
        m_SegmentOnly = segmentOnly;
        FillKinds();
    }
    if (m_SegmentOnly == 1)
        m_Kind = KIND_SEGMENT;
    SetStarted(1);
    m_LayoutPending = 1;
    ApplyKind();
    ApplyMethod();
    ResolvePoints();
}

void CSelectLineToolbar::FillKinds()
{
    if (!m_KindCombo.GetSafeHwnd())
        return;
    m_Writing = 1;
    m_KindCombo.ResetContent();
    auto add = [&](UINT text, int kind) {
        const int at = m_KindCombo.AddString(CLoadStr(text));
        m_KindCombo.SetItemData(at, static_cast<DWORD_PTR>(kind));
        if (kind == m_Kind || m_SegmentOnly == 1)
            m_KindCombo.SetCurSel(at);
    };
    if (m_SegmentOnly == 1) {
        add(IDS_KIND_SEGMENT, KIND_SEGMENT);
    } else {
        add(IDS_KIND_FIGURE, KIND_FIGURE);
        add(IDS_KIND_ALIGNMENT, KIND_ALIGNMENT);
        add(IDS_KIND_SEGMENT, KIND_SEGMENT);
        add(IDS_KIND_POINTS, KIND_POINTS);
    }
    m_Writing = 0;
}

// ---------------------------------------------------------------------------
// Kind, method and points

void CSelectLineToolbar::SelectKind(int kind)
{
    if (m_SegmentOnly == 1 && kind != KIND_SEGMENT)
        return;
    m_Kind = kind;
    if (m_KindCombo.GetSafeHwnd()) {
        for (int i = 0; i < m_KindCombo.GetCount(); ++i)
            if (static_cast<int>(m_KindCombo.GetItemData(i)) == kind)
                m_KindCombo.SetCurSel(i);
    }
    ApplyKind();
}

void CSelectLineToolbar::SelectMethod(int method)
{
    if (method < METHOD_LINE || method > METHOD_THROUGH)
        return;
    m_Method = method;
    if (m_MethodCombo.GetSafeHwnd())
        m_MethodCombo.SetCurSel(method);
    ApplyMethod();
}

void CSelectLineToolbar::ClearMapSelection()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ClearSelectMode();
    SetHud(0);
}

void CSelectLineToolbar::ApplyKind()
{
    CVLBaseMainFrame* frame = Frame();
    switch (m_Kind) {
    case KIND_FIGURE:
        // The road settings dialog that waits for a line keeps its active
        // alignment; the roads subsystem does not ask for lines yet.
        SetHud(IDS_HUD_FIGURE);
        if (frame)
            frame->SetSelectMode(kSelectFigure, this);
        SetActiveAlignment(nullptr);
        break;
    case KIND_SEGMENT:
        SetHud(IDS_HUD_SEGMENT);
        if (frame)
            frame->SetSelectMode(kSelectFigure, this);
        SetActiveAlignment(nullptr);
        break;
    case KIND_POINTS:
        ClearMapSelection();
        SetActiveAlignment(nullptr);
        break;
    case KIND_ALIGNMENT: {
        SetHud(IDS_HUD_ALIGNMENT);
        if (frame)
            frame->SetSelectMode(kSelectAlignment, this);
        if (m_pAlignment)
            SetActiveAlignment(dynamic_cast<AlignmentVL*>(m_pAlignment));
        if (m_AlignmentCombo.GetSafeHwnd()) {
            m_AlignmentCombo.ResetContent();
            CPtrArray list;
            const int current = PointsServices::Get().CollectAlignments(&list, m_pAlignment);
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                if (auto* alignment = static_cast<Alignment*>(list.GetAt(i)))
                    m_AlignmentCombo.AddString(alignment->getName());
            m_AlignmentCombo.SetCurSel(current);
        }
        m_FreshPick = 0;
        break;
    }
    default:
        break;
    }
    ShowKindControls();
    m_pResultFigure = nullptr;
    m_pSegment = nullptr;
    for (std::size_t i = 0; i < 3; ++i) {
        m_PointIds[i].Empty();
        m_Points[i] = nullptr;
    }
    m_ActiveEdit = 0;
    m_Message.Empty();
    WriteControls();
    Preview(0);
}

void CSelectLineToolbar::ShowKindControls()
{
    if (!m_ControlsReady)
        return;
    for (UINT id : kPointControls)
        ShowControl(this, id, m_Kind == KIND_POINTS);
    for (UINT id : kAlignmentControls)
        ShowControl(this, id, m_Kind == KIND_ALIGNMENT);
    // The information field: the figure's details, or in kind 3 only a
    // reason why the points define no line.
    ShowControl(this, IDC_INFO, m_Kind != KIND_POINTS || !m_Message.IsEmpty());
    m_LayoutPending = 1;
    Invalidate(FALSE);
}

void CSelectLineToolbar::ApplyMethod()
{
    m_ThirdLabel = CLoadStr(m_Method == METHOD_ARC_CW || m_Method == METHOD_ARC_CCW ? IDS_LABEL_CENTRE
                                                                                    : IDS_LABEL_ON_ARC);
    if (m_ControlsReady)
        m_PointEdits[2].EnableWindow(m_Method != METHOD_LINE);
    for (std::size_t i = 1; i < 3; ++i) {
        m_PointIds[i].Empty();
        m_Points[i] = nullptr;
    }
    ResolvePoints();
}

void CSelectLineToolbar::ResolvePoints()
{
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    for (std::size_t i = 0; i < 3; ++i) {
        if (m_PointIds[i].IsEmpty() || !util || !util->FindPointById(m_PointIds[i], &m_Points[i], 0)) {
            m_PointIds[i].Empty();
            m_Points[i] = nullptr;
        }
    }
    WriteControls();
    Preview(0);
}

void CSelectLineToolbar::ReadPointEdits()
{
    if (!m_ControlsReady)
        return;
    for (std::size_t i = 0; i < 3; ++i)
        m_PointEdits[i].GetWindowText(m_PointIds[i]);
}

void CSelectLineToolbar::OnPointEditFocus(int which)
{
    if (!m_ControlsReady || m_Writing || m_Kind != KIND_POINTS)
        return;
    SetHud(kPointHud[which - 1]);
    if (CVLBaseMainFrame* frame = Frame())
        frame->SetSelectMode(kSelectPoint, this);
    m_ActiveEdit = which;
}

void CSelectLineToolbar::OnPointEditLeft(int which)
{
    if (!m_ControlsReady || m_Writing || m_Kind != KIND_POINTS || !IsWindowVisible())
        return;
    ReadPointEdits();
    const std::size_t i = static_cast<std::size_t>(which - 1);
    CVLBaseApp* app = App();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    if (m_PointIds[i].IsEmpty()) {
        m_Points[i] = nullptr;
    } else if (!util || !util->FindPointById(m_PointIds[i], &m_Points[i], 1)) {
        // Announced by the lookup; the surveyor corrects the id in place.
        m_Points[i] = nullptr;
        Preview(0);
        m_Writing = 1;
        m_PointEdits[i].SetFocus();
        m_PointEdits[i].SetSel(0, -1);
        m_Writing = 0;
        return;
    }
    Preview(0);
}

void CSelectLineToolbar::EndPointPick()
{
    ClearMapSelection();
    m_ActiveEdit = 0;
}

// ---------------------------------------------------------------------------
// Map picks

int CSelectLineToolbar::Notify(int code, void* thing, void*, int kind)
{
    if (code != kPickCode)
        return 0;
    m_FreshPick = 1;
    switch (m_Kind) {
    case KIND_FIGURE:
    case KIND_SEGMENT: {
        auto* segment = kind == kSelectFigure ? static_cast<SegmentPnt*>(thing) : nullptr;
        if (!segment)
            return 1;
        m_pSegment = segment;
        m_pAlignment = nullptr;
        m_Message.Empty();
        m_pResultFigure = segment->owner;
        if (CFigures::HasSplineSegment(m_pResultFigure)) {
            m_Message = CLoadStr(IDS_SPLINE_REFUSED);
            m_pResultFigure = nullptr;
            if (m_Kind == KIND_SEGMENT)
                m_pSegment = nullptr;
        } else if (m_Kind == KIND_SEGMENT && m_pResultFigure && m_pResultFigure->source == kDrawingFigureType) {
            m_Message = CLoadStr(IDS_DRAWING_LINE_REFUSED);
            m_pResultFigure = nullptr;
            m_pSegment = nullptr;
        }
        ResolvePoints();
        return 1;
    }
    case KIND_POINTS: {
        auto* point = kind == kSelectPoint ? static_cast<CgPoint*>(thing) : nullptr;
        m_pAlignment = nullptr;
        const int which = m_ActiveEdit;
        if (!point || which < 1 || which > 3)
            return 1;
        m_PointIds[static_cast<std::size_t>(which - 1)] = point->getName();
        WriteControls();
        EndPointPick();
        OnPointEditLeft(which);
        return 1;
    }
    case KIND_ALIGNMENT: {
        m_Message.Empty();
        m_pSegment = nullptr;
        m_pAlignment = kind == kSelectAlignment ? static_cast<Alignment*>(thing) : nullptr;
        if (!m_pAlignment) {
            m_LineDefined = 0;
            UpdateCommandStates();
            return 1;
        }
        if (m_AlignmentCombo.GetSafeHwnd()) {
            const CString name = m_pAlignment->getName();
            int at = CB_ERR;
            for (int i = 0; i < m_AlignmentCombo.GetCount() && at == CB_ERR; ++i) {
                CString entry;
                m_AlignmentCombo.GetLBText(i, entry);
                if (entry == name)
                    at = i;
            }
            if (at == CB_ERR)
                at = m_AlignmentCombo.AddString(name);
            m_AlignmentCombo.SetCurSel(at);
        }
        SetActiveAlignment(dynamic_cast<AlignmentVL*>(m_pAlignment));
        m_FreshPick = 0;
        m_LineDefined = 1;
        WriteControls();
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Preview and information

UINT CSelectLineToolbar::ArcProblem() const
{
    const CgPoint* p1 = m_Points[0];
    const CgPoint* p2 = m_Points[1];
    const CgPoint* p3 = m_Points[2];
    if (m_Method == METHOD_LINE || !p1 || !p2 || !p3)
        return 0;
    auto apart = [](const CgPoint* a, const CgPoint* b) {
        return std::hypot(b->getEasting() - a->getEasting(), b->getNorthing() - a->getNorthing()) >= kCoincident;
    };
    if (!apart(p1, p2) || !apart(p1, p3) || !apart(p2, p3))
        return IDS_NO_ARC_COINCIDENT;
    // From the centre (methods 1, 2) or from point 1 (method 3).
    const CgPoint* from = m_Method == METHOD_THROUGH ? p1 : p3;
    const CgPoint* a = m_Method == METHOD_THROUGH ? p2 : p1;
    const CgPoint* b = m_Method == METHOD_THROUGH ? p3 : p2;
    const double ax = a->getEasting() - from->getEasting(), ay = a->getNorthing() - from->getNorthing();
    const double bx = b->getEasting() - from->getEasting(), by = b->getNorthing() - from->getNorthing();
    const double sine = (ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by));
    if (std::fabs(sine) >= kInLine)
        return 0;
    // About a centre, points on opposite sides of it span half a circle.
    if (m_Method != METHOD_THROUGH && ax * bx + ay * by < 0.0)
        return 0;
    return IDS_NO_ARC_IN_LINE;
}

void CSelectLineToolbar::Preview(int final)
{
    m_LineDefined = 0;
    NDCModel* model = GetVLBaseApp() ? GetVLBaseApp()->GetNDCModel() : nullptr;
    if (model)
        model->ClearSketch(kSketch);
    if (m_Kind == KIND_POINTS) {
        const UINT problem = ArcProblem();
        m_Message = problem ? CString(CLoadStr(problem)) : CString();
    }
    CVLBaseMainFrame* frame = Frame();
    if (!final && model && (!frame || frame->GetCurrentMode() == 12)) {
        const HC_KEY sketch = model->NewSketchSegment(kSketch);
        switch (m_Kind) {
        case KIND_FIGURE:
            if (m_pResultFigure) {
                CFigures::DrawFigure(m_pResultFigure, sketch, kPreviewColour, kPattern, kWeight);
                m_LineDefined = 1;
            }
            break;
        case KIND_SEGMENT:
            if (m_pSegment) {
                CFigures::DrawSegment(m_pSegment, sketch, kPreviewColour, kPattern, kWeight);
                m_LineDefined = 1;
            }
            break;
        case KIND_POINTS: {
            CgPoint* p1 = m_Points[0];
            CgPoint* p2 = m_Points[1];
            CgPoint* p3 = m_Points[2];
            if (!p1 || !p2 || !m_Message.IsEmpty())
                break;
            if (m_Method == METHOD_LINE) {
                model->InsertLineSegment(sketch, p1->getPnt(), p2->getPnt(), kPreviewColour, kPattern, kWeight, 0);
                m_LineDefined = 1;
            } else if (p3 && m_Method == METHOD_THROUGH) {
                model->InsertStyledArc(sketch, p1->getPnt(), p2->getPnt(), p3->getPnt(), kPreviewColour, kPattern,
                                       kWeight, 0);
                m_LineDefined = 1;
            } else if (p3) {
                model->InsertArc(sketch, p1->getPnt(), p2->getPnt(), p3->getPnt(), m_Method == METHOD_ARC_CW ? 0 : 1,
                                 kPreviewColour, kPattern, kWeight, 0);
                model->InsertLineSegment(sketch, p3->getPnt(), p1->getPnt(), kRadiusColour, kPattern, kWeight, 0);
                model->InsertLineSegment(sketch, p3->getPnt(), p2->getPnt(), kRadiusColour, kPattern, kWeight, 0);
                m_LineDefined = 1;
            }
            break;
        }
        case KIND_ALIGNMENT:
            m_LineDefined = 1;
            break;
        default:
            break;
        }
    }
    if (NDCView* view = MapView())
        view->Update(0);
    BuildInfoText();
    ShowKindControls();
    WriteControls();
}

void CSelectLineToolbar::BuildInfoText()
{
    CStringArray lines;
    auto nameLine = [&](const FigInfo* figure) {
        const UINT label = figure->source == kDrawingFigureType ? IDS_DRAWING_LINE : IDS_FIGURE;
        CString text;
        text.Format(CLoadStr(IDS_NAME_LINE), static_cast<LPCTSTR>(CString(CLoadStr(label))),
                    static_cast<LPCTSTR>(figure->name));
        lines.Add(text);
    };
    switch (m_Kind) {
    case KIND_FIGURE:
        lines.Add(CString(CLoadStr(IDS_INFO_FIGURE)));
        if (m_pResultFigure && m_Message.IsEmpty()) {
            nameLine(m_pResultFigure);
            if (m_pResultFigure->source != kDrawingFigureType && m_pResultFigure->First())
                lines.Add(FromTo(m_pResultFigure->First()->point.GetIdTxt(), m_pResultFigure->Last()->point.GetIdTxt()));
            lines.Add(Formatted(IDS_LENGTH, Distance(CFigures::GetFigureLength(m_pResultFigure, 1))));
        }
        break;
    case KIND_SEGMENT:
        lines.Add(CString(CLoadStr(IDS_INFO_SEGMENT)));
        if (m_pSegment && m_Message.IsEmpty()) {
            if (m_pSegment->owner)
                nameLine(m_pSegment->owner);
            if (!m_pSegment->owner || m_pSegment->owner->source != kDrawingFigureType) {
                const SegmentPnt* end = CFigures::GetSegmentEnd(m_pSegment);
                lines.Add(FromTo(m_pSegment->point.GetIdTxt(), end ? end->point.GetIdTxt() : CString()));
            }
            lines.Add(Formatted(IDS_LENGTH, Distance(CFigures::GetSegmentLength(m_pSegment, 1))));
        }
        break;
    case KIND_ALIGNMENT:
        lines.Add(CString(CLoadStr(IDS_INFO_ALIGNMENT)));
        break;
    default:
        break;
    }
    if (!m_Message.IsEmpty())
        lines.Add(m_Message);
    m_InfoText.Empty();
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        if (i > 0)
            m_InfoText += L"\n";
        m_InfoText += lines.GetAt(i);
    }
}

void CSelectLineToolbar::WriteControls()
{
    if (!m_ControlsReady)
        return;
    m_Writing = 1;
    for (std::size_t i = 0; i < 3; ++i) {
        CString current;
        m_PointEdits[i].GetWindowText(current);
        if (current != m_PointIds[i])
            m_PointEdits[i].SetWindowText(m_PointIds[i]);
    }
    SetDlgItemText(IDC_INFO, m_InfoText);
    SetDlgItemText(IDC_THIRD_LABEL, m_ThirdLabel);
    m_Writing = 0;
    UpdateCommandStates();
}

BOOL CSelectLineToolbar::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case IDC_ACCEPT:
        return m_LineDefined == 1;
    case IDC_REVERSE:
        return m_SegmentOnly != 1 && m_LineDefined == 1 && m_FreshPick == 1 && m_Kind != KIND_ALIGNMENT;
    default:
        return TRUE;
    }
}

void CSelectLineToolbar::UpdateCommandStates()
{
    if (!m_ControlsReady)
        return;
    CWnd* focus = GetFocus();
    for (UINT id : {IDC_ACCEPT, IDC_REVERSE})
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(IsCommandEnabled(id));
    // Enabling or disabling a button leaves the focus where it was.
    if (focus && GetFocus() != focus && ::IsWindow(focus->GetSafeHwnd())) {
        m_Writing = 1;
        focus->SetFocus();
        m_Writing = 0;
    }
}

// ---------------------------------------------------------------------------
// Reverse, accept and cancel

void CSelectLineToolbar::Reverse()
{
    if (!IsCommandEnabled(IDC_REVERSE))
        return;
    if (m_Kind == KIND_POINTS)
        EndPointPick();
    switch (m_Kind) {
    case KIND_FIGURE:
        if (m_pResultFigure) {
            CWaitCursor wait;
            CFigures::ReverseFigure(m_pResultFigure, nullptr);
        }
        break;
    case KIND_SEGMENT:
        if (m_pSegment && m_pSegment->owner)
            m_pSegment = CFigures::ReverseFigure(m_pSegment->owner, m_pSegment);
        break;
    case KIND_POINTS:
        std::swap(m_PointIds[0], m_PointIds[1]);
        std::swap(m_Points[0], m_Points[1]);
        break;
    default:
        break;
    }
    ResolvePoints();
}

void CSelectLineToolbar::DeleteTemporaryFigure()
{
    if (m_pResultFigure == m_pTemporary.get())
        m_pResultFigure = nullptr;
    m_pTemporary.reset();
}

void CSelectLineToolbar::BuildTemporaryFigure()
{
    auto figure = std::make_unique<FigInfo>();
    if (m_Kind == KIND_SEGMENT && m_pSegment) {
        const int next = CFigures::GetNextSegmentType(m_pSegment);
        int count = 0;
        if (next == CFigures::SEG_STRAIGHT)
            count = 2;
        else if (next >= CFigures::SEG_ARC_SHORT && next <= CFigures::SEG_ON_ARC)
            count = 3;
        const SegmentPnt* node = m_pSegment;
        for (int i = 0; i < count && node; ++i, node = node->next) {
            SegmentPnt* copy = figure->Append(node->point.x, node->point.y, node->point.z, node->nodeKind, node->calcType, node->key);
            copy->point.SetIdTxt(node->point.GetIdTxt());
        }
        if (m_pSegment->owner)
            figure->name = m_pSegment->owner->name;
    } else if (m_Kind == KIND_POINTS && m_Points[0] && m_Points[1]) {
        const Pnt p1 = m_Points[0]->getPnt(), p2 = m_Points[1]->getPnt();
        switch (m_Method) {
        case METHOD_LINE:
            AppendNode(*figure, p1, CFigures::SEG_STRAIGHT);
            AppendNode(*figure, p2, CFigures::SEG_STRAIGHT);
            break;
        case METHOD_ARC_CW:
        case METHOD_ARC_CCW: {
            if (!m_Points[2])
                break;
            const Pnt centre = m_Points[2]->getPnt();
            const int test = CFigures::IsMajorArc(p1, centre, p2, m_Method == METHOD_ARC_CW ? 0 : 1);
            AppendNode(*figure, p1, CFigures::SEG_STRAIGHT);
            AppendNode(*figure, centre, test == 0 ? CFigures::SEG_ARC_SHORT : CFigures::SEG_ARC_LONG);
            AppendNode(*figure, p2, CFigures::SEG_STRAIGHT);
            break;
        }
        case METHOD_THROUGH:
            if (!m_Points[2])
                break;
            AppendNode(*figure, p1, CFigures::SEG_STRAIGHT);
            AppendNode(*figure, m_Points[2]->getPnt(), CFigures::SEG_ON_ARC);
            AppendNode(*figure, p2, CFigures::SEG_STRAIGHT);
            break;
        default:
            break;
        }
    }
    m_pTemporary = std::move(figure);
    m_pResultFigure = m_pTemporary.get();
}

void CSelectLineToolbar::Accept()
{
    if (!IsCommandEnabled(IDC_ACCEPT))
        return;
    ClearMapSelection();
    Preview(1);
    DeleteTemporaryFigure();
    if (m_Kind == KIND_SEGMENT || m_Kind == KIND_POINTS)
        BuildTemporaryFigure();
    Close();
}

void CSelectLineToolbar::Cancel()
{
    m_pResultFigure = nullptr;
    ClearMapSelection();
    Preview(1);
    Close();
}

void CSelectLineToolbar::Close()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ShowSelectLineToolbar(0);
    else if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

void CSelectLineToolbar::OnCloseTool()
{
    Cancel();
}

BOOL CSelectLineToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int i = 0; i < 3; ++i) {
        if (id != kPointEditIds[i])
            continue;
        if (code == EN_SETFOCUS)
            OnPointEditFocus(i + 1);
        else if (code == EN_KILLFOCUS)
            OnPointEditLeft(i + 1);
        return TRUE;
    }
    if (id == IDC_KIND || id == IDC_METHOD || id == IDC_ALIGNMENT) {
        if (code == CBN_SETFOCUS && m_Kind == KIND_POINTS && !m_Writing)
            EndPointPick();
        if (code == CBN_SELCHANGE && !m_Writing) {
            if (id == IDC_KIND && m_KindCombo.GetCurSel() != CB_ERR)
                SelectKind(static_cast<int>(m_KindCombo.GetItemData(m_KindCombo.GetCurSel())));
            else if (id == IDC_METHOD && m_MethodCombo.GetCurSel() != CB_ERR)
                SelectMethod(static_cast<int>(m_MethodCombo.GetItemData(m_MethodCombo.GetCurSel())));
        }
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    m_LastCommand = id;
    switch (id) {
    case IDC_ACCEPT:
        Accept();
        return TRUE;
    case IDC_CANCEL:
        Cancel();
        return TRUE;
    case IDC_REVERSE:
        Reverse();
        return TRUE;
    default:
        return CKWToolbar::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// Layout: the kind (and method or alignment) on the first row, the point
// boxes or the information on the next two, the buttons at the bottom; all
// within the first 400 pixels of the bar.

void CSelectLineToolbar::OnLayout(const CRect& client)
{
    if (!m_ControlsReady)
        return;
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(kMaxWidth));
    const int gap = dpi.ScaleX(1);
    const int left = client.left + dpi.ScaleX(2);
    const int right = client.left + width - dpi.ScaleX(2);
    const int rowHeight = dpi.ScaleY(24);
    const int labelWidth = dpi.ScaleX(40);

    // Buttons: reverse, cancel, accept.
    const int h = dpi.ScaleY(kButtonHeight);
    const int bottom = client.bottom - gap;
    const int w = width / 3 - gap;
    int x = client.left + gap;
    for (UINT id : {IDC_REVERSE, IDC_CANCEL}) {
        PlaceControl(id, CRect(x, bottom - h, x + w, bottom));
        x += w + gap;
    }
    PlaceControl(IDC_ACCEPT, CRect(x, bottom - h, client.left + width - gap, bottom));

    // Row 1: kind, then method or alignment.
    const int row1 = client.top + dpi.ScaleY(3);
    const int half = (right - left) / 2;
    PlaceControl(IDC_KIND_LABEL, CRect(left, row1 + dpi.ScaleY(3), left + labelWidth, row1 + rowHeight));
    PlaceControl(IDC_KIND, CRect(left + labelWidth, row1, left + half - dpi.ScaleX(4), row1 + rowHeight));
    const int second = left + half;
    PlaceControl(IDC_METHOD_LABEL, CRect(second, row1 + dpi.ScaleY(3), second + labelWidth, row1 + rowHeight));
    PlaceControl(IDC_METHOD, CRect(second + labelWidth, row1, right, row1 + rowHeight));
    PlaceControl(IDC_ALIGNMENT_LABEL,
                 CRect(second, row1 + dpi.ScaleY(3), second + labelWidth + dpi.ScaleX(20), row1 + rowHeight));
    PlaceControl(IDC_ALIGNMENT, CRect(second + labelWidth + dpi.ScaleX(20), row1, right, row1 + rowHeight));

    // Row 2: the three point boxes with their labels.
    const int row2 = row1 + rowHeight + dpi.ScaleY(4);
    const int third = (right - left) / 3;
    const UINT labels[3] = {IDC_POINT1_LABEL, IDC_POINT2_LABEL, IDC_THIRD_LABEL};
    for (int i = 0; i < 3; ++i) {
        const int cell = left + i * third;
        const int labelRight = cell + dpi.ScaleX(i == 2 ? 44 : 40);
        PlaceControl(labels[i], CRect(cell, row2 + dpi.ScaleY(3), labelRight, row2 + rowHeight));
        PlaceControl(kPointEditIds[i], CRect(labelRight, row2, cell + third - dpi.ScaleX(4), row2 + rowHeight));
    }

    // The information: rows 2 and 3 for figures and alignments, row 3 under
    // the point boxes for a message.
    const int infoTop = m_Kind == KIND_POINTS ? row2 + rowHeight + dpi.ScaleY(2) : row2;
    PlaceControl(IDC_INFO, CRect(left, infoTop, right, bottom - h - dpi.ScaleY(2)));
    Invalidate(FALSE);
}
