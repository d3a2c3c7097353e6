// An inspection event's report: its points gathered from the project, the
// report dialog, and the KML and JSON files under "Event Reports\<ID>\".
#include "ConstInspManager.h"

#include "AutomapCollectionVL.h"
#include "CgPoint.h"
#include "CgPointsVL.h"
#include "EdFcfDocBase.h"
#include "Encoding.h"
#include "FileXML.h"
#include "Figures.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "ModelServices.h"
#include "Prompt.h"
#include "ReportDlg.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseDoc.h"
#include "WinFile.h"
#include "WinNumber.h"

#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Goes into the href of the shared icon style that WriteKmlReport builds. The program itself makes
// no request for it; the viewer that opens the KML file resolves it.
const char ConstInspManager::kIconAddress[] = "https://maps.google.com/mapfiles/kml/shapes/placemark_circle.png";

namespace {

enum : int { kReportSound = 4 };
enum : UINT { IDI_REPORT_OK = 594, IDI_REPORT_OK_DISABLED = 628 };
const wchar_t kReportFailed[] = L"An error occurred while exporting the event report.";
// Format text for CreateReport: both %s take file names as wide strings, the JSON name first and
// the KML name second. A change to the number or order of the placeholders must be matched in the
// Format call there.
const wchar_t kReportDone[] = L"The event report has been successfully compiled and the following two files "
                              L"created.\r\n\r\n%s\r\n%s\r\n\r\nShow these files in the folder?";

// Null when there is no application object or no open project. Callers test for it and go on with
// an empty name, an empty set or no points.
CVLBaseDoc* ReportDoc()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetProjDocBase() : nullptr;
}

// Hash and equality that look texts up without making a string of them.
struct TextHash {
    using is_transparent = void;
    // Stored strings and looked-up views both arrive here as a view, so equal text hashes equally
    // whichever form it comes in. The transparent equal_to<> of the containers is the other half
    // that find needs to accept a view.
    std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
};
using TextSet = std::unordered_set<std::wstring, TextHash, std::equal_to<>>;

// The view borrows the CString's buffer and takes its length from GetLength. It must not outlive
// or survive a change of that string; with a temporary it is good only to the end of the full
// expression, which is why the containers below store a std::wstring copy.
std::wstring_view ViewOf(const CString& text)
{
    return std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// The library entries of the project's automap collection by code, the
// first entry of a code winning (the collection's order).
class CodeTable {
public:
    // Without a collection the table stays empty and every Find gives null. Entries that are null
    // or have no feature are passed over. emplace does not overwrite, which is what lets the first
    // entry of a repeated code win.
    CodeTable()
    {
        AutomapCollectionVL* collection = ModelServices::Get().GetProjectAutomapCollection();
        if (!collection)
            return;
        for (const auto& [key, entry] : collection->GetMap()) {
            const FeatureControl* feature = entry ? entry->GetFeature() : nullptr;
            if (feature)
                m_Codes.emplace(std::wstring(ViewOf(feature->m_strCode)), feature);
        }
    }
    // The result points at the collection's own feature and not into this table, so it outlives
    // the table but not the feature. The code is compared exactly, case included.
    const FeatureControl* Find(const CString& code) const
    {
        const auto it = m_Codes.find(ViewOf(code));
        return it == m_Codes.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::wstring, const FeatureControl*, TextHash, std::equal_to<>> m_Codes;
};

// Walks the linked nodes of every figure and collects their point IDs as text. A point used by
// several figures, or twice in one, appears once. Each call makes a new snapshot at the cost of a
// full walk, so a loop should build the set once and keep it, as CollectEventPoints does.
TextSet FigureNodeIds()
{
    TextSet ids;
    CVLBaseDoc* doc = ReportDoc();
    CFigures* figures = doc ? doc->GetFigures() : nullptr;
    if (!figures)
        return ids;
    for (int f = 0; f < figures->GetFigureCount(); ++f) {
        const FigInfo* figure = figures->GetFigure(f);
        // A null figure gives a null first node, so the loop body is skipped for it.
        for (const SegmentPnt* node = figure ? figure->First() : nullptr; node; node = node->next)
            ids.insert(std::wstring(ViewOf(node->point.GetIdTxt())));
    }
    return ids;
}

void AppendFixed(std::string& out, double value, int decimals)
{
    // Fixed notation can need 309 digits before the decimal point for the largest double. With a
    // sign, the point and the 3 decimals used in this report that is 314 characters, inside the
    // 400.
    char buffer[400];
    if (const char* end = vl::num::FormatFixed(buffer, buffer + sizeof buffer, value, decimals))
        out.append(buffer, static_cast<std::size_t>(end - buffer));
}

std::string Utf8(const CString& text)
{
    return vl::xml::ToXmlText(text);
}

// One byte of a JSON string's contents, appended: quote, backslash and
// control characters escaped.
void AppendJsonByte(std::string& out, char ch)
{
    // The cast matters for UTF-8 bytes of 0x80 and above: where char is signed they would be
    // negative, pass the test for less than 0x20 and be escaped as control characters.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default:
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
}

// A JSON string's contents (UTF-8), appended.
void AppendJsonText(std::string& out, const CString& text)
{
    const wchar_t* const wide = text.GetString();
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    // Printable ASCII is its own UTF-8 and needs no escape: it is copied a
    // character a byte in one pass, until the first character that is not.
    const std::size_t at = out.size();
    // Grows the string by the most that the plain pass can use; the resize after the loop cuts it
    // back to what was copied. For the text AB"C four characters are reserved, two are copied, the
    // string is cut to end after AB, and the rest starts at the quote.
    out.resize(at + length);
    char* const to = out.data() + at;
    std::size_t plain = 0;
    for (; plain < length; ++plain) {
        const wchar_t c = wide[plain];
        if (c < 0x20 || c >= 0x80 || c == L'"' || c == L'\\')
            break;
        to[plain] = static_cast<char>(c);
    }
    out.resize(at + plain);
    if (plain == length)
        return;
    // The rest from that character on (it starts a character: all before it
    // were ASCII), escaped byte by byte.
    const std::wstring_view rest(wide + plain, length - plain);
    // ASCII that merely needs escapes is handled without making a converted string. The test for c
    // >= 0 counts where wchar_t is signed.
    if (std::all_of(rest.begin(), rest.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        for (const wchar_t c : rest)
            AppendJsonByte(out, static_cast<char>(c));
        return;
    }
    // Bytes of a multi-byte character are all 0x80 or above, so none can be mistaken for a quote,
    // a backslash or a control character, and they pass through unchanged: é goes out as C3 A9.
    for (const char ch : vl::enc::ToUtf8(rest))
        AppendJsonByte(out, ch);
}

std::string JsonText(const CString& text)
{
    std::string out;
    AppendJsonText(out, text);
    return out;
}

// LinkEndChild hands the new node to its parent, which deletes it with the tree. The raw new
// therefore has no matching delete here, and the returned pointer is good only as long as the
// document.
TiXmlElement* AddText(TiXmlElement* parent, const char* name, const std::string& text)
{
    auto* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text.c_str()));
    parent->LinkEndChild(element);
    return element;
}

TiXmlElement* AddElement(TiXmlElement* parent, const char* name)
{
    auto* element = new TiXmlElement(name);
    parent->LinkEndChild(element);
    return element;
}

TiXmlElement* AddFolder(TiXmlElement* document, const char* name)
{
    TiXmlElement* folder = AddElement(document, "Folder");
    AddText(folder, "name", name);
    AddText(folder, "open", "0");
    return folder;
}

// The style reference #red has to match the id of the Style element that WriteKmlReport puts in
// the same document; if one is renamed, the other must follow. The caller adds the geometry to the
// returned element.
TiXmlElement* AddPlacemark(TiXmlElement* folder, const CString& name, const CString& description)
{
    TiXmlElement* placemark = AddElement(folder, "Placemark");
    AddText(placemark, "styleUrl", "#red");
    AddText(placemark, "name", Utf8(name));
    AddText(placemark, "description", Utf8(description));
    return placemark;
}

// Nests the coordinates as KML prescribes: Polygon, outerBoundaryIs, LinearRing, coordinates. The
// text is written as it is given, and KML wants the first position repeated at the end of a ring,
// so the closing position has to be in it already.
void AddPolygon(TiXmlElement* placemark, const CString& coordinates)
{
    TiXmlElement* polygon = AddElement(placemark, "Polygon");
    AddText(polygon, "tessellate", "1");
    TiXmlElement* ring = AddElement(AddElement(polygon, "outerBoundaryIs"), "LinearRing");
    AddText(ring, "coordinates", Utf8(coordinates));
}

// Lines of the JSON report, each ended by CR LF, written to the stream a
// block at a time: a report of a hundred thousand points is 13 MB, which
// made whole in memory first costs its pages (and their first touch) on top
// of the writing. Whether every block was written whole is kept.
class JsonLines {
public:
    // The extra quarter is room for the line that crosses the block limit: text is added first and
    // the size tested after, so the buffer can pass 65536 bytes by one addition. Up to 81920 it
    // does so without reallocating. The stream is borrowed and is not closed here.
    explicit JsonLines(std::FILE* out) : m_Out(out) { m_Text.reserve(kBlock + kBlock / 4); }
    // The text goes out as it is, so a caller that puts a value into it must have passed that
    // value through JsonText first. Key does its own escaping.
    void Line(std::string_view text)
    {
        m_Text += text;
        m_Text += std::string_view("\r\n");
        Spill();
    }
    void Key(const char* key, const CString& value, bool comma)
    {
        Name(key);
        m_Text += '"';
        AppendJsonText(m_Text, value);
        m_Text += comma ? std::string_view("\",\r\n") : std::string_view("\"\r\n");
        Spill();
    }
    void Number(const char* key, double value, bool comma)
    {
        Name(key);
        AppendFixed(m_Text, value, 3);
        m_Text += comma ? std::string_view(",\r\n") : std::string_view("\r\n");
        Spill();
    }
    void Null(const char* key, bool comma)
    {
        Name(key);
        m_Text += comma ? std::string_view("null,\r\n") : std::string_view("null\r\n");
        Spill();
    }
    // The rest written; false when any write fell short.
    bool Finish()
    {
        Write();
        return m_Ok;
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    void Spill()
    {
        if (m_Text.size() >= kBlock)
            Write();
    }
    void Write()
    {
        // After one short write m_Ok stays false and nothing more is written, but the text is
        // still cleared. The callers can run on to the end without checks and without the buffer
        // growing, and learn of the failure from Finish.
        if (m_Ok && !m_Text.empty())
            m_Ok = std::fwrite(m_Text.data(), 1, m_Text.size(), m_Out) == m_Text.size();
        m_Text.clear();
    }
    // A member's indent and name, up to its value.
    void Name(std::string_view key)
    {
        m_Text += std::string_view("      \"");
        m_Text += key;
        m_Text += std::string_view("\": ");
    }
    std::FILE* m_Out;
    std::string m_Text;
    bool m_Ok = true;
};

// Writes one named array of the report's top-level object. get returns the record of an index,
// write puts out its members, and last drops the comma after the closing bracket. A list with no
// included record still gives a valid empty array.
template <class Get, class Write>
void JsonList(JsonLines& json, const char* name, int count, bool last, Get get, Write write)
{
    json.Line(std::string("  \"") + name + "\": [");
    // The included records are counted first because JSON allows no comma after the last element,
    // and the last included record need not be the last of the list.
    int remaining = 0;
    for (int i = 0; i < count; ++i)
        remaining += get(i)->m_Include == 1 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const auto* record = get(i);
        if (record->m_Include != 1)
            continue;
        json.Line("    {");
        write(*record);
        // With five records of which the second and the fifth are excluded, the count starts at 3.
        // The first and third records leave 2 and 1 and get a comma; the fourth leaves 0 and ends
        // the array.
        json.Line(--remaining > 0 ? "    }," : "    }");
    }
    json.Line(last ? "  ]" : "  ],");
}

} // namespace

// ---- Gathering --------------------------------------------------------------------------

int ConstInspManager::CollectEventPoints(const CString& eventId)
{
    if (!m_Geoms)
        m_Geoms = std::make_unique<ConstInspGeoms>();
    m_Geoms->ClearAll();
    // A project system that cannot be set up leaves the converter on the
    // system it had: its coordinates would be another system's, so none
    // are written.
    CGPSPosition* position = CGPSPosition::GetActive();
    const bool convert = position && position->SetupCoordinateSystem(1, 0) == 1;
    std::unique_ptr<CGPSPosition::GeodeticRun> run;
    // Constructed after the coordinate system has been set up, since it takes its conversions from
    // the position, and shared by all points of the loop so that they are prepared once.
    if (convert)
        run = std::make_unique<CGPSPosition::GeodeticRun>(*position);
    CVLBaseDoc* doc = ReportDoc();
    CgPointsVL* points = doc ? doc->GetCgPoints() : nullptr;
    if (!points)
        return 1;
    const TextSet nodes = FigureNodeIds();
    // Both lookups are built once before the loop. IsPointInFigure and the GetCode methods build
    // theirs anew on each call, which inside this loop would repeat the whole walk for every
    // point.
    const CodeTable codes;
    for (const auto& [name, point] : points->GetMap()) {
        // A point that is a node of any figure is left out even when it carries this event's ID.
        if (!point || nodes.find(ViewOf(name)) != nodes.end())
            continue;
        if (point->getEventID() != eventId)
            continue;
        const CString code = point->getCode();
        const FeatureControl* feature = codes.Find(code);
        auto record = std::make_unique<ConstInspGeomPoint>();
        record->Set(name, code, feature ? feature->m_strDescription : CString(),
                    feature ? feature->m_strUnit : CString(), point,
                    convert ? FormatGeodeticCoordinates(point->getNorthing(), point->getEasting(),
                                                        point->getElevation(), run.get())
                            : CString());
        // A point with an unknown code or a code of another geometry is kept, marked and given a
        // reason, not dropped. The file writers look at m_Include and not at m_Error, so the mark
        // alone does not keep a record out of the files.
        if (!feature) {
            record->m_Error = 1;
            record->m_ErrorReason = L"Code not in the code library";
        } else if (feature->m_nUnitGeometry != 1) {
            record->m_Error = 1;
            record->m_ErrorReason.Format(L"Not a point code (unit geometry %d)", feature->m_nUnitGeometry);
        }
        m_Geoms->AddPoint(std::move(record));
    }
    return 1;
}

int ConstInspManager::IsPointInFigure(const CString& pointId) const
{
    const TextSet nodes = FigureNodeIds();
    return nodes.find(ViewOf(pointId)) != nodes.end() ? 1 : 0;
}

CString ConstInspManager::GetCodeDescription(const CString& code) const
{
    // The temporary table is gone after this statement, but the pointer it returned belongs to the
    // automap collection and stays good for the next line.
    const FeatureControl* feature = CodeTable().Find(code);
    return feature ? feature->m_strDescription : CString();
}

CString ConstInspManager::GetCodeUnit(const CString& code) const
{
    const FeatureControl* feature = CodeTable().Find(code);
    return feature ? feature->m_strUnit : CString();
}

// An unknown code gives 0. CollectEventPoints takes the value 1 for a point code and reports any
// other as an error.
int ConstInspManager::GetCodeUnitGeometry(const CString& code) const
{
    const FeatureControl* feature = CodeTable().Find(code);
    return feature ? feature->m_nUnitGeometry : 0;
}

CString ConstInspManager::FormatGeodeticCoordinates(double northing, double easting, double elevation,
                                                    CGPSPosition::GeodeticRun* run) const
{
    // The active position is required even when a run is passed, so without one the result is
    // empty in both cases.
    CGPSPosition* position = CGPSPosition::GetActive();
    if (!position)
        return CString();
    CVLBaseApp* app = GetVLBaseApp();
    CSurveyUtility* util = app ? app->GetUtil() : nullptr;
    // The grid values are brought to metres before the conversion. Without the utility object they
    // are taken as metres already.
    const auto metres = [util](double v) { return util ? util->ConvertLength(v, 0, 1) : v; };
    const double n = metres(northing), e = metres(easting), z = metres(elevation);
    double lat = 0.0, lon = 0.0, height = 0.0;
    const int converted = run ? run->GridToGeodetic(n, e, z, &lat, &lon, &height)
                              : position->GridToGeodetic(n, e, z, &lat, &lon, &height);
    if (converted == CGPSPosition::FAILED)
        return CString();
    // Formatted on the stack: one string made per point.
    char text[96];
    char* at = text;
    char* const end = text + sizeof text;
    const auto put = [&at, end](double value, int decimals) {
        // to_chars ignores the locale, so the decimal sign is always a period. A locale's decimal
        // comma would be read as a separator between the coordinates.
        at = std::to_chars(at, end, value, std::chars_format::fixed, decimals).ptr;
    };
    // KML puts longitude before latitude. The third value is the given elevation in metres, not
    // the height the conversion returned. Longitude -105.25, latitude 39.5 and elevation 1600 give
    // "-105.2500000000000,39.5000000000000,1600.0000".
    put(lon, 13);
    *at++ = ',';
    put(lat, 13);
    *at++ = ',';
    put(z, 4);
    wchar_t wide[96];
    const std::size_t length = static_cast<std::size_t>(at - text);
    for (std::size_t i = 0; i < length; ++i)
        wide[i] = static_cast<wchar_t>(text[i]);
    wide[length] = 0;
    return CString(wide);
}

// ---- Files ------------------------------------------------------------------------------

CString ConstInspManager::ReportFolder(const CString& eventId)
{
    CVLBaseApp* app = GetVLBaseApp();
    const CString folder = app ? app->GetProjectFolder() : CString();
    return folder + L"Event Reports\\" + eventId + L"\\";
}

// The number has at least two digits: project Site, event A1 and number 3 give Site_A1_03.
// FindFreeReportNumber and CreateReport both build names here, so the name tested is the name
// written.
CString ConstInspManager::ReportBaseName(const CString& project, const CString& eventId, int number)
{
    CString name;
    name.Format(L"%s_%s_%02d", project.GetString(), eventId.GetString(), number);
    return name;
}

int ConstInspManager::FindFreeReportNumber(const CString& folder, const CString& project, const CString& eventId)
{
    for (int n = 1; n <= kMaxReportNumber; ++n) {
        const CString base = folder + ReportBaseName(project, eventId, n);
        // Both names must be free so that the two files of a report share a number. If 01 exists
        // only as KML and 02 only as JSON, the result is 3. The lowest free number is taken, so
        // one whose files were both deleted is used again.
        if (GetFileAttributes(base + L".kml") == INVALID_FILE_ATTRIBUTES &&
            GetFileAttributes(base + L".json") == INVALID_FILE_ATTRIBUTES)
            return n;
    }
    return 0;
}

// Writes the included records of the gathered collection, one KML folder for each kind of
// geometry. The description names the current event, so the collection must have been gathered for
// that same event. 0 means that nothing was gathered or the save failed.
int ConstInspManager::WriteKmlReport(const CString& path)
{
    if (!m_Geoms)
        return 0;
    CVLBaseDoc* doc = ReportDoc();
    const CString project = doc ? doc->GetProjectName() : CString();
    // Owns every node linked below it and frees them on return.
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* kml = new TiXmlElement("kml");
    document.LinkEndChild(kml);
    TiXmlElement* root = AddElement(kml, "Document");
    AddText(root, "open", "1");
    CString description;
    description.Format(L"Project: %s\nEvent ID: %s\nCreated: %s", project.GetString(),
                       GetCurrentEventId().GetString(), FormatTimestamp().GetString());
    AddText(root, "description", Utf8(description));
    TiXmlElement* style = AddElement(root, "Style");
    style->SetAttribute("id", "red");
    TiXmlElement* icon = AddElement(style, "IconStyle");
    // KML colours are written aabbggrr: ff0000ff is opaque red, and 4d0000ff in the polygon style
    // is the same red at 77/255, about 30 percent opacity, so that the map shows through the fill.
    AddText(icon, "color", "ff0000ff");
    AddText(icon, "scale", "0.7");
    AddText(AddElement(icon, "Icon"), "href", kIconAddress);
    TiXmlElement* line = AddElement(style, "LineStyle");
    AddText(line, "width", "1.0");
    AddText(line, "color", "ff0000ff");
    AddText(AddElement(style, "PolyStyle"), "color", "4d0000ff");

    // The four folders are written even when no record goes into them, so each report has the same
    // structure.
    TiXmlElement* folder = AddFolder(root, "Points");
    for (int i = 0; i < m_Geoms->GetPointCount(); ++i) {
        const ConstInspGeomPoint* p = m_Geoms->GetPoint(i);
        if (p->m_Include != 1)
            continue;
        CString text;
        text.Format(L"Code: %s\nDescription: %s\nUnit: %s", p->m_Code.GetString(), p->m_Description.GetString(),
                    p->m_Unit.GetString());
        // The calls nest from the inside out: the placemark is added to the folder, a Point
        // element to the placemark, and the coordinates to that. A point whose conversion failed
        // has an empty coordinates element.
        AddText(AddElement(AddPlacemark(folder, p->m_Id, text), "Point"), "coordinates", Utf8(p->m_Coordinates));
    }
    folder = AddFolder(root, "Lines");
    for (int i = 0; i < m_Geoms->GetLineCount(); ++i) {
        const ConstInspGeomLine* l = m_Geoms->GetLine(i);
        if (l->m_Include != 1)
            continue;
        CString text;
        text.Format(L"Code: %s\nDescription: %s\nLength Slope: %s\nLength Horizontal: %s", l->m_Code.GetString(),
                    l->m_Description.GetString(), l->FormatFirstMeasure(1).GetString(),
                    l->FormatSecondMeasure(1).GetString());
        TiXmlElement* string = AddElement(AddPlacemark(folder, l->m_Id, text), "LineString");
        AddText(string, "tessellate", "1");
        AddText(string, "coordinates", Utf8(l->m_Coordinates));
    }
    folder = AddFolder(root, "Areas");
    for (int i = 0; i < m_Geoms->GetAreaCount(); ++i) {
        const ConstInspGeomArea* a = m_Geoms->GetArea(i);
        if (a->m_Include != 1)
            continue;
        CString text;
        text.Format(L"Code: %s\nDescription: %s\nArea Slope: %s\nArea Horizontal: %s", a->m_Code.GetString(),
                    a->m_Description.GetString(), a->FormatFirstMeasure(1).GetString(),
                    a->FormatSecondMeasure(1).GetString());
        AddPolygon(AddPlacemark(folder, a->m_Id, text), a->m_Coordinates);
    }
    folder = AddFolder(root, "Volumes");
    for (int i = 0; i < m_Geoms->GetVolumeCount(); ++i) {
        const ConstInspGeomVolume* v = m_Geoms->GetVolume(i);
        if (v->m_Include != 1)
            continue;
        CString text;
        text.Format(L"Code: %s\nDescription: %s\nVolume: %s", v->m_Code.GetString(), v->m_Description.GetString(),
                    v->FormatVolume(1).GetString());
        AddPolygon(AddPlacemark(folder, v->m_Id, text), v->m_Coordinates);
    }
    return vl::xml::SaveDocument(document, std::wstring_view(path.GetString(), path.GetLength())) ? 1 : 0;
}

// Needs a current event, whose data make up the head of the report, and a gathered collection.
// kmlFileName is stored as given; CreateReport passes the bare file name, which holds as long as
// the two files stay in one folder.
int ConstInspManager::WriteJsonReport(const CString& path, const CString& kmlFileName)
{
    const ConstInspEvent* event = m_Events ? m_Events->GetCurrent() : nullptr;
    if (!event || !m_Geoms)
        return 0;
    // The report replaces the old one whole, or leaves it as it was (a
    // report that holds what the old one held is not written again).
    vl::file::AtomicFile file;
    std::FILE* out = file.Open(path.GetString(), L"wb");
    if (!out)
        return 0;
    JsonLines json(out);
    json.Line("{");
    json.Line("  \"inspection_id\": \"" + JsonText(event->GetId()) + "\",");
    json.Line("  \"start_date\": \"" + JsonText(event->GetDateStart()) + "\",");
    json.Line("  \"user_name\": \"" + JsonText(event->GetUser()) + "\",");
    json.Line("  \"device_id\": \"" + JsonText(event->GetDevice()) + "\",");
    json.Line("  \"kml_file\": \"" + JsonText(kmlFileName) + "\",");
    const ConstInspGeoms& g = *m_Geoms;
    // Each write function ends with exactly one member whose comma argument is false. A member
    // added at the end must take over that role, or the object is no longer valid JSON.
    JsonList(json, "points", g.GetPointCount(), false, [&g](int i) { return g.GetPoint(i); },
             [&json](const ConstInspGeomPoint& p) {
                 json.Key("point_number", p.m_Id, true);
                 json.Key("appia_id", p.m_Code, true);
                 json.Key("units", p.m_Unit, false);
             });
    JsonList(json, "lines", g.GetLineCount(), false, [&g](int i) { return g.GetLine(i); },
             [&json](const ConstInspGeomLine& l) {
                 json.Key("figure_number", l.m_Id, true);
                 json.Key("appia_id", l.m_Code, true);
                 json.Key("units", l.m_Unit, true);
                 // Lines and areas keep the slope measure in m_First and the horizontal one in
                 // m_Second. The two kinds write them in opposite order, so the key, not the
                 // position, tells which is which.
                 json.Number("linear_length_horizontal", l.m_Second, true);
                 json.Number("linear_length_slope", l.m_First, false);
             });
    JsonList(json, "areas", g.GetAreaCount(), false, [&g](int i) { return g.GetArea(i); },
             [&json](const ConstInspGeomArea& a) {
                 json.Key("figure_number", a.m_Id, true);
                 json.Key("appia_id", a.m_Code, true);
                 json.Key("units", a.m_Unit, true);
                 json.Number("area_slope", a.m_First, true);
                 json.Number("area_horizontal", a.m_Second, false);
             });
    JsonList(json, "volumes", g.GetVolumeCount(), true, [&g](int i) { return g.GetVolume(i); },
             [&json](const ConstInspGeomVolume& v) {
                 // The scale is a factor for volumes, so an area takes its power of two thirds and
                 // a length its cube root. With a scale of 27 a measured area of 10 is written as
                 // 90 and a vertical offset of 2 as 6. The volume itself is written as it is
                 // stored.
                 const double s = v.m_UnitScale;
                 json.Key("figure_number", v.m_Id, true);
                 json.Key("appia_id", v.m_Code, true);
                 json.Key("units", v.m_Unit, true);
                 json.Number("volume", v.m_Volume, true);
                 json.Number("measured_area", v.m_MeasuredArea * std::pow(s, 2.0 / 3.0), true);
                 // The kind decides which of the last four members have a value: 1 the vertical
                 // offset, 2 both surfaces, 3 the design surface and the elevation. The others are
                 // written as null, so every volume has the same keys.
                 if (v.m_Kind == 1)
                     json.Number("vertical_offset", v.m_VerticalOffset * std::cbrt(s), true);
                 else
                     json.Null("vertical_offset", true);
                 if (v.m_Kind == 2 || v.m_Kind == 3)
                     json.Key("design_file_surface", v.m_DesignSurface, true);
                 else
                     json.Null("design_file_surface", true);
                 if (v.m_Kind == 2)
                     json.Key("design_file_base", v.m_BaseSurface, true);
                 else
                     json.Null("design_file_base", true);
                 if (v.m_Kind == 3)
                     json.Number("design_elevation", v.m_DesignElevation * std::cbrt(s), false);
                 else
                     json.Null("design_elevation", false);
             });
    json.Line("}");
    // The order counts: the buffer's rest must be written before the commit, and a short write
    // skips the commit.
    return json.Finish() && file.Commit() ? 1 : 0;
}

// ---- The run ----------------------------------------------------------------------------

void ConstInspManager::ShowReportError()
{
    CPrompt prompt(CString(CLoadStr(IDS_TITLE)), nullptr, kReportSound, 0);
    prompt.ShowOk(kReportFailed, CString(), nullptr, IDI_REPORT_OK, IDI_REPORT_OK_DISABLED);
}

// Runs the whole report: makes sure of a current event, gathers its points, lets the user review
// them, writes both files under one number and marks the event. Declining the event or cancelling
// the review ends it silently; a failure shows the error prompt.
void ConstInspManager::CreateReport()
{
    if (!m_Events || !m_Events->GetCurrent()) {
        CPrompt prompt(CString(CLoadStr(IDS_TITLE)), nullptr, kReportSound, 0);
        if (prompt.ShowOkCancel(CString(CLoadStr(IDS_ASK_EVENT_FOR_REPORT)), 1, CString()) == IDOK)
            ShowEventMenu(0, 1, 0);
    }
    // Read again because the menu may have loaded the events or changed the current one. It is
    // still null when the user picked none.
    ConstInspEvent* event = m_Events ? m_Events->GetCurrent() : nullptr;
    if (!event)
        return;
    const CString id = event->GetId();
    // The ID names a folder and files: an ID read from a file that is not
    // fit for that is refused before anything is made.
    if (!vl::inspection::IsSafeEventId(id)) {
        ShowReportError();
        return;
    }
    if (CollectEventPoints(id) != 1)
        return;
    CReportDlg dialog;
    // The dialog works on the same collection the writers read afterwards. Nothing has been
    // created on disk yet, so cancelling leaves no empty folder behind.
    if (dialog.Run(id, m_Geoms.get()) != IDOK)
        return;
    CVLBaseApp* app = GetVLBaseApp();
    const CString projectFolder = app ? app->GetProjectFolder() : CString();
    CVLBaseDoc* doc = ReportDoc();
    const CString project = doc ? doc->GetProjectName() : CString();
    const CString folder = ReportFolder(id);
    // CreateDirectory makes one level at a time, so the parent comes first. The results are not
    // read because the call also fails when the folder already exists, the usual case after the
    // first report.
    CreateDirectory(projectFolder + L"Event Reports", nullptr);
    CreateDirectory(folder, nullptr);
    // Without a project folder no number is looked for, and 0 leads to the same error as 99
    // numbers in use.
    const int number = projectFolder.IsEmpty() ? 0 : FindFreeReportNumber(folder, project, id);
    if (number == 0) {
        ShowReportError();
        return;
    }
    const CString base = ReportBaseName(project, id, number);
    const int kml = WriteKmlReport(folder + base + L".kml");
    const int json = WriteJsonReport(folder + base + L".json", base + L".kml");
    // Both files are attempted even if the first fails, and the event is marked only when both
    // succeed. A file left by a half-finished report keeps its number taken, so if only the KML of
    // 01 was written the next run uses 02.
    if (kml != 1 || json != 1) {
        ShowReportError();
        return;
    }
    // Set before the save so that the mark reaches the events file.
    event->SetReportCreated(1);
    SaveEvents(CString());
    CString message;
    message.Format(kReportDone, (base + L".json").GetString(), (base + L".kml").GetString());
    CPrompt prompt(CString(CLoadStr(IDS_TITLE)), nullptr, kReportSound, 0);
    prompt.AskTwoChoices(message, 1, CString());
}
