// The benchmark dialog (see the header).
#include "DlgShootBm.h"

#include "Btn.h"
#include "CgPoint.h"
#include "Cogo.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Orientate.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "SvPnts.h"
#include "TDSRaw.h"
#include "TraverseCtrlBase.h"

using namespace setupdlg;

namespace {

constexpr UINT kNumberEntry = 256;
constexpr int kPickIcon = 633;
constexpr int kPromptSound = 4;
// Marks a missing elevation or distance. It is compared exactly with == and !=, so it has to be
// tested before any arithmetic: a sum containing it would no longer equal it and would pass for a
// real elevation.
constexpr double kUnset = Pnt::kUnset;

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// Null when the controller, its orientation or the station point is missing. UpdateResults then
// keeps OK disabled and OnOK returns without storing.
CgPoint* StationPoint()
{
    TraverseCtrlBase* ctrl = Ctrl();
    COrientate* setup = ctrl ? ctrl->GetOrientation() : nullptr;
    return setup ? setup->GetStationPoint() : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgShootBm, CKWDialog)
    ON_BN_CLICKED(IDC_MODE_ELEVATION, &CDlgShootBm::OnModeElevation)
    ON_BN_CLICKED(IDC_MODE_POINT, &CDlgShootBm::OnModePoint)
    ON_BN_CLICKED(IDC_PICK, &CDlgShootBm::OnPick)
    ON_EN_KILLFOCUS(IDC_POINT, &CDlgShootBm::OnPointKillFocus)
    ON_EN_KILLFOCUS(IDC_ELEVATION, &CDlgShootBm::OnElevationKillFocus)
    ON_EN_KILLFOCUS(IDC_TARGET_HEIGHT, &CDlgShootBm::OnTargetHeightKillFocus)
    ON_EN_KILLFOCUS(IDC_INSTRUMENT_HEIGHT, &CDlgShootBm::OnInstrumentHeightKillFocus)
END_MESSAGE_MAP()

CDlgShootBm::CDlgShootBm(CWnd* parent) : CKWDialog(IDD, parent), m_PickButton(std::make_unique<CBtn>())
{
    for (auto& edit : m_Edits)
        edit = std::make_unique<CEditEx>();
}

// Defined here because the header only forward-declares CBtn and CEditEx, and unique_ptr needs the
// complete types to delete them.
CDlgShootBm::~CDlgShootBm() = default;

// Call before the dialog runs, since OnInitDialog already reads through these pointers, and keep
// the targets alive until it closes. A null instrument height counts as 0; a null shot leaves the
// station elevation unset. The mode and the typed elevation are not reset here.
void CDlgShootBm::Prepare(Pnt* benchmark, double* instrumentHeight, Shot* shot)
{
    m_pBenchmark = benchmark;
    m_pInstrumentHeight = instrumentHeight;
    m_pShot = shot;
}

void CDlgShootBm::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    const int ids[4] = {IDC_POINT, IDC_ELEVATION, IDC_TARGET_HEIGHT, IDC_INSTRUMENT_HEIGHT};
    // Runs on every UpdateData, in both directions, so an edit is attached only while it has no
    // window; attaching it a second time would fail.
    for (int i = 0; i < 4; ++i)
        if (!m_Edits[i]->GetSafeHwnd())
            DDX_Control(pDX, ids[i], *m_Edits[i]);
    DDX_Text(pDX, IDC_STATION_ELEVATION, m_strStation);
    DDX_Text(pDX, IDC_CURRENT_ELEVATION, m_strCurrent);
    DDX_Text(pDX, IDC_DIFFERENCE, m_strDifference);
    DDX_Text(pDX, IDC_INSTRUMENT_HEIGHT, m_strInstrumentHeight);
    DDX_Text(pDX, IDC_TARGET_HEIGHT, m_strTargetHeight);
    DDX_Text(pDX, IDC_POINT, m_strPoint);
    DDX_Text(pDX, IDC_ELEVATION, m_strElevation);
}

BOOL CDlgShootBm::OnInitDialog()
{
    SetTitle(Text(IDS_TITLE));
    SetOkButton(Text(IDS_OK));
    SetHelpTopic(L"measure_benchmark.htm");
    CKWDialog::OnInitDialog();
    for (auto& edit : m_Edits)
        edit->Init(kNumberEntry);
    m_PickButton->Initialize(this, IDC_PICK, kPickIcon, Text(IDS_PICK), 0, 0, 0);
    // A benchmark point that is already set, as after a map pick, decides the mode; otherwise the
    // current mode stays.
    if (HoldsPoint())
        m_Mode = kModePoint;
    CheckDlgButton(IDC_MODE_POINT, m_Mode == kModePoint ? 1 : 0);
    CheckDlgButton(IDC_MODE_ELEVATION, m_Mode == kModeElevation ? 1 : 0);
    UpdateResults();
    return TRUE;
}

// Every handler ends here. Values are recomputed from the members and the caller's data, then all
// texts are written back, so a handler must store its parsed input before the call or the typed
// text is lost.
void CDlgShootBm::UpdateResults()
{
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    bool canAccept = true;
    if (m_Mode == kModeElevation) {
        enable(IDC_PICK, false);
        enable(IDC_POINT, false);
        enable(IDC_ELEVATION, true);
        m_strPoint.Empty();
        m_strElevation = FormatLength(m_BenchmarkElevation);
    } else {
        enable(IDC_PICK, true);
        enable(IDC_POINT, true);
        enable(IDC_ELEVATION, false);
        if (HoldsPoint()) {
            m_strPoint = m_pBenchmark->GetIdTxt();
            // Point mode overwrites the typed elevation with the point's own, which may be unset.
            m_BenchmarkElevation = m_pBenchmark->z;
            m_strElevation = m_BenchmarkElevation != kUnset ? FormatLength(m_BenchmarkElevation) : CString();
        } else {
            m_strElevation.Empty();
            canAccept = false;
        }
    }
    const double instrumentHeight = m_pInstrumentHeight ? *m_pInstrumentHeight : 0.0;
    const double targetHeight = m_pShot ? m_pShot->m_TargetHeight : 0.0;
    m_strInstrumentHeight = FormatLength(instrumentHeight);
    m_strTargetHeight = FormatLength(targetHeight);

    // A shot without a distance, or a benchmark without an elevation, gives
    // no station elevation: nothing is computed with the unset value.
    const double vertical = m_pShot ? vdist(*m_pShot) : kUnset;
    m_StationElevation = kUnset;
    // The line of sight starts at station + instrument height, rises by the vertical distance and
    // ends at benchmark + target height; solved for the station. With benchmark 100.000, target
    // height 1.500, vertical distance 2.000 and instrument height 1.600: 1.500 + 100.000 - 2.000 -
    // 1.600 = 97.900.
    if (vertical != kUnset && m_BenchmarkElevation != kUnset && (m_Mode == kModeElevation || HoldsPoint()))
        m_StationElevation = targetHeight + m_BenchmarkElevation - vertical - instrumentHeight;
    if (m_StationElevation == kUnset)
        canAccept = false;

    CgPoint* station = StationPoint();
    const double current = station ? station->getElevation() : kUnset;
    m_strStation = m_StationElevation != kUnset ? FormatLength(m_StationElevation) : CString();
    m_strCurrent = current != kUnset ? FormatLength(current) : CString();
    // Positive when the shot puts the station above its current elevation: 97.900 against 97.850
    // shows 0.050.
    m_strDifference =
        m_StationElevation != kUnset && current != kUnset ? FormatLength(m_StationElevation - current) : CString();
    enable(IDOK, canAccept && station);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CDlgShootBm::OnModeElevation()
{
    UpdateData(TRUE);
    m_Mode = kModeElevation;
    // The box still shows the point's elevation when coming from point mode, so that becomes the
    // starting value for typing.
    m_BenchmarkElevation = ParseLength(m_strElevation);
    UpdateResults();
}

void CDlgShootBm::OnModePoint()
{
    UpdateData(TRUE);
    m_Mode = kModePoint;
    UpdateResults();
}

void CDlgShootBm::OnPick()
{
    // Closes without passing through OnOK, so nothing is stored. Heights already entered survive
    // in the caller's variables.
    EndDialog(kAnswerPick);
}

void CDlgShootBm::OnPointKillFocus()
{
    UpdateData(TRUE);
    CString id = m_strPoint;
    id.Trim();
    if (m_pBenchmark) {
        if (id.IsEmpty()) {
            m_pBenchmark->InitPnt();
            m_BenchmarkElevation = 0.0;
        } else if (CgPoint* point = FindPoint(id)) {
            *m_pBenchmark = point->getPnt();
        } else {
            m_pBenchmark->InitPnt();
        }
    }
    UpdateResults();
}

void CDlgShootBm::OnElevationKillFocus()
{
    UpdateData(TRUE);
    m_BenchmarkElevation = ParseLength(m_strElevation);
    UpdateResults();
}

void CDlgShootBm::OnTargetHeightKillFocus()
{
    UpdateData(TRUE);
    if (m_pShot)
        m_pShot->m_TargetHeight = ParseLength(m_strTargetHeight);
    UpdateResults();
}

void CDlgShootBm::OnInstrumentHeightKillFocus()
{
    UpdateData(TRUE);
    if (m_pInstrumentHeight)
        *m_pInstrumentHeight = ParseLength(m_strInstrumentHeight);
    UpdateResults();
}

// Stores nothing until the station, the shot and a computed elevation exist and the user has
// confirmed; each early return leaves the dialog open.
void CDlgShootBm::OnOK()
{
    UpdateResults();
    CgPoint* station = StationPoint();
    if (!station || m_StationElevation == kUnset || !m_pShot)
        return;
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    if (prompt.AskTwoChoices(Text(IDS_CONFIRM), 1, CString()) != 1)
        return;
    // Starts from a copy of the station point so that only the elevation differs when it is
    // stored.
    Pnt updated = station->getPnt();
    updated.z = m_StationElevation;
    if (CSvPnts* store = Store())
        store->StorePoint(updated, 1, 1, station->getPntSurv(), -1, 0, 1, 0, 0, 0, 0, L"");
    if (CTDSRaw* raw = Raw()) {
        raw->WriteHeights(m_pInstrumentHeight ? *m_pInstrumentHeight : 0.0, m_pShot->m_TargetHeight, 1);
        const double shot[4] = {m_pShot->m_HzAngle, m_pShot->m_VAngle, m_pShot->m_SlopeDist,
                                m_pShot->m_TargetHeight};
        raw->WriteRemoteElevation(updated, shot, m_BenchmarkElevation);
        raw->WriteStorePoint(updated);
    }
    CKWDialog::OnOK();
}
