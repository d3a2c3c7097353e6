// The GNSS status texts of the instrument bar: the solution type, the
// status button with the correction age, the satellite count and the
// precision button that cycles through PDOP, HDOP, VDOP, FOM and the
// horizontal and vertical precision.
#include "G2.h"

#include "LoadStr.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

enum : UINT {
    IDS_SOL_NONE = 26449,
    IDS_SOL_NONE_LONG = 26447,
    IDS_SOL_AUTONOMOUS = 26450,
    IDS_SOL_AUTONOMOUS_LONG = 26444,
    IDS_SOL_AGED = 26451,
    IDS_SOL_DIFFERENTIAL = 26457,
    IDS_SOL_SBAS = 26452,
    IDS_SOL_FLOAT = 26458,
    IDS_SOL_FIXED = 26459,
    IDS_SOL_UNKNOWN = 26448,
    IDS_BASE_BROADCASTING = 16552,
    IDS_BASE_NOT_BROADCASTING = 26473,
    IDS_NO_PRECISION = 26474,
    // Continuous recording on the instrument bar.
    IDS_AUTO_RECORDED = 65421,
    IDS_AUTO_REJECTED_FIRST = 65422,   // + the reason (1 to 6)
};

enum : unsigned { kModelOrventA = 0x20000001 };
enum : int { kKindReference = 16, kPrecisionViews = 5 };
constexpr double kMaxShownAge = 99.0;
constexpr DWORD kSensorToggleMs = 2000;

// One row of the solution-type table: text ids of both variants (0: a
// literal or a model group) and the quality code.
struct SolutionRow {
    unsigned type;
    UINT text0;
    UINT text1;
    int quality;
};
// Only the first two rows have a separate long text. Service types are absent because callers
// resolve them through ServiceIndex before searching here.
const SolutionRow kSolutionRows[] = {
    {G2_SOLUTION_NONE, IDS_SOL_NONE, IDS_SOL_NONE_LONG, 0},
    {G2_SOLUTION_AUTONOMOUS, IDS_SOL_AUTONOMOUS, IDS_SOL_AUTONOMOUS_LONG, 2},
    {G2_SOLUTION_AGED, IDS_SOL_AGED, IDS_SOL_AGED, 2},
    {G2_SOLUTION_DIFFERENTIAL, IDS_SOL_DIFFERENTIAL, IDS_SOL_DIFFERENTIAL, 6},
    {G2_SOLUTION_SBAS, IDS_SOL_SBAS, IDS_SOL_SBAS, 7},
    {G2_SOLUTION_FLOAT, IDS_SOL_FLOAT, IDS_SOL_FLOAT, 3},
    {G2_SOLUTION_FIXED, IDS_SOL_FIXED, IDS_SOL_FIXED, 4},
};

// The model group (0-2) and name (0-2) of a service solution type, or
// false for any other type.
bool ServiceIndex(unsigned type, int& group, int& name)
{
    // Each group starts at its own bit and its three names are successive shifts: 0x2000 is 0x1000
    // << 1, hence group 1, name 1. After a false return both outputs are 3, so they may index
    // something only on true.
    static constexpr unsigned kFirst[3] = {0x100, 0x1000, 0x10000};
    for (group = 0; group < 3; ++group)
        for (name = 0; name < 3; ++name)
            if (type == kFirst[group] << name)
                return true;
    return false;
}

CString FormatPrecision(double value, int decimals)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr) {
        DistanceFormat format;
        format.from = 1;   // metres
        format.decimals = decimals;
        return util->FormatDistance(value, format);
    }
    // Without the utility object the value stays in metres, and negative decimals, which are
    // otherwise passed on to the formatter, mean three places here.
    CString text;
    text.Format(L"%.*f", decimals < 0 ? 3 : decimals, value);
    return text;
}

} // namespace

CString& G2::GetSolutionTypeText(CString& out, unsigned type, int variant) const
{
    if (type == G2_SOLUTION_MANUAL) {
        out = L"Manual";
        return out;
    }
    int group = 0, name = 0;
    if (ServiceIndex(type, group, name)) {
        out = m_Config.CopyActiveModel().ServiceName(group, name);
        return out;
    }
    const auto row = std::find_if(std::begin(kSolutionRows), std::end(kSolutionRows),
                                  [type](const SolutionRow& r) { return r.type == type; });
    // A type missing from the table gets the unknown text rather than an empty one; any nonzero
    // variant selects the second text.
    const UINT id = row == std::end(kSolutionRows) ? IDS_SOL_UNKNOWN : variant != 0 ? row->text1 : row->text0;
    out = CString(CLoadStr(id));
    return out;
}

// Looks in the active model for service types and in the table for the rest. A type found in
// neither gives 0, the same code as no solution.
int G2::GetSolutionQualityCode(unsigned type) const
{
    int group = 0, name = 0;
    if (ServiceIndex(type, group, name))
        return m_Config.CopyActiveModel().ServiceCode(group, name);
    for (const SolutionRow& r : kSolutionRows)
        if (r.type == type)
            return r.quality;
    return 0;
}

// Builds the text in stages, each able to replace or extend the last: base status or solution
// type, then correction age, then sensor error. With no connection, driver or current data it
// stays empty.
CString& G2::GetSolutionStatusText(CString& out, int alternate)
{
    out.Empty();
    G2Data data;
    if (m_Connected.load() != 1 || !m_pDriver || m_pDriver->GetCurrentData(data) != 1)
        return out;
    const structProfileG2* profile = m_Config.GetActiveProfile();
    int type = data.m_Position.m_SolutionType;
    if (m_pDriver->IsLinkAlive()) {
        const ProfileTolerance& set = profile->GetTolerance();
        const int services = profile->Model == kModelOrventA ? 1 : 0;
        // The age limit may change the solution type held in data, so type is read again
        // afterwards.
        data.ApplyCorrectionAgeLimit(set.Solution, set.CorrectionAge, services, services);
        type = data.m_Position.m_SolutionType;
        // A reference profile reports whether it broadcasts and returns here, so neither the age
        // nor a sensor error is added to that text.
        if (profile->Mode == kKindReference && type >= G2_SOLUTION_AUTONOMOUS) {
            out = CString(CLoadStr(m_pDriver->GetDataLinkSetUp() == 1 ? IDS_BASE_BROADCASTING
                                                                     : IDS_BASE_NOT_BROADCASTING));
            return out;
        }
    } else {
        // Without a live link the type in the last data is ignored, and type 1 is shown in its
        // place.
        type = 1;
    }
    GetSolutionTypeText(out, static_cast<unsigned>(type), 0);
    const double age = data.m_Correction.m_Age;
    // A negative age adds no line, and larger ages stop at the cap: 250 seconds shows as 99.0 sec.
    if (m_ShowGPSMeasureBtnDataAge == 1 && age >= 0.0) {
        CString extra;
        extra.Format(L"\r\n%.1f sec", std::min(age, kMaxShownAge));
        out += extra;
    }
    if (alternate == 1 && data.m_Position.HasSensorError()) {
        const DWORD now = Now();
        // Unsigned subtraction keeps the interval right when the tick counter wraps. The text
        // changes only when this method is called, so the toggle period is at least two seconds,
        // not exactly two.
        if (now - m_SensorToggleTick >= kSensorToggleMs) {
            m_SensorTextShown = m_SensorTextShown ? 0 : 1;
            m_SensorToggleTick = now;
        }
        if (m_SensorTextShown)
            out = data.m_Position.GetSensorErrorText(1);
    }
    return out;
}

// Blocks measuring only when current data shows a solution below autonomous; with no connection,
// driver or data it answers 1.
int G2::IsMeasureAllowed()
{
    G2Data data;
    if (m_Connected.load() != 1 || !m_pDriver || m_pDriver->GetCurrentData(data) != 1)
        return 1;
    return data.m_Position.m_SolutionType < G2_SOLUTION_AUTONOMOUS ? 0 : 1;
}

CString& G2::GetSatelliteCountText(CString& out)
{
    G2Data data;
    if (m_Connected.load() != 1 || !m_pDriver || m_pDriver->GetCurrentData(data) != 1)
        out = L"0";
    else
        out.Format(L"%d", data.m_Satellites.m_UsedCount);
    return out;
}

CString& G2::GetPrecisionText(CString& out)
{
    // This default survives unless a view below has a value to show, since out is written only
    // together with shown = true.
    out = CString(CLoadStr(IDS_NO_PRECISION));
    G2Data data;
    if (m_Connected.load() != 1 || !m_pDriver || m_pDriver->GetCurrentData(data) != 1 ||
        data.m_Position.m_SolutionType == G2_SOLUTION_NONE)
        return out;
    const G2DataSatelliteList& s = data.m_Satellites;
    const G2DataPosGeod& p = data.m_Position.m_Position;
    auto dop = [&out](LPCTSTR name, double value) {
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // values.
        if (!(value > 0.0))
            return false;
        out.Format(value < 10.0 ? L"%s\n%.1f" : L"%s\n%.0f", name, value);
        return true;
    };
    // Views without a value are skipped, and the skip is kept in m_PrecisionView, so the next call
    // begins at the view last shown. A full round back to start ends the search; this needs start
    // to lie within 0 to 4, the range NextPrecisionView wraps to.
    const int start = m_PrecisionView;
    for (;;) {
        bool shown = false;
        switch (m_PrecisionView) {
        case 0:
            shown = dop(L"PDOP", s.m_Pdop);
            break;
        case 1:
            shown = dop(L"HDOP", s.m_Hdop);
            break;
        case 2:
            shown = dop(L"VDOP", s.m_Vdop);
            break;
        case 3:
            if (s.m_SecondCount != 0) {
                out.Format(L"FOM\n%d", s.m_SecondCount);
                shown = true;
            }
            break;
        default:
            // All three deviations must be nonzero, and a positive PDOP is required as well,
            // before this view counts as available.
            if (p.m_SigmaLatitude != 0.0 && p.m_SigmaLongitude != 0.0 && p.m_SigmaHeight != 0.0 && s.m_Pdop > 0.0) {
                const double horizontal = CGPSPosition::Hypot(p.m_SigmaLatitude, p.m_SigmaLongitude);
                const double vertical = p.m_SigmaHeight;
                const double larger = std::max(horizontal, vertical);
                // Both figures share the decimals chosen by the larger one: 12.3 and 4.56 are both
                // formatted with one decimal. Below 1 metre, -1 leaves the choice to
                // FormatPrecision. The thresholds apply to metres, before any unit conversion.
                const int decimals = larger >= 100.0 ? 0 : larger >= 10.0 ? 1 : larger >= 1.0 ? 2 : -1;
                out.Format(L"%s\n%s", FormatPrecision(horizontal, decimals).GetString(),
                           FormatPrecision(vertical, decimals).GetString());
                shown = true;
            }
            break;
        }
        if (shown)
            return out;
        NextPrecisionView();
        if (m_PrecisionView == start)
            return out;
    }
}

void G2::NextPrecisionView()
{
    m_PrecisionView = m_PrecisionView + 1 >= kPrecisionViews ? 0 : m_PrecisionView + 1;
}

CString& G2::GetAutoRecordingText(CString& out) const
{
    out.Format(CString(CLoadStr(IDS_AUTO_RECORDED)), m_AutoRecorded.load());
    const int reason = m_AutoRejection.load();
    // Reasons outside this range add no second line. The rejection texts have consecutive ids
    // starting at reason 1, so reason 3 loads 65422 + 3 - 1 = 65424.
    if (reason >= CGPSPosition::AUTOSTORE_SATELLITES && reason <= CGPSPosition::AUTOSTORE_NO_GRID)
        out += L"\r\n" + CString(CLoadStr(IDS_AUTO_REJECTED_FIRST + static_cast<UINT>(reason) - 1));
    return out;
}
