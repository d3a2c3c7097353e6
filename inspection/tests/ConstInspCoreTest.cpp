// The inspection events, their file, an event's gathered points and its KML
// and JSON report files, checked against GDAL, PROJ, jq, iconv and xmllint
// where they are installed.
#include "InspectionTestApp.h"

#include "Prompt.h"
#include "UiTestHooks.h"
#include "WinTime.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class ConstInspCoreTest : public InspProjectTest {};

// IDs count every event of the project, whatever the day; timestamps carry
// the zone's standard offset (daylight saving not applied).
TEST_F(ConstInspCoreTest, EventIdsAndTimestamps)
{
    ConstInspManager manager;
    {
        vl::time::ScopedClockForTests clock(InspDay(2026, 3, 3), -60);
        EXPECT_EQ(manager.MakeEventId(), L"20260303-01");
        EXPECT_EQ(ConstInspManager::FormatTimestamp(), L"2026-03-03T14:03:09+01:00");
        AddEvent(manager, L"20260303-01", L"");
    }
    {
        vl::time::ScopedClockForTests clock(InspDay(2026, 3, 4), 210);
        EXPECT_EQ(manager.MakeEventId(), L"20260304-02");
        EXPECT_EQ(ConstInspManager::FormatTimestamp(), L"2026-03-04T14:03:09-03:30");
    }
    EXPECT_EQ(ConstInspManager::FormatTimestampAt(InspDay(2026, 7, 1), -765), L"2026-07-01T14:03:09+12:45");
    EXPECT_EQ(ConstInspManager::FormatTimestampAt(InspDay(2026, 7, 1), 0), L"2026-07-01T14:03:09+00:00");

    // The host's zone: the standard offsets (Python's zoneinfo gives
    // -03:30, +00:00 and +12:45 for these zones in January and July less
    // their daylight saving).
    const char* old = std::getenv("TZ");
    const std::string kept = old ? old : "";
    const struct {
        const char* zone;
        const wchar_t* suffix;
    } zones[] = {{"America/St_Johns", L"-03:30"}, {"Europe/London", L"+00:00"}, {"Pacific/Chatham", L"+12:45"}};
    for (const auto& z : zones) {
        if (!fs::exists(std::string("/usr/share/zoneinfo/") + z.zone))
            continue;
        setenv("TZ", z.zone, 1);
        tzset();
        const CString stamp = ConstInspManager::FormatTimestamp();
        EXPECT_EQ(stamp.Right(6), CString(z.suffix)) << z.zone;
    }
    if (old)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Without events the current event is the "none" text.
    EXPECT_EQ(manager.GetCurrentEventId(), CString(CLoadStr(ConstInspManager::IDS_NO_EVENT)));
}

// Which typed IDs a new event may take: they become folder and file names.
TEST_F(ConstInspCoreTest, EventIdsThatMayNameFolders)
{
    ConstInspManager manager;
    AddEvent(manager, L"20260512-01", L"");
    const struct {
        const wchar_t* id;
        UINT refusal;
    } rows[] = {
        {L"20260512-02", 0},
        {L"Bridge_A-1", 0},
        {L"", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"..", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"a\\b", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"a/b", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"20260512 01", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"\x00e9t\x00e9", ConstInspManager::IDS_BAD_EVENT_ID},
        {L"20260512-01", ConstInspManager::IDS_DUPLICATE_EVENT_ID},
    };
    for (const auto& row : rows)
        EXPECT_EQ(manager.CheckNewEventId(row.id), row.refusal) << vl::enc::ToUtf8(row.id);
    EXPECT_EQ(manager.CheckNewEventId(CString(L'A', 64)), 0u);
    EXPECT_EQ(manager.CheckNewEventId(CString(L'A', 65)), static_cast<UINT>(ConstInspManager::IDS_BAD_EVENT_ID));
}

// Two events are written as UTF-8 and read back in order; the file is
// well-formed and valid UTF-8 for the peer tools.
TEST_F(ConstInspCoreTest, EventsFileRoundTrip)
{
    ConstInspManager manager;
    AddEvent(manager, L"20260512-01", L"Jos\x00e9 \"Pepe\" M\x00fcller")->SetReportCreated(1);
    AddEvent(manager, L"20260513-02", L"Ann");
    ASSERT_EQ(manager.SaveEvents(CString()), 1);
    const std::string host = InspHost(ConstInspManager::DefaultEventsPath());
    const std::string bytes = vl::test::ReadHostFile(host);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("ReportCreated=\"TRUE\""), std::string::npos);
    EXPECT_NE(bytes.find("Jos\xc3\xa9"), std::string::npos);
    bool ok = false;
    if (InspTool("iconv")) {
        vl::test::RunCommand("iconv -f UTF-8 -t UTF-8 '" + host + "' >/dev/null", ok);
        EXPECT_TRUE(ok);
    }
    if (InspTool("xmllint")) {
        vl::test::RunCommand("xmllint --noout '" + host + "'", ok);
        EXPECT_TRUE(ok);
    }

    ConstInspManager reader;
    ASSERT_EQ(reader.LoadEvents(CString()), 1);
    ASSERT_EQ(reader.GetEvents()->GetCount(), 2);
    const ConstInspEvent* first = reader.GetEvents()->GetAt(0);
    EXPECT_EQ(first->GetId(), L"20260512-01");
    EXPECT_EQ(first->GetUser(), L"Jos\x00e9 \"Pepe\" M\x00fcller");
    EXPECT_EQ(first->GetDevice(), L"0A1B2C3D");
    EXPECT_EQ(first->GetDateStart(), L"2026-05-12T14:03:09+01:00");
    EXPECT_EQ(first->GetReportCreated(), 1);
    EXPECT_EQ(reader.GetEvents()->GetAt(1)->GetId(), L"20260513-02");
    EXPECT_EQ(reader.GetEvents()->GetAt(1)->GetReportCreated(), 0);
    EXPECT_EQ(reader.GetEvents()->GetCurrent(), nullptr);
}

// Files that cannot be read are moved aside before anything can overwrite
// them; lower-case "true" is not TRUE; a missing attribute reads empty.
TEST_F(ConstInspCoreTest, EventsFilesThatCannotBeRead)
{
    const std::string host = InspHost(ConstInspManager::DefaultEventsPath());
    const std::string folder = InspHost(kInspFolder);
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ConstructionInspection Version=\"1\">"
                             "<Events><Event ID=\"E1\" Device=\"D\" User=\"U\" DateStart=\"S\" DateUpdate=\"T\" "
                             "ReportCreated=\"true\"/><Event ID=\"E2\"/></Events></ConstructionInspection>\n";
    const struct {
        const char* what;
        std::string bytes;
        const char* backup;
    } rows[] = {
        {"version 2", "<?xml version=\"1.0\"?><ConstructionInspection Version=\"2\"><Events/></ConstructionInspection>",
         "Construction Inspection.bak.xml"},
        {"malformed", "<ConstructionInspection Version=\"1\"><Events><Event ID=\"E1\"></Events>",
         "Construction Inspection.bak2.xml"},
        {"truncated", good.substr(0, good.size() / 2), "Construction Inspection.bak3.xml"},
        {"no events", "<ConstructionInspection Version=\"1\"/>", "Construction Inspection.bak4.xml"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        vl::test::WriteHostFile(host, row.bytes);
        ConstInspManager manager;
        EXPECT_EQ(manager.LoadEvents(CString()), 0);
        EXPECT_EQ(manager.GetEvents()->GetCount(), 0);
        EXPECT_FALSE(fs::exists(host));
        EXPECT_EQ(vl::test::ReadHostFile(folder + row.backup), row.bytes);
        // The next save writes a new file and leaves the backup alone.
        AddEvent(manager, L"N1", L"");
        EXPECT_EQ(manager.SaveEvents(CString()), 1);
        EXPECT_EQ(vl::test::ReadHostFile(folder + row.backup), row.bytes);
        fs::remove(host);
    }

    vl::test::WriteHostFile(host, good);
    ConstInspManager manager;
    ASSERT_EQ(manager.LoadEvents(CString()), 1);
    ASSERT_EQ(manager.GetEvents()->GetCount(), 2);
    EXPECT_EQ(manager.GetEvents()->GetAt(0)->GetReportCreated(), 0);
    EXPECT_EQ(manager.GetEvents()->GetAt(1)->GetUser(), L"");
    EXPECT_EQ(manager.GetEvents()->GetAt(1)->GetDateStart(), L"");
    // A project without a file: an empty list and no backup.
    fs::remove(host);
    EXPECT_EQ(manager.LoadEvents(CString()), 0);
    EXPECT_FALSE(fs::exists(folder + "Construction Inspection.bak5.xml"));
}

// The event's points that are not figure nodes, with their library texts and
// error flags and reasons; longitude and latitude equal cs2cs on the grid.
TEST_F(ConstInspCoreTest, CollectsTheEventsPoints)
{
    ASSERT_NO_FATAL_FAILURE(UseUtm32());
    AddCode(L"CURB", L"Curb line", L"m", 1);
    AddCode(L"WALL", L"Retaining wall", L"m2", 2);
    AddPoint(L"1", L"CURB", L"E1", 500123.456, 5000456.789, 101.25);
    AddPoint(L"2", L"WALL", L"E1", 500200.0, 5000500.0, 100.0);
    AddPoint(L"3", L"NOPE", L"E1", 500300.0, 5000600.0, 99.0);
    AddPoint(L"4", L"CURB", L"E2", 500400.0, 5000700.0, 98.0);
    AddPoint(L"5", L"CURB", L"", 500500.0, 5000800.0, 97.0);
    AddPoint(L"6", L"CURB", L"E1", 500600.0, 5000900.0, 96.0);
    auto figure = std::make_unique<FigInfo>();
    figure->number = 1;
    figure->Append(500600.0, 5000900.0, 96.0, 0, 0, 0)->point.SetIdTxt(L"6");
    m_Figures->AddFigureToList(std::move(figure));

    ConstInspManager manager;
    EXPECT_EQ(manager.IsPointInFigure(L"6"), 1);
    EXPECT_EQ(manager.IsPointInFigure(L"1"), 0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
        const ConstInspGeoms* geoms = manager.GetGeoms();
        ASSERT_EQ(geoms->GetPointCount(), 3) << "pass " << pass;
        const struct {
            const wchar_t *id, *description, *unit;
            int error;
            const wchar_t* reason;
        } rows[] = {{L"1", L"Curb line", L"m", 0, L""},
                    {L"2", L"Retaining wall", L"m2", 1, L"Not a point code (unit geometry 2)"},
                    {L"3", L"", L"", 1, L"Code not in the code library"}};
        for (int i = 0; i < 3; ++i) {
            const ConstInspGeomPoint* p = geoms->GetPoint(i);
            EXPECT_EQ(p->m_Id, rows[i].id);
            EXPECT_EQ(p->m_Description, rows[i].description);
            EXPECT_EQ(p->m_Unit, rows[i].unit);
            EXPECT_EQ(p->m_Error, rows[i].error);
            EXPECT_EQ(p->m_ErrorReason, rows[i].reason);
            EXPECT_EQ(p->m_Include, 1);
        }
    }
    const CString coordinates = manager.GetGeoms()->GetPoint(0)->m_Coordinates;
    double lon = 0, lat = 0, z = 0;
    ASSERT_EQ(std::swscanf(coordinates.GetString(), L"%lf,%lf,%lf", &lon, &lat, &z), 3)
        << vl::enc::ToUtf8(coordinates.GetString());
    EXPECT_EQ(coordinates.Right(9), L",101.2500");
    EXPECT_EQ(coordinates.Find(L'.'), coordinates.Find(L',') - 14);   // 13 decimals
    if (InspTool("cs2cs")) {
        bool ok = false;
        const std::string out =
            vl::test::RunCommand("echo '500123.456 5000456.789' | cs2cs -f %.13f EPSG:32632 EPSG:4326", ok);
        double plat = 0, plon = 0;
        std::istringstream in(out);
        ASSERT_TRUE(ok && (in >> plat >> plon)) << out;
        EXPECT_NEAR(lat, plat, 1e-9);
        EXPECT_NEAR(lon, plon, 1e-9);
    }
    // A system that cannot convert leaves the coordinate text empty.
    // (The converter keeps the system it had: it must not be used.)
    m_Coords.m_Key = L"NOPE";
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    ASSERT_EQ(manager.GetGeoms()->GetPointCount(), 3);
    EXPECT_TRUE(manager.GetGeoms()->GetPoint(0)->m_Coordinates.IsEmpty());
}

// Free numbers are those where neither file exists; 99 taken is none.
TEST_F(ConstInspCoreTest, ReportFileNumbers)
{
    const CString folder = ConstInspManager::ReportFolder(L"20260512-01");
    EXPECT_EQ(folder, CString(kInspFolder) + L"Event Reports\\20260512-01\\");
    const std::string host = InspHost(folder);
    EXPECT_EQ(ConstInspManager::FindFreeReportNumber(folder, L"Bridge", L"20260512-01"), 1);
    vl::test::WriteHostFile(host + "Bridge_20260512-01_01.json", "{}");
    EXPECT_EQ(ConstInspManager::FindFreeReportNumber(folder, L"Bridge", L"20260512-01"), 2);
    for (int n = 2; n <= 99; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Bridge_20260512-01_%02d.kml", n);
        vl::test::WriteHostFile(host + name, "<kml/>");
    }
    EXPECT_EQ(ConstInspManager::FindFreeReportNumber(folder, L"Bridge", L"20260512-01"), 0);
}

// The KML file: style and four folders even without records; only
// included points; GDAL reads it.
TEST_F(ConstInspCoreTest, KmlReport)
{
    ConstInspManager manager;
    AddEvent(manager, L"E1", L"");
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    const CString empty = CString(kInspFolder) + L"empty.kml";
    EXPECT_EQ(manager.WriteKmlReport(empty), 0);   // nothing gathered yet
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    ASSERT_EQ(manager.WriteKmlReport(empty), 1);
    const std::string text = vl::test::ReadHostFile(InspHost(empty));
    EXPECT_NE(text.find("<href>" + std::string(ConstInspManager::kIconAddress) + "</href>"), std::string::npos);
    EXPECT_NE(text.find("<PolyStyle>"), std::string::npos);
    for (const char* name : {"Points", "Lines", "Areas", "Volumes"})
        EXPECT_NE(text.find(std::string("<name>") + name + "</name>"), std::string::npos) << name;
    bool ok = false;
    if (InspTool("ogrinfo")) {
        const std::string out = vl::test::RunCommand("ogrinfo -ro -q '" + InspHost(empty) + "'", ok);
        EXPECT_TRUE(ok) << out;
        for (const char* name : {"Points", "Lines", "Areas", "Volumes"})
            EXPECT_NE(out.find(name), std::string::npos) << out;
    }

    ASSERT_NO_FATAL_FAILURE(UseUtm32());
    AddCode(L"CURB", L"Curb & gutter", L"m", 1);
    AddPoint(L"1", L"CURB", L"E1", 500100.0, 5000100.0, 10.0);
    AddPoint(L"2", L"CURB", L"E1", 500200.0, 5000200.0, 20.0);
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    manager.GetGeoms()->GetPoint(1)->m_Include = 0;
    const CString two = CString(kInspFolder) + L"two.kml";
    ASSERT_EQ(manager.WriteKmlReport(two), 1);
    const std::string kml = vl::test::ReadHostFile(InspHost(two));
    EXPECT_NE(kml.find("Curb &amp; gutter"), std::string::npos);
    EXPECT_NE(kml.find("<name>1</name>"), std::string::npos);
    EXPECT_EQ(kml.find("<name>2</name>"), std::string::npos);
    if (InspTool("ogrinfo")) {
        const std::string out = vl::test::RunCommand("ogrinfo -ro -al '" + InspHost(two) + "' Points", ok);
        EXPECT_NE(out.find("Feature Count: 1"), std::string::npos) << out;
    }
}

// The JSON file: valid for jq, CR LF lines, commas only between included
// objects, escaped texts, volume kinds and their scale.
TEST_F(ConstInspCoreTest, JsonReport)
{
    ConstInspManager manager;
    AddEvent(manager, L"E1", L"Ann \"the\" \\ surveyor")->SetDevice(L"Jos\x00e9 M\x00fcller\x0001\t");
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    AddCode(L"CURB", L"Curb", L"m", 1);
    AddPoint(L"1", L"CURB", L"E1", 1.0, 1.0, 1.0);
    AddPoint(L"2", L"CURB", L"E1", 2.0, 2.0, 2.0);
    AddPoint(L"3", L"CURB", L"E1", 3.0, 3.0, 3.0);
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    ConstInspGeoms* geoms = manager.GetGeoms();
    geoms->GetPoint(1)->m_Include = 0;
    auto volume = std::make_unique<ConstInspGeomVolume>();
    volume->m_Id = L"7";
    volume->m_Kind = 1;
    volume->m_VerticalOffset = 2.0;
    volume->m_UnitScale = 8.0;
    volume->m_MeasuredArea = 3.0;
    volume->m_Volume = 12.5;
    geoms->AddVolume(std::move(volume));
    auto surfaces = std::make_unique<ConstInspGeomVolume>();
    surfaces->m_Kind = 2;
    surfaces->m_DesignSurface = L"Design";
    surfaces->m_BaseSurface = L"Base";
    geoms->AddVolume(std::move(surfaces));

    const CString path = CString(kInspFolder) + L"r.json";
    ASSERT_EQ(manager.WriteJsonReport(path, L"Bridge_E1_01.kml"), 1);
    const std::string host = InspHost(path);
    const std::string text = vl::test::ReadHostFile(host);
    EXPECT_EQ(text.rfind("{\r\n  \"inspection_id\": \"E1\",\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\"user_name\": \"Ann \\\"the\\\" \\\\ surveyor\","), std::string::npos) << text;
    EXPECT_NE(text.find("\"device_id\": \"Jos\xc3\xa9 M\xc3\xbcller\\u0001\\t\","), std::string::npos) << text;
    EXPECT_NE(text.find("\"point_number\": \"1\",\r\n      \"appia_id\": \"CURB\",\r\n      \"units\": \"m\"\r\n    },"
                        "\r\n    {\r\n      \"point_number\": \"3\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"lines\": [\r\n  ],"), std::string::npos);
    EXPECT_NE(text.find("\"vertical_offset\": 4.000,\r\n      \"design_file_surface\": null,"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"measured_area\": 12.000,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"design_file_base\": \"Base\",\r\n      \"design_elevation\": null\r\n"), std::string::npos);
    if (InspTool("jq")) {
        bool ok = false;
        std::string out = vl::test::RunCommand("jq -e . '" + host + "' >/dev/null && jq '.points|length' '" + host + "'",
                                               ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, "2\n");
        out = vl::test::RunCommand("jq -r '.user_name, .volumes[0].vertical_offset' '" + host + "'", ok);
        EXPECT_EQ(out, "Ann \"the\" \\ surveyor\n4\n");
    }
    // Without a current event nothing is written; an unwritable path fails.
    manager.GetEvents()->SetCurrent(nullptr);
    EXPECT_EQ(manager.WriteJsonReport(path, L"x.kml"), 0);
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    EXPECT_EQ(manager.WriteJsonReport(CString(kInspFolder) + L"missing\\r.json", L"x.kml"), 0);
    // A full disk: the write error is reported.
    {
        vl::test::FileSizeLimit full(64);
        EXPECT_EQ(manager.WriteJsonReport(CString(kInspFolder) + L"full.json", L"x.kml"), 0);
    }
}

// A report far longer than the blocks it is written in (about 90 bytes a
// point) comes out whole: every point once, in order, and the closing brace.
TEST_F(ConstInspCoreTest, ALongJsonReportIsWrittenWhole)
{
    ConstInspManager manager;
    AddEvent(manager, L"E1", L"Ann");
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    AddCode(L"CURB", L"Curb", L"m", 1);
    constexpr int kPoints = 3000;
    for (int i = 1; i <= kPoints; ++i)
        AddPoint(std::to_wstring(i).c_str(), L"CURB", L"E1", i, 2.0 * i, 0.5 * i);
    ASSERT_EQ(manager.CollectEventPoints(L"E1"), 1);
    const CString path = CString(kInspFolder) + L"long.json";
    ASSERT_EQ(manager.WriteJsonReport(path, L"long.kml"), 1);
    const std::string text = vl::test::ReadHostFile(InspHost(path));
    EXPECT_GT(text.size(), 250000u);
    std::size_t at = 0;
    for (int i = 1; i <= kPoints; ++i) {
        const std::string member = "      \"point_number\": \"" + std::to_string(i) + "\",\r\n";
        at = text.find(member, at);
        ASSERT_NE(at, std::string::npos) << i;
    }
    const std::string end = "  ],\r\n  \"volumes\": [\r\n  ]\r\n}\r\n";
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    if (InspTool("jq")) {
        bool ok = false;
        const std::string out = vl::test::RunCommand("jq '.points|length' '" + InspHost(path) + "'", ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(out, std::to_string(kPoints) + "\n");
    }
}

// Without a current event the store paths ask first and store nothing when
// the surveyor declines; with one, a topo code outside the library is asked
// for and declining stops the store.
TEST_F(ConstInspCoreTest, StorePathsAskForAnEventAndACode)
{
    CPrompt::ResetTestHook();
    ConstInspManager manager;
    CPrompt::ScriptAnswer(IDCANCEL);
    EXPECT_EQ(manager.EnsureCurrentEvent(0), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(ConstInspManager::IDS_ASK_EVENT)));
    EXPECT_EQ(manager.TouchCurrentEvent(), 0);

    AddEvent(manager, L"E1", L"Ann");
    manager.GetEvents()->SetCurrent(manager.GetEvents()->GetAt(0));
    EXPECT_EQ(manager.EnsureCurrentEvent(0), 1);
    CPrompt::ScriptAnswer(IDCANCEL);
    EXPECT_EQ(manager.EnsureCurrentEvent(1), 0);   // the topo bar has no library code
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[1].message.Find(L"A valid code must be selected"), -1);
    // A stored point stamps the event and saves the file.
    {
        vl::time::ScopedClockForTests clock(InspDay(2026, 5, 13), -60);
        EXPECT_EQ(manager.TouchCurrentEvent(), 1);
    }
    EXPECT_EQ(manager.GetEvents()->GetAt(0)->GetDateUpdate(), L"2026-05-13T14:03:09+01:00");
    EXPECT_NE(vl::test::ReadHostFile(InspHost(ConstInspManager::DefaultEventsPath()))
                  .find("DateUpdate=\"2026-05-13T14:03:09+01:00\""),
              std::string::npos);
}

// The report run: the files under the event's folder and ReportCreated in
// the file; an ID unfit for a folder, 99 numbers taken or a file that cannot
// be written end with the error prompt and leave ReportCreated as it was.
TEST_F(ConstInspCoreTest, ReportRun)
{
    AddCode(L"CURB", L"Curb line", L"m", 1);
    AddPoint(L"1", L"CURB", L"20260512-01", 500100.0, 5000100.0, 10.0);
    ConstInspManager manager;
    AddEvent(manager, L"20260512-01", L"Ann");
    AddEvent(manager, L"..\\..\\x", L"Bob");
    ConstInspEvents& events = *manager.GetEvents();
    const CString failed = L"An error occurred while exporting the event report.";

    events.SetCurrent(events.GetAt(1));
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(IDOK);
    manager.CreateReport();   // no dialog: the ID is refused first
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, failed);
    EXPECT_FALSE(std::filesystem::exists(InspHost(kInspFolder) + "Event Reports"));

    events.SetCurrent(events.GetAt(0));
    CPrompt::ScriptAnswer(2);
    vl::ui::test::AnswerNextModal(IDOK);
    manager.CreateReport();
    const std::string folder = InspHost(kInspFolder) + "Event Reports/20260512-01/";
    EXPECT_TRUE(std::filesystem::exists(folder + "Bridge_20260512-01_01.kml"));
    EXPECT_TRUE(std::filesystem::exists(folder + "Bridge_20260512-01_01.json"));
    EXPECT_EQ(events.GetAt(0)->GetReportCreated(), 1);
    EXPECT_NE(vl::test::ReadHostFile(InspHost(ConstInspManager::DefaultEventsPath())).find("ReportCreated=\"TRUE\""),
              std::string::npos);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_NE(CPrompt::Shown()[1].message.Find(L"Bridge_20260512-01_01.json\r\nBridge_20260512-01_01.kml"), -1);

    // Cancelling the dialog writes nothing.
    events.GetAt(0)->SetReportCreated(0);
    vl::ui::test::AnswerNextModal(IDCANCEL);
    manager.CreateReport();
    EXPECT_FALSE(std::filesystem::exists(folder + "Bridge_20260512-01_02.kml"));

    // A full disk: the error prompt, ReportCreated stays 0.
    {
        vl::test::FileSizeLimit full(200);
        CPrompt::ScriptAnswer(IDOK);
        vl::ui::test::AnswerNextModal(IDOK);
        manager.CreateReport();
    }
    EXPECT_EQ(CPrompt::Shown().back().message, failed);
    EXPECT_EQ(events.GetAt(0)->GetReportCreated(), 0);

    // All 99 numbers taken.
    for (int n = 2; n <= 99; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Bridge_20260512-01_%02d.json", n);
        vl::test::WriteHostFile(folder + name, "{}");
    }
    CPrompt::ScriptAnswer(IDOK);
    vl::ui::test::AnswerNextModal(IDOK);
    manager.CreateReport();
    EXPECT_EQ(CPrompt::Shown().back().message, failed);
    EXPECT_EQ(events.GetAt(0)->GetReportCreated(), 0);
}

} // namespace
