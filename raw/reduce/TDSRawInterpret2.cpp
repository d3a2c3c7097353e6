// The record interpreter's GNSS, coordinate-system, localisation, averaging,
// statistics, point-list and survey-section records.
#include "ProjectRawFile.h"
#include "RawPrecision.h"

#include "CgPoint.h"
#include "CoordAvCollectionManager.h"
#include "G2.h"
#include "GPSPosition.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "OcSurvey.h"
#include "Orientate.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "Transform.h"
#include "TscStat.h"
#include "CoordsServices.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinNumber.h"

#include <cmath>
#include <numbers>

namespace {

enum : UINT { IDS_GNSS_NOT_CONVERTED = 25752 };

CVLBaseApp* App()
{
    return GetVLBaseApp();
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = App();
    return app ? app->GetUtil() : nullptr;
}

// In ConvertLength, unit 0 is the project's length unit and 1 is metres. Without the utility
// object the value passes through unchanged, here and in FromMetres.
double ToMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, 0, 1) : value;
}

double FromMetres(double value)
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(value, 1, 0) : value;
}

COcSurvey* Survey()
{
    CVLBaseApp* app = App();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    LXDocVL* lx = doc ? doc->GetLXDocBase() : nullptr;
    return lx ? lx->GetSurvey() : nullptr;
}

CInstrumentSetup* LastSetup()
{
    COcSurvey* survey = Survey();
    if (!survey)
        return nullptr;
    // Setups are added at the end of the collection, so orientations, scans and survey comments
    // all go to the setup added last.
    CInstrumentSetupCollection& setups = survey->GetSetups();
    return setups.GetAt(setups.GetCount() - 1);
}

bool StartsWith(const CString& line, const wchar_t* prefix)
{
    const std::size_t n = std::wcslen(prefix);
    return static_cast<std::size_t>(line.GetLength()) >= n && std::wcsncmp(line.GetString(), prefix, n) == 0;
}

// The text after the first "." of a number as written.
int DecimalsOf(const CString& text)
{
    const int dot = text.Find(L'.');
    return dot < 0 ? 0 : text.GetLength() - dot - 1;
}

} // namespace

// Leaves the position in m_ReplayGeodetic for the point record that follows. When GNSS is
// recomputed it also leaves grid coordinates in m_ReplayPoint1, which a GO record may shift and
// the next GS or GK writes to the point. The records therefore depend on their order in the file.
int CProjectRawFile::InterpretGnssPosition(const CString& line, int ep)
{
    int result = 1;
    double la = 0.0, ln = 0.0, ht = 0.0;
    const int readLa = GetFieldDouble(line, 2, L"LA", la, 1);
    const int readLn = GetFieldDouble(line, 3, L"LN", ln, 1);
    const int readHt = GetFieldDouble(line, 4, L"HT", ht, 1);
    result &= readLa & readLn & readHt;
    if (readLa)
        m_ReplayGeodetic.latitude = la;
    if (readLn)
        m_ReplayGeodetic.longitude = ln;
    if (readHt)
        m_ReplayGeodetic.height = ht;
    if (result) {
        CString latText;
        GetField(line, 2, L"LA", latText, 1);
        // The writers use eleven decimals of decimal degrees; anything else
        // is an angle in the project's unit.
        if (DecimalsOf(latText) != 11) {
            // The latitude's text decides for both angles. A latitude written as 51.12345678901
            // has eleven decimals and is used as it stands; one with seven decimals sends latitude
            // and longitude through ReadRecordAngle.
            m_ReplayGeodetic.latitude = ReadRecordAngle(la);
            m_ReplayGeodetic.longitude = ReadRecordAngle(ln);
        }
        if (m_RecomputeGnss) {
            CVLBaseApp* app = App();
            G2* g2 = app ? app->GetG2() : nullptr;
            double n = 0.0, e = 0.0, z = 0.0;
            // The conversion works in metres, so the height goes in converted and the results are
            // brought back to the project unit below. A missing receiver object is treated like
            // return code 4, no position.
            const int rc = g2 ? g2->GetPosition()->GeodeticToGrid(m_ReplayGeodetic.latitude,
                                                                  m_ReplayGeodetic.longitude, ToMetres(ht), &n, &e, &z)
                              : 4;
            if (rc == 4) {
                // All three coordinates are marked unset together. The GO handler then adds
                // nothing, and the GS handler reports the point instead of writing it.
                m_ReplayPoint1.x = m_ReplayPoint1.y = m_ReplayPoint1.z = Pnt::kUnset;
            } else {
                m_ReplayPoint1.y = FromMetres(n);
                m_ReplayPoint1.x = FromMetres(e);
                m_ReplayPoint1.z = FromMetres(z);
                // The localisation is applied last, to grid coordinates that are already in the
                // project unit.
                if (CTransform* transform = app ? app->GetTransform() : nullptr)
                    transform->TransformGrid(m_ReplayPoint1);
            }
        }
    }
    if (ep) {
        double rh = 0.0, rv = 0.0, rn = 0.0, re = 0.0;
        // An empty precision is unknown and replays as 0, which the point
        // keeps as unknown.
        if (vl::raw::GetFieldPrecision(*this, line, 5, L"RH", rh)) {
            m_ReplayGeodetic.sdNorth = m_ReplayGeodetic.sdEast = rh;
            if (vl::raw::GetFieldPrecision(*this, line, 6, L"RV", rv))
                m_ReplayGeodetic.sdHeight = rv;
            else
                result = 0;
        } else if (vl::raw::GetFieldPrecision(*this, line, 5, L"RN", rn)) {
            m_ReplayGeodetic.sdNorth = rn;
            result &= vl::raw::GetFieldPrecision(*this, line, 6, L"RE", re);
            m_ReplayGeodetic.sdEast = re;
            result &= vl::raw::GetFieldPrecision(*this, line, 7, L"RV", rv);
            m_ReplayGeodetic.sdHeight = rv;
        } else {
            result = 0;
        }
    }
    return result;
}

int CProjectRawFile::InterpretGnssOffset(const CString& line)
{
    int result = 1;
    double az = 0.0, ze = 0.0, sd = 0.0, hi = 0.0, hr = 0.0;
    result &= GetFieldDouble(line, 2, L"AZ", az, 1);
    result &= GetFieldDouble(line, 3, L"ZE", ze, 1);
    result &= GetFieldDouble(line, 4, L"SD", sd, 1);
    result &= GetFieldDouble(line, 5, L"HI", hi, 1);
    result &= GetFieldDouble(line, 6, L"HR", hr, 1);
    const Pnt& g = m_ReplayPoint1;
    // Outside a recomputation the fields are only read. An unset position is left unset, because
    // an offset added to the marker would look like a real coordinate.
    if (m_RecomputeGnss && g.x != Pnt::kUnset && g.y != Pnt::kUnset && g.z != Pnt::kUnset) {
        constexpr double rad = std::numbers::pi / 180.0;
        const double azimuth = ReadRecordAngle(az) * rad;
        const double zenith = ReadRecordAngle(ze) * rad;
        const double hd = sd * std::sin(zenith);
        m_ReplayPoint1.x += hd * std::sin(azimuth);
        m_ReplayPoint1.y += hd * std::cos(azimuth);
        // The height difference counts from the instrument to the target: HI 1.5, HR 2.0, a
        // distance of 10 and a zenith of 90 lower the point by 0.5. The sums go straight into
        // m_ReplayPoint1, so a second GO before the point record would add to the first.
        m_ReplayPoint1.z += hi - hr + sd * std::cos(zenith);
    }
    return result;
}

int CProjectRawFile::InterpretRederivedGnss(const CString& line, int validating)
{
    int result = 1;
    CString name, desc;
    double n = 0.0, e = 0.0, el = 0.0;
    result &= GetField(line, 1, L"", name, 0);
    // Read with 0 as its last argument, the field still has its two-character tag in front, which
    // is cut off here. "PN12" becomes "12".
    if (name.GetLength() >= 2)
        name = name.Mid(2);
    result &= GetFieldDouble(line, 2, L"N ", n, 1);
    result &= GetFieldDouble(line, 3, L"E ", e, 1);
    result &= GetFieldDouble(line, 4, L"EL", el, 1);
    result &= GetField(line, 5, L"--", desc, 1);
    if (validating)
        return result;
    // The coordinates of the record were read only to judge the line. The position that counts is
    // the recomputed one from the EP or BP and GO records before it.
    const Pnt& g = m_ReplayPoint1;
    if (g.x == Pnt::kUnset || g.y == Pnt::kUnset || g.z == Pnt::kUnset) {
        CString text;
        // Without a recomputed position the stored point is not touched. A comment record naming
        // the point is appended instead, and m_EndMessage is raised.
        text.Format(CLoadStr(IDS_GNSS_NOT_CONVERTED), name.GetString());
        AppendDuringRun(CString(L"--") + text);
        m_EndMessage = 1;
        return result;
    }
    Pnt point;
    point.SetIdTxt(name);
    point.SetDesc(desc);
    CVLBaseApp* app = App();
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    if (CgPoint* stored = pnts ? pnts->FindPoint(name) : nullptr)
        point = stored->getPnt();
    // A stored point is taken over whole, including its description, and only the coordinates are
    // replaced. The description of the record is therefore used only for a name the database does
    // not have.
    point.y = g.y;
    point.x = g.x;
    point.z = g.z;
    WriteAdjustedPoint(point);
    return result;
}

int CProjectRawFile::InterpretStatsMatch(const CString& line)
{
    int result = 1;
    CString name, desc;
    double n = 0.0, e = 0.0, el = 0.0;
    result &= GetField(line, 1, L"", name, 0);
    if (name.GetLength() >= 2)
        name = name.Mid(2);
    result &= GetFieldDouble(line, 2, L"N ", n, 1);
    result &= GetFieldDouble(line, 3, L"E ", e, 1);
    result &= GetFieldDouble(line, 4, L"EL", el, 1);
    result &= GetField(line, 5, L"--", desc, 1);
    // The values come from the latest GNSS statistics comment, which InterpretComment has kept.
    // The search goes on after a match, so when a name occurs several times the last record wins.
    // The comparison is exact, including upper and lower case.
    if (name == m_StatsPointName) {
        m_StatsFound = 1;
        m_StatsSolution = m_LastRtSolution;
        m_StatsSatellites = m_LastRtSatellites;
        m_StatsDilution = m_LastRtDilution;
    }
    return result;
}

void CProjectRawFile::SetPointGeodetic(Pnt& point, const RawGeodeticPosition& position)
{
    CVLBaseApp* app = App();
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    CgPoint* stored = pnts ? pnts->FindPoint(point.GetIdTxt()) : nullptr;
    if (!stored)
        return;
    // The angles pass unchanged, while the height and the precisions go from the project unit to
    // metres. A precision of 0, meaning unknown, is still 0 after the conversion.
    stored->SetGeodetic(position.latitude, position.longitude, ToMetres(position.height),
                        ToMetres(position.sdNorth), ToMetres(position.sdEast),
                        ToMetres(position.sdHeight));
}

int CProjectRawFile::InterpretCoordSys(const CString& line, int validating)
{
    CString zone;
    const int result = GetField(line, 3, L"ZN", zone, 1);
    if (validating)
        return result;
    CVLBaseApp* app = App();
    if (!app)
        return result;
    // The project's coordinate system is set before the receiver's, so that the setup below starts
    // from the new zone. The receiver is touched only while it is online.
    CoordsServices::Get().SetProjectCoordSys(zone);
    G2* g2 = app->GetG2();
    if (g2 && g2->IsReceiverOnline() == 1)
        g2->GetPosition()->SetupCoordinateSystem(1, 0);
    return result;
}

int CProjectRawFile::InterpretHorizontalLocalisation(const CString& line, int validating)
{
    int result = 1;
    double v[6] = {};
    // The position in this list is the field number less one and also the argument order of
    // ApplyRawHorizontal. TH, for example, is index 2, field 3 and the third argument. A change
    // here has to be made in all three places.
    const wchar_t* tags[6] = {L"N ", L"E ", L"TH", L"TE", L"RT", L"SC"};
    for (int i = 0; i < 6; ++i)
        result &= GetFieldDouble(line, i + 1, tags[i], v[i], 1);
    // Checking a line never rewrites the localisation file.
    if (validating)
        return result;
    CVLBaseApp* app = App();
    if (CTransform* transform = app ? app->GetTransform() : nullptr)
        transform->ApplyRawHorizontal(v[0], v[1], v[2], v[3], v[4], v[5]);
    return result;
}

int CProjectRawFile::InterpretVerticalLocalisation(const CString& line, int validating)
{
    int result = 1;
    double lz = 0.0, so = 0.0, sa = 0.0;
    CString gn;
    result &= GetFieldDouble(line, 4, L"LZ", lz, 1);
    result &= GetFieldDouble(line, 5, L"SO", so, 1);
    result &= GetFieldDouble(line, 6, L"SA", sa, 1);
    result &= GetField(line, 7, L"GN", gn, 1);
    if (validating)
        return result;
    CVLBaseApp* app = App();
    if (!app)
        return result;
    if (CTransform* transform = app->GetTransform())
        transform->ApplyRawVertical(lz, so, sa);
    int kind = 0;
    CString geoid;
    // The GN text is split into the kind of vertical datum and a geoid name. Both are set before
    // the receiver is set up again, which happens only while it is online.
    CGPSPosition::ParseVerticalDatum(gn, &kind, &geoid);
    CoordsServices::Get().SetDatumVert(kind, geoid);
    G2* g2 = app->GetG2();
    if (g2 && g2->IsReceiverOnline() == 1)
        g2->GetPosition()->SetupCoordinateSystem(1, 1);
    return result;
}

int CProjectRawFile::InterpretControlPoint(const CString& line, int validating)
{
    int result = 1;
    CString pn;
    int dm = 0;
    result &= GetField(line, 1, L"PN", pn, 1);
    result &= GetFieldInt(line, 2, L"DM", dm, 1);
    CVLBaseApp* app = App();
    // Without a transform the record is read and otherwise ignored, and its result still tells
    // whether the fields were good.
    if (!validating && app && app->GetTransform())
        app->GetTransform()->ApplyRawControlPoint(pn, dm);
    return result;
}

int CProjectRawFile::InterpretControlPointLocal(const CString& line, int validating)
{
    int result = 1;
    CString pn;
    double n = 0.0, e = 0.0, el = 0.0;
    result &= GetField(line, 1, L"PN", pn, 1);
    result &= GetFieldDouble(line, 2, L"N ", n, 1);
    result &= GetFieldDouble(line, 3, L"E ", e, 1);
    result &= GetFieldDouble(line, 4, L"EL", el, 1);
    CVLBaseApp* app = App();
    // The coordinates are handed over as they stand in the record, with no unit conversion on this
    // side.
    if (!validating && app && app->GetTransform())
        app->GetTransform()->ApplyRawReferencePoint(pn, n, e, el);
    return result;
}

int CProjectRawFile::InterpretAveragedPoint(const CString& line, int validating)
{
    int result = 1;
    CString pn, ti, mt, dt, st;
    Pnt value;
    result &= GetField(line, 1, L"PN", pn, 1);
    result &= GetField(line, 2, L"TI", ti, 1);
    result &= GetField(line, 3, L"MT", mt, 1);
    result &= GetFieldDouble(line, 4, L"N ", value.y, 1);
    result &= GetFieldDouble(line, 5, L"E ", value.x, 1);
    result &= GetFieldDouble(line, 6, L"EL", value.z, 1);
    result &= GetField(line, 7, L"DT", dt, 1);
    const int source = CCoordAv_Point::TextToSource(mt);
    double pd = 0.0, dn = 0.0, de = 0.0, dz = 0.0;
    int sv = 0;
    // Only observations of source 1 carry fields 8 to 13. Asking for them on another source would
    // fail a line that is correct.
    if (source == 1) {
        result &= GetFieldDouble(line, 8, L"PD", pd, 1);
        result &= GetFieldInt(line, 9, L"SV", sv, 1);
        result &= vl::raw::GetFieldPrecision(*this, line, 10, L"DN", dn);
        result &= vl::raw::GetFieldPrecision(*this, line, 11, L"DE", de);
        result &= vl::raw::GetFieldPrecision(*this, line, 12, L"DZ", dz);
        result &= GetField(line, 13, L"ST", st, 1);
    }
    // Checking a line adds no observation.
    if (validating)
        return result;
    // A statistics search collects the observations of the searched point and passes over the
    // others, without counting them as errors.
    if (m_StatsSearch && pn != m_StatsPointName)
        return result;
    CVLBaseApp* app = App();
    CSvPnts* pnts = app ? app->GetPnts() : nullptr;
    CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
    CgPoint* point = pnts ? pnts->LookupPoint(pn) : nullptr;
    if (!point || !manager)
        return result;
    CCoordAv_Point* observation = nullptr;
    CCoordAverager* averager = nullptr;
    // The first PA record of a point creates its averager together with the observation; later
    // ones add to the same averager. Their order in the file is thus the order of the
    // observations.
    if (manager->FindByPoint(point, &averager) && averager)
        observation = averager->AddObservation(value, 1, source, dt);
    else
        observation = manager->AddReplayedAverager(point, value, source, dt);
    if (source == 1 && observation)
        observation->SetGnssDetails(pd, sv, dn, de, dz, st);
    return result;
}

int CProjectRawFile::InterpretComment(const CString& line, int validating)
{
    if (validating)
        return 1;
    // When the survey section is built, every comment goes to it, so the statistics, stake and
    // averaging comments below are not looked at.
    if (m_SurveySection)
        return InterpretSurveyComment(line);
    // The text after the 22-character prefix is split at commas and line breaks into key=value
    // pieces. "Solution=Fixed,PDOPMax=1.8,SVMin=9" gives the solution Fixed, a dilution of 1.8 and
    // 9 satellites. Pieces without "=" and other keys are skipped. Keys must match exactly, so a
    // blank before one hides it.
    if (m_StatsSearch && StartsWith(line, L"--GNSS Statistics RT: ")) {
        const std::wstring rest = line.Mid(22).GetString();
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find_first_of(L",\n", start);
            if (end == std::wstring::npos)
                end = rest.size();
            const std::wstring piece = rest.substr(start, end - start);
            const std::size_t eq = piece.find(L'=');
            if (eq != std::wstring::npos) {
                const CString key(piece.substr(0, eq).c_str());
                const CString val(piece.substr(eq + 1).c_str());
                CSurveyUtility* util = Util();
                if (key == L"Solution")
                    m_LastRtSolution = val;
                else if (key == L"PDOPMax")
                    m_LastRtDilution = util ? util->ParseNumber(val) : 0.0;
                else if (key == L"SVMin")
                    m_LastRtSatellites = static_cast<int>(util ? util->ParseNumber(val) : 0.0);
            }
            // When no separator is left, end is the length of the text, so start moves one past it
            // and the loop stops. The comparison with <= lets an empty last piece through, which
            // has no "=" and does nothing.
            start = end + 1;
        }
        return 1;
    }
    if (m_StakeReport && m_ReportKind == 24 && StartsWith(line, L"--RefLineStake")) {
        WriteRefLineStakeLine(m_pReportFile, line);
        return 1;
    }
    if (StartsWith(line, L"--Coordinate Averaging")) {
        // " (Method:Weighted)" or " (Method:Standard)" after the title.
        const std::wstring rest = line.Mid(22).GetString();
        std::vector<std::wstring> pieces;
        std::size_t start = 0;
        while (start <= rest.size()) {
            std::size_t end = rest.find_first_of(L":)", start);
            if (end == std::wstring::npos)
                end = rest.size();
            pieces.push_back(rest.substr(start, end - start));
            start = end + 1;
        }
        // " (Method:Weighted)" splits into " (Method", "Weighted" and an empty piece, so the
        // second piece is the method. The state becomes 1 for weighted and 2 for anything else,
        // including a title without a method. 0 means that no title is waiting for its point.
        m_AveragingComment = pieces.size() > 1 && pieces[1] == L"Weighted" ? 1 : 2;
        return 1;
    }
    // The comment after an averaging title names the point: the name starts after the first eleven
    // characters and ends at a comma, if there is one. The averager must already exist from
    // earlier PA records, since none is created here.
    if (m_AveragingComment != 0) {
        CString name = line.Mid(11);
        const int comma = name.Find(L',');
        if (comma >= 0)
            name = name.Left(comma);
        CVLBaseApp* app = App();
        CSvPnts* pnts = app ? app->GetPnts() : nullptr;
        CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
        CgPoint* point = pnts ? pnts->FindPoint(name) : nullptr;
        CCoordAverager* averager = nullptr;
        if (point && manager && manager->FindByPoint(point, &averager) && averager) {
            averager->m_Method = m_AveragingComment == 1 ? 1 : 0;
            averager->m_Stored = 1;
        }
        // The state is cleared even when no point or averager was found, so one title affects at
        // most one point and later comments are not mistaken for names.
        m_AveragingComment = 0;
    }
    return 1;
}

void CProjectRawFile::AppendPointList(const CString& name)
{
    // Names are added in file order and duplicates are kept: 1, 2 and again 1 give "1,2,1". A
    // caller that needs distinct names has to filter the list.
    if (!m_PointList.IsEmpty())
        m_PointList += L",";
    m_PointList += name;
}

CString CProjectRawFile::FormatIsoDateTime(const CString& date, const CString& time)
{
    CString s;
    // The parts are cut by position: month from the first two characters, day from the fourth and
    // fifth, year from the last four. Month and day therefore need two digits each. The separators
    // are not checked, and the time is copied as it is.
    s.Format(L"%s-%s-%sT%s", date.Right(4).GetString(), date.Left(2).GetString(), date.Mid(3, 2).GetString(),
             time.GetString());
    return s;
}

// ---- Survey section ----

int CProjectRawFile::InterpretJobForReports(const CString& line, TscStat* ctx, int validating)
{
    int result = 1;
    CString nm, dt;
    result &= GetField(line, 1, L"NM", nm, 1);
    if (validating)
        return result;
    if (m_SurveySection)
        if (COcSurvey* survey = Survey())
            survey->SetName(nm);
    if (m_StakeReport) {
        result &= GetField(line, 2, L"DT", dt, 1);
        StakeStat& st = ctx->m_Stake;
        st.m_ReportDate = dt;
        // The first dated job record fixes the counted date and starts the count at 0. A later job
        // record with a different date sets the count back to 0, but the counted date is not moved
        // here.
        if (st.m_CountedDate.IsEmpty()) {
            st.m_CountedDate = st.m_ReportDate;
            st.m_StakesSinceDateChange = 0;
        }
        if (st.m_CountedDate != st.m_ReportDate)
            st.m_StakesSinceDateChange = 0;
    }
    return result;
}

void CProjectRawFile::AddSurveySetup(const Pnt& point)
{
    COcSurvey* survey = Survey();
    if (!survey)
        return;
    auto* setup = new COcInstrumentSetup;
    // Ids start at 1 and follow the order of the OC records. The count is taken before the new
    // setup is added, so the first one gets 0 + 1.
    setup->SetId(survey->GetSetups().GetCount() + 1);
    setup->SetStationName(point.GetIdTxt());
    setup->SetNorthing(point.y);
    setup->SetEasting(point.x);
    // A 2D point has no usable elevation, so the field is left unset rather than given a marker
    // value.
    if (!point.Is2d())
        setup->SetElevation(point.z);
    setup->SetInstrumentHeight(m_LastInstrumentHeight);
    survey->GetSetups().Add(setup);
}

void CProjectRawFile::SetSurveyOrientation(const COrientate& orientation)
{
    auto* setup = dynamic_cast<COcInstrumentSetup*>(LastSetup());
    // The cast gives null both when there is no setup and when the last one is of another type. A
    // BK record without a preceding OC therefore leaves the survey section as it is.
    if (!setup)
        return;
    setup->SetOrientationAzimuth(orientation.m_BacksightAzimuth);
    setup->SetSetupMethod(orientation.HasBacksightPoint() ? L"knownBacksight" : L"setOrientation");
}

int CProjectRawFile::InterpretScan(const CString& line)
{
    int result = 1;
    COcSurvey* survey = Survey();
    // A scan needs a setup to belong to. One that comes before any OC record is skipped and not
    // counted as an error.
    if (!survey || survey->GetSetups().GetCount() == 0)
        return 1;
    int ty = 0;
    CString fi;
    double hs = 0.0, vs = 0.0;
    result &= GetFieldInt(line, 1, L"TY", ty, 1);
    result &= GetField(line, 2, L"FI", fi, 1);
    result &= GetFieldDouble(line, 4, L"HS", hs, 1);
    result &= GetFieldDouble(line, 5, L"VS", vs, 1);
    auto* setup = dynamic_cast<COcInstrumentSetup*>(LastSetup());
    if (!setup)
        return result;
    auto* scan = new COcScan;
    CString name;
    // The name joins the setup's id and the scan's number within it, both counted from 1: the
    // third scan of setup 2 is "2_3".
    name.Format(L"%d_%d", setup->GetId(), setup->GetScans().GetCount() + 1);
    scan->SetName(name);
    // The model's area codes: 0 rectangular, 1 full dome, 2 polygon, 3 Hz/V.
    scan->SetScanArea(ty == 1 ? 2 : ty == 2 ? 1 : ty == 3 ? 3 : 0);
    scan->SetState(L"scanned");
    scan->SetFileName(fi);
    scan->SetHorizontalResolution(hs);
    scan->SetVerticalResolution(vs);
    setup->GetScans().Add(scan);
    return result;
}

int CProjectRawFile::InterpretSurveyComment(const CString& line)
{
    // Without the two dashes the keyword is field 0, so the values start at field 1. Scan comments
    // describe the last scan of the last setup and have to follow its SC record.
    const CString body = line.Mid(2);
    CInstrumentSetup* last = LastSetup();
    auto* setup = dynamic_cast<COcInstrumentSetup*>(last);
    COcScan* scan = setup ? setup->GetScans().GetAt(setup->GetScans().GetCount() - 1) : nullptr;
    CString a, b, c, d;
    if (StartsWith(line, L"--setup_time,")) {
        // The time stamp needs only the base setup type, while the scan comments need the derived
        // one that holds scans.
        if (last && GetField(body, 1, L"DT", a, 1) && GetField(body, 2, L"TM", b, 1))
            last->SetTimeStamp(FormatIsoDateTime(a, b));
    } else if (StartsWith(line, L"--scan_time,")) {
        // All four fields must be readable before anything is set, so a scan never gets a start
        // time without an end time from this record. The other scan comments follow the same
        // all-or-nothing rule.
        if (scan && GetField(body, 1, L"DT", a, 1) && GetField(body, 2, L"TM", b, 1) &&
            GetField(body, 3, L"DT", c, 1) && GetField(body, 4, L"TM", d, 1)) {
            scan->SetStartTime(FormatIsoDateTime(a, b));
            scan->SetEndTime(FormatIsoDateTime(c, d));
        }
    } else if (StartsWith(line, L"--scan_mode_rate,")) {
        int mo = -1, ra = -1;
        if (scan && GetFieldInt(body, 1, L"MO", mo, 1) && GetFieldInt(body, 2, L"RA", ra, 1)) {
            scan->SetScanMode(mo);
            scan->SetScanRate(ra);
        }
    } else if (StartsWith(line, L"--scan_dist_filter,")) {
        int fl = 0;
        double mn = 0.0, mx = 0.0;
        if (scan && GetFieldInt(body, 1, L"FL", fl, 1) && GetFieldDouble(body, 2, L"MN", mn, 1) &&
            GetFieldDouble(body, 3, L"MX", mx, 1)) {
            scan->SetDistanceFilter(fl != 0 ? 1 : 0);
            scan->SetMinDistance(mn);
            scan->SetMaxDistance(mx);
        }
    } else if (StartsWith(line, L"--scan_def_dir,")) {
        double hz = 0.0, ze = 0.0;
        // The record holds the angles converted from degrees into the
        // project's angle unit; the scan keeps its definition directions in
        // radians.
        if (scan && GetFieldDouble(body, 1, L"HZ", hz, 1) && GetFieldDouble(body, 2, L"ZE", ze, 1)) {
            CSurveyUtility* util = Util();
            const auto radians = [&](double value) {
                // A value of 100 in gons becomes 90 degrees and then about 1.5708 radians. Without
                // the utility object the value is taken to be in degrees already.
                const double degrees = util ? util->ConvertAngle(value, util->GetUnitAng(0), ANG_DEGREES) : value;
                return degrees * std::numbers::pi / 180.0;
            };
            // Each comment adds one direction, so the scan's definition directions stand in the
            // order of the file.
            scan->AddScanPoint(radians(hz), radians(ze));
        }
    }
    // A comment that is unknown, incomplete or has no scan to go to is passed over without failing
    // the run.
    return 1;
}
