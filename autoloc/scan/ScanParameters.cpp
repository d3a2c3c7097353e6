/*
 * Holds the settings, corners and result of one scan, and checks that the area is one the
 * instrument can be asked to scan. Corners live in five parallel arrays that grow and empty
 * together, so one index addresses the same corner in all of them. Directions are stored without
 * the circle offset; GetCorner, GetCornerRadians and ToRawRecord add it on the way out. Progress
 * is atomic and the file name is guarded by a mutex, because the driver's threads write them while
 * the user interface reads. A new scan starts from ResetResult, and the finished one is handed on
 * through ToRawRecord.
 */
#include "ScanParameters.h"

#include "App.h"
#include "LoadStr.h"
#include "RawScanRecord.h"

#include <cmath>

namespace {

constexpr unsigned kTextCountNotTwo = 16144;
constexpr unsigned kTextHzSpan = 16145;
constexpr unsigned kTextZenithSpan = 16146;
constexpr unsigned kTextHzNarrow = 16197;
constexpr unsigned kTextZenithNarrow = 16198;
constexpr unsigned kTextZenithHigh = 16199;
constexpr unsigned kTextZenithRange = 16200;
constexpr unsigned kTextPolygonCorners = 15735;

constexpr double kZenithLimit = 141.3;
constexpr double kArcMinute = 1.0 / 60.0;
constexpr double kSpanTolerance = 1e-12;
// Compared with step minus span, so a span must exceed the step by about a thousandth of a degree.
// With a step of 1.0, a span of 1.0 gives 0 and is refused, while 1.01 gives -0.01 and passes.
constexpr double kStepMargin = -0.001;
constexpr double kFloatMax = 3.4028234663852886e38;

// An invalid or unconvertible time becomes an all-zero SYSTEMTIME, so a partly filled one never
// reaches the record.
SYSTEMTIME SystemTimeOf(const COleDateTime& time)
{
    SYSTEMTIME st{};
    if (time.GetStatus() != COleDateTime::valid || !time.GetAsSystemTime(st))
        return SYSTEMTIME{};
    return st;
}

} // namespace

CScanParameters::CScanParameters()
    : m_StartTime(COleDateTime::GetCurrentTime()), m_EndTime(COleDateTime::GetCurrentTime())
{
}

CScanParameters::CScanParameters(const CScanParameters& other)
{
    *this = other;
}

// Written out by hand because the atomic progress and the mutex cannot be copied by default. A new
// field has to be added here too, or copies silently lose it.
CScanParameters& CScanParameters::operator=(const CScanParameters& other)
{
    if (this == &other)
        return *this;
    m_Type = other.m_Type;
    m_RateChoice = other.m_RateChoice;
    m_Mode = other.m_Mode;
    m_StoreSnr = other.m_StoreSnr;
    m_ArtifactFilter = other.m_ArtifactFilter;
    m_ReferenceDistance = other.m_ReferenceDistance;
    m_HzResolution = other.m_HzResolution;
    m_VResolution = other.m_VResolution;
    m_DistanceFilter = other.m_DistanceFilter;
    m_MinDistance = other.m_MinDistance;
    m_MaxDistance = other.m_MaxDistance;
    m_CornerHz = other.m_CornerHz;
    m_CornerZenith = other.m_CornerZenith;
    m_CornerDistance = other.m_CornerDistance;
    m_HzOffset = other.m_HzOffset;
    m_CornerValueA = other.m_CornerValueA;
    m_CornerValueB = other.m_CornerValueB;
    m_Progress.store(other.m_Progress.load());
    {
        // The name is fetched under the other object's lock, which is released before this one's
        // is taken. Holding both could deadlock two threads that assign two objects to each other.
        const CString name = other.GetFileName(1);
        std::lock_guard<std::mutex> lock(m_NameLock);
        m_FileName = name;
    }
    m_StartTime = other.m_StartTime;
    m_EndTime = other.m_EndTime;
    m_VideoEnabled = other.m_VideoEnabled;
    m_VideoChoice = other.m_VideoChoice;
    m_VideoInterval = other.m_VideoInterval;
    m_VideoLevel = other.m_VideoLevel;
    return *this;
}

void CScanParameters::SetType(int type)
{
    // The cast turns a negative value into a very large one, so a single comparison refuses both
    // ends of the range. A refused type leaves the old one in place.
    if (static_cast<unsigned>(type) <= TypePartialDome)
        m_Type = type;
}

int CScanParameters::GetCreateType() const
{
    // For creating the scan a partial dome counts as a rectangle, as both are defined by two
    // corners.
    return m_Type == TypePartialDome ? TypeRectangle : m_Type;
}

int CScanParameters::GetRecordType() const
{
    return MapTypeCode(m_Type);
}

// Swaps 1 and 2 and keeps 3, so it is its own inverse and serves both directions between type and
// record type. Anything else becomes 0.
int CScanParameters::MapTypeCode(int code)
{
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return 0;
    }
}

const wchar_t* CScanParameters::AreaName(int recordType)
{
    // Maps the record type back first: record type 2 becomes 1 and yields ScanAreaFullDome.
    switch (MapTypeCode(recordType)) {
    case 1:
        return L"ScanAreaFullDome";
    case 2:
        return L"ScanAreaPolygon";
    case 3:
        return L"ScanAreaHzV";
    default:
        return L"ScanAreaRectangular";
    }
}

void CScanParameters::SetRateChoice(int choice)
{
    m_RateChoice = choice;
    // The mode follows from the rate, so the two must be set together through this method.
    m_Mode = choice == 3 ? 1 : 0;
}

int CScanParameters::GetVideoEnabled() const
{
    // The user's choice stays stored and counts again once the type is changed back.
    return m_Type == TypeFullDome || m_Type == TypePartialDome ? 0 : m_VideoEnabled;
}

int CScanParameters::SetProgress(int percent)
{
    // The exchange reads the old value and writes the new one in one step, so a repeated
    // percentage is reported once: 40 followed by 40 returns 1, then 0.
    if (m_Progress.exchange(percent) == percent)
        return 0;
    static const UINT message = RegisterWindowMessage(L"T2_ScanProgress");
    if (CWnd* frame = AfxGetMainWnd())
        if (HWND hwnd = frame->GetSafeHwnd())
            ::PostMessage(hwnd, message, 0, 0);
    return 1;
}

void CScanParameters::SetFileName(const CString& name)
{
    std::lock_guard<std::mutex> lock(m_NameLock);
    m_FileName = name;
}

// Copies the name under the lock and trims the copy afterwards, which keeps the lock short.
CString CScanParameters::GetFileName(int whole) const
{
    CString name;
    {
        std::lock_guard<std::mutex> lock(m_NameLock);
        name = m_FileName;
    }
    return whole ? name : BareFileName(name);
}

CString CScanParameters::BareFileName(const CString& reported)
{
    CString name = reported;
    const int slash = name.ReverseFind(L'\\');
    // Cutting at the last backslash also drops a quote in front of the path; Remove then takes the
    // closing one. A quoted D:\Scans\job1.raw comes out as job1.raw.
    if (slash >= 0)
        name = name.Mid(slash + 1);
    name.Remove(L'"');
    return name;
}

void CScanParameters::ResetResult()
{
    // Stored directly and not through SetProgress, so a reset posts no message.
    m_Progress.store(0);
    SetFileName(CString());
}

int CScanParameters::IsResultReady() const
{
    // Progress and name arrive separately, so 100 percent alone is not enough: the result counts
    // once the name is there as well.
    return GetProgress() > 99 && !GetFileName(1).IsEmpty() ? 1 : 0;
}

// Returns 0 so that a check can set its text and fail in one statement; a null error just drops
// the text.
int CScanParameters::Fail(CString* error, unsigned text)
{
    if (error)
        *error = CLoadStr(text);
    return 0;
}

int CScanParameters::CheckZenith(double zenith, CString* error)
{
    // NaN fails both tests of a plain range check, so it is refused first.
    if (!std::isfinite(zenith) || zenith < 0.0 || zenith > 180.0)
        return Fail(error, kTextZenithRange);
    // The order picks the message: 150 is a possible zenith but too high for a scan, while 190 is
    // out of range altogether. Exactly 0 and 141.3 pass.
    if (zenith > kZenithLimit)
        return Fail(error, kTextZenithHigh);
    return 1;
}

int CScanParameters::AddCorner(double hz, double zenith, double distance, int valueA, int valueB, CString* error)
{
    if (error)
        error->Empty();
    // Checked before the first push, so a refused corner leaves all five arrays the same length.
    // The direction is stored as given, without a range check.
    if (!CheckZenith(zenith, error))
        return 0;
    m_CornerHz.push_back(hz);
    m_CornerZenith.push_back(zenith);
    m_CornerDistance.push_back(distance);
    m_CornerValueA.push_back(valueA);
    m_CornerValueB.push_back(valueB);
    return 1;
}

// Replaces direction and zenith and leaves the corner's distance and two values alone. A bad index
// returns 0 without touching the error, so callers should pass an empty one.
int CScanParameters::SetCorner(int index, double hz, double zenith, CString* error)
{
    if (index < 0 || index >= GetCornerCount())
        return 0;
    if (!CheckZenith(zenith, error))
        return 0;
    m_CornerHz[index] = hz;
    m_CornerZenith[index] = zenith;
    return 1;
}

// A bad index leaves the outputs untouched, so callers should preset them. The direction is not
// reduced to a circle: 350 stored with an offset of 20 reads as 370.
void CScanParameters::GetCorner(int index, double* hz, double* zenith, double* distance, int* valueA,
                                int* valueB) const
{
    if (index < 0 || index >= GetCornerCount())
        return;
    if (hz)
        *hz = m_CornerHz[index] + m_HzOffset;
    if (zenith)
        *zenith = m_CornerZenith[index];
    if (distance)
        *distance = m_CornerDistance[index];
    if (valueA)
        *valueA = m_CornerValueA[index];
    if (valueB)
        *valueB = m_CornerValueB[index];
}

// For values that will be written back with SetCorner. With an offset of 10, a direction of 20
// read through GetCorner and stored again would become 30, then 40 on the next round.
void CScanParameters::GetStoredCorner(int index, double* hz, double* zenith) const
{
    if (index < 0 || index >= GetCornerCount())
        return;
    if (hz)
        *hz = m_CornerHz[index];
    if (zenith)
        *zenith = m_CornerZenith[index];
}

void CScanParameters::GetCornerRadians(int index, double* hz, double* zenith) const
{
    if (index < 0 || index >= GetCornerCount())
        return;
    if (hz)
        *hz = (m_CornerHz[index] + m_HzOffset) * kDegreesToRadians;
    if (zenith)
        *zenith = m_CornerZenith[index] * kDegreesToRadians;
}

void CScanParameters::ClearCorners()
{
    m_CornerHz.clear();
    m_CornerZenith.clear();
    m_CornerDistance.clear();
    m_CornerValueA.clear();
    m_CornerValueB.clear();
}

int CScanParameters::CheckTwoCorners(CString* error) const
{
    if (m_Type != TypeRectangle && m_Type != TypePartialDome)
        return 1;
    if (GetCornerCount() != 2)
        return Fail(error, kTextCountNotTwo);
    // The span must stay at least one arc minute away from both nothing and the whole, with a tiny
    // tolerance for rounding. The full circle's 359.983333 leaves 0.016667, just over the minute
    // of 0.0166667, and passes.
    const auto spanFits = [](double d, double whole) {
        return !(d - kArcMinute < -kSpanTolerance || (whole - d) - kArcMinute < -kSpanTolerance);
    };
    // The plain difference is taken, without wrapping at north: 350 and 10 count as 340 here,
    // whereas Validate sees 20.
    if (!spanFits(std::fabs(m_CornerHz[0] - m_CornerHz[1]), 360.0))
        return Fail(error, kTextHzSpan);
    if (!spanFits(std::fabs(m_CornerZenith[0] - m_CornerZenith[1]), 180.0))
        return Fail(error, kTextZenithSpan);
    return 1;
}

// Shifts the angle by one turn at most so that it lies within half a circle of the reference: 10
// against 350 becomes 370, and 350 against 10 becomes -10. Exactly 180 apart stays as it is.
double CScanParameters::UnwrapAngle(double reference, double angle)
{
    if (reference - angle > 180.0 + kSpanTolerance)
        return angle + 360.0;
    if (angle - reference > 180.0 + kSpanTolerance)
        return angle - 360.0;
    return angle;
}

int CScanParameters::Validate(CString* error) const
{
    if (error)
        error->Empty();
    switch (m_Type) {
    case TypeRectangle:
    case TypePartialDome: {
        if (GetCornerCount() != 2)
            return Fail(error, kTextCountNotTwo);
        // The area runs from corner 1 upwards to corner 2, so their order matters: 350 to 10 gives
        // -340 and, after adding a turn, 20; 10 to 350 gives 340.
        double d = m_CornerHz[1] - m_CornerHz[0];
        if (d < 0.0)
            d += 360.0;
        if (m_HzResolution - d > kStepMargin)
            return Fail(error, kTextHzNarrow);
        // The zenith does not wrap, so the two limits may come in either order.
        const double dz = std::fabs(m_CornerZenith[0] - m_CornerZenith[1]);
        if (m_VResolution - dz > kStepMargin)
            return Fail(error, kTextZenithNarrow);
        return 1;
    }
    case TypePolygon:
        if (GetCornerCount() < 3)
            return Fail(error, kTextPolygonCorners);
        return CheckPolygonExtent(error);
    // A full dome has no corners to check.
    default:
        return 1;
    }
}

int CScanParameters::CheckPolygonExtent(CString* error) const
{
    // Starting from the opposite extremes lets the first corner set all four limits.
    double maxHz = -kFloatMax, minHz = kFloatMax;
    double maxZ = -kFloatMax, minZ = kFloatMax;
    const size_t count = m_CornerHz.size();
    for (size_t i = 0; i < count; ++i) {
        double hz = m_CornerHz[i] + m_HzOffset;
        // The first corner has no real direction to be compared with. Later ones are unwrapped
        // against the running maximum: 350, 10, 5 become 350, 370, 365, a span of 20, where the
        // raw values would give 345.
        if (i > 0)
            hz = UnwrapAngle(maxHz, hz);
        maxHz = std::max(maxHz, hz);
        minHz = std::min(minHz, hz);
        maxZ = std::max(maxZ, m_CornerZenith[i]);
        minZ = std::min(minZ, m_CornerZenith[i]);
    }
    double span = maxHz - minHz;
    if (span < 0.0)
        span += 360.0;
    if (m_HzResolution - span > kStepMargin)
        return Fail(error, kTextHzNarrow);
    if (m_VResolution - (maxZ - minZ) > kStepMargin)
        return Fail(error, kTextZenithNarrow);
    return 1;
}

RawScanRecord CScanParameters::ToRawRecord() const
{
    RawScanRecord record;
    // An unfinished scan still yields a filled record, marked 0 here.
    record.valid = IsResultReady();
    record.recordType = GetRecordType();
    record.dataFile = GetFileName(1);
    record.stepH = m_HzResolution;
    record.stepV = m_VResolution;
    record.start = SystemTimeOf(m_StartTime);
    record.end = SystemTimeOf(m_EndTime);
    record.mode = m_Mode;
    record.rate = m_RateChoice;
    record.distanceFilter = m_DistanceFilter;
    record.minDistance = m_MinDistance;
    record.maxDistance = m_MaxDistance;
    // Directions go out with the circle offset added, unlike the stored values the partial dome
    // page edits.
    for (int i = 0; i < GetCornerCount(); ++i)
        record.directions.emplace_back(m_CornerHz[i] + m_HzOffset, m_CornerZenith[i]);
    return record;
}
