// Record writers for the job header and units, comments, stored, computed,
// deleted and averaged points, GNSS points with their statistics, antenna,
// epoch, baseline, covariance, offset and depth records, the GNSS base setup,
// the coordinate-system and localisation records, and the scan block.
#include "TDSRaw.h"
#include "RawPrecision.h"

#include "CgPoint.h"
#include "CoordAverager.h"
#include "G2Time.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "RawServices.h"
#include "RawScanRecord.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

// String resource ids of the labels WriteAveragingNote loads through CLoadStr. They have to match
// the string table, so a number can't change here alone.
enum : UINT {
    IDS_AVG_DIFF_NORTH = 15517,
    IDS_AVG_DIFF_EAST = 15518,
    IDS_AVG_DIFF_ELEV = 15519,
    IDS_AVG_OBSERVATION = 15520,
};

constexpr const wchar_t* kProduct = L"Veltrano";
constexpr const wchar_t* kBuildDate = L"2023-03-17";

// Looked up anew on each call. The result is null when there is no application object or its
// UtilBase is not a CSurveyUtility, so callers test it and fall back to plain numbers.
CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? dynamic_cast<CSurveyUtility*>(app->UtilBase()) : nullptr;
}

// Parts of a date-time, -1 where the value is not a valid date-time.
struct DateParts {
    int month, day, year, hour, minute, second;
};

// The six parts turn to -1 together, so a caller can print them without a check of its own. An
// invalid time then reads DT-1--1--1,TM-1:-1:-1 in a record, which can't be mistaken for a real
// date.
DateParts PartsOf(const SYSTEMTIME& t)
{
    // SYSTEMTIME starts at the year 1601, so a zero-filled structure fails on the year already.
    const bool valid = t.wYear >= 1601 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 &&
                       t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
    if (!valid)
        return {-1, -1, -1, -1, -1, -1};
    return {t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute, t.wSecond};
}

} // namespace

// The name given by the services wins; the raw file's name is used when there are no services or
// they return an empty name.
CString CTDSRaw::ProjectName() const
{
    CString name = m_pServices ? m_pServices->GetProjectName() : CString();
    if (!name.IsEmpty())
        return name;
    // The project is named after its raw file.
    name = m_strFile;
    // Cuts the folder, then the last extension: C:\Jobs\Site.4.txt becomes Site.4.txt and then
    // Site.4.
    const int slash = name.ReverseFind(L'\\');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    // A dot in first place is kept, since cutting there would leave an empty project name.
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

// Without the survey utility the metres come back unconverted, so a record is still written, with
// metric values in it.
double CTDSRaw::MetresToProject(double metres) const
{
    CSurveyUtility* util = Util();
    return util ? util->ConvertLength(metres, LEN_METERS, kUnitCurrent) : metres;
}

// Input is in metres. The format names both units, so the text comes out in the current project
// unit; without the utility it is metres with three decimals.
CString CTDSRaw::LengthText(double metres) const
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", metres);
        return text;
    }
    DistanceFormat format;
    format.from = LEN_METERS;
    format.to = kUnitCurrent;
    return util->FormatDistance(metres, format);
}

// Takes the value as it stands and sets no source unit, unlike LengthText, which declares its
// input to be metres. WriteAntennaHeight uses it for heights that go unconverted into the AH
// record too.
CString CTDSRaw::ProjectLengthText(double value) const
{
    CSurveyUtility* util = Util();
    if (!util) {
        CString text;
        text.Format(L"%.3f", value);
        return text;
    }
    return util->FormatDistance(value, DistanceFormat());
}

// Called right after a point's record, so that the note line stands directly below the point it
// belongs to. It needs both m_IncludeNotes and a note that is not empty.
void CTDSRaw::WriteNoteOf(const Pnt& point)
{
    if (m_IncludeNotes && !point.GetNote().IsEmpty())
        WriteLine(L"--%s", point.GetNote());
}

void CTDSRaw::WriteComment(LPCTSTR text)
{
    WriteLine(L"--%s", text ? text : L"");
}

void CTDSRaw::WriteCommentString(const CString& text)
{
    // Comments made while no file is set (a new project's job texts, made
    // before its raw file exists) follow the next job header.
    if (m_strFile.IsEmpty()) {
        m_HeldComments.push_back(text);
        return;
    }
    WriteLine(L"--%s", text);
}

// Writes the held texts in the order they were made and stops at the first line that WriteLine
// reports as not written. Only the written ones are dropped: if the third of three fails, the
// first two are erased and the third waits for the next job header.
void CTDSRaw::WriteHeldComments()
{
    std::size_t written = 0;
    // The size test has to come before the write, because the write already reads the element at
    // that index.
    while (written < m_HeldComments.size() && WriteLine(L"--%s", m_HeldComments[written]))
        ++written;
    m_HeldComments.erase(m_HeldComments.begin(), m_HeldComments.begin() + static_cast<std::ptrdiff_t>(written));
}

// Besides opening a job, this record is the time stamp that other writers put before theirs when
// m_TimeStamp is set. The result is that of WriteLine, which WriteJobHeader relies on to see
// whether the header got into the file.
int CTDSRaw::WriteJobRecord()
{
    SYSTEMTIME now;
    GetNow(now);
    const DateParts d = PartsOf(now);
    return WriteLine(L"JB,NM%s,DT%02d-%02d-%d,TM%02d:%02d:%02d", ProjectName(), d.month, d.day, d.year, d.hour,
                     d.minute, d.second);
}

// Returns 1 when the JB record was written and 0 otherwise. The result of the version line,
// written for version 1 alone, doesn't count.
int CTDSRaw::WriteJobHeader(int version)
{
    if (m_strFile.IsEmpty())
        return 0;
    if (version == 1)
        WriteLine(L"--%s v%s (%s)", kProduct, CString(L" ") + L"11.5." + L"0." + L"692", kBuildDate);
    const int written = WriteJobRecord();
    // The held comments go out after a successful JB record. Flushing them earlier would put them
    // above the header they belong to.
    if (written)
        WriteHeldComments();
    return written ? 1 : 0;
}

// Turns the program's settings into the codes of the MO record. Values without a code of their own
// fall back to a default: AD0 for a direction other than 1 or 2, UN1 for a length base that is
// neither kind of foot, and AU0 for an angle base other than gons and radians.
void CTDSRaw::WriteMode(int azimuthDirection, int lengthUnit, int angleUnit, double scaleFactor, int earthCurvature)
{
    const int ad = azimuthDirection == 1 || azimuthDirection == 2 ? azimuthDirection : 0;
    int un = 1;
    switch (CSurveyUtilityBase::GetUnitLenBase(lengthUnit)) {
    case LEN_FEET:
        un = 0;
        break;
    case LEN_US_FEET:
        un = 2;
        break;
    default:
        un = 1;
    }
    int au = 0;
    switch (CSurveyUtilityBase::GetUnitAngBase(angleUnit)) {
    case ANG_GONS:
        au = 1;
        break;
    case ANG_RADIANS:
        au = 2;
        break;
    default:
        au = 0;
    }
    // The scale factor gets ten decimals because it multiplies whole distances: an error of 0.0001
    // in it would already shift a 1000 m line by 0.1 m.
    WriteLine(L"MO,AD%d,UN%d,SF%.10lf,EC%d,EO0.0,AU%d", ad, un, scaleFactor, earthCurvature, au);
}

// The point's y is written as N and its x as E, as in the other coordinate records here. The
// description is written as it is; a caller that wants a default one dropped has to call
// ClearDefaultDescription first, as WriteStorePointFromCgPoint does.
void CTDSRaw::WriteStorePoint(const Pnt& point)
{
    // The JB record goes first, so the time stands above the point it applies to.
    if (m_TimeStamp)
        WriteJobRecord();
    WriteLine(L"SP,PN%s,N %.4f,E %.4f,EL%.4f,--%s", point.GetIdTxt(), point.y, point.x, point.z, point.GetDesc());
    WriteNoteOf(point);
}

void CTDSRaw::WriteStorePointFromCgPoint(CgPoint* point)
{
    if (!point)
        return;
    // A local copy takes the description clearing, so the CgPoint handed in keeps its own text.
    Pnt value;
    point->getPnt(value);
    ClearDefaultDescription(value);
    WriteStorePoint(value);
}

// The description is cleared in the caller's own point, not in a copy. Unlike WriteStorePoint this
// writes neither a time stamp nor a note.
void CTDSRaw::WriteAdjustedPoint(Pnt& point)
{
    ClearDefaultDescription(point);
    WriteLine(L"AP,PN%s,N %.4f,E %.4f,EL%.4f,--%s", point.GetIdTxt(), point.y, point.x, point.z, point.GetDesc());
}

void CTDSRaw::WriteDeletedPoint(LPCTSTR name)
{
    WriteLine(L"DP,PN%s", name ? name : L"");
}

// The precisions are in metres and are converted by LengthText. The quality fields are filled for
// source 1 alone, but their tags are written for other sources too, so the record keeps one
// layout: it then ends in PD,SV,DN,DE,DZ,ST with nothing after the tags.
void CTDSRaw::WritePointAverage(LPCTSTR name, LPCTSTR index, int source, const Pnt& observation, LPCTSTR time,
                                double dilution, int satellites, double precisionN, double precisionE,
                                double precisionZ, LPCTSTR status)
{
    CString pd, sv, dn, de, dz, st;
    // A precision the receiver did not give (0) is unknown: an empty field.
    const auto PrecisionLength = [this](double metres) { return metres > 0.0 ? LengthText(metres) : CString(); };
    if (source == 1) {
        pd.Format(L"%.2f", dilution);
        sv.Format(L"%d", satellites);
        dn = PrecisionLength(precisionN);
        de = PrecisionLength(precisionE);
        dz = PrecisionLength(precisionZ);
        st = status ? status : L"";
    }
    WriteLine(L"PA,PN%s,TI%s,MT%s,N %.4f,E %.4f,EL%.4f,DT%s,PD%s,SV%s,DN%s,DE%s,DZ%s,ST%s", name ? name : L"",
              index ? index : L"", CCoordAv_Point::SourceToText(source), observation.y, observation.x,
              observation.z, time ? time : L"", pd, sv, dn, de, dz, st);
}

// Writes the averaging method, one comment line for each used observation with its differences,
// and then the averaged point as an SP record. A null entry writes nothing at all, the SP record
// included.
void CTDSRaw::WriteAveragingNote(const Pnt& averaged, const CCoordAverager* entry)
{
    if (!entry)
        return;
    WriteLine(L"--Coordinate Averaging%s", entry->m_Method == 1 ? L" (Method:Weighted)" : L" (Method:Standard)");
    CSurveyUtility* util = Util();
    // The sign is mean minus observation: a mean of 100.010 against an observed 100.000 gives
    // 0.010. Both operands are tested, because subtracting the unset marker would give a number
    // that looks like a real difference.
    const auto difference = [&](double mean, double value) {
        if (mean == kUnset || value == kUnset)
            return CString();   // no difference with an unset value
        if (!util) {
            CString text;
            text.Format(L"%.3f", mean - value);
            return text;
        }
        DistanceFormat format;
        format.decimals = util->GetPrecLen(0);
        return util->FormatDistance(mean - value, format);
    };
    CString entryName;
    // With a stored name the observations are labelled from that name; otherwise each shows the id
    // of its own point.
    const bool stored = entry->GetPointName(&entryName) != 0;
    for (int i = 0; i < entry->GetObservationCount(); ++i) {
        const CCoordAv_Point* obs = entry->GetObservation(i);
        if (!obs || obs->m_Used != 1)
            continue;
        CString name = obs->m_Pnt.GetIdTxt();
        if (stored) {
            name = entryName;
            // The suffix is the position in the entry's list, and skipped observations count as
            // well. For an entry P1 whose second observation is unused, the lines are labelled P1
            // and P1.2.
            if (i > 0)
                name.AppendFormat(L".%d", i);
        }
        WriteLine(L"--%s%s%s%s%s%s%s%s", CString(CLoadStr(IDS_AVG_OBSERVATION)), name,
                  CString(CLoadStr(IDS_AVG_DIFF_NORTH)), difference(averaged.y, obs->m_Pnt.y),
                  CString(CLoadStr(IDS_AVG_DIFF_EAST)), difference(averaged.x, obs->m_Pnt.x),
                  CString(CLoadStr(IDS_AVG_DIFF_ELEV)), difference(averaged.z, obs->m_Pnt.z));
    }
    WriteStorePoint(averaged);
}

// Writes the whole block of one GNSS point: comments on tolerance and statistics, then antenna
// height, epoch, baseline, covariance, offsets and depth, and last the point record itself.
// Several of these writers skip their record when there is nothing to say, so the block varies in
// length, but its order is fixed.
void CTDSRaw::WriteGnssPoint(Pnt& point, double reducedHeight, double measuredHeight, double positionTime,
                             const G2DataStatistics* stats, double offsetAzimuth, double offsetZenith,
                             double offsetSlope, double offsetHorizontal, double offsetVertical,
                             double offsetInstrumentHeight, double offsetTargetHeight, int gk, int toleranceOverride)
{
    // Stands in when the caller has no statistics, so the code below reads through s without
    // testing for null.
    static const G2DataStatistics kNone;
    const G2DataStatistics& s = stats ? *stats : kNone;
    const G2DataPosGeod& pos = s.m_Position;
    const G2DataPosGeod& station = s.m_Correction.m_StationPosition;
    // The services get this writer and add their lines themselves, ahead of the statistics.
    if (m_pServices)
        m_pServices->WriteToleranceComments(*this);

    if (s.m_RealTimeValid) {
        CString solution = m_pServices ? m_pServices->GetSolutionTypeText(s.m_SolutionType) : CString();
        // A code of -1 means that the receiver gave none, and nothing is appended.
        if (s.m_ReceiverSolutionCode != -1)
            solution.AppendFormat(L",SolutionOrvent=%d", s.m_ReceiverSolutionCode);
        CString reference;
        // The reference station is stated for these three solution types; for others the text
        // stays empty and its place in the line below closes up.
        if (s.m_SolutionType == 32 || s.m_SolutionType == 2048 || s.m_SolutionType == 0x8000) {
            CSurveyUtility* util = Util();
            const CString lat =
                util ? util->FormatAngle(station.m_Latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1) : CString();
            const CString lon =
                util ? util->FormatAngle(station.m_Longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1) : CString();
            // A rover that heard no base position (a plain NMEA rover) has
            // no reference position to state, rather than 0 N 0 E.
            if (station.m_Latitude != 0.0 || station.m_Longitude != 0.0)
                reference.Format(L",RefID=%s,RefLat=%s,RefLon=%s,RefHgt=%s,RefFormat=%s", s.m_Correction.m_StationId,
                                 lat, lon, LengthText(station.m_Height), s.m_Correction.m_Format);
            else
                reference.Format(L",RefID=%s,RefFormat=%s", s.m_Correction.m_StationId, s.m_Correction.m_Format);
        }
        CString tilt1, tilt2;
        // Compensation done in the receiver takes precedence: the measured tilt and its Yes or No
        // are then left out even when they are present.
        if (s.m_ReceiverCompensation) {
            tilt1 = L",TiltCompensated=ArdenoSMC";
        } else if (s.m_TiltPresent) {
            tilt1.Format(L",Tilt=%.2f", s.m_TiltMaximum);
            tilt2.Format(L",TiltCompensated=%s", s.m_TiltCompensated ? L"Yes" : L"No");
        }
        // A precision the receiver did not give (0) is unknown: left empty.
        const auto PrecisionLength = [this](double metres) { return metres > 0.0 ? LengthText(metres) : CString(); };
        // Combined while still in metres, because PrecisionLength expects metres and converts
        // afterwards.
        const double sdH = vl::raw::HorizontalPrecision(pos.m_SigmaLatitude, pos.m_SigmaLongitude);
        // The empty CString() fills the second %s behind Solution=. Removing it without changing
        // the format would shift each later argument by one place.
        WriteLine(L"--GNSS Statistics RT: Obs=%d,Solution=%s%s,PDOPMax=%.2f,SVMin=%d,StdDevH=%s,StdDevV=%s%s,"
                  L"MountPoint=%s%s%s",
                  s.m_EpochCount, solution, CString(), s.m_PdopMax, s.m_SatellitesMin, PrecisionLength(sdH),
                  PrecisionLength(pos.m_SigmaHeight), reference,
                  m_pServices ? m_pServices->GetMountPoint() : CString(), tilt1, tilt2);
    } else {
        WriteLine(L"--GNSS Statistics RT: Not Active");
    }
    // The processing time is held in milliseconds; dividing by 60000 gives minutes, so 90000 is
    // written as 1.5min.
    if (s.m_PostProcessingValid)
        WriteLine(L"--GNSS Statistics PP: File=%s,Time=%.1fmin,SVMin=%d", s.m_RawFileName,
                  static_cast<double>(s.m_PostProcessingTime) / 60000.0, s.m_PostProcessingSatellitesMin);
    else
        WriteLine(L"--GNSS Statistics PP: Not Active");
    // The services can ask for the time span even when there was no post-processing, so this test
    // is wider than the one above.
    if (s.m_PostProcessingValid || (m_pServices && m_pServices->GetPostProcessingTimeFlag() == 1))
        WriteLine(L"--PP Time: StartWeek=%d,StartSec=%.1f,StopWeek=%d,StopSec=%.1f",
                  G2Time::GetGpsWeek(s.m_StartTime), G2Time::GetGpsSecondsOfWeek(s.m_StartTime),
                  G2Time::GetGpsWeek(s.m_EndTime), G2Time::GetGpsSecondsOfWeek(s.m_EndTime));
    if (toleranceOverride == 1)
        WriteLine(L"--GNSS stored point exceeds tolerance - user overrode tolerance control");
    // The 1 marks a rover, which lets WriteAntennaHeight leave out an antenna line that has not
    // changed since the last point.
    WriteAntennaHeight(reducedHeight, measuredHeight, 1);
    const int modeCode = m_pServices ? m_pServices->GetSolutionModeCode(s.m_SolutionType) : 0;
    // The statistics are in metres and the records below take project units. The converted sigmas
    // are shared by the EP and BL records, so the two agree; latitude counts as north and
    // longitude as east.
    const double sdNorth = MetresToProject(pos.m_SigmaLatitude);
    const double sdEast = MetresToProject(pos.m_SigmaLongitude);
    const double sdHeight = MetresToProject(pos.m_SigmaHeight);
    WriteEpoch(positionTime, pos.m_Latitude, pos.m_Longitude, MetresToProject(pos.m_Height), sdNorth, sdEast,
               sdHeight, s.m_Hdop, s.m_Vdop, modeCode);
    WriteBaseline(point, MetresToProject(s.m_Baseline[0]), MetresToProject(s.m_Baseline[1]),
                  MetresToProject(s.m_Baseline[2]), sdNorth, sdEast, sdHeight, modeCode);
    // The upper triangle of the 3 x 3 matrix in the order XX, XY, XZ, YY, YZ, ZZ that
    // WriteCovariance expects. A covariance matrix is symmetric, so the elements 3, 6 and 7 left
    // out repeat 1, 2 and 5.
    const double covariance[6] = {s.m_Covariance[0], s.m_Covariance[1], s.m_Covariance[2],
                                  s.m_Covariance[4], s.m_Covariance[5], s.m_Covariance[8]};
    WriteCovariance(covariance, s.m_SatellitesMin);
    WriteGnssOffset(point, offsetAzimuth, offsetZenith, offsetSlope, offsetInstrumentHeight, offsetTargetHeight);
    // Offsets below 0.001 in both directions count as none. This comment is tested apart from the
    // GO record above, which depends on the slope distance.
    if (std::fabs(offsetHorizontal) >= 0.001 || std::fabs(offsetVertical) >= 0.001)
        WriteLine(L"--User Entered GNSS Offset: AZ=%s,HD=%.4f,VD=%.4f", FormatAngle(offsetAzimuth, -1),
                  offsetHorizontal, offsetVertical);
    if (s.m_DepthPresent)
        WriteDepth(point, s.m_Depth, s.m_DepthKind, s.m_WaterElevation, s.m_DepthStatus);
    // The point record closes the block, after the records that describe how it was measured. It
    // is either GK or GS, never both.
    if (gk)
        WriteGkRecord(point);
    else
        WriteGnssStorePoint(point);
}

// Writes a describing comment and the AH record. Rover 1 stands for the rover antenna and is
// written on change; another value stands for the base and is written each time.
void CTDSRaw::WriteAntennaHeight(double reducedHeight, double measuredHeight, int rover)
{
    const RawAntenna antenna = m_pServices ? m_pServices->GetAntenna() : RawAntenna();
    CString comment;
    CString name;
    if (antenna.found) {
        // The name is taken even when there is no reference point, because the test for a change
        // below compares it.
        name = antenna.name;
        if (antenna.hasReferencePoint)
            comment.Format(L"Antenna: Desc=%s,True=%s,Meas=%s,ARP_V=%.1fmm,ARP_H=%.1fmm,NGS_ID=\"%s\",NGS_L1=%.1fmm,"
                           L"NGS_L2=%.1fmm",
                           antenna.description, ProjectLengthText(reducedHeight),
                           ProjectLengthText(measuredHeight), antenna.arpVerticalMm,
                           antenna.arpHorizontalMm, antenna.igsName.Left(20), antenna.l1Mm, antenna.l2Mm);
    } else {
        comment = L"Antenna: No information";
    }
    // The height is compared exactly: any change, however small, gives a new AH record. A change
    // of antenna at the same height does so too, through the name.
    if (rover == 1 && reducedHeight == m_LastAntennaHeight && name == m_LastAntennaName)
        return;
    int kind = 1;
    // Only a rover updates the remembered values. A base setup in between therefore doesn't make
    // the next rover point repeat or lose its antenna line.
    if (rover == 1) {
        kind = 2;
        m_LastAntennaHeight = reducedHeight;
        m_LastAntennaName = name;
    }
    WriteLine(L"--%s", comment);
    WriteLine(L"AH,DC%d,MA%.3f,ME2,RA%.3f", kind, measuredHeight, reducedHeight);
}

// The time comes packed as hhmmss with decimals, and the position in degrees. Height and
// precisions are expected in project units already; nothing is converted here.
void CTDSRaw::WriteEpoch(double time, double latitude, double longitude, double height, double precisionN,
                         double precisionE, double precisionV, double hdop, double vdop, int modeCode)
{
    // For 134507.25 the hours are 13, the minutes floor(4507.25 / 100) = 45 and the seconds 7.25,
    // written as TM13:45:07.2500.
    const double hours = std::floor(time / 10000.0);
    const double minutes = std::floor((time - hours * 10000.0) / 100.0);
    const double seconds = time - hours * 10000.0 - minutes * 100.0;
    if (m_TimeStamp)
        WriteJobRecord();
    // The setting chooses between separate north and east precisions (RN, RE) and a single
    // horizontal one (RH). The other fields are the same in both forms.
    if (m_EPRecord)
        WriteLine(L"EP,TM%02.0f:%02.0f:%07.4f,LA%.11f,LN%.11f,HT%.4f,RN%s,RE%s,RV%s,DH%.1f,DV%.1f,GM%d,CL1", hours,
                  minutes, seconds, latitude, longitude, height, vl::raw::PrecisionText(precisionN, L"%.4f"),
                  vl::raw::PrecisionText(precisionE, L"%.4f"), vl::raw::PrecisionText(precisionV, L"%.4f"), hdop,
                  vdop, modeCode);
    else
        WriteLine(L"EP,TM%02.0f:%02.0f:%07.4f,LA%.11f,LN%.11f,HT%.4f,RH%s,RV%s,DH%.1f,DV%.1f,GM%d,CL1", hours,
                  minutes, seconds, latitude, longitude, height,
                  vl::raw::PrecisionText(vl::raw::HorizontalPrecision(precisionN, precisionE), L"%.4f"),
                  vl::raw::PrecisionText(precisionV, L"%.4f"), hdop, vdop, modeCode);
}

// A baseline of exactly zero in all three components means there is none, and no BL record is
// written. The horizontal precision is given combined here whatever m_EPRecord says.
void CTDSRaw::WriteBaseline(const Pnt& point, double dx, double dy, double dz, double precisionN, double precisionE,
                            double precisionV, int modeCode)
{
    if (dx == 0.0 && dy == 0.0 && dz == 0.0)
        return;
    WriteLine(L"BL,DCROVER,PN%s,DX%.4f,DY%.4f,DZ%.4f,--%s,GM%d,CL1,HP%s,VP%s", point.GetIdTxt(), dx, dy, dz,
              point.GetDesc(), modeCode,
              vl::raw::PrecisionText(vl::raw::HorizontalPrecision(precisionN, precisionE), L"%.3f"),
              vl::raw::PrecisionText(precisionV, L"%.3f"));
}

// Six zeros mean that no covariance is known, so nothing is written. One term other than zero is
// enough to write them all, in the order of the tags.
void CTDSRaw::WriteCovariance(const double terms[6], int satellites)
{
    bool any = false;
    for (int i = 0; i < 6; ++i)
        any = any || terms[i] != 0.0;
    if (!any)
        return;
    WriteLine(L"CV,DCROVER,SV%d,SC1,XX%.11f,XY%.11f,XZ%.11f,YY%.11f,YZ%.11f,ZZ%.11f", satellites, terms[0], terms[1],
              terms[2], terms[3], terms[4], terms[5]);
}

// Clears a default description in the caller's point. There is no time stamp here: within
// WriteGnssPoint the epoch record has already written one.
void CTDSRaw::WriteGnssStorePoint(Pnt& point)
{
    ClearDefaultDescription(point);
    WriteLine(L"GS,PN%s,N %.4f,E %.4f,EL%.4f,--%s", point.GetIdTxt(), point.y, point.x, point.z, point.GetDesc());
    WriteNoteOf(point);
}

// The counterpart of WriteGnssStorePoint under the GK tag, with a time stamp of its own when
// m_TimeStamp is set. A point without an id keeps the bare PN tag.
void CTDSRaw::WriteGkRecord(Pnt& point)
{
    ClearDefaultDescription(point);
    if (m_TimeStamp)
        WriteJobRecord();
    if (point.GetIdTxt().IsEmpty())
        WriteLine(L"GK,PN,N %.4f,E %.4f,EL%.4f,--%s", point.y, point.x, point.z, point.GetDesc());
    else
        WriteLine(L"GK,PN%s,N %.4f,E %.4f,EL%.4f,--%s", point.GetIdTxt(), point.y, point.x, point.z,
                  point.GetDesc());
    WriteNoteOf(point);
}

// A slope distance of exactly zero means there was no offset, whatever the angles are. Only the
// angles are reformatted; distance and heights are written as passed.
void CTDSRaw::WriteGnssOffset(const Pnt& point, double azimuth, double zenith, double slopeDistance,
                              double instrumentHeight, double targetHeight)
{
    if (slopeDistance == 0.0)
        return;
    WriteLine(L"GO,PN%s,AZ%s,ZE%s,SD%.4f,HI%.3f,HR%.3f,--", point.GetIdTxt(), FormatAngle(azimuth, -1),
              FormatAngle(zenith, -1), slopeDistance, instrumentHeight, targetHeight);
}

// The water elevation field is added when the flag is exactly 1. A null or empty status gives no
// status line.
void CTDSRaw::WriteDepth(const Pnt& point, double depth, int waterElevationFlag, double waterElevation,
                         LPCTSTR status)
{
    if (waterElevationFlag == 1)
        WriteLine(L"DZ,PN%s,DZ%.3f,WE%.3f", point.GetIdTxt(), depth, waterElevation);
    else
        WriteLine(L"DZ,PN%s,DZ%.3f", point.GetIdTxt(), depth);
    if (status && *status)
        WriteLine(L"--Depth Measurement Status: %s", status);
}

// Without a point the base is written under the name 0, and its geodetic position is kept.
void CTDSRaw::WriteBasePoint(const Pnt* point, double latitude, double longitude, double height)
{
    if (point)
        WriteLine(L"BP,PN%s,LA%.11f,LN%.11f,HT%.4f,SG0", point->GetIdTxt(), latitude, longitude, height);
    else
        WriteLine(L"BP,PN0,LA%.11f,LN%.11f,HT%.4f,SG0", latitude, longitude, height);
}

// Antenna height, base position and base point are written in that order. The 0 marks a base, so
// the AH record appears even when nothing has changed; without a point the GS record is left out.
void CTDSRaw::WriteBaseSetup(Pnt* point, double reducedHeight, double measuredHeight, double latitude,
                             double longitude, double height)
{
    WriteAntennaHeight(reducedHeight, measuredHeight, 0);
    WriteBasePoint(point, latitude, longitude, height);
    if (point)
        WriteGnssStorePoint(*point);
}

namespace {

// A text as one field of a record: without the commas that separate fields
// and the line ends that separate records.
CString RecordField(LPCTSTR text)
{
    // Null counts as an empty text. "Zone 3, North" becomes "Zone 3 North", so what follows the
    // comma can't be read as a field of its own.
    CString field = text ? text : L"";
    field.Remove(L',');
    field.Remove(L'\r');
    field.Remove(L'\n');
    return field;
}

} // namespace

void CTDSRaw::WriteCoordSysRecord(LPCTSTR zoneGroup, LPCTSTR zoneName)
{
    WriteLine(L"CS,CO3,ZG%s,ZN%s,DN", RecordField(zoneGroup), RecordField(zoneName));
}

void CTDSRaw::WriteHorizontalAdjustment()
{
    WriteHorizontalAdjustmentRecord(m_pServices ? m_pServices->GetLocalisation() : RawLocalisation());
}

// Only method 2 carries a localisation to write. Any other is replaced by the default values with
// a scale of 1, because a scale of zero would collapse the coordinates to a point.
void CTDSRaw::WriteHorizontalAdjustmentRecord(const RawLocalisation& localisation)
{
    RawLocalisation loc = localisation;
    if (loc.method != 2) {
        loc = RawLocalisation();
        loc.scale = 1.0;
    }
    // Follows the N and E order of the other records: y before x for the origin and the
    // translation alike.
    WriteLine(L"HA,N %.4f,E %.4f,TH%.4f,TE%.4f,RT%.13f,SC%.13f", loc.originY, loc.originX, loc.translationY,
              loc.translationX, loc.rotation, loc.scale);
}

// Fetches the current localisation from the services, or takes a default one without them, and
// leaves the writing to the overload below.
void CTDSRaw::WriteVerticalAdjustmentRecord(LPCTSTR geoidName)
{
    WriteVerticalAdjustmentRecord(m_pServices ? m_pServices->GetLocalisation() : RawLocalisation(), geoidName);
}

void CTDSRaw::WriteVerticalAdjustmentRecord(const RawLocalisation& localisation, LPCTSTR geoidName)
{
    // Works on a copy, since the parameter is const and may have to be replaced by the default.
    // The VA record has no scale field, so unlike the horizontal writer nothing else needs
    // setting.
    RawLocalisation loc = localisation;
    if (loc.method != 2)
        loc = RawLocalisation();
    WriteLine(L"VA,PV3,N %.4f,E %.4f,LZ%.4f,SO%.13f,SA%.13f,GN%s", loc.originY, loc.originX, loc.translationZ,
              loc.slopeY, loc.slopeX, RecordField(geoidName));
}

// Writes the SC record and then its details as comment lines in a fixed order. A scan whose valid
// flag is not 1 writes nothing.
void CTDSRaw::WriteScan(const RawScanRecord& scan)
{
    if (scan.valid != 1)
        return;
    CSurveyUtility* util = Util();
    // The scan's angles are in degrees and are converted to the current angle unit; without the
    // utility they stay in degrees.
    const auto angle = [&](double degrees) {
        return util ? util->ConvertAngle(degrees, ANG_DEGREES, util->GetUnitAng(0)) : degrees;
    };
    // The file name comes from the instrument: a comma, CR or LF in it would
    // split the record or start a new one.
    CString file = scan.dataFile;
    file.Remove(L',');
    file.Remove(L'\r');
    file.Remove(L'\n');
    WriteLine(L"SC,TY%d,FI%s,NP-1,HS%.6f,VS%.6f", scan.recordType, (LPCTSTR)file, angle(scan.stepH),
              angle(scan.stepV));
    RawSetup setup;
    // Without a current setup there is no scan_setup line, but a scan_backsight line is still
    // written with the name 0 and zero coordinates, just as for a setup without a backsight.
    if (m_pServices && m_pServices->GetCurrentSetup(setup)) {
        WriteLine(L"--scan_setup,PN%s,N %.6f,E %.6f,EL%.6f", setup.station.GetIdTxt(), setup.station.y,
                  setup.station.x, setup.station.z);
        if (setup.hasBacksight)
            WriteLine(L"--scan_backsight,PN%s,N %.6f,E %.6f,EL%.6f", setup.backsight.GetIdTxt(), setup.backsight.y,
                      setup.backsight.x, setup.backsight.z);
        else
            WriteLine(L"--scan_backsight,PN0,N 0.0,E 0.0,EL0.0");
    } else {
        WriteLine(L"--scan_backsight,PN0,N 0.0,E 0.0,EL0.0");
    }
    // A start or end that is not a valid date-time is written as -1 in its parts, and the line
    // keeps both groups.
    const DateParts a = PartsOf(scan.start);
    const DateParts b = PartsOf(scan.end);
    WriteLine(L"--scan_time,DT%02d-%02d-%d,TM%02d:%02d:%02d,DT%02d-%02d-%d,TM%02d:%02d:%02d", a.month, a.day, a.year,
              a.hour, a.minute, a.second, b.month, b.day, b.year, b.hour, b.minute, b.second);
    WriteLine(L"--scan_mode_rate,MO%d,RA%d", scan.mode, scan.rate);
    // The filter limits are held in metres and written in project units.
    WriteLine(L"--scan_dist_filter,FL%d,MN%.6f,MX%.6f", scan.distanceFilter, MetresToProject(scan.minDistance),
              MetresToProject(scan.maxDistance));
    for (const auto& direction : scan.directions)
        WriteLine(L"--scan_def_dir,HZ%.6f,ZE%.6f", angle(direction.first), angle(direction.second));
}
