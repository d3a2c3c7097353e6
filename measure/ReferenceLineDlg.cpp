#include "ReferenceLineDlg.h"

#include "CgPoint.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Orientate.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "T2BarServices.h"
#include "T2DialogBar.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cmath>
#include <memory>

using namespace setupdlg;

namespace {

constexpr int kIconDraw = 2712;
constexpr int kIconDrawDisabled = 3199;
constexpr int kStationBitmap = 2866;
constexpr int kNumberStyle = 260;
constexpr int kRoleCalculated = 4;
constexpr int kDtmNull = -1;
constexpr int kSketchColour = 1;
enum : int { IDC_HEIGHT_LABEL = 2980, IDC_D1_LABEL = 2981, IDC_AZIMUTH_LABEL = 2982, IDC_D2_LABEL = 2983,
             IDC_D3_LABEL = 2984, IDC_SHOTS_LABEL = 2985 };
enum : UINT { IDS_HEIGHT_LABEL = 65204, IDS_D1_LABEL = 65205, IDS_AZIMUTH_LABEL = 65206, IDS_D2_LABEL = 65207,
              IDS_D3_LABEL = 65208, IDS_STORE_FAILED = 65209 };

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

double Azimuth(const Pnt& from, const Pnt& to)
{
    double az = std::atan2(to.x - from.x, to.y - from.y) * 180.0 / 3.14159265358979323846;
    return az < 0.0 ? az + 360.0 : az;
}

// An empty field leaves its value unset; anything typed is parsed (a bad
// entry shows the parser's message and counts as 0).
double Entry(const CString& text, bool direction)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return refline::kUnset;
    return direction ? ParseDirection(t) : ParseLength(t);
}

CString Shown(double value, bool direction)
{
    if (value == refline::kUnset)
        return CString();
    return direction ? FormatDirection(value) : FormatLength(value);
}

NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CReferenceLineDlg, CKWDialog)
    ON_BN_CLICKED(IDC_DRAW, &CReferenceLineDlg::OnDraw)
    ON_BN_CLICKED(IDC_MEASURE_A, &CReferenceLineDlg::OnMeasureFirst)
    ON_BN_CLICKED(IDC_MEASURE_B, &CReferenceLineDlg::OnMeasureSecond)
    ON_EN_KILLFOCUS(IDC_HEIGHT, &CReferenceLineDlg::OnFieldKillFocus)
    ON_EN_KILLFOCUS(IDC_D1, &CReferenceLineDlg::OnFieldKillFocus)
    ON_EN_KILLFOCUS(IDC_AZIMUTH, &CReferenceLineDlg::OnFieldKillFocus)
    ON_EN_KILLFOCUS(IDC_D2, &CReferenceLineDlg::OnFieldKillFocus)
    ON_EN_KILLFOCUS(IDC_D3, &CReferenceLineDlg::OnFieldKillFocus)
    ON_EN_CHANGE(IDC_HEIGHT, &CReferenceLineDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_D1, &CReferenceLineDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_AZIMUTH, &CReferenceLineDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_D2, &CReferenceLineDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_D3, &CReferenceLineDlg::OnFieldChange)
END_MESSAGE_MAP()

CReferenceLineDlg::CReferenceLineDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

CReferenceLineDlg::~CReferenceLineDlg() = default;

void CReferenceLineDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    const int ids[5] = {IDC_HEIGHT, IDC_D1, IDC_AZIMUTH, IDC_D2, IDC_D3};
    for (int i = 0; i < 5; ++i)
        if (!m_Edits[i]->GetSafeHwnd())
            DDX_Control(pDX, ids[i], *m_Edits[i]);
    DDX_Text(pDX, IDC_HEIGHT, m_strHeight);
    DDX_Text(pDX, IDC_D1, m_strD1);
    DDX_Text(pDX, IDC_AZIMUTH, m_strAzimuth);
    DDX_Text(pDX, IDC_D2, m_strD2);
    DDX_Text(pDX, IDC_D3, m_strD3);
}

BOOL CReferenceLineDlg::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"reference-line.htm");
    SetButtonMode(4);
    SetOkButton(Text(IDS_OK));
    SetThirdButton(Text(IDS_DRAW), kIconDraw, kIconDrawDisabled);
    CKWDialog::OnInitDialog();
    const struct {
        int id;
        UINT text;
    } labels[] = {{IDC_HEIGHT_LABEL, IDS_HEIGHT_LABEL}, {IDC_D1_LABEL, IDS_D1_LABEL},
                  {IDC_AZIMUTH_LABEL, IDS_AZIMUTH_LABEL}, {IDC_D2_LABEL, IDS_D2_LABEL},
                  {IDC_D3_LABEL, IDS_D3_LABEL}, {IDC_MEASURE_A, IDS_MEASURE_A}, {IDC_MEASURE_B, IDS_MEASURE_B}};
    for (const auto& label : labels)
        SetDlgItemText(label.id, Text(label.text));
    for (auto& edit : m_Edits)
        edit->Init(kNumberStyle);
    for (auto& edit : m_Edits)
        edit->LimitText(260);
    m_Edits[0]->LimitText(256);
    m_Edits[2]->LimitText(258);
    UpdateFields();
    return TRUE;
}

void CReferenceLineDlg::Start()
{
    m_In.received1 = m_In.received2 = 0;
    m_In.height = m_In.d1 = m_In.d2 = m_In.d3 = m_In.azimuth = refline::kUnset;
    UpdateFields();
}

void CReferenceLineDlg::SetShot(const Shot& shot)
{
    if (m_NextPoint == 0) {
        m_In.shot1 = shot;
        m_In.received1 = 1;
    } else {
        m_In.shot2 = shot;
        m_In.received2 = 1;
    }
    ShowModeless(1);
    // The page comes back as the window being worked in, so that leaving a
    // field reads it.
    SetForegroundWindow();
    UpdateFields();
}

void CReferenceLineDlg::UpdateFields()
{
    m_Out = refline::Solve(m_In);
    m_strHeight = Shown(m_In.height, false);
    m_strD1 = Shown(m_In.d1, false);
    m_strAzimuth = Shown(m_In.azimuth, true);
    m_strD2 = Shown(m_In.d2, false);
    m_strD3 = Shown(m_In.d3, false);
    if (!GetSafeHwnd())
        return;
    m_Refreshing = 1;
    UpdateData(FALSE);
    m_Refreshing = 0;
    ShowState();
}

void CReferenceLineDlg::ShowState()
{
    CString error;
    if (m_Out.station)
        error.Format(Text(IDS_ERROR), FormatLength(m_Out.misclosure).GetString());
    SetDlgItemText(IDC_ERROR, error);
    // The measure buttons tick off the shots received.
    SetDlgItemText(IDC_MEASURE_A, Text(IDS_MEASURE_A) + (m_In.received1 ? Text(IDS_MEASURED) : CString()));
    SetDlgItemText(IDC_MEASURE_B, Text(IDS_MEASURE_B) + (m_In.received2 ? Text(IDS_MEASURED) : CString()));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_Out.station ? TRUE : FALSE);
    if (CWnd* draw = GetDlgItem(IDC_DRAW))
        draw->EnableWindow(m_Out.computed ? TRUE : FALSE);
    RefreshButtons();
}

void CReferenceLineDlg::ReadFields()
{
    UpdateData(TRUE);
    auto take = [](const CString& text, double& value, bool direction) {
        // A field shows its value formatted: unchanged text keeps the exact value.
        if (text != Shown(value, direction))
            value = Entry(text, direction);
    };
    take(m_strHeight, m_In.height, false);
    take(m_strD1, m_In.d1, false);
    take(m_strAzimuth, m_In.azimuth, true);
    take(m_strD2, m_In.d2, false);
    take(m_strD3, m_In.d3, false);
}

void CReferenceLineDlg::OnFieldKillFocus()
{
    ReadFields();
    UpdateFields();
}

void CReferenceLineDlg::OnFieldChange()
{
    // While a field is typed in, the solution follows what reads so far
    // (quietly: a half-typed entry shows no message); leaving the field
    // reads it for good and shows the values formatted.
    CSurveyUtility* util = Util();
    if (m_Refreshing || !GetSafeHwnd() || !util)
        return;
    const struct {
        int id;
        double refline::Input::*value;
        bool direction;
    } fields[] = {{IDC_HEIGHT, &refline::Input::height, false}, {IDC_D1, &refline::Input::d1, false},
                  {IDC_AZIMUTH, &refline::Input::azimuth, true}, {IDC_D2, &refline::Input::d2, false},
                  {IDC_D3, &refline::Input::d3, false}};
    refline::Input typed = m_In;
    for (const auto& f : fields) {
        CString text;
        GetDlgItemText(f.id, text);
        text.Trim();
        if (text == Shown(m_In.*f.value, f.direction))
            continue;
        CString error;
        const double parsed = text.IsEmpty() ? refline::kUnset
                              : f.direction ? util->ParseDirectionEntry(text, 0, 0, 0, &error, 0, 0, 0)
                                            : util->ParseDistanceEntry(text, 0, 0, 0, &error, 0, 0);
        if (error.IsEmpty())
            typed.*f.value = parsed;
    }
    m_Out = refline::Solve(typed);
    ShowState();
}

void CReferenceLineDlg::Measure(int which)
{
    ReadFields();
    m_NextPoint = which;
    T2BarServices().SetHudText(Text(which == 0 ? IDS_PROMPT_A : IDS_PROMPT_B));
    HideModeless();
}

void CReferenceLineDlg::OnMeasureFirst()
{
    Measure(0);
}

void CReferenceLineDlg::OnMeasureSecond()
{
    Measure(1);
}

void CReferenceLineDlg::DrawLine(int keep)
{
    NDCModel* scene = Scene();
    if (!scene)
        return;
    scene->ClearSketch(kSketch);
    HC_KEY key = HC_NO_KEY;
    if (!keep && m_Out.computed) {
        key = scene->NewSketchSegment(kSketch);
        auto point = [](const Pnt& p) { return std::make_unique<CgPoint>(p.GetIdTxt(), p.x, p.y, p.z); };
        const auto A = point(m_Out.A), B = point(m_Out.B), C = point(m_Out.C), D = point(m_Out.D);
        scene->InsertSketchMarkerAtPoint(key, C.get(), kSketchColour, "(*)", 1.0, 0.0, 0);
        scene->InsertSketchMarkerAtPoint(key, D.get(), kSketchColour, "(*)", 1.0, 0.0, 0);
        scene->InsertLineBetweenPoints(key, A.get(), B.get(), kSketchColour, "----", 1.0, 0);
        if (m_Out.station)
            scene->InsertBitmapAtPoint(key, point(m_Out.S).get(), kStationBitmap);
    }
    if (NDCView* view = MapView()) {
        if (key != HC_NO_KEY)
            view->ZoomToSegment(key);
        view->Update(0);
    }
}

void CReferenceLineDlg::OnDraw()
{
    ReadFields();
    UpdateFields();
    DrawLine(0);
    T2BarServices().SetHudText(CString());
    HideModeless();
    CVLBaseApp* app = GetVLBaseApp();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(1, this);
}

void CReferenceLineDlg::OnOK()
{
    ReadFields();
    UpdateFields();
    TraverseCtrlBase* ctrl = Ctrl();
    CSvPnts* store = Store();
    COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    if (!m_Out.station || !setup || !store)
        return;
    // The station is set up on S with A as the backsight: the azimuth S->A
    // belongs to the circle reading of the shot on A.
    COrientate& orientation = *setup;
    orientation.Reset();
    orientation.m_BacksightAzimuth = Azimuth(m_Out.S, m_Out.A);
    orientation.m_AzimuthSet = 1;
    orientation.m_BacksightObs = m_In.shot1;
    orientation.m_ObservationSet = 1;
    orientation.m_InstrumentHeight = m_In.height;
    orientation.m_HeightSet = 1;
    const Pnt* points[5] = {&m_Out.S, &m_Out.A, &m_Out.C, &m_Out.D, &m_Out.B};
    CString ids[5];
    for (int i = 0; i < 5; ++i) {
        Pnt p = *points[i];
        // The controller's next id, moved on past any id the project holds.
        ctrl->SetPointId(ctrl->GetPointId(), 0, 1);
        p.SetIdTxt(ctrl->GetPointId());
        if (store->StorePoint(p, 0, 1, kRoleCalculated, kDtmNull, 0, 1, 0, 0, 1, 0, L"") != 1) {
            // Stop at the failed point and name it: the setup stays as it was.
            CString message;
            message.Format(Text(IDS_STORE_FAILED), p.GetIdTxt().GetString());
            ShowMessage(this, message);
            return;
        }
        ids[i] = p.GetIdTxt();
        ctrl->SetPointId(ids[i], 0, 1);
    }
    orientation.SetStationPoint(FindPoint(ids[0]));
    orientation.SetBacksightPoint(FindPoint(ids[1]));
    if (CTDSRaw* raw = Raw())
        raw->WriteCurrentSetup();
    ctrl->DrawSetup();
    EndMode();
}

void CReferenceLineDlg::OnCancel()
{
    EndMode();
}

void CReferenceLineDlg::EndMode()
{
    if (NDCModel* scene = Scene())
        scene->ClearSketch(kSketch);
    if (NDCView* view = MapView())
        view->Update(0);
    CT2BarServices& services = T2BarServices();
    services.SetHudText(CString());
    services.ShowTopoBar();
    if (CT2DialogBar* bar = Bar())
        bar->RestoreMeasureMode();
    HideModeless();
}
