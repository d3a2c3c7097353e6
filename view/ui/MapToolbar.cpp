/*
 * Follows taps on the map: ShowLocation takes the tapped spot, marks it in the scene, writes the
 * text lines and, while measuring, adds a leg to the running total. Button clicks arrive in
 * OnCommand and lead to SetMeasure, StoreSpot or CloseBar. The spots, the total and the two lines
 * are shared state, which ShowTexts copies to the window. They can be set before the window
 * exists, as ShowTexts does nothing without one and OnBarCreated calls it again later.
 */
#include "MapToolbar.h"

#include "NDCModel.h"
#include "NDCView.h"

#include "CgPoint.h"
#include "Curves.h"
#include "DlgEditPnts.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CMapToolbar, CKWToolbar)

namespace {
enum : UINT {
    IDS_MEASURE = 23103,
    IDS_TURN = 23104,
    IDS_STORE = 23105,
    IDS_CLOSE = 23106,
    IDS_SPOT = 23108,     // "%s %s   %s %s"
    IDS_LEG = 23109,      // "Total %s   Azimuth %s"
};
// Markers are inserted and cleared under this one number; with different numbers the old spot
// would stay marked after the next tap.
constexpr int kSpotMarkers = 1;
constexpr UINT kSpotBitmap = 1448;
constexpr int kLegColour = 5;
constexpr int kLegStyle = 1;
constexpr int kCloseIcon = 595;

CMapToolbar* g_pMapToolbar = nullptr;

UINT SpotBitmap()
{
    return kSpotBitmap;
}

NDCModel* Scene()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetNDCModel() : nullptr;
}

void UpdateMap()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (NDCView* view = app ? app->GetNDCView() : nullptr)
        view->Update(0);
}
} // namespace

CMapToolbar::CMapToolbar()
{
    g_pMapToolbar = this;
}

CMapToolbar::~CMapToolbar()
{
    // A bar made later may have taken the pointer over, and the end of an older bar must not clear
    // it.
    if (g_pMapToolbar == this)
        g_pMapToolbar = nullptr;
}

CMapToolbar* CMapToolbar::Instance()
{
    // A bar reached this way is a whole one.
    if (g_pMapToolbar)
        g_pMapToolbar->Reach();
    return g_pMapToolbar;
}

void CMapToolbar::OnBarCreated()
{
    if (m_Created || !m_hWnd)
        return;
    m_Created = 1;
    SetupButton(m_Measure, IDC_MEASURE, 0, IDS_MEASURE, 1);
    SetupButton(m_Turn, IDC_TURN, 0, IDS_TURN);
    SetupButton(m_Store, IDC_STORE, 0, IDS_STORE);
    SetupButton(m_Close, IDC_CLOSE, kCloseIcon, IDS_CLOSE, 0, 32, CCeButtonST::ST_ALIGN_HORIZ);
    // The close button is a seventh of the row: its icon says it all.
    m_Close.SetWindowText(_T(""));
    for (UINT id : {IDC_LINE1, IDC_LINE2})
        if (CWnd* line = GetDlgItem(id))
            line->SetFont(GetBarFont());
    ShowTexts();
}

void CMapToolbar::Start(CgPoint* point)
{
    m_pPoint = point;
    SetStarted(1);
}

void CMapToolbar::ShowLocation(const Pnt* spot)
{
    // Must come before m_Spot is cleared, or the start of the leg is lost. The spot tapped before
    // measuring was turned on thus serves as the start of the first leg.
    if (m_Measuring)
        m_Previous = m_Spot;
    m_Spot.Clear();
    if (spot)
        m_Spot = *spot;
    NDCModel* scene = Scene();
    if (scene) {
        scene->ClearMarkers(kSpotMarkers);
        scene->InsertMarker(m_Spot, SpotBitmap(), kSpotMarkers, 0);
    }
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    m_Line1.Empty();
    if (util) {
        util->SetCoordValue(m_Spot);
        m_Line1.Format(CString(CLoadStr(IDS_SPOT)), util->GetCoordLabel(0, 1, 1).GetString(),
                       util->GetCoordValue(0).GetString(), util->GetCoordLabel(1, 1, 1).GetString(),
                       util->GetCoordValue(1).GetString());
    }
    // A leg needs both ends, so a first tap adds nothing. Taps at (0, 0), (3, 4) and (3, 10) at
    // one height give totals of 5 and then 11.
    if (m_Measuring && m_Previous.IsDefined() && m_Spot.IsDefined()) {
        if (scene) {
            scene->InsertMarker(m_Previous, SpotBitmap(), kSpotMarkers, 0);
            scene->InsertConstructionLine(m_Previous, m_Spot, kLegColour, kLegStyle, 0);
        }
        m_Total += dist(m_Previous, m_Spot);
        double azimuth = azm(m_Previous, m_Spot);
        CString total, angle;
        // Without the utility the plain numbers are shown: a total of 12.3456 reads 12.346, and
        // the azimuth stays as azm gave it.
        if (util) {
            azimuth = util->ApplyDirectionConvention(azimuth);
            DistanceFormat f;
            total = util->FormatDistance(m_Total, f);
            angle = util->FormatAngle(azimuth, 1, 6, 0, -1);
        } else {
            total.Format(_T("%.3f"), m_Total);
            angle.Format(_T("%.4f"), azimuth);
        }
        m_Line2.Format(CString(CLoadStr(IDS_LEG)), total.GetString(), angle.GetString());
    }
    UpdateMap();
    ShowTexts();
    RequestLayout();
}

// Turning measuring on changes only the flag and the check mark; turning it off also drops the
// legs, the total and the previous spot, while the spot itself and its marker stay.
void CMapToolbar::SetMeasure(int on)
{
    m_Measuring = on ? 1 : 0;
    if (m_Measure.m_hWnd)
        m_Measure.SetCheck(m_Measuring);
    if (!m_Measuring) {
        if (NDCModel* scene = Scene())
            scene->ClearConstructionLines(0);
        UpdateMap();
        m_Total = 0.0;
        m_Line2.Empty();
        m_Previous.Clear();
        ShowTexts();
    }
}

int CMapToolbar::CanTurn() const
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app)
        return 0;
    const int type = app->GetInstrumentType();
    T2* t2 = app->GetT2();
    // The driver does not offer turning to an angle yet: no model turns.
    const int modelTurns = 0;
    return (type == 2 || type == 256) && t2 && modelTurns && t2->IsConnected() ? 1 : 0;
}

int CMapToolbar::StoreSpot()
{
    CVLBaseApp* app = GetVLBaseApp();
    if (!app || !CanStore())
        return 0;
    CDlgEditPnts dialog;
    // A copy goes to the service, so that nothing done to it there can alter m_Spot.
    Pnt spot = m_Spot;
    const int result = PointsServices::Get().StorePointWithAveraging(nullptr, &dialog, spot, 4, nullptr, nullptr, _T(""));
    if (result != 1)
        return 0;
    // The raw record takes the point from the dialog, not the tapped spot; with no raw file the
    // point still counts as stored.
    if (CTDSRaw* raw = app->GetZIRRaw())
        raw->WriteStorePoint(dialog.GetPoint());
    return 1;
}

void CMapToolbar::CloseBar()
{
    if (NDCModel* scene = Scene()) {
        scene->ClearMarkers(kSpotMarkers);
        scene->ClearConstructionLines(0);
    }
    UpdateMap();
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowMapSelectToolbar(0);
}

void CMapToolbar::OnCloseTool()
{
    CloseBar();
}

BOOL CMapToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) != BN_CLICKED)
        return CKWToolbar::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_MEASURE:
        SetMeasure(m_Measuring ? 0 : 1);
        return TRUE;
    case IDC_TURN:
        return TRUE;   // no instrument can be turned yet (the button stays disabled)
    case IDC_STORE:
        StoreSpot();
        return TRUE;
    case IDC_CLOSE:
        CloseBar();
        return TRUE;
    default:
        return CKWToolbar::OnCommand(wParam, lParam);
    }
}

void CMapToolbar::ShowTexts()
{
    if (!m_hWnd)
        return;
    SetDlgItemText(IDC_LINE1, m_Line1);
    SetDlgItemText(IDC_LINE2, m_Line2);
    if (m_Store.m_hWnd)
        m_Store.EnableWindow(CanStore());
    if (m_Turn.m_hWnd)
        m_Turn.EnableWindow(CanTurn());
}

// The texts take the upper half and the buttons the lower. At a scale of 1, a width of 350 gives
// three buttons a pitch of 100 and the close button the last 50; it also takes what the division
// by 7 leaves over. A height of 100 puts the lines at 2 to 26 and 26 to 50.
void CMapToolbar::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int usable = std::min(static_cast<int>(client.Width()), dpi.ScaleX(400));
    const int top = client.Height() / 2;
    const int h = client.Height() / 2 - 1;
    const int w = usable * 2 / 7;
    int x = client.left;
    for (UINT id : {IDC_MEASURE, IDC_TURN, IDC_STORE}) {
        PlaceControl(id, CRect(x, top, x + w - 1, top + h));
        x += w;
    }
    PlaceControl(IDC_CLOSE, CRect(x, top, client.left + usable - 1, top + h));
    const int lineHeight = (top - dpi.ScaleY(2)) / 2;
    PlaceControl(IDC_LINE1, CRect(dpi.ScaleX(2), dpi.ScaleY(2), client.right - dpi.ScaleX(2), dpi.ScaleY(2) + lineHeight));
    PlaceControl(IDC_LINE2, CRect(dpi.ScaleX(2), dpi.ScaleY(2) + lineHeight, client.right - dpi.ScaleX(2),
                                  dpi.ScaleY(2) + 2 * lineHeight));
}
