/*
 * Builds the averaged points report as lines of text whose columns are lined up by padding to
 * widths counted in characters. BuildBody writes the header and then one block for each entry of
 * the averaging manager. WriteEntry takes the stored coordinates once, measures the columns over
 * all observations, and passes both to the line writers, which filter by source and by use. The
 * lines come out in call order, so the order of the calls is the layout of the report.
 */
#include "PntAverageReport.h"

#include "CgPoint.h"
#include "CoordAvCollectionManager.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "PointsServices.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

enum : UINT {
    IDS_REPORT_HEADING = 16522,
    IDS_PROJECT = 16523,
    IDS_JOB_DATE = 16524,
    IDS_JOB_TIME = 16525,
    IDS_COORD_SYS = 16526,
    IDS_VERTICAL_DATUM = 16527,
    IDS_UNIT = 16528,
    IDS_POINTS_HEADING = 16540,
    IDS_POINT = 27551,
    IDS_NORTHING = 15514,
    IDS_EASTING = 15515,
    IDS_ELEVATION = 15516,
    IDS_METHOD = 16529,
    IDS_WEIGHTED = 16530,
    IDS_STANDARD = 16531,
    IDS_DESCRIPTION = 15698,
    IDS_SD_N = 16220,
    IDS_SD_E = 16221,
    IDS_SD_Z = 16222,
    IDS_OBSERVATION = 16237,
    IDS_DIFF_N = 16521,
    IDS_DIFF_E = 16532,
    IDS_DIFF_Z = 16533,
    IDS_DEVIATIONS = 16539,
    IDS_PDOP = 15220,
};

constexpr unsigned kRuleWidth = 72;
constexpr wchar_t kUnusedHeading[] = L"Unused Observations";

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

CString Pad(const CString& text, unsigned width)
{
    return CExportReportBase::PadText(text, CExportReportBase::PadBlank(), width);
}

// Counts characters, not pixels; an empty list gives 0.
unsigned Longest(const std::vector<CString>& texts)
{
    unsigned w = 0;
    for (const CString& t : texts)
        w = std::max(w, static_cast<unsigned>(t.GetLength()));
    return w;
}

CSurveyUtility* Util()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

int Precision()
{
    CSurveyUtility* util = Util();
    // Three decimals stand in when there is no utility object to give the project's precision.
    return util ? util->GetPrecLen(0) : 3;
}

// A real with the project's precision (an unset value: empty).
CString Fixed(double value, int decimals = -1)
{
    // The empty text still gets padded by the callers, so a missing value leaves a blank cell and
    // the columns after it stay in place.
    if (value == Pnt::kUnset)
        return CString();
    // Any negative count, such as the default -1, selects the project's precision.
    if (decimals < 0)
        decimals = Precision();
    if (CSurveyUtility* util = Util())
        return util->FormatFixed(value, decimals);
    CString text;
    text.Format(L"%.*f", decimals, value);
    return text;
}

// The difference a - b, unset when either is.
double Difference(double a, double b)
{
    // The marker for unset is passed on instead of being used in the subtraction, so the cell
    // comes out without a number.
    return a == Pnt::kUnset || b == Pnt::kUnset ? Pnt::kUnset : a - b;
}

// The four cells of an observation line before padding: index, time and the
// three differences from the stored coordinates.
std::array<CString, 5> ObservationCells(const CCoordAv_Point& obs, int i, const Pnt& stored)
{
    std::array<CString, 5> cells;
    cells[0].Format(L" %d ", i);
    CString time = obs.GetTime();
    // Each T in the time text becomes a blank, which parts the date from the time in a combined
    // stamp.
    time.Replace(L"T", L" ");
    cells[1] = L"(" + time + L")";
    // Stored minus observed: with three decimals, a stored northing of 100.250 and an observed one
    // of 100.200 show as " 0.050". An observation north of the stored point therefore gets a
    // negative difference.
    cells[2] = Text(IDS_DIFF_N) + CPntAverageReport::SignedNumber(Difference(stored.y, obs.m_Pnt.y));
    cells[3] = Text(IDS_DIFF_E) + CPntAverageReport::SignedNumber(Difference(stored.x, obs.m_Pnt.x));
    cells[4] = Text(IDS_DIFF_Z) + CPntAverageReport::SignedNumber(Difference(stored.z, obs.m_Pnt.z));
    return cells;
}

} // namespace

CPntAverageReport::CPntAverageReport() = default;

CPntAverageReport::~CPntAverageReport() = default;

CString CPntAverageReport::SignedNumber(double value, int decimals)
{
    const CString text = Fixed(value, decimals);
    // With three decimals 1.5 gives " 1.500" and -1.5 gives "-1.500"; zero gets no blank. The test
    // for unset keeps a missing value truly empty, whatever the sign of the marker.
    return value > 0.0 && value != Pnt::kUnset ? L" " + text : text;
}

int CPntAverageReport::BuildBody()
{
    WriteHeader();
    CVLBaseApp* app = GetVLBaseApp();
    const CCoordAv_CollectionManager* manager = app ? app->GetCoordAvManager() : nullptr;
    // Without a manager the loop does not run, and the report consists of the header alone.
    for (int i = 0; manager && i < manager->GetCount(); ++i)
        WriteEntry(*manager->GetAt(i));
    return 1;
}

void CPntAverageReport::WriteHeader()
{
    CVLBaseApp* app = GetVLBaseApp();
    CVLBaseDoc* doc = app ? app->GetProjDocBase() : nullptr;
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    CSurveyUtility* util = Util();

    AddLine(L"");
    AddLine(PadText(L"--" + Text(IDS_REPORT_HEADING) + L" ", PadDash(), kRuleWidth));
    AddLine(L"");

    CString datum;
    CPointsServices& services = PointsServices::Get();
    // The datum text stays empty when there is no GNSS manager, and its label is then printed
    // without a value.
    if (app && app->GetG2())
        CGPSPosition::DescribeVerticalDatum(services.GetDatumVertType(), services.GetVerticalDatumName(),
                                            services.GetDefaultCoordSys(), 0, &datum);
    // Labels and values are paired by position and the loop below runs over the labels, so a new
    // row has to be added to both lists at the same place.
    const std::vector<CString> labels = {Text(IDS_PROJECT),     Text(IDS_JOB_DATE),       Text(IDS_JOB_TIME),
                                         Text(IDS_COORD_SYS), Text(IDS_VERTICAL_DATUM), Text(IDS_UNIT)};
    const std::vector<CString> values = {doc ? doc->GetProjectName() : CString(),
                                         raw ? raw->GetJobDate() : CString(),
                                         raw ? raw->GetJobTime() : CString(),
                                         app ? services.GetDefaultCoordSys() : CString(),
                                         datum,
                                         util ? CSurveyUtilityBase::GetUnitLenSymbol(util->GetUnitLen(0)) : CString()};
    // Two characters beyond the longest label, and the format adds one more blank before the
    // value.
    const unsigned w = Longest(labels) + 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        CString line;
        line.Format(L"%s %s", static_cast<LPCTSTR>(Pad(labels[i], w)), static_cast<LPCTSTR>(values[i]));
        AddLine(line);
    }
    AddLine(L"");
    AddLine(PadText(L"--" + Text(IDS_POINTS_HEADING) + L": ", PadDash(), kRuleWidth));
}

void CPntAverageReport::WriteEntry(const CCoordAverager& entry)
{
    // This blank line is written even when the entry is then passed over for want of a point or of
    // observations.
    AddLine(L"");
    CgPoint* point = entry.GetPoint();
    if (!point || entry.GetObservationCount() == 0)
        return;
    const Pnt stored = point->getPnt();
    WritePointSummary(entry, stored);

    // Column widths (index, time, differences) over every observation of the
    // entry, so that all its tables line up.
    unsigned widths[3] = {0, 0, 0};
    for (int i = 0; i < entry.GetObservationCount(); ++i) {
        // The cells are built with the same index and stored coordinates as when they are printed,
        // so the measured widths fit. The three differences share one width, the largest among
        // them.
        const auto cells = ObservationCells(*entry.GetObservation(i), i, stored);
        widths[0] = std::max(widths[0], static_cast<unsigned>(cells[0].GetLength()));
        widths[1] = std::max(widths[1], static_cast<unsigned>(cells[1].GetLength()));
        for (int c = 2; c < 5; ++c)
            widths[2] = std::max(widths[2], static_cast<unsigned>(cells[c].GetLength()));
    }
    // Any method other than 0 adds the deviation lines.
    const bool weighted = entry.GetMethod() != 0;
    bool anyUnused = false;
    for (int i = 0; i < entry.GetObservationCount(); ++i)
        anyUnused = anyUnused || entry.GetObservation(i)->IsUsed() == 0;

    // Used observations come first, then the unused ones under their heading. Since 0 is the last
    // value, the break only drops an empty second part.
    for (int used : {1, 0}) {
        if (used == 0) {
            if (!anyUnused)
                break;
            AddLine(kUnusedHeading);
        }
        WriteObservationLines(entry, stored, AVG_SOURCE_GNSS, used, widths);
        // Deviations are listed for GNSS observations only, so they directly follow that group and
        // come before the total station lines.
        if (weighted)
            WriteDeviationLines(entry, used);
        WriteObservationLines(entry, stored, AVG_SOURCE_TS, used, widths);
        WriteObservationLines(entry, stored, AVG_SOURCE_USER, used, widths);
    }
}

void CPntAverageReport::WritePointSummary(const CCoordAverager& entry, const Pnt& stored)
{
    double sd[3];
    // When no deviations can be computed the whole summary is left out, but WriteEntry still lists
    // the observations.
    if (entry.ComputeStdDev(stored, &sd[0], &sd[1], &sd[2]) == 0)
        return;
    // Not null here, because WriteEntry has already turned away entries without a point.
    CgPoint* point = entry.GetPoint();
    const std::vector<CString> a = {Text(IDS_POINT) + L":", Text(IDS_NORTHING), Text(IDS_EASTING),
                                    Text(IDS_ELEVATION), Text(IDS_METHOD)};
    const std::vector<CString> b = {point->getName(), Fixed(stored.y), Fixed(stored.x), Fixed(stored.z),
                                    Text(entry.GetMethod() == 1 ? IDS_WEIGHTED : IDS_STANDARD)};
    const std::vector<CString> c = {Text(IDS_DESCRIPTION), Text(IDS_SD_N), Text(IDS_SD_E), Text(IDS_SD_Z)};
    const std::vector<CString> d = {point->getDesc(), Fixed(sd[0]), Fixed(sd[1]), Fixed(sd[2])};
    const unsigned wa = Longest(a) + 2, wb = Longest(b) + 2, wd = Longest(d) + 2;
    // The description label counts one character less than its length, so it may come within one
    // blank of its value. A label of 11 characters beside deviation labels of 6 gives 10 + 2 = 12.
    // The length test keeps an empty label from wrapping round to a huge unsigned number.
    const unsigned wc =
        std::max(c[0].GetLength() > 0 ? static_cast<unsigned>(c[0].GetLength() - 1) : 0u, Longest({c[1], c[2], c[3]})) +
        2;
    // The left pair of lists has five rows and the right pair four, so the method row is written
    // by itself after the loop.
    for (std::size_t r = 0; r < 4; ++r)
        AddLine(Pad(a[r], wa) + Pad(b[r], wb) + Pad(c[r], wc) + Pad(d[r], wd));
    AddLine(Pad(a[4], wa) + Pad(b[4], wb));
}

void CPntAverageReport::WriteObservationLines(const CCoordAverager& entry, const Pnt& stored, int source, int used,
                                              const unsigned widths[3])
{
    for (int i = 0; i < entry.GetObservationCount(); ++i) {
        const CCoordAv_Point& obs = *entry.GetObservation(i);
        // The use flag is compared as a number, so it has to be exactly 1 or 0 to match one of the
        // two passes.
        if (obs.IsUsed() != used || obs.GetSource() != source)
            continue;
        // The number shown is the position in the entry, not a count within the group. It can skip
        // values, but it matches the number on the deviation line of the same observation.
        const auto cells = ObservationCells(obs, i, stored);
        CString line = Pad(cells[0], widths[0] + 2) + Pad(cells[1], widths[1] + 2);
        for (int c = 2; c < 5; ++c)
            line += Pad(cells[c], widths[2] + 2);
        AddLine(L"-- " + Text(IDS_OBSERVATION) + line);
    }
}

void CPntAverageReport::WriteDeviationLines(const CCoordAverager& entry, int used)
{
    // The first loop collects the matching rows and the widest number, and the second prints them.
    // The width therefore covers only this group, unlike the widths WriteEntry measures over the
    // whole entry.
    std::vector<int> rows;
    unsigned w = 0;
    for (int i = 0; i < entry.GetObservationCount(); ++i) {
        const CCoordAv_Point& obs = *entry.GetObservation(i);
        if (obs.GetSource() != AVG_SOURCE_GNSS || obs.IsUsed() != used)
            continue;
        rows.push_back(i);
        // Measured through SignedNumber so that the leading blank counts: with three decimals
        // 0.004 takes 6 characters and 12.5 takes 7, which makes the width 7 for both.
        for (double v : {obs.GetStdDevN(), obs.GetStdDevE(), obs.GetStdDevZ()})
            w = std::max(w, static_cast<unsigned>(SignedNumber(v).GetLength()));
    }
    for (int i : rows) {
        const CCoordAv_Point& obs = *entry.GetObservation(i);
        CString line;
        line.Format(L" %d ", i);
        line += Text(IDS_DEVIATIONS) + L":";
        line += L" " + Pad(SignedNumber(obs.GetStdDevN()), w);
        line += L", " + Pad(SignedNumber(obs.GetStdDevE()), w);
        line += L", " + Pad(SignedNumber(obs.GetStdDevZ()), w);
        // PDOP is a plain ratio, not a length, so it has a fixed two decimals instead of the
        // project's precision: 1.8 shows as " 1.80".
        line += L" " + Text(IDS_PDOP) + L": " + SignedNumber(obs.GetPdop(), 2);
        AddLine(L"-- " + Text(IDS_OBSERVATION) + line);
    }
}
