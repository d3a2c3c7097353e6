/*
 * Turns scan settings into the texts the XML needs and streams surveys in two dialects, LandXML
 * through toXml and WriteXml and OcXML through the WriteOcXml methods. Control runs from the
 * survey to its setups and, in OcXML, on to their scans; each level opens its element, lets its
 * children write themselves and closes it. The setters convert codes and paths at once, while grid
 * directions stay in radians until written. The attribute helpers start with a blank and must be
 * called while a start tag is still open.
 */
#include "OcSurvey.h"

#include "FStream.h"

namespace {

// Degrees per radian as the survey files have always been written (a hair
// off 180/pi, kept so that the written grids match earlier files).
constexpr double kDegreesPerRadian = 57.295779513082195;
// In degrees; absorbs rounding at the 0 and 360 ends of the circle.
constexpr double kFoldTolerance = 1e-12;

void Text(FStream& s, const char* name, const CString& value)
{
    s.write(" ");
    s.write(name);
    s.write("=\"");
    StringObject::streamOut(s, value);
    s.write("\"");
}

void Real(FStream& s, const char* name, double value)
{
    s.write(" ");
    s.write(name);
    s.write("=\"");
    DoubleObject::streamOut(s, value);
    s.write("\"");
}

// Expects degrees, so values held in radians are converted by the caller.
void Angle(FStream& s, const char* name, double degrees)
{
    s.write(" ");
    s.write(name);
    s.write("=\"");
    AngleObject::streamOut(s, degrees);
    s.write("\"");
}

// Writes the value unchanged, so it suits fixed texts that need no XML escaping.
void Literal(FStream& s, const char* name, const char* value)
{
    s.write(" ");
    s.write(name);
    s.write("=\"");
    s.write(value);
    s.write("\"");
}

// Shared by both forms, so a setup has the same id in each: 7 gives TPSSetupID_7.
CString SetupId(int id)
{
    CString t;
    t.Format(L"TPSSetupID_%d", id);
    return t;
}

} // namespace

// ---- Scans -----------------------------------------------------------------------

void COcScan::SetScanArea(int area)
{
    // The position is the area code. The text later serves as an element name in WriteOcXml, so an
    // entry must be a valid XML name.
    static const wchar_t* const kNames[] = {L"ScanAreaRectangular", L"ScanAreaFullDome", L"ScanAreaPolygon",
                                            L"ScanAreaHzV"};
    m_ScanArea = area >= 0 && area < 4 ? kNames[area] : L"";
}

void COcScan::SetScanMode(int mode)
{
    m_ScanMode = mode == 0 ? L"Continuous" : mode == 1 ? L"StopNGo" : L"";
}

void COcScan::SetScanRate(int rate)
{
    static const wchar_t* const kNames[] = {L"Full", L"Middle", L"Low", L"Adaptive"};
    m_ScanRate = rate >= 0 && rate < 4 ? kNames[rate] : L"Invalid";
}

// The folder goes first, so that a dot in a folder name is not taken for the extension. Only the
// last extension is cut: C:\Jobs.old\A.B.pts gives A.B. A dot in first place is kept, so ".pts"
// stays whole.
void COcScan::SetFileName(const CString& path)
{
    CString name = path;
    const int slash = name.ReverseFind(L'\\');
    if (slash >= 1)
        name = name.Mid(slash + 1);
    name.Remove(L'"');
    const int dot = name.ReverseFind(L'.');
    if (dot >= 1)
        name = name.Left(dot);
    m_FileName = name;
}

// Out-of-range values are not clamped: 90000 is kept, 90001 becomes 0. NaN fails both comparisons
// and also gives 0.
void COcScan::SetMinDistance(double v) { m_MinDistance = v >= 0.0 && v <= 90000.0 ? v : 0.0; }
void COcScan::SetMaxDistance(double v) { m_MaxDistance = v >= 0.0 && v <= 90000.0 ? v : 0.0; }

// The two lists run in parallel and WriteOcXml reads both by one index, so they must grow
// together.
void COcScan::AddScanPoint(double horizontal, double zenith)
{
    m_Hz.push_back(horizontal);
    m_Zenith.push_back(zenith);
}

double COcScan::GridHorizontalDegrees(double radians)
{
    double v = radians * kDegreesPerRadian;
    // Folds once only: 450 gives 90, but 800 gives 440. A value a hair under 360 is also folded
    // and comes out minutely negative; the tolerance in the next test keeps it from being lifted
    // back to 360.
    if (v - 360.0 > -kFoldTolerance)
        v -= 360.0;
    if (v < -kFoldTolerance)
        v += 360.0;
    return v;
}

void COcScan::WriteOcXml(FStream& s) const
{
    s.write("<Scan");
    Text(s, "name", m_Name);
    Text(s, "State", m_State);
    Literal(s, "NumberPoints", "1");
    Text(s, "TimeCreated", m_StartTime);
    Text(s, "TimeModified", m_EndTime);
    Text(s, "TimeStarted", m_StartTime);
    Text(s, "TimeEnded", m_EndTime);
    Literal(s, "PanoramaImage", "0");
    s.write("><ScanDefinition>");
    // A scan without a known area has no area element to write (an element
    // without a name is not XML).
    if (!m_ScanArea.IsEmpty()) {
        s.write("    <");
        s.write(m_ScanArea);
        Angle(s, "AngleResolutionHz", m_HzResolution);
        Angle(s, "AngleResolutionV", m_VResolution);
        Text(s, "ScanMode", m_ScanMode);
        Text(s, "ScanRate", m_ScanRate);
        Real(s, "MinDistance", m_MinDistance);
        Real(s, "MaxDistance", m_MaxDistance);
        // Any non-zero filter value means Min_Max; the two distances are written in either case.
        Literal(s, "DistanceFilter", m_DistanceFilter ? "Min_Max" : "None");
        s.write(">");
        for (std::size_t i = 0; i < m_Hz.size(); ++i) {
            s.write("      <ScanDefPoints");
            // Only the horizontal angle is folded; the zenith angle is just converted.
            Angle(s, "horizAngle", GridHorizontalDegrees(m_Hz[i]));
            Angle(s, "zenithAngle", m_Zenith[i] * kDegreesPerRadian);
            s.write("/>");
        }
        s.write("    </");
        s.write(m_ScanArea);
        s.write(">");
    }
    s.write("</ScanDefinition>");
    // The landxml prefix is not declared here, so an enclosing element has to bind it.
    s.write("  <landxml:DocFileRef");
    Text(s, "name", m_FileName);
    Literal(s, "location", "Scans");
    s.write("/>");
    // An identity transformation: no shift, no rotation, scale 1.
    s.write("  <Scan3DTransformation");
    Real(s, "shiftdX", 0.0);
    Real(s, "shiftdY", 0.0);
    Real(s, "shiftdZ", 0.0);
    Angle(s, "rotationX", 0.0);
    Angle(s, "rotationY", 0.0);
    Angle(s, "rotationZ", 0.0);
    Literal(s, "scaleX", "1");
    Literal(s, "scaleY", "1");
    Literal(s, "scaleZ", "1");
    s.write("/>");
    s.write("</Scan>");
}

// ---- Setups ------------------------------------------------------------------------

void CInstrumentSetup::WriteXml(FStream& s) const
{
    s.write("<InstrumentSetup");
    Text(s, "id", SetupId(m_Id));
    Text(s, "stationName", m_StationName);
    Real(s, "instrumentHeight", m_InstrumentHeight);
    // Left out unless set, because an azimuth of 0 is a real direction and would not read as
    // missing.
    if (m_HasOrientation)
        Angle(s, "orientationAzimuth", m_Azimuth);
    s.write("><InstrumentPoint");
    Text(s, "pntRef", m_StationName);
    Text(s, "timeStamp", m_TimeStamp);
    // Coordinates need both northing and easting; otherwise the element is closed empty and just
    // refers to the point by name.
    if (m_Point.HasNorthing() && m_Point.HasEasting()) {
        s.write(">");
        m_Point.toXml(s);
        s.write("</InstrumentPoint>");
    } else {
        s.write("/>");
    }
    s.write("</InstrumentSetup>");
}

void COcInstrumentSetup::WriteOcXml(FStream& s) const
{
    s.write("<InstrumentSetup");
    Text(s, "uniqueID", SetupId(m_Id));
    Text(s, "tpsSetupMethod", m_SetupMethod);
    s.write(">");
    for (int i = 0; i < m_Scans.GetCount(); ++i)
        m_Scans.GetAt(i)->WriteOcXml(s);
    s.write("</InstrumentSetup>");
}

// ---- Survey ------------------------------------------------------------------------

void CSurvey::toXml(FStream& s)
{
    s.write("<Survey><SurveyHeader");
    Text(s, "name", m_Name);
    s.write("/>");
    // OcXML setups inherit WriteXml, so they appear here as well, without their scans.
    for (int i = 0; i < m_Setups.GetCount(); ++i)
        m_Setups.GetAt(i)->WriteXml(s);
    s.write("</Survey>");
}

int COcSurvey::HasOcSetups()
{
    for (int i = 0; i < m_Setups.GetCount(); ++i)
        if (dynamic_cast<COcInstrumentSetup*>(m_Setups.GetAt(i)))
            return 1;
    return 0;
}

// Plain setups fail the cast and are skipped. The Survey element is written even if none
// qualifies, so callers ask HasOcSetups first.
void COcSurvey::WriteOcXml(FStream& s)
{
    s.write("<Survey");
    Text(s, "name", m_Name);
    s.write(">");
    for (int i = 0; i < m_Setups.GetCount(); ++i)
        if (auto* setup = dynamic_cast<COcInstrumentSetup*>(m_Setups.GetAt(i)))
            setup->WriteOcXml(s);
    s.write("</Survey>");
}
