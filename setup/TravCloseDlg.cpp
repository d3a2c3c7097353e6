#include "TravCloseDlg.h"

#include "Btn.h"
#include "Cogo.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SetupDlgSupport.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "TscStat.h"
#include "VLBaseApp.h"

#include <cmath>

using namespace setupdlg;

namespace {

// Button mode of a dialog with the Cancel button alone.
constexpr int kCancelOnly = 2;
constexpr int kPromptSound = 4;
// Indent of the northing and easting line under the linear misclosure.
const wchar_t kReportIndent[] = L"                             ";

bool EndsLeg(int role, bool withClosingBacksight)
{
    return role == CTravDefineDlg::kRoleStation || role == CTravDefineDlg::kRoleClosingStation ||
           role == CTravDefineDlg::kRoleClosingPoint ||
           (withClosingBacksight && role == CTravDefineDlg::kRoleClosingBacksight);
}

// Walks the legs of the list: the first starts at the start station, each
// later one at the previous entry that ended a leg. f(start, entry) sees
// every entry that ends a leg, in list order.
template <class F>
void ForEachLeg(const CTravList& list, bool withClosingBacksight, F f)
{
    structTravRec* start = nullptr;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        structTravRec* rec = list.GetNext(pos);
        if (rec->m_Role == CTravDefineDlg::kRoleStartStation) {
            start = rec;
        } else if (EndsLeg(rec->m_Role, withClosingBacksight)) {
            if (start)
                f(*start, *rec);
            start = rec;
        }
    }
}

// A misclosure under a micrometre is rounding of the coordinates, not a
// measured one: it reads as none rather than as a ratio of eleven digits.
constexpr double kNoMisclosure = 1e-6;

CString Ratio(double length, double misclosure)
{
    CString text;
    if (std::fabs(misclosure) < kNoMisclosure)
        text = CString(CLoadStr(CTravCloseDlg::IDS_NO_MISCLOSURE));
    else
        text.Format(L"1:%.0f", length / std::fabs(misclosure));
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CTravCloseDlg, CKWDialog)
    ON_BN_CLICKED(IDC_ADJUST_COMPASS, &CTravCloseDlg::AdjustCompass)
    ON_BN_CLICKED(IDC_ADJUST_ANGLES, &CTravCloseDlg::AdjustAngles)
    ON_BN_CLICKED(IDC_ADJUST_ELEVATIONS, &CTravCloseDlg::AdjustElevations)
END_MESSAGE_MAP()

CTravCloseDlg::CTravCloseDlg(CWnd* parent)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent)
    , m_Compass(std::make_unique<CBtn>())
    , m_Elevations(std::make_unique<CBtn>())
    , m_Angles(std::make_unique<CBtn>())
{
    State();
}

CTravCloseDlg::~CTravCloseDlg() = default;

TscStat* CTravCloseDlg::State()
{
    CVLBaseApp* app = GetVLBaseApp();
    m_pState = app ? app->GetJobInfo() : nullptr;
    if (m_pState) {
        m_ClosureGiven = m_pState->m_ClosingPoint.IsDefined() || m_pState->m_ClosingStation.IsDefined() ? 1 : 0;
        m_StationGiven = m_pState->m_ClosingStation.IsDefined() ? 1 : 0;
    }
    return m_pState;
}

void CTravCloseDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LENGTH, m_strLength);
    DDX_Text(pDX, IDC_LEGS, m_strLegs);
    DDX_Text(pDX, IDC_LINEAR, m_strLinear);
    DDX_Text(pDX, IDC_NORTH_EAST, m_strNorthEast);
    DDX_Text(pDX, IDC_ANGULAR, m_strAngular);
    DDX_Text(pDX, IDC_PRECISION, m_strPrecision);
    DDX_Text(pDX, IDC_ELEVATION, m_strElevation);
    DDX_Text(pDX, IDC_VERTICAL_PRECISION, m_strVerticalPrecision);
}

CString CTravCloseDlg::GetText(int id) const
{
    switch (id) {
    case IDC_LENGTH: return m_strLength;
    case IDC_LEGS: return m_strLegs;
    case IDC_LINEAR: return m_strLinear;
    case IDC_NORTH_EAST: return m_strNorthEast;
    case IDC_ANGULAR: return m_strAngular;
    case IDC_PRECISION: return m_strPrecision;
    case IDC_ELEVATION: return m_strElevation;
    case IDC_VERTICAL_PRECISION: return m_strVerticalPrecision;
    default: return CString();
    }
}

BOOL CTravCloseDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kCancelOnly);
    SetHelpTopic(L"traverse_report.htm");
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    m_Compass->Initialize(this, IDC_ADJUST_COMPASS, -1, CString(CLoadStr(IDS_BUTTON_COMPASS)), 0, 32, 1);
    m_Elevations->Initialize(this, IDC_ADJUST_ELEVATIONS, -1, CString(CLoadStr(IDS_BUTTON_ELEVATIONS)), 0, 32, 1);
    m_Angles->Initialize(this, IDC_ADJUST_ANGLES, -1, CString(CLoadStr(IDS_BUTTON_ANGLES)), 0, 32, 1);
    // Raised buttons: they are the dialog's commands, not tool icons.
    for (CBtn* button : {m_Compass.get(), m_Elevations.get(), m_Angles.get()})
        button->SetFlat(FALSE);
    State();
    if (!m_ClosureGiven) {
        m_Compass->EnableWindow(FALSE);
        m_Elevations->EnableWindow(FALSE);
    }
    if (!m_ClosureGiven || !m_StationGiven)
        m_Angles->EnableWindow(FALSE);
    ComputeClosure();
    return TRUE;
}

void CTravCloseDlg::ChoosePair()
{
    if (!m_pState) {
        m_pKnown = m_pComputed = nullptr;
        return;
    }
    if (!m_StationGiven || m_pState->m_ClosureKind == 5) {
        m_pKnown = &m_pState->m_ClosingPoint;
        m_pComputed = &m_pState->m_ForesightPoint;
    } else {
        m_pKnown = &m_pState->m_ClosingStation;
        m_pComputed = &m_pState->m_OccupiedPoint;
    }
}

void CTravCloseDlg::ComputeClosure()
{
    State();
    ChoosePair();
    m_Length = 0.0;
    m_LegCount = 0;
    if (m_pTravList && m_pState) {
        CTravList& list = *m_pTravList;
        // The closing entries of an earlier computation go first, so that a
        // second run does not append them twice. Only closing entries are
        // undone: the start station or backsight at the end of a list that
        // has no leg yet stays what it is.
        if (list.GetCount() > 1) {
            const int last = list.GetTail()->m_Role;
            if (last == CTravDefineDlg::kRoleClosingStation || last == CTravDefineDlg::kRoleClosingBacksight ||
                last == CTravDefineDlg::kRoleClosingPoint) {
                delete list.RemoveTail();
                list.GetTail()->m_Role = CTravDefineDlg::kRoleStation;
            }
        }
        if (!list.IsEmpty() && list.GetTail()->m_Role == CTravDefineDlg::kRoleStation) {
            const auto append = [&](int role) {
                CTravDefineDlg::AppendEntry(list, m_pState->m_ForesightPoint, nullptr, role);
            };
            if (m_StationGiven) {
                list.GetTail()->m_Role = CTravDefineDlg::kRoleClosingStation;
                append(m_pState->m_ClosureKind == 5 ? CTravDefineDlg::kRoleClosingPoint
                                                     : CTravDefineDlg::kRoleClosingBacksight);
            } else {
                append(CTravDefineDlg::kRoleClosingStation);
            }
        }
        ForEachLeg(list, false, [&](const structTravRec& start, const structTravRec& entry) {
            m_Length += dist(start.m_Point, entry.m_Point, 1);
            m_LegCount += 1;
        });
    }
    m_strLength = FormatLength(m_Length);
    m_strLegs.Format(L"%d", m_LegCount);

    if (!m_ClosureGiven || !m_pKnown) {
        m_strPrecision = m_strLinear = m_strAngular = CString(CLoadStr(IDS_NO_CLOSURE));
        m_strNorthEast.Empty();
        m_strElevation = m_strVerticalPrecision = CString(CLoadStr(IDS_NO_CLOSURE));
    } else {
        const Pnt& known = *m_pKnown;
        const Pnt& computed = *m_pComputed;
        const double linear = dist(known, computed, 1);
        m_strLinear.Format(L"%s %s", FormatLength(linear).GetString(),
                           FormatDirection(azm(known, computed)).GetString());
        m_strNorthEast.Format(CString(CLoadStr(IDS_NORTH_EAST)), FormatLength(computed.y - known.y).GetString(),
                              FormatLength(computed.x - known.x).GetString());
        if (m_StationGiven) {
            double w = difazm(m_pState->m_ClosingAzimuth, azm(m_pState->m_OccupiedPoint, m_pState->m_ForesightPoint));
            if (std::fabs(w) < kAngularFloor)
                w = 0.0;
            m_AngularMisclosure = w;
            m_strAngular = FormatPlainAngle(w);
        } else {
            m_strAngular = CString(CLoadStr(IDS_NO_STATION));
        }
        m_strPrecision = Ratio(m_Length, linear);
        // Without both elevations there is no elevation misclosure (the unset
        // value would make one of millions).
        if (known.z != Pnt::kUnset && computed.z != Pnt::kUnset) {
            const double dz = known.z - computed.z;
            m_strElevation = FormatLength(dz);
            m_strVerticalPrecision = Ratio(m_Length, dz);
        } else {
            m_strElevation = m_strVerticalPrecision = CString(CLoadStr(IDS_NO_CLOSURE));
        }
    }
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

void CTravCloseDlg::WriteClosureReport()
{
    CTDSRaw* raw = Raw();
    if (!raw)
        return;
    State();
    const auto line = [&](UINT id, const CString& text) { raw->WriteCommentString(CString(CLoadStr(id)) + text); };
    raw->WriteCommentString(CString(CLoadStr(IDS_TITLE)));
    line(IDS_REPORT_LENGTH, m_strLength);
    line(IDS_REPORT_LEGS, m_strLegs);
    if (m_pState && m_ClosureGiven) {
        CString text;
        if (!m_pState->m_ClosingPoint.IsDefined())
            text.Format(CString(CLoadStr(IDS_REPORT_CLOSING_AZIMUTH)),
                        FormatDirection(m_pState->m_ClosingAzimuth).GetString());
        else
            text.Format(CString(CLoadStr(IDS_REPORT_CLOSING_POINT)),
                        m_pState->m_ClosingPoint.GetIdTxt().GetString());
        raw->WriteCommentString(text);
        if (m_StationGiven) {
            text.Format(CString(CLoadStr(IDS_REPORT_CLOSING_STATION)),
                        m_pState->m_ClosingStation.GetIdTxt().GetString());
            raw->WriteCommentString(text);
        }
    }
    line(IDS_REPORT_LINEAR, m_strLinear);
    raw->WriteCommentString(CString(kReportIndent) + m_strNorthEast);
    line(IDS_REPORT_ANGULAR, m_strAngular);
    line(IDS_REPORT_PRECISION, m_strPrecision);
    line(IDS_REPORT_ELEVATION, m_strElevation);
    line(IDS_REPORT_VERTICAL_PRECISION, m_strVerticalPrecision);
}

void CTravCloseDlg::OnCancel()
{
    WriteClosureReport();
    CKWDialog::OnCancel();
}

// ---- The adjustments ---------------------------------------------------------------------

std::vector<Pnt> CTravCloseDlg::CompassPass() const
{
    std::vector<Pnt> adjusted;
    if (!m_pTravList || !m_pKnown || !m_pComputed || !(m_Length > 0.0))
        return adjusted;
    const Pnt& known = *m_pKnown;
    const Pnt& computed = *m_pComputed;
    const int kind = m_pState ? m_pState->m_ClosureKind : 4;
    const double perN = (known.y - computed.y) / m_Length;
    const double perE = (known.x - computed.x) / m_Length;
    double cN = 0.0, cE = 0.0;
    ForEachLeg(*m_pTravList, false, [&](const structTravRec& start, const structTravRec& entry) {
        const double leg = dist(start.m_Point, entry.m_Point, 1);
        cN += perN * leg;
        cE += perE * leg;
        Pnt point = entry.m_Point;
        if (entry.m_Role == CTravDefineDlg::kRoleStation ||
            (entry.m_Role == CTravDefineDlg::kRoleClosingStation && kind == 5)) {
            point.y += cN;
            point.x += cE;
        } else {
            point.y = known.y;
            point.x = known.x;
        }
        adjusted.push_back(point);
    });
    return adjusted;
}

std::vector<Pnt> CTravCloseDlg::AnglePass()
{
    std::vector<Pnt> adjusted;
    if (!m_pTravList || !m_pState)
        return adjusted;
    CTravList& list = *m_pTravList;
    ForEachLeg(list, true, [](const structTravRec& start, structTravRec& entry) {
        entry.m_Obs.m_HzAngle = azm(start.m_Point, entry.m_Point);
        entry.m_Obs.m_VAngle = Pnt::kUnset;
        entry.m_Obs.m_SlopeDist = dist(start.m_Point, entry.m_Point, 1);
    });
    const auto n = static_cast<double>(list.GetCount());
    if (n <= 2.0)
        return adjusted;
    const double step = m_AngularMisclosure / (n - 2.0);
    double c = 0.0;
    // Each leg starts at the previous entry as already recomputed.
    ForEachLeg(list, true, [&](const structTravRec& start, structTravRec& entry) {
        c -= step;
        const double elevation = entry.m_Point.z;
        const bool station = entry.m_Role == CTravDefineDlg::kRoleStation ||
                             entry.m_Role == CTravDefineDlg::kRoleClosingStation;
        const double azimuth = station ? entry.m_Obs.m_HzAngle + c : m_pState->m_ClosingAzimuth;
        dcalc_trav(start.m_Point, azimuth, entry.m_Obs.m_SlopeDist, entry.m_Point, 1);
        entry.m_Point.z = elevation;
        adjusted.push_back(entry.m_Point);
    });
    return adjusted;
}

std::vector<Pnt> CTravCloseDlg::ElevationPass()
{
    std::vector<Pnt> adjusted;
    if (!m_pTravList || !m_pKnown || !m_pComputed || !(m_Length > 0.0) || m_pKnown->z == Pnt::kUnset ||
        m_pComputed->z == Pnt::kUnset)
        return adjusted;
    const double perZ = (m_pKnown->z - m_pComputed->z) / m_Length;
    const int kind = m_pState ? m_pState->m_ClosureKind : 4;
    const double knownZ = m_pKnown->z;
    double cZ = 0.0;
    // The corrections follow the legs as they were before this pass.
    std::vector<std::pair<structTravRec*, double>> legs;
    ForEachLeg(*m_pTravList, false, [&](const structTravRec& start, structTravRec& entry) {
        legs.emplace_back(&entry, dist(start.m_Point, entry.m_Point, 1));
    });
    for (auto& [entry, leg] : legs) {
        cZ += perZ * leg;
        if (entry->m_Role == CTravDefineDlg::kRoleStation ||
            (entry->m_Role == CTravDefineDlg::kRoleClosingStation && kind == 5))
            entry->m_Point.z += cZ;
        else
            entry->m_Point.z = knownZ;
        adjusted.push_back(entry->m_Point);
    }
    return adjusted;
}

void CTravCloseDlg::Adjust(const Rule& rule, std::vector<Pnt> (CTravCloseDlg::*pass)())
{
    // With no length every proportional correction would be 0/0, and the
    // angle correction has no leg to turn: nothing is written.
    if (!(m_Length > 0.0)) {
        ShowMessage(this, CString(CLoadStr(IDS_NO_LENGTH)));
        return;
    }
    CPrompt prompt(IDS_ADJUST_TITLE, nullptr, kPromptSound, 0);
    prompt.SetHelpTopic(L"traverse_adjustment.htm");
    if (prompt.AskTwoChoices(CString(CLoadStr(rule.question)), 1, L"") != 1)
        return;
    WriteClosureReport();
    CTDSRaw* raw = Raw();
    if (raw)
        raw->WriteCommentString(CString(CLoadStr(rule.done)));
    for (Pnt& point : (this->*pass)())
        if (raw)
            raw->WriteAdjustedPoint(point);
    if (!m_pState)
        return;
    const Pnt station = m_pState->m_ClosingStation;
    const Pnt point = m_pState->m_ClosingPoint;
    const double azimuth = m_pState->m_ClosingAzimuth;
    if (raw)
        raw->ProcessFile(3, L"", 1);
    m_pState->m_ClosingStation = station;
    m_pState->m_ClosingPoint = point;
    m_pState->m_ClosingAzimuth = azimuth;
    ComputeClosure();
}

void CTravCloseDlg::AdjustCompass()
{
    Adjust({IDS_ASK_COMPASS, IDS_DONE_COMPASS}, &CTravCloseDlg::CompassPassMutable);
}

void CTravCloseDlg::AdjustAngles()
{
    Adjust({IDS_ASK_ANGLES, IDS_DONE_ANGLES}, &CTravCloseDlg::AnglePass);
}

void CTravCloseDlg::AdjustElevations()
{
    Adjust({IDS_ASK_ELEVATIONS, IDS_DONE_ELEVATIONS}, &CTravCloseDlg::ElevationPass);
}
