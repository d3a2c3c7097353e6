/*
 * Holds one base position twice, as geodetic values and as grid values in metres, and keeps the
 * two in step: the entry mode says which side is the master, and Refresh derives the other from
 * it. Typing, a change of mode and a successful map pick all end in Refresh, which also decides
 * whether OK is enabled. OnOK then checks the distance, writes the profile and runs the storing,
 * antenna, raw file and link steps in that order. The static instance pointer links the pick's
 * plain callback to the dialog.
 */
#include "GPSDlgRefKnown.h"

#include "CgPoint.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GPSDlgRefSupport.h"
#include "GPSPosition.h"
#include "GPSProfilePages.h"
#include "GnssServices.h"
#include "Pnt.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

using namespace gnss_ref;

namespace {

enum : int { kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
enum : int { kLatitudeUnit = 9, kLongitudeUnit = 10, kMetre = 1, kProjectUnit = 0 };

// The order is fixed: indices 0 to 2 are the geodetic side, 3 to 5 the grid side. m_Texts, m_Edits
// and OnEntryChanged use the same indices, so index 4 is the second grid box and coordinate 4 - 3
// = 1 for the survey utility.
const int kFieldIds[6] = {CGPSDlgRefKnown::IDC_LATITUDE, CGPSDlgRefKnown::IDC_LONGITUDE,
                          CGPSDlgRefKnown::IDC_HEIGHT,   CGPSDlgRefKnown::IDC_GRID0,
                          CGPSDlgRefKnown::IDC_GRID1,    CGPSDlgRefKnown::IDC_GRID2};
const int kLabelIds[3] = {CGPSDlgRefKnown::IDC_LABEL0, CGPSDlgRefKnown::IDC_LABEL1, CGPSDlgRefKnown::IDC_LABEL2};

UINT RefKnownTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGPSDlgRefKnown::IDD_LANDSCAPE : CGPSDlgRefKnown::IDD;
}

} // namespace

CGPSDlgRefKnown* CGPSDlgRefKnown::s_Instance = nullptr;

BEGIN_MESSAGE_MAP(CGPSDlgRefKnown, CKWDialog)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_LATITUDE, &CGPSDlgRefKnown::OnLatitudeChanged)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_LONGITUDE, &CGPSDlgRefKnown::OnLongitudeChanged)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_HEIGHT, &CGPSDlgRefKnown::OnHeightChanged)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_GRID0, &CGPSDlgRefKnown::OnGrid0Changed)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_GRID1, &CGPSDlgRefKnown::OnGrid1Changed)
    ON_EN_KILLFOCUS(CGPSDlgRefKnown::IDC_GRID2, &CGPSDlgRefKnown::OnGrid2Changed)
    ON_BN_CLICKED(CGPSDlgRefKnown::IDC_BY_GEODETIC, &CGPSDlgRefKnown::OnByGeodetic)
    ON_BN_CLICKED(CGPSDlgRefKnown::IDC_BY_GRID, &CGPSDlgRefKnown::OnByGrid)
    ON_BN_CLICKED(CGPSDlgRefKnown::IDC_PICK, &CGPSDlgRefKnown::OnPick)
END_MESSAGE_MAP()

CGPSDlgRefKnown::CGPSDlgRefKnown(G2* manager, CWnd* parent)
    : CKWDialog(RefKnownTemplate(), parent), m_pManager(manager ? manager : G2::GetActive())
{
    s_Instance = this;
    SetTitle(Text(IDS_TITLE));
    SetHelpTopic(L"Reference_Receiver_Position.htm");
    SetOkButton(Text(IDS_OK));
}

CGPSDlgRefKnown::~CGPSDlgRefKnown()
{
    // A pick still running would call back into a deleted dialog.
    if (m_Picking)
        EndPick();
    // A newer dialog may already have put itself here, and its pointer must survive the end of
    // this one.
    if (s_Instance == this)
        s_Instance = nullptr;
    if (GetSafeHwnd())
        CloseModeless();
}

BOOL CGPSDlgRefKnown::OnInitDialog()
{
    CKWDialog::OnInitDialog();
    for (int i = 0; i < 6; ++i)
        if (GetDlgItem(kFieldIds[i])) {
            m_Edits[static_cast<std::size_t>(i)].SubclassDlgItem(kFieldIds[i], this);
            m_Edits[static_cast<std::size_t>(i)].Init(kEditKind, this);
        }
    if (CSurveyUtility* util = Util())
        for (int i = 0; i < 3; ++i)
            SetDlgItemText(kLabelIds[i], util->GetCoordLabel(i, 1, 1));
    Start();
    return TRUE;
}

void CGPSDlgRefKnown::Start()
{
    m_EntryMode = ENTRY_GEODETIC;
    if (m_pManager) {
        const auto profile = m_pManager->GetConfig()->CopyActiveProfile();
        m_Latitude = profile->Reference.Latitude;
        m_Longitude = profile->Reference.Longitude;
        m_Height = profile->Reference.Height;
    }
    m_PickedId.Empty();
    Refresh();
}

// Recomputes the side that is not being entered. When the conversion fails, the numbers of that
// side keep their former values, but its fields show the failure text and OK is disabled, so they
// cannot reach the profile. Without a manager or position object the result stays FAILED and the
// same path is taken.
void CGPSDlgRefKnown::Refresh()
{
    CGPSPosition* position = m_pManager ? m_pManager->GetPosition() : nullptr;
    int result = CGPSPosition::FAILED;
    double a = 0.0, b = 0.0, c = 0.0;
    if (position && m_EntryMode == ENTRY_GEODETIC) {
        result = position->GeodeticToGrid(m_Latitude, m_Longitude, m_Height, &a, &b, &c);
        if (result != CGPSPosition::FAILED) {
            m_North = a;
            m_East = b;
            m_Elevation = c;
        }
    } else if (position) {
        result = position->GridToGeodetic(m_North, m_East, m_Elevation, &a, &b, &c);
        if (result != CGPSPosition::FAILED) {
            m_Latitude = a;
            m_Longitude = b;
            m_Height = c;
        }
    }
    m_Converted = result != CGPSPosition::FAILED ? 1 : 0;

    const CString failed = Text(IDS_NOT_CONVERTED);
    const bool geodeticFailed = !m_Converted && m_EntryMode == ENTRY_GRID;
    const bool gridFailed = !m_Converted && m_EntryMode == ENTRY_GEODETIC;
    m_Texts[0] = geodeticFailed ? failed : FormatLatitude(m_Latitude);
    m_Texts[1] = geodeticFailed ? failed : FormatLongitude(m_Longitude);
    m_Texts[2] = geodeticFailed ? failed : FormatMetres(m_Height);
    CSurveyUtility* util = Util();
    if (util)
        util->SetCoordValue(m_North, m_East, m_Elevation);
    for (int i = 0; i < 3; ++i)
        m_Texts[static_cast<std::size_t>(3 + i)] =
            gridFailed ? failed : util ? util->GetCoordValue(i, kMetre, kProjectUnit, -1) : CString();

    if (!GetSafeHwnd())
        return;
    for (int i = 0; i < 6; ++i) {
        // Both comparisons must agree: in grid mode index 4 gives false == false and is enabled,
        // index 1 gives true == false and is disabled.
        const bool entrySide = (i < 3) == (m_EntryMode == ENTRY_GEODETIC);
        if (CWnd* w = GetDlgItem(kFieldIds[i]))
            w->EnableWindow(entrySide);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_Converted);
    CheckDlgButton(IDC_BY_GEODETIC, m_EntryMode == ENTRY_GEODETIC ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_BY_GRID, m_EntryMode == ENTRY_GRID ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 6; ++i)
        SetDlgItemText(kFieldIds[i], m_Texts[static_cast<std::size_t>(i)]);
}

void CGPSDlgRefKnown::OnEntryChanged(int index)
{
    if (index < 0 || index >= 6)
        return;
    CString text;
    GetDlgItemText(kFieldIds[index], text);
    // Focus passing through a field changes nothing.
    if (text == m_Texts[static_cast<std::size_t>(index)])
        return;
    CSurveyUtility* util = Util();
    if (!util)
        return;
    switch (index) {
    case 0:
        m_Latitude = util->ParseDirectionEntry(text, kLatitudeUnit, 0, 1, nullptr, 0, 1, 0);
        break;
    case 1:
        m_Longitude = util->ParseDirectionEntry(text, kLongitudeUnit, 0, 1, nullptr, 0, 1, 0);
        break;
    case 2:
        m_Height = util->ParseDistanceEntry(text, kProjectUnit, kMetre, 1, nullptr, 0, 1);
        break;
    default: {
        const double value = util->ParseDistanceEntry(text, kProjectUnit, kMetre, 1, nullptr, 0, 1);
        // Pnt holds east in x and north in y, so the members go in and come out crosswise. The
        // utility decides which of the three the box stands for.
        Pnt p(L"", m_East, m_North, m_Elevation);
        util->UpdateCoordValue(index - 3, p, value);
        m_East = p.x;
        m_North = p.y;
        m_Elevation = p.z;
        break;
    }
    }
    // A typed position is no longer that of the picked point, so OK must offer to store it again.
    m_PickedId.Empty();
    Refresh();
}

void CGPSDlgRefKnown::OnByGeodetic()
{
    m_EntryMode = ENTRY_GEODETIC;
    Refresh();
}

void CGPSDlgRefKnown::OnByGrid()
{
    m_EntryMode = ENTRY_GRID;
    Refresh();
}

// ---- The map pick -----------------------------------------------------------------------

void CGPSDlgRefKnown::OnPick()
{
    // Unless the bar reports 1, the dialog stays visible and no pick is noted. m_Picking is set
    // only for a bar that is up, since the destructor ends the pick on that flag.
    if (GnssServices::Get().ShowPickPointBar(1, Text(IDS_PICK_PROMPT), &CGPSDlgRefKnown::OnPointPicked) != 1)
        return;
    m_Picking = 1;
    HideModeless();
}

void CGPSDlgRefKnown::EndPick()
{
    m_Picking = 0;
    GnssServices::Get().ShowPickPointBar(0, nullptr, nullptr);
}

void CGPSDlgRefKnown::OnPointPicked(CgPoint* point)
{
    CGPSDlgRefKnown* self = s_Instance;
    if (!self) {
        GnssServices::Get().ShowPickPointBar(0, nullptr, nullptr);
        return;
    }
    // The former id goes first, so a cancelled or failed pick leaves the old position as if it had
    // been typed. The bar is closed before TakePick, which may show a prompt.
    self->m_PickedId.Empty();
    self->EndPick();
    if (point)
        self->TakePick(point);
    self->ShowModeless();
}

// Takes the picked point's stored geodetic position or, without one, converts its grid position
// from project units to metres and then to geodetic. A failed conversion returns before any member
// is set, so the dialog keeps the position it had.
void CGPSDlgRefKnown::TakePick(CgPoint* point)
{
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    if (point->HasGeodetic() == 1) {
        latitude = point->GetLat();
        longitude = point->GetLon();
        height = point->GetHgt();
    } else {
        CGPSPosition* position = m_pManager ? m_pManager->GetPosition() : nullptr;
        if (!position ||
            position->GridToGeodetic(ProjectToMetres(point->getNorthing()), ProjectToMetres(point->getEasting()),
                                     ProjectToMetres(point->getElevation()), &latitude, &longitude,
                                     &height) == CGPSPosition::FAILED) {
            CPrompt prompt(GetTitle(), this, kPromptSound, 0);
            prompt.ShowSingleButton(Text(IDS_PICK_NOT_CONVERTED), CString(), nullptr, kIconOk, kIconOkDisabled);
            return;
        }
        // The computed position is written to the project point too, then read back so that the
        // dialog and the point agree.
        point->SetGeodetic(latitude, longitude, height, 0.0, 0.0, 0.0);
        latitude = point->GetLat();
        longitude = point->GetLon();
        height = point->GetHgt();
    }
    m_Latitude = latitude;
    m_Longitude = longitude;
    m_Height = height;
    m_PickedId = point->getName();
    m_EntryMode = ENTRY_GEODETIC;
    Refresh();
}

// ---- OK and Cancel -------------------------------------------------------------------------

int CGPSDlgRefKnown::DistanceToReceiver(double& distance)
{
    distance = 0.0;
    if (!m_pManager)
        return 0;
    G2Data current;
    // Solutions below autonomous count as no position, and OnOK then skips the distance check
    // altogether.
    if (m_pManager->GetCurrentData(current) != 1 || current.m_Position.m_SolutionType < G2_SOLUTION_AUTONOMOUS)
        return 0;
    CGPSPosition* position = m_pManager->GetPosition();
    const G2DataPosGeod& g = current.m_Position.m_Position;
    double x1 = 0.0, y1 = 0.0, z1 = 0.0, x2 = 0.0, y2 = 0.0, z2 = 0.0;
    if (position->GeodeticToCartesian(m_Latitude, m_Longitude, m_Height, &x1, &y1, &z1) == CGPSPosition::FAILED ||
        position->GeodeticToCartesian(g.m_Latitude, g.m_Longitude, g.m_Height, &x2, &y2, &z2) ==
            CGPSPosition::FAILED)
        return 0;
    // The straight line between the two Cartesian positions, heights included. Differences of 600,
    // 700 and 0 m give about 922 m, which OnOK refuses.
    distance = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
    return 1;
}

void CGPSDlgRefKnown::OnOK()
{
    if (!m_Converted || !m_pManager)
        return;
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    double distance = 0.0;
    // Exactly 900 m still passes. The message gets kilometres: 1250 m is passed as 1.25.
    if (DistanceToReceiver(distance) == 1 && distance > kMaxDistance) {
        CString message;
        message.Format(Text(IDS_TOO_FAR), distance * 0.001);
        prompt.ShowSingleButton(message, CString(), nullptr, kIconOk, kIconOkDisabled);
        return;
    }
    CGPSConfig* config = m_pManager->GetConfig();
    {
        // The lock covers just the three writes and ends with this block, before the prompts and
        // dialogs below that wait for the surveyor.
        auto lock = config->LockActive();
        structProfileG2* profile = config->GetActiveProfile();
        profile->Reference.Latitude = m_Latitude;
        profile->Reference.Longitude = m_Longitude;
        profile->Reference.Height = m_Height;
    }
    Pnt point(L"", MetresToProject(m_East), MetresToProject(m_North), MetresToProject(m_Elevation));
    // A picked point is already in the project, so the question is asked only for a typed position
    // or the profile's own.
    if (m_PickedId.IsEmpty() && prompt.AskTwoChoices(Text(IDS_STORE_QUESTION), 1, CString()) == 1)
        StoreBasePoint(this, point, Text(IDS_DESCRIPTION), m_Latitude, m_Longitude, m_Height);
    // The antenna page comes before the raw records because WriteBaseRecords reads the antenna
    // heights from the configuration at the time it is called.
    CGPSProfilePages(*config).ShowAntennaPage(this);
    if (!m_PickedId.IsEmpty())
        point.SetIdTxt(m_PickedId);
    WriteBaseRecords(m_pManager, &point, m_Latitude, m_Longitude, m_Height);
    Invalidate();
    UpdateWindow();
    HandOverToLink(m_pManager, this);
    CKWDialog::OnOK();
}

void CGPSDlgRefKnown::OnCancel()
{
    CKWDialog::OnCancel();
}
