#include "ExportGnssReport.h"

#include "CoordsServices.h"
#include "GPSPosition.h"
#include "GeocsDetailsDlg.h"
#include "ImportExportTexts.h"
#include "LoadStr.h"
#include "PointsServices.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "WinNumber.h"

#include <cmath>
#include <cwchar>
#include <string_view>

namespace {

constexpr int kGrConsumerMode = 9;
constexpr unsigned kGrLabelWidth = 26;
constexpr unsigned kGrColumnLabel = 16;
constexpr unsigned kGrColumnValue = 20;
constexpr unsigned kGrDopLabel = 8;
constexpr unsigned kGrRuleWidth = 61;

constexpr std::wstring_view kGrStatisticsNote = L"--GNSS Statistics RT: ";
constexpr std::wstring_view kGrAntennaNote = L"--Antenna: ";
constexpr std::wstring_view kGrSimilarityNote = L"--  Similarity: ";
constexpr std::wstring_view kGrHelmertNote = L"--  Helmert: ";
constexpr std::wstring_view kGrScaleNote = L"--  Scale: ";

// Keys of the transformation and scale notes with their labels; a null key
// ends a table.
constexpr const wchar_t* kGrSimilarityKeys[][2] = {
    {L"OriginX", L"Origin X:"}, {L"OriginY", L"Origin Y:"}, {L"TransX", L"Trans X:"},
    {L"TransY", L"Trans Y:"},   {L"Rotation", L"Rotation:"}, {L"Scale", L"Scale:"},
    {L"TransZ", L"Trans Z:"},   {L"SlopeX", L"Slope X:"},   {L"SlopeY", L"Slope Y:"},
    {nullptr, nullptr},
};
constexpr const wchar_t* kGrHelmertKeys[][2] = {
    {L"Tx", L"Tx:"}, {L"Ty", L"Ty:"}, {L"Tz", L"Tz:"}, {L"Rx", L"Rx:"},
    {L"Ry", L"Ry:"}, {L"Rz", L"Rz:"}, {L"Scale", L"Scale:"}, {nullptr, nullptr},
};
constexpr const wchar_t* kGrScaleKeys[][2] = {
    {L"Grid", L"Grid Factor:"}, {L"Elev", L"Elev Factor:"}, {L"Combined", L"Combined Factor:"}, {nullptr, nullptr},
};

CString GrPad(const CString& text, unsigned width)
{
    return CExportReportBase::PadText(text, CExportReportBase::PadBlank(), width);
}

bool GrStartsWith(const CString& line, std::wstring_view prefix)
{
    return std::wstring_view(line.GetString(), static_cast<std::size_t>(line.GetLength())).starts_with(prefix);
}

// Calls take(key, value) for every token of the text: tokens end at commas
// and line feeds, a token is split at its first "="; a token without "="
// gives nothing.
template <class Take>
void GrForEachToken(const CString& text, Take take)
{
    const std::wstring_view all(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::size_t pos = 0;
    while (pos <= all.size()) {
        std::size_t end = all.find_first_of(L",\n", pos);
        if (end == std::wstring_view::npos)
            end = all.size();
        const std::wstring_view token = all.substr(pos, end - pos);
        const std::size_t eq = token.find(L'=');
        if (eq != std::wstring_view::npos)
            take(std::wstring_view(token.substr(0, eq)), CString(std::wstring(token.substr(eq + 1)).c_str()));
        else
            take(std::wstring_view(), CString());
        pos = end + 1;
    }
}

// The survey utility's number reader: the leading number of the text, 0
// when there is none.
double GrReadNumber(const CString& text)
{
    CVLBaseApp* app = GetVLBaseApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr)
        return util->ParseNumber(text);
    double value = 0.0;
    vl::num::ParseDouble(text.GetString(), value);
    return value;
}

} // namespace

CExportGnssReport::CExportGnssReport()
{
    Reset();
}

CExportGnssReport::~CExportGnssReport() = default;

CString CExportGnssReport::CollapseBlanks(const CString& text)
{
    CString out = text;
    while (out.Find(L"  ") >= 0)
        out.Replace(L"  ", L" ");
    return out;
}

void CExportGnssReport::Reset()
{
    ClearLines();
    for (CString* text : {&m_antennaHeight, &m_unitAbbrev, &m_epochs, &m_solution, &m_satellites,
                          &m_startTimeLine, &m_rmsNorthLine, &m_rmsEastLine, &m_rmsElevLine, &m_pdopLine,
                          &m_hdopLine, &m_vdopLine, &m_mountPoint, &m_mountPointPrinted, &m_refId, &m_refHeight,
                          &m_refLatitude, &m_refLongitude, &m_refFormat, &m_antennaMeasuredTo, &m_antennaNgsId,
                          &m_antennaNgsIdPrinted, &m_antennaL1, &m_antennaL2, &m_unitName})
        text->Empty();
    m_statisticsPending = m_projectWritten = m_unitWritten = m_parametersWritten = 0;
    m_adjustedHeading = m_measuredHeading = 0;
}

int CExportGnssReport::Export(LPCTSTR path, LPCTSTR title, int skipFile)
{
    m_strError.Empty();
    Reset();
    SetTitle(title);
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (!raw) {
        m_strError = CLoadStr(vl::io::IDS_REPORT_NO_RAW_FILE);
        Reset();
        return 0;
    }
    CTDSRaw* previous = m_pFields;
    if (!m_pFields)
        m_pFields = raw;
    raw->SetRecordConsumer(this);
    raw->ProcessFile(kGrConsumerMode, CString(), 0);
    raw->SetRecordConsumer(nullptr);
    m_pFields = previous;
    int written = 0;
    if (skipFile != 1) {
        WriteHtml(path);
        written = IsWritten();
        if (!written)
            m_strError = CLoadStr(vl::io::IDS_REPORT_NOT_WRITTEN);
    }
    Reset();
    return written;
}

CTDSRaw* CExportGnssReport::Fields()
{
    if (m_pFields)
        return m_pFields;
    CVLBaseApp* app = GetVLBaseApp();
    if (CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr)
        return raw;
    if (!m_ownFields)
        m_ownFields = std::make_unique<CTDSRaw>();
    return m_ownFields.get();
}

CString CExportGnssReport::Text(LPCTSTR line, int index, LPCTSTR tag)
{
    CString value;
    Fields()->GetField(line, index, tag, value, 1);
    return value;
}

CString CExportGnssReport::Number(LPCTSTR line, int index, LPCTSTR tag, LPCTSTR format)
{
    double value = 0.0;
    if (Fields()->GetFieldDouble(line, index, tag, value, 1) == 1) {
        CString text;
        text.Format(format, value);
        return text;
    }
    return Text(line, index, tag);
}

void CExportGnssReport::LabelLine(LPCTSTR label, const CString& value)
{
    AddLine(GrPad(label, kGrLabelWidth) + value);
}

void CExportGnssReport::TwoColumns(LPCTSTR first, const CString& firstValue, LPCTSTR second,
                                   const CString& secondValue)
{
    AddLine(GrPad(first, kGrColumnLabel) + GrPad(firstValue, kGrColumnValue) + GrPad(second, kGrColumnLabel) + secondValue);
}

void CExportGnssReport::Rule(LPCTSTR heading)
{
    AddLine(PadText(heading, PadDash(), kGrRuleWidth));
}

void CExportGnssReport::Write(const CString& rawLine)
{
    const LPCTSTR line = rawLine.GetString();
    CString tag;
    Fields()->GetField(line, 0, nullptr, tag, 0);
    if (tag == L"JB" && !m_projectWritten) {
        m_projectWritten = 1;
        WriteProjectInformation(line);
    }
    if (tag == L"MO")
        WriteJobSettings(line);
    else if (tag == L"AH") {
        m_antennaHeight = Number(line, 2, L"MA", L"%0.3f");
        m_unitName = m_antennaHeight;
    } else if (tag == L"BP")
        WriteReferencePosition(line);
    else if (tag == L"--")
        WriteNote(rawLine);
    else if (tag == L"EP")
        ReadEpoch(line);
    else if (tag == L"GS" || tag == L"GK")
        WriteStoredPoint(line);
    else if (tag == L"AP")
        WriteAdjustedPoint(line);
}

void CExportGnssReport::WriteProjectInformation(LPCTSTR line)
{
    Rule(L"--Project Information");
    Blank();
    LabelLine(L"Project Name:", Text(line, 1, L"NM"));
    LabelLine(L"Creation Date:", Text(line, 2, L"DT"));
    LabelLine(L"Creation Time:", Text(line, 3, L"TM"));
    const CString key = CoordsServices::Get().GetProjectCoordSys();
    LabelLine(L"Horizontal System:", key);
    CPointsServices& points = PointsServices::Get();
    CString vertical;
    CGPSPosition::DescribeVerticalDatum(points.GetDatumVertType(), points.GetVerticalDatumName(), key, 0,
                                        &vertical);
    LabelLine(L"Vertical System:", vertical);
}

void CExportGnssReport::WriteJobSettings(LPCTSTR line)
{
    int code = 0;
    if (Fields()->GetFieldInt(line, 2, L"UN", code, 1) != 1)
        code = 0;
    m_unitAbbrev = code == 0 || code == 2 ? L"ft" : L"m";
    m_unitName = code == 0 ? L"Feet" : code == 2 ? L"Feet US" : L"Meters";
    if (!m_unitWritten) {
        m_unitWritten = 1;
        LabelLine(L"Distance Unit:", m_unitName);
    }
    if (m_projectWritten && m_unitWritten && !m_parametersWritten) {
        m_parametersWritten = 1;
        WriteParameterSections();
    }
}

void CExportGnssReport::WriteParameterSections()
{
    const CString key = CoordsServices::Get().GetProjectCoordSys();
    const struct {
        int list;
        const wchar_t* heading;
    } sections[] = {{1, L"--Datum Parameters"}, {0, L"--Projection Parameters"}, {2, L"--Ellipsoid Parameters"}};
    for (const auto& section : sections) {
        Blank();
        Rule(section.heading);
        Blank();
        CStringArray labels, values;
        if (!key.IsEmpty())
            GetCoordSysParameterTexts(key, section.list, labels, values);
        for (INT_PTR i = 0; i < labels.GetSize(); ++i)
            LabelLine(labels[i] + L":", i < values.GetSize() ? values[i] : CString());
    }
}

void CExportGnssReport::WriteReferencePosition(LPCTSTR line)
{
    const CString id = Text(line, 1, L"PN");
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    CString angles[2];
    const wchar_t* tags[2] = {L"LA", L"LN"};
    const int styles[2] = {ANG_LATITUDE, ANG_LONGITUDE};
    for (int i = 0; i < 2; ++i) {
        double value = 0.0;
        if (Fields()->GetFieldDouble(line, 2 + i, tags[i], value, 1) == 1 && util)
            angles[i] = util->FormatAngle(value, 0, 0, styles[i], -1);
        else
            angles[i] = Text(line, 2 + i, tags[i]);
    }
    const CString height = Text(line, 4, L"HT");
    Blank();
    Rule(L"--Reference Information");
    Blank();
    LabelLine(L"Reference ID:", id);
    LabelLine(L"Latitude:", angles[0]);
    LabelLine(L"Longitude:", angles[1]);
    LabelLine(L"Ellipsoid Height:", height + m_unitAbbrev);
    LabelLine(L"Antenna Height:", m_antennaHeight + m_unitAbbrev);
    LabelLine(L"Antenna NGS_ID:", m_antennaNgsId);
    m_statisticsPending = 0;
}

void CExportGnssReport::WriteNote(const CString& note)
{
    // A value never carries a line end into the page.
    CString line = note;
    line.Remove(L'\r');
    const auto after = [&](std::wstring_view prefix) {
        return line.Mid(static_cast<int>(prefix.size()));
    };
    if (GrStartsWith(line, kGrStatisticsNote)) {
        WriteStatistics(after(kGrStatisticsNote));
    } else if (GrStartsWith(line, kGrAntennaNote)) {
        GrForEachToken(after(kGrAntennaNote), [&](std::wstring_view key, const CString& value) {
            if (key == L"Meas")
                m_antennaMeasuredTo = value;
            else if (key == L"NGS_ID")
                m_antennaNgsId = CollapseBlanks(value);
            else if (key == L"NGS_L1")
                m_antennaL1 = value;
            else if (key == L"NGS_L2")
                m_antennaL2 = value;
        });
    } else if (GrStartsWith(line, kGrSimilarityNote)) {
        WriteLocalTransformation(after(kGrSimilarityNote), L"Similarity", kGrSimilarityKeys);
    } else if (GrStartsWith(line, kGrHelmertNote)) {
        WriteLocalTransformation(after(kGrHelmertNote), L"Helmert", kGrHelmertKeys);
    } else if (GrStartsWith(line, kGrScaleNote)) {
        WriteLocalTransformation(after(kGrScaleNote), nullptr, kGrScaleKeys);
    }
}

void CExportGnssReport::WriteStatistics(const CString& tokens)
{
    GrForEachToken(tokens, [&](std::wstring_view key, const CString& value) {
        if (key == L"Obs") {
            m_epochs = value;
        } else if (key == L"Solution") {
            m_solution = value;
        } else if (key == L"PDOPMax") {
            CString number;
            number.Format(L"%0.2f", GrReadNumber(value));
            m_pdopLine = GrPad(L"PDOP:", kGrDopLabel) + number;
        } else if (key == L"SVMin") {
            const double count = std::trunc(GrReadNumber(value));
            const int whole = count > 2147483647.0 || count < -2147483648.0 ? 0 : static_cast<int>(count);
            m_satellites.Format(L"%-20d", whole);
        } else if (key == L"RefID") {
            m_refId = value;
        } else if (key == L"RefLat") {
            m_refLatitude = value;
        } else if (key == L"RefLon") {
            m_refLongitude = value;
        } else if (key == L"RefHgt") {
            m_refHeight = value;
        } else if (key == L"RefFormat") {
            m_refFormat = value;
        } else if (key == L"MountPoint") {
            m_mountPoint = value;
        }
        if (m_mountPoint != m_mountPointPrinted)
            WriteReferenceStation();
    });
}

void CExportGnssReport::WriteReferenceStation()
{
    Blank();
    Rule(L"--Reference Information");
    Blank();
    LabelLine(L"Reference ID:", m_refId);
    LabelLine(L"Mount Point:", m_mountPoint);
    LabelLine(L"Reference Format:", m_refFormat);
    LabelLine(L"Latitude:", m_refLatitude);
    LabelLine(L"Longitude:", m_refLongitude);
    LabelLine(L"Ellipsoid Height:", m_refHeight);
    m_mountPointPrinted = m_mountPoint;
    m_measuredHeading = 0;
}

void CExportGnssReport::WriteLocalTransformation(const CString& tokens, LPCTSTR method,
                                                 const wchar_t* const (*labels)[2])
{
    if (method) {
        Blank();
        Rule(L"--Local Transformation");
        Blank();
        LabelLine(L"Method:", method);
    }
    GrForEachToken(tokens, [&](std::wstring_view key, const CString& value) {
        for (auto* row = labels; row[0][0]; ++row) {
            if (key == row[0][0]) {
                LabelLine(row[0][1], value);
                break;
            }
        }
    });
}

void CExportGnssReport::ReadEpoch(LPCTSTR line)
{
    m_statisticsPending = 1;
    CString time = Text(line, 1, L"TM");
    const int dot = time.Find(L'.');
    if (dot >= 0)
        time = time.Left(dot);
    m_startTimeLine = GrPad(L"GPS Start Time:", kGrColumnLabel) + time;
    CString probe;
    const bool horizontalForm = Fields()->GetField(line, 5, L"RH", probe, 1) == 1 &&
                                Fields()->GetField(line, 6, L"RV", probe, 1) == 1;
    CString north, east, elev, hdop, vdop;
    if (horizontalForm) {
        // One horizontal value: shown on both the north and the east line.
        north = east = Text(line, 5, L"RH");
        elev = Text(line, 6, L"RV");
        hdop = Text(line, 7, L"DH");
        vdop = Text(line, 8, L"DV");
    } else {
        north = Text(line, 5, L"RN");
        east = Text(line, 6, L"RE");
        elev = Text(line, 7, L"RV");
        hdop = Text(line, 8, L"DH");
        vdop = Text(line, 9, L"DV");
    }
    m_rmsNorthLine = GrPad(L"RMS North:", kGrColumnLabel) + north;
    m_rmsEastLine = GrPad(L"RMS East:", kGrColumnLabel) + east;
    m_rmsElevLine = GrPad(L"RMS Elev:", kGrColumnLabel) + elev;
    m_hdopLine = GrPad(L"HDOP:", kGrDopLabel) + hdop;
    m_vdopLine = GrPad(L"VDOP:", kGrDopLabel) + vdop;
}

void CExportGnssReport::WriteStoredPoint(LPCTSTR line)
{
    CString id;
    Fields()->GetField(line, 1, nullptr, id, 1);
    const CString north = Number(line, 2, L"N ", L"%.4f");
    const CString east = Number(line, 3, L"E ", L"%.4f");
    const CString elev = Number(line, 4, L"EL", L"%.4f");
    const CString description = Text(line, 5, L"--");
    if (!m_statisticsPending) {
        LabelLine(L"Northing:", north + m_unitAbbrev);
        LabelLine(L"Easting:", east + m_unitAbbrev);
        LabelLine(L"Elevation:", elev + m_unitAbbrev);
        LabelLine(L"Description:", description);
        return;
    }
    if (!m_measuredHeading) {
        Blank();
        Rule(L"--Measured Points");
    }
    Blank();
    if (m_antennaNgsId != m_antennaNgsIdPrinted) {
        AddLine(GrPad(L"Antenna NGS_ID:", kGrColumnLabel) + m_antennaNgsId);
        TwoColumns(L"NGS_L1:", m_antennaL1, L"NGS_L2:", m_antennaL2);
        Blank();
        m_antennaNgsIdPrinted = CollapseBlanks(m_antennaNgsId);
    }
    TwoColumns(L"Point ID:", id, L"Description:", description);
    TwoColumns(L"Antenna Height:", m_antennaHeight, L"Solution:", m_solution);
    TwoColumns(L"No. Satellites:", m_satellites, L"No. Epochs:", m_epochs);
    AddLine(m_startTimeLine);
    AddLine(GrPad(L"Northing:", kGrColumnLabel) + GrPad(north, kGrColumnValue) + m_rmsNorthLine);
    AddLine(GrPad(L"Easting:", kGrColumnLabel) + GrPad(east, kGrColumnValue) + m_rmsEastLine);
    AddLine(GrPad(L"Elevation:", kGrColumnLabel) + GrPad(elev, kGrColumnValue) + m_rmsElevLine);
    AddLine(CString(L"    ") + m_hdopLine + L"       " + m_vdopLine + L"      " + m_pdopLine);
    m_adjustedHeading = 0;
    m_measuredHeading = 1;
}

void CExportGnssReport::WriteAdjustedPoint(LPCTSTR line)
{
    if (!m_adjustedHeading) {
        Blank();
        Rule(L"--Adjusted Points");
    }
    CString id;
    Fields()->GetField(line, 1, nullptr, id, 1);
    Blank();
    LabelLine(L"Point ID:", id);
    LabelLine(L"Northing:", Text(line, 2, L"N "));
    LabelLine(L"Easting:", Text(line, 3, L"E "));
    LabelLine(L"Elevation:", Text(line, 4, L"EL"));
    LabelLine(L"Description:", Text(line, 5, L"--"));
    m_adjustedHeading = 1;
    m_measuredHeading = 0;
}
