/*
 * Lets the user enter a seed position as latitude, longitude and height or as project coordinates,
 * with optional precisions, by typing or by choosing a project point. m_Seed holds the geodetic
 * values and the precisions, m_Grid the north, east, elevation triple; the mode decides which
 * position the edits change. An edit goes from its control through m_Texts into one of these, and
 * RefreshDisplay rebuilds the texts from them. The two positions are brought in line when the mode
 * changes, when a point is taken and, in Cartesian mode, on OK, so the result ends up in m_Seed.
 */
#include "GPSDlgSeed.h"

#include "CgPoint.h"
#include "ControlsList.h"
#include "CoordsServices.h"
#include "EditEx.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {

enum : int { kButtonsWithThird = 4, kEditFlags = 256 };
enum : int { kAngDegrees = 6, kAngLatitude = 9, kAngLongitude = 10, kConvertFailed = 4 };
constexpr int kValueIds[6] = {CGPSDlgSeed::IDC_VALUE_1,     CGPSDlgSeed::IDC_VALUE_2,     CGPSDlgSeed::IDC_VALUE_3,
                              CGPSDlgSeed::IDC_PRECISION_1, CGPSDlgSeed::IDC_PRECISION_2, CGPSDlgSeed::IDC_PRECISION_3};
constexpr int kLabelIds[6] = {CGPSDlgSeed::IDC_LABEL_1,           CGPSDlgSeed::IDC_LABEL_2,
                              CGPSDlgSeed::IDC_LABEL_3,           CGPSDlgSeed::IDC_PRECISION_LABEL_1,
                              CGPSDlgSeed::IDC_PRECISION_LABEL_2, CGPSDlgSeed::IDC_PRECISION_LABEL_3};
// Where each control's text lives in the display texts.
constexpr int kLabelText[6] = {0, 1, 2, 6, 7, 8};
// Slots 0 to 2 hold the value labels, 3 to 5 the values, 6 to 8 the precision labels and 9 to 11
// the precisions. Control index 4, the second precision, thus has its text in slot 10 and its
// label in slot 7.
constexpr int kValueText[6] = {3, 4, 5, 9, 10, 11};
constexpr int kCoordSysText = 12;

UINT SeedTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgSeed::IDD_LANDSCAPE : CGPSDlgSeed::IDD;
}

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

} // namespace

CGPSDlgSeed::CGPSDlgSeed(CWnd* parent) : CKWDialog(SeedTemplate(), parent), m_pMode(std::make_unique<CComboBox>())
{
    for (auto& edit : m_pEdits)
        edit = std::make_unique<CEditEx>();
}

CGPSDlgSeed::~CGPSDlgSeed() = default;

CGPSPosition* CGPSDlgSeed::Position() const
{
    G2* g2 = G2::GetActive();
    return g2 ? g2->GetPosition() : nullptr;
}

CSurveyUtility* CGPSDlgSeed::Util() const
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

INT_PTR CGPSDlgSeed::DoModalWithTitle(int showPrecision, const CString& title)
{
    m_ShowPrecision = showPrecision;
    m_Title = title;
    return DoModal();
}

void CGPSDlgSeed::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // This runs on each UpdateData, so the controls are attached on the first pass only, while the
    // texts are exchanged on every pass.
    if (!m_pMode->GetSafeHwnd())
        DDX_Control(pDX, IDC_MODE, *m_pMode);
    for (int i = 0; i < 6; ++i) {
        if (!m_pEdits[i]->GetSafeHwnd())
            DDX_Control(pDX, kValueIds[i], *m_pEdits[i]);
        DDX_Text(pDX, kValueIds[i], m_Texts[kValueText[i]]);
        DDX_Text(pDX, kLabelIds[i], m_Texts[kLabelText[i]]);
    }
    DDX_Text(pDX, IDC_COORDSYS, m_Texts[kCoordSysText]);
}

BOOL CGPSDlgSeed::OnInitDialog()
{
    SetTitle(m_Title.IsEmpty() ? Text(IDS_TITLE) : m_Title);
    SetButtonMode(kButtonsWithThird);
    SetOkButton(Text(IDS_OK));
    SetThirdButton(Text(IDS_CHOOSE_POINT));
    SetHelpTopic(L"GPS_OrventCorvaluxQuickStart.htm");
    CKWDialog::OnInitDialog();
    m_pMode->ResetContent();
    m_pMode->SetItemData(m_pMode->AddString(L"Geodetic"), MODE_GEODETIC);
    m_pMode->SetItemData(m_pMode->AddString(L"Cartesian"), MODE_CARTESIAN);
    // SetCurSel takes a list index and is given a mode value here, so the entries must stay in the
    // order of the mode values. OnModeChanged reads the mode from the item data instead.
    m_pMode->SetCurSel(MODE_CARTESIAN);
    OnModeChanged();
    for (auto& edit : m_pEdits)
        edit->Init(kEditFlags);
    if (!m_ShowPrecision) {
        for (int i = 3; i < 6; ++i) {
            if (CWnd* w = GetDlgItem(kValueIds[i]))
                w->ShowWindow(SW_HIDE);
            if (CWnd* w = GetDlgItem(kLabelIds[i]))
                w->ShowWindow(SW_HIDE);
        }
    }
    RefreshDisplay();
    return TRUE;
}

// A failure leaves 0, 0, 0, the triple that GridToGeodetic takes for no position, so a failed
// conversion is not turned back into a place.
void CGPSDlgSeed::GeodeticToGrid()
{
    CGPSPosition* position = Position();
    if (!position || position->GeodeticToGrid(m_Seed.m_Latitude, m_Seed.m_Longitude, m_Seed.m_Height, &m_Grid[0],
                                               &m_Grid[1], &m_Grid[2]) == kConvertFailed) {
        m_Grid[0] = m_Grid[1] = m_Grid[2] = 0.0;
    }
}

// Three exact zeros count as nothing entered: 0, 0, 0 returns false without a conversion, while 0,
// 0, 12 is converted. On failure the geodetic values are zeroed, the precisions stay, and OnOK
// uses the result to keep the dialog open.
bool CGPSDlgSeed::GridToGeodetic()
{
    CGPSPosition* position = Position();
    const bool none = m_Grid[0] == 0.0 && m_Grid[1] == 0.0 && m_Grid[2] == 0.0;
    if (none || !position ||
        position->GridToGeodetic(m_Grid[0], m_Grid[1], m_Grid[2], &m_Seed.m_Latitude, &m_Seed.m_Longitude,
                                 &m_Seed.m_Height) == kConvertFailed) {
        m_Seed.m_Latitude = m_Seed.m_Longitude = m_Seed.m_Height = 0.0;
        return false;
    }
    return true;
}

// Computes the side about to be shown from the other one. With nothing selected, GetCurSel gives a
// negative index and the former mode stays.
void CGPSDlgSeed::OnModeChanged()
{
    const int selected = m_pMode->GetCurSel();
    m_Mode = selected < 0 ? m_Mode : static_cast<int>(m_pMode->GetItemData(selected));
    if (m_Mode == MODE_GEODETIC)
        GridToGeodetic();
    else
        GeodeticToGrid();
    RefreshDisplay();
}

void CGPSDlgSeed::RefreshDisplay()
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    const DistanceFormat distance{};
    const double precisions[3] = {m_Seed.m_SigmaLatitude, m_Seed.m_SigmaLongitude, m_Seed.m_SigmaHeight};
    if (m_Mode == MODE_GEODETIC) {
        m_Texts[kCoordSysText].Empty();
        m_Texts[0] = Text(IDS_LATITUDE);
        m_Texts[1] = Text(IDS_LONGITUDE);
        m_Texts[2] = Text(IDS_HEIGHT);
        m_Texts[3] = util->FormatAngle(m_Seed.m_Latitude, 0, kAngDegrees, kAngLatitude, -1);
        m_Texts[4] = util->FormatAngle(m_Seed.m_Longitude, 0, kAngDegrees, kAngLongitude, -1);
        m_Texts[5] = util->FormatDistance(m_Seed.m_Height, distance);
        m_Texts[6] = Text(IDS_SD_NORTH);
        m_Texts[7] = Text(IDS_SD_EAST);
        m_Texts[8] = Text(IDS_SD_HEIGHT);
        for (int i = 0; i < 3; ++i)
            m_Texts[9 + i] = util->FormatDistance(precisions[i], distance);
    } else {
        m_Texts[kCoordSysText] = CoordsServices::Get().GetProjectCoordSys();
        util->SetCoordValue(m_Grid[0], m_Grid[1], m_Grid[2]);
        for (int i = 0; i < 3; ++i) {
            m_Texts[i] = util->GetCoordLabel(i, 1);
            m_Texts[3 + i] = util->GetCoordValue(i);
        }
        const CString prefix = Text(IDS_SD_PREFIX);
        m_Texts[6] = prefix + util->GetCoordLabel(0, 2);
        m_Texts[7] = prefix + util->GetCoordLabel(1, 2);
        m_Texts[8] = prefix + util->GetCoordLabel(2, 0);
        // The precisions now replace the coordinates in the utility, which is why the coordinate
        // texts are read first.
        util->SetCoordValue(precisions[0], precisions[1], precisions[2]);
        for (int i = 0; i < 3; ++i)
            m_Texts[9 + i] = util->GetCoordValue(i);
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

// Parses the one box that lost the focus and then rebuilds the texts, so the entry comes back in
// the display format. For example, IDC_PRECISION_2 has index 4 and in geodetic mode sets
// precisions[4 - 3], the longitude deviation.
void CGPSDlgSeed::OnEditDone(int id)
{
    CSurveyUtility* util = Util();
    if (!util)
        return;
    UpdateData(TRUE);
    int index = -1;
    for (int i = 0; i < 6; ++i)
        if (kValueIds[i] == id)
            index = i;
    if (index < 0)
        return;
    const CString typed = m_Texts[kValueText[index]];
    double* precisions[3] = {&m_Seed.m_SigmaLatitude, &m_Seed.m_SigmaLongitude, &m_Seed.m_SigmaHeight};
    if (m_Mode == MODE_GEODETIC) {
        if (index == 0 || index == 1)
            (index == 0 ? m_Seed.m_Latitude : m_Seed.m_Longitude) = util->ParseDirectionEntry(
                typed, index == 0 ? kAngLatitude : kAngLongitude, kAngDegrees, 1, nullptr, 0, 0, 1);
        else if (index == 2)
            m_Seed.m_Height = util->ParseDistanceEntry(typed, 0, 0, 1, nullptr, 0, 0);
        else
            *precisions[index - 3] = util->ParseDistanceEntry(typed, 0, 0, 1, nullptr, 0, 0);
    } else {
        const double value = util->ParseDistanceEntry(typed, 0, 0, 1, nullptr, 0, 0);
        // The display order of the project maps a typed box to its
        // coordinate; the triples are held as north, east, elevation.
        if (index < 3) {
            Pnt p;
            p.y = m_Grid[0];
            p.x = m_Grid[1];
            p.z = m_Grid[2];
            util->UpdateCoordValue(index, p, value);
            m_Grid[0] = p.y;
            m_Grid[1] = p.x;
            m_Grid[2] = p.z;
        } else {
            // The precisions follow the same display order as the coordinates. If the box stands
            // for the easting, the value lands in p.x and from there in the longitude deviation.
            Pnt p;
            p.y = *precisions[0];
            p.x = *precisions[1];
            p.z = *precisions[2];
            util->UpdateCoordValue(index - 3, p, value);
            *precisions[0] = p.y;
            *precisions[1] = p.x;
            *precisions[2] = p.z;
        }
    }
    RefreshDisplay();
}

void CGPSDlgSeed::TakePoint(bool hasGeodetic, const G2DataPosGeod& geodetic, double north, double east,
                            double elevation)
{
    // A stored geodetic position wins: it brings its own precisions, and the grid arguments are
    // ignored in favour of converted values.
    if (hasGeodetic) {
        m_Seed = geodetic;
        GeodeticToGrid();
    } else {
        m_Grid[0] = north;
        m_Grid[1] = east;
        m_Grid[2] = elevation;
        // The precisions belonged to the former position and say nothing about the new one.
        m_Seed.m_SigmaLatitude = m_Seed.m_SigmaLongitude = m_Seed.m_SigmaHeight = 0.0;
        GridToGeodetic();
    }
    RefreshDisplay();
}

void CGPSDlgSeed::OnChoosePoint()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
    CgPoint* point = frame ? frame->PickPointFromDatabase(0) : nullptr;
    if (!point)
        return;
    // Filled even for a point without a geodetic position; TakePoint goes by the flag and then
    // ignores it.
    G2DataPosGeod geodetic;
    geodetic.m_Latitude = point->GetLat();
    geodetic.m_Longitude = point->GetLon();
    geodetic.m_Height = point->GetHgt();
    geodetic.m_SigmaLatitude = point->GetLatStdDev();
    geodetic.m_SigmaLongitude = point->GetLonStdDev();
    geodetic.m_SigmaHeight = point->GetHgtStdDev();
    TakePoint(point->HasGeodetic() != 0, geodetic, point->getNorthing(), point->getEasting(),
              point->getElevation());
}

void CGPSDlgSeed::OnOK()
{
    // Typing coordinates in Cartesian mode changes only m_Grid, so m_Seed is brought up to date
    // here before the dialog closes. A failed conversion shows a prompt and leaves the dialog open
    // for another entry.
    if (m_Mode == MODE_CARTESIAN && !GridToGeodetic()) {
        CPrompt prompt(GetTitle(), this, 0, 0);
        prompt.ShowOk(Text(IDS_NO_POSITION), CString(), nullptr, 594, 628);
        return;
    }
    EndDialog(IDOK);
}

BOOL CGPSDlgSeed::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == CMD_CHOOSE_POINT && code == BN_CLICKED) {
        OnChoosePoint();
        return TRUE;
    }
    if (id == IDC_MODE && code == CBN_SELCHANGE) {
        OnModeChanged();
        return TRUE;
    }
    // Only the six value boxes are handled here; a loss of focus elsewhere goes on to the base
    // class.
    if (code == EN_KILLFOCUS) {
        for (const int v : kValueIds)
            if (v == id) {
                OnEditDone(id);
                return TRUE;
            }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
