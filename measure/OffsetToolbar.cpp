#include "OffsetToolbar.h"

#include "AlignmentVL.h"
#include "CgPoint.h"
#include "ControlsList.h"
#include "DlgEditPnts.h"
#include "Figures.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "OffsetFigures.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "VLBaseMainFrame.h"

#include <algorithm>
#include <vector>
#include <cmath>

IMPLEMENT_DYNAMIC(COffsetToolbar, CKWToolbar)

namespace {

constexpr int kPickCode = 2382;
constexpr int kEditFocus = 0x100;   // EN_SETFOCUS
constexpr int kEditLost = 0x200;    // EN_KILLFOCUS
constexpr int kEditChange = 0x300;  // EN_CHANGE
constexpr int kComboChange = 1;     // CBN_SELCHANGE
constexpr int kComboFocus = 3;      // CBN_SETFOCUS
constexpr UINT kEditKindDistance = 260;
constexpr UINT kEditKindPoint = 304;
constexpr int kIconStore = 559, kIconStoreDisabled = 3219, kIconClose = 593;
constexpr int kStoreFlags = 2;
constexpr int kRoleEntered = 6;
constexpr int kDtmNull = -1;
constexpr int kNoLimitSide = 0;

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

NDCModel* Scene()
{
    CVLBaseApp* app = App();
    return app ? app->GetNDCModel() : nullptr;
}

CVLBaseMainFrame* Frame()
{
    CVLBaseApp* app = App();
    return app ? app->FindBaseFrame() : nullptr;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

COffsetToolbar::COffsetToolbar() = default;
COffsetToolbar::~COffsetToolbar() = default;

FigInfo* COffsetToolbar::LineFigure() const
{
    // A given alignment is the line; the figure counts only without one.
    return m_pAlignment ? nullptr : m_pFigure;
}

CComboBox* COffsetToolbar::Combo() const
{
    return static_cast<CComboBox*>(const_cast<COffsetToolbar*>(this)->GetDlgItem(IDC_MODE));
}

void COffsetToolbar::OnBarCreated()
{
    SetupButton(m_OtherLine, IDC_OTHER_LINE, 0, IDS_LINE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_Reverse, IDC_REVERSE, 0, IDS_REVERSE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    SetupButton(m_Store, IDC_STORE, kIconStore, IDS_STORE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    m_Store.SetDisabledIcon(kIconStoreDisabled, 16, 16);
    SetupButton(m_Close, IDC_CLOSE, kIconClose, IDS_CLOSE, 0, 16, CCeButtonST::ST_ALIGN_HORIZ);
    const UINT labels[][2] = {{IDC_MODE_LABEL, IDS_MODE}, {IDC_START_LABEL, IDS_START}, {IDC_STATION_LABEL, IDS_STATION},
                              {IDC_POINT_LABEL, IDS_POINT}, {IDC_OFFSET_LABEL, IDS_OFFSET}, {IDC_LEFT, IDS_LEFT},
                              {IDC_RIGHT, IDS_RIGHT}, {IDC_BOTH, IDS_BOTH}};
    for (const auto& label : labels)
        SetDlgItemText(static_cast<int>(label[0]), Text(label[1]));
    m_StartEdit.SubclassDlgItem(IDC_START, this);
    m_StationEdit.SubclassDlgItem(IDC_STATION, this);
    m_OffsetEdit.SubclassDlgItem(IDC_OFFSET, this);
    m_PointEdit.SubclassDlgItem(IDC_POINT, this);
    for (CEditEx* edit : {&m_StartEdit, &m_StationEdit, &m_OffsetEdit})
        edit->Init(kEditKindDistance);
    m_PointEdit.Init(kEditKindPoint);
    m_Created = 1;
}

void COffsetToolbar::Start(FigInfo* figure, Object* alignment, CgPoint* point)
{
    m_pFigure = figure;
    m_pAlignment = alignment;
    SetStarted(1);
    if (CComboBox* combo = m_Created ? Combo() : nullptr) {
        combo->ResetContent();
        combo->SetItemData(combo->AddString(Text(IDS_MODE_POINT)), 0);
        combo->SetItemData(combo->AddString(Text(IDS_MODE_STATION)), 1);
        if (!alignment)
            combo->SetItemData(combo->AddString(Text(IDS_MODE_FIGURES)), 2);
    }
    if (point) {
        m_pPoint = point;
        m_Mode = 1;
    } else if (!figure && !alignment) {
        m_Offset = m_StartStation = m_Station = 0.0;
        m_pPoint = nullptr;
    }
    // A given alignment replaces the bar's own; a figure is worked through
    // an alignment built from it.
    if (alignment)
        m_OwnAlignment.reset();
    else
        RebuildAlignment();
    // Offset figures are built from figures only.
    if (alignment && m_Mode == 2)
        m_Mode = 0;
    if (m_Created)
        m_Reverse.EnableWindow(LineFigure() ? TRUE : FALSE);
    SelectMode(m_Mode);
    if (m_Mode == 1 && m_Created)
        m_PointEdit.SetFocus();
}

void COffsetToolbar::Close(int)
{
    m_ResultValid = 0;
    if (NDCModel* scene = Scene())
        scene->ClearSketch(kSketch);
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    m_pFigure = nullptr;
    m_pAlignment = nullptr;
    m_pPoint = nullptr;
    m_Preview[0].reset();
    m_Preview[1].reset();
    SetStarted(0);
}

void COffsetToolbar::SelectMode(int mode)
{
    // Leaving mode 1 for mode 0, the signed offset becomes a side and a size.
    if (m_Mode == 1 && mode == 0) {
        m_Side = m_Offset < 0.0 ? 0 : 1;
        m_Offset = std::fabs(m_Offset);
    }
    m_Mode = mode;
    if (CComboBox* combo = m_Created ? Combo() : nullptr)
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == mode)
                combo->SetCurSel(i);
    ApplyMode();
}

void COffsetToolbar::ApplyMode()
{
    if (m_Created) {
        const bool stations = m_Mode != 2;
        for (UINT id : {IDC_START_LABEL, IDC_START, IDC_STATION_LABEL, IDC_STATION})
            GetDlgItem(static_cast<int>(id))->ShowWindow(stations ? SW_SHOW : SW_HIDE);
        m_StationEdit.SetReadOnly(m_Mode == 1);
        m_OffsetEdit.SetReadOnly(m_Mode == 1);
        for (UINT id : {IDC_POINT_LABEL, IDC_POINT})
            GetDlgItem(static_cast<int>(id))->ShowWindow(m_Mode == 1 ? SW_SHOW : SW_HIDE);
        for (UINT id : {IDC_LEFT, IDC_RIGHT})
            GetDlgItem(static_cast<int>(id))->ShowWindow(m_Mode == 1 ? SW_HIDE : SW_SHOW);
        GetDlgItem(IDC_BOTH)->ShowWindow(m_Mode == 2 ? SW_SHOW : SW_HIDE);
    }
    RequestLayout();
    RefreshTexts();
    if (m_Mode == 1 && m_Created && IsStarted())
        m_PointEdit.SetFocus();
}

void COffsetToolbar::SetSide(int side)
{
    m_Side = side;
    m_WarnOnLimit = 1;
    UpdateRadios();
    UpdatePreview();
}

void COffsetToolbar::SetValues(double startStation, double station, double offset)
{
    m_StartStation = startStation;
    m_Station = station;
    m_Offset = offset;
    RefreshTexts();
}

void COffsetToolbar::UpdateRadios()
{
    if (m_Mode != 2 && m_Side == 2)
        m_Side = 0;
    if (!m_Created)
        return;
    CheckDlgButton(IDC_LEFT, m_Side == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_RIGHT, m_Side == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BOTH, m_Side == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void COffsetToolbar::RefreshTexts()
{
    // A name that names no stored point is forgotten.
    if (m_pPoint) {
        CgPoint* found = nullptr;
        CSurveyUtility* util = Util();
        if (!util || !util->FindPointById(m_pPoint->getName(), &found, 0) || found != m_pPoint)
            m_pPoint = nullptr;
    }
    if (m_Created) {
        m_Refreshing = 1;
        CSurveyUtility* util = Util();
        DistanceFormat station;
        station.station = 1;
        m_StartEdit.SetWindowText(util ? util->FormatDistance(m_StartStation, station) : CString());
        m_StationEdit.SetWindowText(util ? util->FormatDistance(m_Station, station) : CString());
        m_OffsetEdit.SetWindowText(util ? util->FormatDistance(m_Offset, DistanceFormat{}) : CString());
        CString name;
        m_PointEdit.GetWindowText(name);
        if (m_pPoint)
            m_PointEdit.SetWindowText(m_pPoint->getName());
        else if (!name.IsEmpty() && CWnd::GetFocus() != &m_PointEdit)
            m_PointEdit.SetWindowText(CString());
        m_Refreshing = 0;
    }
    UpdateRadios();
    UpdatePreview();
}

AlignmentVL* COffsetToolbar::Line() const
{
    if (m_pAlignment)
        return dynamic_cast<AlignmentVL*>(m_pAlignment);
    return m_pFigure ? m_OwnAlignment.get() : nullptr;
}

void COffsetToolbar::RebuildAlignment()
{
    if (!LineFigure())
        return;
    if (!m_OwnAlignment)
        m_OwnAlignment = std::make_unique<AlignmentVL>();
    std::vector<SegmentPoint> nodes;
    for (const SegmentPnt* v = LineFigure()->First(); v; v = v->next)
        nodes.push_back(SegmentPoint{CFigures::ToPnt(v), v->nodeKind, v->nodeKind == CFigures::SEG_ON_ARC});
    CoordGeomVL* geometry = m_OwnAlignment->GetCoordGeoms()->GetFirst();
    geometry->ClearList();
    geometry->BuildFromFigure(nodes);
    m_OwnAlignment->setStaStart(m_StartStation);
}

double COffsetToolbar::StationShift() const
{
    const AlignmentVL* line = Line();
    return (line && line->hasValue_StaStart() ? line->getStaStart() : 0.0) - m_StartStation;
}

void COffsetToolbar::UpdatePreview()
{
    m_ResultValid = 0;
    NDCModel* scene = Scene();
    if (scene)
        scene->ClearSketch(kSketch);
    CVLBaseMainFrame* frame = Frame();
    if (!IsStarted() || (frame && frame->GetCurrentMode() != 14))
        return;
    int limitSide = kNoLimitSide;
    const int limitPasses =
        !LineFigure() || offsetfig::ArcLimitCheck(*LineFigure(), m_Mode, m_Side, m_Offset, &limitSide);
    HC_KEY key = 0, sketch = HC_NO_KEY;
    if ((m_pAlignment || LineFigure()) && limitPasses) {
        if (scene) {
            sketch = scene->NewSketchSegment(kSketch);
            key = scene->OpenStyledSubsegment(sketch, 1, "----", 2);
            if (LineFigure())
                CFigures::DrawFigure(LineFigure(), key, 1, "----", 2);
        }
        AlignmentVL* line = Line();
        if (m_Mode == 0 && line) {
            const double signedOffset = m_Side == 0 ? -m_Offset : m_Offset;
            const double station = StationShift() + m_Station;
            if (line->PointAtStation(m_A, station, signedOffset, 0, 0) == 1 &&
                line->PointAtStation(m_B, station, 0.0, 0, 0) == 1) {
                if (scene) {
                    scene->InsertLineSegment(key, m_B, m_A, 1, "----", 1, 0);
                    scene->InsertSketchMarker(key, m_A, 1, "(*)", 2, 0, 2);
                }
                m_ResultValid = 1;
            }
        } else if (m_Mode == 1 && line) {
            double station = 0.0, offset = 0.0;
            if (m_pPoint) {
                m_pPoint->getPnt(m_A);
                if (line->StationOffsetOfPoint(&station, &offset, m_A, 0, nullptr, 0) == 1 &&
                    line->PointAtStation(m_B, station, 0.0, 0, 0) == 1) {
                    if (scene) {
                        scene->InsertSketchMarker(key, m_A, 1, "(*)", 2, 0, 2);
                        scene->InsertLineSegment(key, m_B, m_A, 1, "----", 1, 0);
                        scene->InsertSketchMarker(key, m_B, 1, "(*)", 2, 0, 2);
                    }
                    m_Station = station - StationShift();
                    m_Offset = offset;
                    if (m_Created) {
                        m_Refreshing = 1;
                        CSurveyUtility* util = Util();
                        DistanceFormat station;
                        station.station = 1;
                        m_StationEdit.SetWindowText(util ? util->FormatDistance(m_Station, station) : CString());
                        m_OffsetEdit.SetWindowText(util ? util->FormatDistance(m_Offset, DistanceFormat{})
                                                        : CString());
                        m_Refreshing = 0;
                    }
                    m_ResultValid = 1;
                }
            }
        } else {
            m_ResultValid = BuildOffsetFigures(sketch);
        }
    }
    if (m_Created)
        m_Store.EnableWindow(m_ResultValid ? TRUE : FALSE);
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
    if (LineFigure() && !limitPasses && m_WarnOnLimit) {
        m_WarnOnLimit = 0;
        CString message = Text(IDS_LIMIT_TEXT);
        if (m_Side == 2)
            message += Text(limitSide == 1 ? IDS_LIMIT_LEFT : IDS_LIMIT_RIGHT);
        CPrompt prompt(IDS_LIMIT_TITLE, nullptr, 4, 0);
        prompt.ShowSingleButton(message, CString(), L"", 594, 628);
    }
}

int COffsetToolbar::BuildOffsetFigures(HC_KEY sketch)
{
    if (!LineFigure())
        return 0;
    int result = 0;
    for (int right = 0; right < 2; ++right) {
        m_Preview[right].reset();
        if (!(m_Side == 2 || m_Side == right))
            continue;
        m_Preview[right] = std::make_unique<FigInfo>();
        result = offsetfig::BuildOffsetFigure(*LineFigure(), right ? m_Offset : -m_Offset, *m_Preview[right]);
    }
    NDCModel* scene = Scene();
    // Beside the highlighted figure in the same sketch.
    if (scene && sketch != HC_NO_KEY && (m_Preview[0] || m_Preview[1])) {
        const HC_KEY key = scene->OpenStyledSubsegment(sketch, 3, "----", 1);
        for (const auto& preview : m_Preview)
            if (preview)
                CFigures::DrawFigure(preview.get(), key, 3, "----", 1);
    }
    return result;
}

int COffsetToolbar::StoreOffsetFigures()
{
    CVLBaseApp* app = App();
    CSvPnts* store = app ? app->GetPnts() : nullptr;
    TraverseCtrlBase* traverse = app ? app->GetTraverseCtrlBase() : nullptr;
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CFigures* figures = doc ? doc->GetFigures() : nullptr;
    if (!store || !traverse)
        return 0;
    CWaitCursor wait;
    const bool closed = CFigures::IsClosed(LineFigure()) != 0;
    int stored = 0;
    for (const auto& preview : m_Preview) {
        if (!preview)
            continue;
        FigInfo* built = nullptr;   // each offset line becomes a figure of its own
        CString firstId;
        for (SegmentPnt* v = preview->First(); v; v = v->next) {
            Pnt p = CFigures::ToPnt(v);
            if (v->nodeKind == CFigures::SEG_STRAIGHT || v->nodeKind == CFigures::SEG_ON_ARC) {
                if (closed && v == preview->Last() && !firstId.IsEmpty()) {
                    p.SetIdTxt(firstId);
                } else {
                    traverse->SetPointId(traverse->GetPointId(), 0, 0);
                    p.SetIdTxt(traverse->GetPointId());
                    if (store->StorePoint(p, 0, 1, kRoleEntered, kDtmNull, 0, 1, 0, 0, 1, 0, L"") != 1) {
                        // Stop here and say which point could not be stored.
                        CString message;
                        message.Format(Text(IDS_STORE_FAILED), p.GetIdTxt().GetString());
                        CPrompt prompt(IDS_LIMIT_TITLE, nullptr, 4, 0);
                        prompt.ShowSingleButton(message, CString(), L"", 594, 628);
                        return stored;
                    }
                    ++stored;
                    traverse->SetPointId(p.GetIdTxt(), 0, 1);
                    if (firstId.IsEmpty())
                        firstId = p.GetIdTxt();
                }
                v->point.SetIdTxt(p.GetIdTxt());
            }
            const int command = v->nodeKind == CFigures::SEG_STRAIGHT ? 2332
                                : v->nodeKind == CFigures::SEG_ARC_SHORT || v->nodeKind == CFigures::SEG_ARC_LONG ? 2336
                                : v->nodeKind == CFigures::SEG_ON_ARC ? 2334
                                                                       : 0;
            if (figures && command)
                built = figures->AddPointToFigure(p, command, nullptr, built, v->nodeKind == CFigures::SEG_ARC_LONG);
        }
    }
    if (NDCView* view = app->GetNDCView())
        view->Update(0);
    return stored;
}

int COffsetToolbar::Store()
{
    if (!m_ResultValid)
        return 0;
    if (m_Mode == 2)
        return StoreOffsetFigures();
    Pnt point = m_Mode == 0 ? m_A : m_B;
    point.SetIdTxt(CString());
    CDlgEditPnts dialog;
    const int stored = dialog.StorePoint(&point, kStoreFlags, nullptr, nullptr, L"") == 1 ? 1 : 0;
    UpdatePreview();
    return stored;
}

void COffsetToolbar::ReadDistance(UINT id, int report)
{
    CEditEx& edit = id == IDC_START ? m_StartEdit : id == IDC_STATION ? m_StationEdit : m_OffsetEdit;
    double& value = id == IDC_START ? m_StartStation : id == IDC_STATION ? m_Station : m_Offset;
    CString text;
    edit.GetWindowText(text);
    CSurveyUtility* util = Util();
    CString error;
    const double parsed = util ? util->ParseDistanceEntry(text, 0, 0, report, &error, 0, 0) : 0.0;
    value = error.IsEmpty() ? parsed : 0.0;
}

void COffsetToolbar::ResolvePointName(int report)
{
    CString name;
    m_PointEdit.GetWindowText(name);
    name.Trim();
    CgPoint* found = nullptr;
    CSurveyUtility* util = Util();
    if (!name.IsEmpty() && util && util->FindPointById(name, &found, report) && found) {
        m_pPoint = found;
        UpdatePreview();
    } else if (!name.IsEmpty()) {
        m_pPoint = nullptr;
        m_PointEdit.SetFocus();
        m_PointEdit.SetSel(0, -1);
    }
}

void COffsetToolbar::LeavePick()
{
    if (CVLBaseMainFrame* frame = Frame())
        frame->ClearSelectMode();
    CVLBaseApp* app = App();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->SetHudText(L"", 0);
}

int COffsetToolbar::Notify(int code, void* thing, void*, int)
{
    if (code != kPickCode || !thing)
        return 0;
    auto* point = static_cast<CgPoint*>(thing);
    if (m_Created)
        m_PointEdit.SetWindowText(point->getName());
    ResolvePointName(0);
    if (m_Created)
        m_PointEdit.SetFocus();
    return 1;
}

BOOL COffsetToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (m_Created && !m_Refreshing && (id == IDC_START || id == IDC_STATION || id == IDC_OFFSET)) {
        if (code == kEditChange) {
            // Typing: a failed station shows the parser's message, an offset not.
            ReadDistance(id, 0);
            UpdatePreview();
            return TRUE;
        }
        if (code == kEditLost) {
            ReadDistance(id, 1);
            RefreshTexts();
            return TRUE;
        }
        if (code == kEditFocus && id == IDC_START) {
            LeavePick();
            return TRUE;
        }
    }
    if (id == IDC_POINT && m_Created) {
        if (code == kEditFocus && IsStarted()) {
            CVLBaseApp* app = App();
            if (NDCView* view = app ? app->GetNDCView() : nullptr)
                view->SetHudText(Text(IDS_PICK_PROMPT), 0);
            if (CVLBaseMainFrame* frame = Frame())
                frame->SetSelectMode(2, this);
            return TRUE;
        }
        if (code == kEditLost && !m_Refreshing) {
            ResolvePointName(1);
            return TRUE;
        }
    }
    if (id == IDC_MODE && m_Created) {
        if (code == kComboChange) {
            CComboBox* combo = Combo();
            const int sel = combo->GetCurSel();
            SelectMode(sel >= 0 ? static_cast<int>(combo->GetItemData(sel)) : 0);
            return TRUE;
        }
        if (code == kComboFocus) {
            LeavePick();
            return TRUE;
        }
    }
    if (code == BN_CLICKED && lParam != 0) {
        switch (id) {
        case IDC_LEFT: SetSide(0); return TRUE;
        case IDC_RIGHT: SetSide(1); return TRUE;
        case IDC_BOTH: SetSide(2); return TRUE;
        case IDC_STORE: Store(); return TRUE;
        case IDC_REVERSE:
            LeavePick();
            if (LineFigure()) {
                CWaitCursor wait;
                CFigures::ReverseFigure(LineFigure(), nullptr);
                RebuildAlignment();
                UpdatePreview();
            }
            return TRUE;
        case IDC_OTHER_LINE:
            LeavePick();
            if (CVLBaseMainFrame* frame = Frame()) {
                frame->ShowSelectLineToolbar(1, this);
            }
            return TRUE;
        case IDC_CLOSE: OnCloseTool(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void COffsetToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(480));
    const int gap = dpi.ScaleX(2);
    const int rowH = std::max<int>(dpi.ScaleY(24), (client.Height() - 4 * gap) / 3);
    auto row = [&](int r) { return gap + r * (rowH + gap); };
    // The left column: mode, the line buttons, store and close.
    const int left = dpi.ScaleX(118);
    PlaceControl(IDC_MODE_LABEL, CRect(gap, row(0), gap + dpi.ScaleX(34), row(0) + rowH));
    PlaceControl(IDC_MODE, CRect(gap + dpi.ScaleX(36), row(0), left, row(0) + dpi.ScaleY(120)));
    const int half = (left - gap) / 2;
    PlaceControl(IDC_OTHER_LINE, CRect(gap, row(1), gap + half - gap, row(1) + rowH));
    PlaceControl(IDC_REVERSE, CRect(gap + half, row(1), left, row(1) + rowH));
    PlaceControl(IDC_STORE, CRect(gap, row(2), gap + half - gap, row(2) + rowH));
    PlaceControl(IDC_CLOSE, CRect(gap + half, row(2), left, row(2) + rowH));
    // The fields shown, one a row, then the sides (or the point) beside them.
    const int x = left + (App() && App()->IsLandscape() ? dpi.ScaleX(30) : dpi.ScaleX(8));
    const int labelW = dpi.ScaleX(58), editW = dpi.ScaleX(112);
    int r = 0;
    const UINT fields[][2] = {{IDC_START_LABEL, IDC_START}, {IDC_STATION_LABEL, IDC_STATION}, {IDC_OFFSET_LABEL, IDC_OFFSET}};
    for (const auto& f : fields) {
        CWnd* edit = GetDlgItem(static_cast<int>(f[1]));
        if (!edit || !edit->IsWindowVisible())
            continue;
        PlaceControl(f[0], CRect(x, row(r), x + labelW, row(r) + rowH));
        PlaceControl(f[1], CRect(x + labelW, row(r), x + labelW + editW, row(r) + rowH));
        ++r;
    }
    const int x2 = x + labelW + editW + dpi.ScaleX(6);
    PlaceControl(IDC_POINT_LABEL, CRect(x2, row(0), x2 + dpi.ScaleX(44), row(0) + rowH));
    PlaceControl(IDC_POINT, CRect(x2 + dpi.ScaleX(44), row(0), width - gap, row(0) + rowH));
    PlaceControl(IDC_LEFT, CRect(x2, row(0), width - gap, row(0) + rowH));
    PlaceControl(IDC_RIGHT, CRect(x2, row(1), width - gap, row(1) + rowH));
    PlaceControl(IDC_BOTH, CRect(x2, row(2), width - gap, row(2) + rowH));
}

void COffsetToolbar::OnCloseTool()
{
    LeavePick();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowOffsetToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
