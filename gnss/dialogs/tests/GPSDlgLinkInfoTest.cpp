// The correction-link information on a scripted driver: the rows of every
// layout by link kind, field mask and receiver make; the values the
// receiver leaves unknown marked; the distance to the reference station as
// PROJ computes it; the refresh period by kind; unchanged cells left alone;
// and, with a profile that applies the RTCM transformation messages, the
// message held so far in its row. Rendered at both screen sizes.
#include "../../../coords/tests/RTCMTestFrames.h"
#include "../../../totalstation/tests/InstrumentsTestSupport.h"
#include "Btn.h"
#include "DictionaryTestSupport.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgLinkInfo.h"
#include "GPSPosition.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A driver whose field mask the test sets and that counts the status
// queries of each kind.
class LinkInfoDriver : public G2Base {
public:
    // The dialog takes its field mask from this call, so setting fields chooses the groups of rows
    // it shows.
    int DefaultAntennaId() override { return fields; }
    // The queries only count and answer success. The values on screen come from the working data a
    // test has filled in and committed.
    int QueryBaseInfo() override { ++baseQueries; return 1; }
    int QueryLBandInfo() override { ++lbandQueries; return 1; }
    int QueryCorrectionServiceStatus(int bits) override
    {
        // Keeps the bits of the latest query, not a sum, so 0 after a reset means it was not
        // asked.
        serviceBits = bits;
        return 1;
    }
    // 127 is 0x7F, the seven lowest bits.
    int fields = 127;
    int baseQueries = 0, lbandQueries = 0, serviceBits = 0;
};

// Expected labels are loaded from the same string resources as the dialog's, so the tests compare
// by id and do not depend on the wording.
CString Label(UINT id)
{
    return CString(CLoadStr(id));
}

std::vector<CString> Labels(std::initializer_list<UINT> ids)
{
    std::vector<CString> labels;
    for (UINT id : ids)
        labels.push_back(Label(id));
    return labels;
}

// The mark of an empty value.
CString Mark()
{
    return Label(CGPSDlgLinkInfo::IDS_NOTHING);
}

// Attaches the scripted driver to the application's G2 and opens the dialog with its timer
// replaced, so refreshes happen only when a test asks for them.
class LinkInfoDlgTest : public pointstest::InstrumentsTest {
protected:
    void SetUp() override
    {
        InstrumentsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_g2 = m_app.GetG2();
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
    }
    void TearDown() override
    {
        // The driver is a member and is destroyed with the fixture, so the G2 has to let go of it
        // first.
        if (m_g2)
            m_g2->SetDriver(nullptr);
        // Some tests switch to landscape; the size outlives the fixture and is put back here.
        vl::ui::SetScreenSize(480, 640);
        InstrumentsTest::TearDown();
    }
    structProfileG2& Profile() { return *m_g2->GetConfig()->GetActiveProfile(); }
    // Changes made here reach the dialog only after a CommitPosition. Open commits once before it
    // shows the dialog; steps that change data later must commit themselves.
    G2Data& Working() { return m_driver.GetWorkingData(); }
    // The value beside a label; "(no row)" when no row has the label.
    static CString ValueOf(CGridCtrl& grid, const CString& label)
    {
        // The first row with the label wins, so a label used twice gives the upper value. A
        // missing row returns its own text because an empty string is a legitimate cell value.
        for (int r = 0; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 0) == label)
                return grid.GetItemText(r, 1);
        return CString(L"(no row)");
    }
    static CString ValueOf(CGridCtrl& grid, UINT label) { return ValueOf(grid, Label(label)); }
    static std::vector<CString> Column(CGridCtrl& grid, int column)
    {
        std::vector<CString> texts;
        for (int r = 0; r < grid.GetRowCount(); ++r)
            texts.push_back(grid.GetItemText(r, column));
        return texts;
    }
    // Opens the dialog for a kind with the timer replaced; runs the steps
    // once the first cycle has run, then closes it with a tap on OK.
    void Open(int kind, const std::function<void(CGPSDlgLinkInfo&)>& steps, const std::string& shot = {})
    {
        // Publishes what the test wrote to the working data, so a test can fill it in and call
        // Open directly.
        m_driver.CommitPosition(1, 0);
        m_timers.clear();
        CGPSDlgLinkInfo dialog;
        // The starter only writes down id and period and starts nothing. That lets
        // RefreshPeriodByKind check the periods and keeps a real timer from refreshing in the
        // middle of a step.
        dialog.SetTimerStarter([this](UINT_PTR id, UINT elapse) { m_timers.push_back({id, elapse}); });
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<CGPSDlgLinkInfo*>(w);
            ASSERT_NE(shown, nullptr);
            // Stands in for the first timer message; this cycle builds the rows the steps look at.
            shown->OnTimer(CGPSDlgLinkInfo::TIMER_REFRESH);
            steps(*shown);
            // The picture is taken after the steps, so it shows any change they made.
            if (!shot.empty()) {
                const std::string dir = vl::test::BuildDir() + "/shots";
                std::filesystem::create_directories(dir);
                EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + shot));
            }
            CWnd* ok = shown->GetBottomButton(0);
            ASSERT_NE(ok, nullptr);
            CRect rc;
            ok->GetClientRect(&rc);
            // Closes through a real tap on the first bottom button, which is what the IDOK
            // expected below comes from.
            vl::ui::test::Tap(ok, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
        }));
        EXPECT_EQ(dialog.Run(kind, 0), IDOK);
    }

    LinkInfoDriver m_driver;
    G2* m_g2 = nullptr;
    std::vector<std::pair<UINT_PTR, UINT>> m_timers;
};

// The real-time layout by field mask: every group, the radio's own labels,
// a mask of 0 (a reference station) empty; values the receiver left unknown
// marked, a known age of 0 shown.
TEST_F(LinkInfoDlgTest, RealTimeLayoutByFieldMask)
{
    G2DataCorrection& c = Working().m_Correction;
    c.m_Format = L"CMR+";
    // 0 is a real age here, while the negative one used further down means unknown. The row must
    // show 0.0 s and not the mark.
    c.m_Age = 0.0;
    c.m_MessageCount = 0;
    c.m_LinkQuality = 0;
    c.m_ServerHost = L"caster.example";
    c.m_ServerPort = 2101;
    G2DataRadioInfo& radio = Working().m_Radio;
    radio.m_FirstLabel = L"Radio model";
    radio.m_FirstValue = L"UHF-35";
    // The radio values are stored in base units and scaled for display: 438125000 becomes
    // 438.12500 MHz and 12500 becomes 12.50 kHz. Index 3 is left out.
    radio.m_Values[0] = 438125000.0;
    radio.m_Values[1] = 12500.0;
    radio.m_Values[2] = -87.0;
    radio.m_Values[4] = 500.0;

    m_driver.fields = 0;
    Open(0x4, [](CGPSDlgLinkInfo& d) { EXPECT_EQ(d.Grid().GetRowCount(), 0); });

    // All 19 low bits, so every group of the real-time layout is there at once.
    m_driver.fields = 0x7FFFF;
    Open(0x4, [&](CGPSDlgLinkInfo& d) {
        CGridCtrl& grid = d.Grid();
        // The complete label column from top to bottom, 27 rows with the group headers. The empty
        // entry is a row whose label the test's radio data left blank.
        const std::vector<CString> expected = {
            Label(26709), Label(15214), Label(15215), Label(26734), Label(26735), Label(26736), Label(26737),
            Label(26738), Label(26739), Label(26740), Label(26741), Label(26742), Label(26743), Label(26744),
            L"Distance",  Label(26710), Label(21272), L"Radio",     L"Radio model", CString(), Label(26733),
            Label(26746), Label(26749), Label(26750), Label(26751), Label(26752), Label(26753)};
        EXPECT_EQ(Column(grid, 0), expected);
        EXPECT_EQ(ValueOf(grid, 15214), CString(L"caster.example"));
        EXPECT_EQ(ValueOf(grid, 15215), CString(L"2101"));
        EXPECT_EQ(ValueOf(grid, 26735), CString(L"CMR+"));
        EXPECT_EQ(ValueOf(grid, 26737), CString(L"0.0 s")) << "an age of 0 is known";
        EXPECT_EQ(ValueOf(grid, 26736), Mark());
        EXPECT_EQ(ValueOf(grid, 26738), Mark());
        EXPECT_EQ(ValueOf(grid, 26741), Mark());
        for (UINT id : {26742u, 26743u, 26744u})
            EXPECT_EQ(ValueOf(grid, id), Mark()) << "base 0, 0, 0 is unknown";
        EXPECT_EQ(ValueOf(grid, CString(L"Distance")), Mark());
        EXPECT_EQ(ValueOf(grid, CString(L"Radio model")), CString(L"UHF-35"));
        EXPECT_EQ(ValueOf(grid, 26733), CString(L"438.12500 MHz"));
        EXPECT_EQ(ValueOf(grid, 26746), CString(L"12.50 kHz"));
        EXPECT_EQ(ValueOf(grid, 26749), CString(L"-87 dBm"));
        EXPECT_EQ(ValueOf(grid, 26751), CString(L"500 mW"));
        // Row 0 is a group header, recognised by having the background of the grid's fixed cells.
        EXPECT_EQ(grid.GetItemBkColour(0, 1), grid.GetFixedBkColor()) << "a group header is set apart";
    }, "linkinfo_realtime_480x640.png");

    // The reference station's own kind has no base position rows; an
    // unknown age is marked.
    c.m_Age = -1.0;
    // 0x7F includes the bit 0x40, which brings the base position rows for other kinds. Their
    // absence below is therefore due to the kind and not to the mask.
    m_driver.fields = 0x7F;
    Open(16, [&](CGPSDlgLinkInfo& d) {
        EXPECT_EQ(ValueOf(d.Grid(), 26742), CString(L"(no row)"));
        EXPECT_EQ(ValueOf(d.Grid(), 26737), Mark());
    });
    // Counted over all the dialogs opened in this test.
    EXPECT_GT(m_driver.baseQueries, 0);
}

// The layouts of the satellite services, by kind and receiver make, with
// their titles and the query each kind makes.
TEST_F(LinkInfoDlgTest, ServiceLayoutsByKind)
{
    G2DataLBandInfo& info = Working().m_LBand;
    info.m_D1 = 0.0;
    info.m_T1 = L"Tracking";
    // One date before 1999 and one well after it: the first must stay blank, the second must be
    // printed.
    info.m_Time1 = COleDateTime(1998, 6, 1, 0, 0, 0);
    info.m_Time4 = COleDateTime(2027, 3, 4, 0, 0, 0);
    info.m_T17 = L"EU";
    info.m_I10 = 1;
    info.m_I11 = 18;
    info.m_I12 = 21;
    // The first station's mask is 0 and the second's is not, to show that an empty mask gives an
    // empty cell and not a 0.
    info.m_A1[0] = 0;
    info.m_A1[1] = 733;
    // The station label is a format string completed with the station number, so it is built the
    // same way here to find the row.
    const CString station1 = [] { CString s; s.Format(Label(26772), 1); return s; }();
    const CString station2 = [] { CString s; s.Format(Label(26772), 2); return s; }();
    // One layout to check. Model and omniMode go into the profile, because the kind 0x20 has
    // different rows for different receiver makes and modes.
    struct Case {
        int kind;
        unsigned model;
        int omniMode;
        CString title;
        // The column is checked in two parts: this start of it by label, and its full length by
        // the row count.
        std::vector<CString> labels;   // the first rows
        size_t rows;
    } cases[] = {
        {0x1000, 0x00400001, 1, Label(26486), {Label(26739), L"PAC", Label(35584), Label(35583)}, 4},
        {0x40000, 0x00400001, 1, Label(26486), Labels({26764, 26739}), 2},
        {0x40, 0x00400001, 1, Label(35562), Labels({26733, 16682, 16677, 16678, 16679, 16680, 16681}), 7},
        {0x8000, 0x00400001, 1, Label(35562), Labels({26733}), 7},
        {0x800, 0x00400001, 1, Label(35567), Labels({25569, 26762, 35537, 35538, 26755, 35540}), 16},
        // NovAtel make with HP: part one has the make's two rows; then the
        // service, HP, twelve station masks and the message counters.
        {0x20, 0x00800008, 4, L"OmniSTAR Status",
         Labels({26756, 26757, 26758, 26759, 26761, 26760, 26762, 26764, 26765, 26766, 26767}), 7 + 3 + 5 + 12 + 5},
        {0x20, 0x00040001, 1, L"OmniSTAR Status", Labels({26756, 26757, 26758, 26755, 26761, 26762, 26764, 35539}),
         6 + 5},
        {0x200, 0x00010001, 1, Label(26486),
         Labels({26756, 26757, 26758, 26759, 26761, 26760, 26762, 35570, 35583, 26763, 26754}), 11},
    };
    for (const Case& k : cases) {
        // Names the kind in each failure message, since all the cases run through the same checks.
        SCOPED_TRACE(k.kind);
        Profile().Model = k.model;
        Profile().OmniSTAR.Mode = k.omniMode;
        // The counters add up over dialogs, so they are reset for each case before the queries are
        // judged.
        m_driver.lbandQueries = m_driver.baseQueries = m_driver.serviceBits = 0;
        Open(k.kind, [&](CGPSDlgLinkInfo& d) {
            EXPECT_EQ(d.GetTitle(), k.title);
            std::vector<CString> labels = Column(d.Grid(), 0);
            // Must come before the resize: a column that is too short would otherwise be padded
            // with empty labels. Being fatal, it also ends the steps here.
            ASSERT_EQ(labels.size(), k.rows);
            labels.resize(k.labels.size());
            EXPECT_EQ(labels, k.labels);
            CGridCtrl& grid = d.Grid();
            // The kind 0x20 appears twice in the table; the mode picks out the case that has the
            // station rows.
            if (k.kind == 0x20 && k.omniMode == 4) {
                EXPECT_EQ(ValueOf(grid, 26756), CString(L"Auto"));
                EXPECT_EQ(ValueOf(grid, 26766), CString()) << "a date before 1999 is unknown";
                EXPECT_EQ(ValueOf(grid, station1), CString()) << "a mask of 0 stays empty";
                EXPECT_EQ(ValueOf(grid, station2), CString(L"733"));
            }
            if (k.kind == 0x800) {
                EXPECT_EQ(ValueOf(grid, 25569), Mark());
                EXPECT_EQ(ValueOf(grid, 35544), Label(35552));
                EXPECT_EQ(ValueOf(grid, 35546), CString(L"2027-03-04"));
                EXPECT_EQ(ValueOf(grid, 35579), Mark());
                CString count;
                count.Format(Label(35556), 18, 21);
                EXPECT_EQ(ValueOf(grid, 35548), count);
            }
        });
        // These four kinds have a query of their own and must not ask for the base information.
        // The other kinds in the table, 0x40, 0x8000 and 0x200, must.
        const bool ownQuery = k.kind == 0x20 || k.kind == 0x800 || k.kind == 0x1000 || k.kind == 0x40000;
        EXPECT_EQ(m_driver.baseQueries == 0, ownQuery);
        // 6 is the bits 2 and 4 together, asked for by the kind 0x800 alone.
        EXPECT_EQ(m_driver.serviceBits, k.kind == 0x800 ? 6 : 0);
        EXPECT_EQ(m_driver.lbandQueries > 0, k.kind == 0x20 || k.kind == 0x1000 || k.kind == 0x40000);
    }
    Profile().Model = 0x00800008;
    Profile().OmniSTAR.Mode = 4;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        Open(0x20, [](CGPSDlgLinkInfo&) {},
             "linkinfo_omnistar_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png");
    }
}

// The first cycle follows at once; then every second, or every 20 seconds
// for the two services whose status query is slow.
TEST_F(LinkInfoDlgTest, RefreshPeriodByKind)
{
    for (const auto& [kind, period] : {std::pair{0x1000, 20000u}, std::pair{0x40000, 20000u}, std::pair{0x4, 1000u},
                                       std::pair{0x800, 1000u}, std::pair{0x20, 1000u}}) {
        Open(kind, [](CGPSDlgLinkInfo&) {});
        // Fatal because the two entries are read by index next. Open empties the list each time,
        // so these belong to this kind only.
        ASSERT_EQ(m_timers.size(), 2u) << kind;
        // The short start-up timer is the same for all kinds; the period proper is started by the
        // first cycle.
        EXPECT_EQ(m_timers[0].second, 250u);
        EXPECT_EQ(m_timers[1].second, period) << kind;
    }
}

// A cycle rewrites only the cells whose text changed; the rows stay as the
// first cycle built them even when the driver's mask changes.
TEST_F(LinkInfoDlgTest, UnchangedCellsAreNotRewritten)
{
    Working().m_Correction.m_Age = 2.0;
    m_driver.fields = 0x1F;
    Open(0x4, [&](CGPSDlgLinkInfo& d) {
        const int rows = d.Grid().GetRowCount();
        // The count after the first cycle is the baseline for the comparisons below.
        const int first = d.GetCellWrites();
        EXPECT_EQ(first, 4) << "an empty status without a mark equals the new cell";
        // Nothing was committed in between, so the texts are the same and no cell may be written.
        d.Refresh();
        EXPECT_EQ(d.GetCellWrites(), first);
        // Two changes are published together. The new age alters one cell, hence one more write;
        // the larger mask would add rows but must be ignored while the dialog is open.
        Working().m_Correction.m_Age = 3.0;
        m_driver.fields = 0x7FFFF;
        m_driver.CommitPosition(1, 0);
        d.Refresh();
        EXPECT_EQ(d.GetCellWrites(), first + 1);
        EXPECT_EQ(ValueOf(d.Grid(), 26737), CString(L"3.0 s"));
        EXPECT_EQ(d.Grid().GetRowCount(), rows);
    });
}

// The distance to the reference station is the chord between the two
// earth-centred positions, as PROJ's cs2cs computes them; without a
// position there is none.
TEST_F(LinkInfoDlgTest, BaseDistanceEqualsCs2cs)
{
    if (std::system("cs2cs >/dev/null 2>&1 </dev/null") == 127)
        GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
    // Latitude and longitude in degrees and height in metres, two points roughly five kilometres
    // apart.
    const double rover[3] = {47.3977419, 8.5455938, 488.12}, base[3] = {47.4211011, 8.4896043, 612.47};
    // Converts one point from geographic 3D (EPSG:4979) to earth-centred coordinates (EPSG:4978).
    // Latitude goes first, as that system's axis order demands. The result is false unless all
    // three numbers could be read.
    auto ecef = [](const double* p, double* out) {
        char command[200];
        std::snprintf(command, sizeof command, "echo '%.9f %.9f %.4f' | cs2cs -f %%.4f EPSG:4979 EPSG:4978", p[0],
                      p[1], p[2]);
        // pclose is the deleter, so the pipe is closed on every way out of the lambda.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command, "r"), pclose);
        return pipe && std::fscanf(pipe.get(), "%lf %lf %lf", &out[0], &out[1], &out[2]) == 3;
    };
    vl::test::InstallDictionaries(std::wstring(m_app.GetExeDir().GetString()), true);
    // The test stops here if the dictionaries do not open, before any distance is compared.
    ASSERT_EQ(m_g2->GetPosition()->OpenCoordSysDictionaries(0), 1);
    double a[3], b[3];
    ASSERT_TRUE(ecef(rover, a));
    ASSERT_TRUE(ecef(base, b));
    // The straight line through the earth, the root of the summed squares, not the length along
    // the ellipsoid.
    const double expected = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                      (a[2] - b[2]) * (a[2] - b[2]));
    G2DataPosition& p = Working().m_Position;
    p.m_Position.m_Latitude = rover[0];
    p.m_Position.m_Longitude = rover[1];
    p.m_Position.m_Height = rover[2];
    // The rover needs a solution as well as coordinates: taking the solution away further down is
    // enough to lose the distance.
    p.m_SolutionType = G2_SOLUTION_FIXED;
    G2DataPosGeod& s = Working().m_Correction.m_StationPosition;
    s.m_Latitude = base[0];
    s.m_Longitude = base[1];
    s.m_Height = base[2];
    // Only the group with the base position and the distance.
    m_driver.fields = 0x40;
    Open(0x4, [&](CGPSDlgLinkInfo& d) {
        double length = 0.0;
        ASSERT_EQ(d.GetBaseDistance(&length), 1);
        // One millimetre leaves room for the four decimals that cs2cs was told to print.
        EXPECT_NEAR(length, expected, 0.001);
        EXPECT_NE(ValueOf(d.Grid(), CString(L"Distance")), Mark());
        // The coordinates stay as they are; only the solution type changes, so this shows that the
        // distance depends on it.
        p.m_SolutionType = G2_SOLUTION_NONE;
        m_driver.CommitPosition(1, 0);
        d.Refresh();
        EXPECT_EQ(d.GetBaseDistance(&length), 0);
        EXPECT_EQ(ValueOf(d.Grid(), CString(L"Distance")), Mark());
    });
}

TEST_F(LinkInfoDlgTest, ShowsTheHeldTransformationMessages)
{
    using namespace rtcmtest;
    // The driver holds the received messages; feeding them here is what the dialog finds when it
    // opens.
    CRTCMTransformaitonMessages* messages = m_driver.GetRtcmTransformationMessages();
    const double angle = 1.1e-8;
    const Raw tm = {0, 1, Scaled(0.0, angle), Scaled(9.0, angle), Scaled(999600.0, 0.00001, 993000.0),
                    Scaled(500000.0, 0.001), Scaled(0.0, 0.001)};
    // Nothing received yet: the five rows are marked.
    Profile().RTCMTransformation.Enable = 1;
    // The rows are there as soon as the profile applies the messages, even with none received.
    Open(0x400, [&](CGPSDlgLinkInfo& d) {
        for (UINT id : {16177u, 16648u, 16649u, 16650u, 16651u})
            EXPECT_EQ(ValueOf(d.Grid(), id), Mark()) << id;
    });
    // The longest datum name: a ten-parameter Molodensky-Badekas 1022.
    Feed(*messages, Message(1022, DatumMessage(true, 0, 3, 1), "ETRF89", "LOCAL BESSEL"));
    Feed(*messages, Message(1025, tm));
    // 0x12 is two presence bits, 0x10 and 0x02, one for each of the messages fed. Checked first,
    // so that a message that was not accepted is not mistaken for a fault of the dialog.
    ASSERT_EQ(messages->GetPresence() & 0x12, 0x12u);
    G2DataCorrection& correction = Working().m_Correction;
    correction.m_Format = L"RTCM 3.2";
    correction.m_Age = 1.5;
    correction.m_LinkStatus = L"Connected";
    correction.m_StationId = L"1021";
    // This part opens the dialog itself and not through Open, so it also has to commit the data
    // itself.
    m_driver.CommitPosition(1, 0);

    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(size.first);
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        // The answer must be waiting before Run is called, because the prompt appears during Run
        // and would otherwise have nobody to answer it.
        CPrompt::ScriptAnswer(0);   // the messages are cleared: OK
        CGPSDlgLinkInfo dialog;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<CGPSDlgLinkInfo*>(w);
            ASSERT_NE(shown, nullptr);
            CGridCtrl& grid = shown->Grid();
            // No timer starter is set here, so the dialog's real timer runs. The events are pumped
            // until the first cycle has built the rows, for five seconds at most.
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return grid.GetRowCount() > 0; }, 5000));
            EXPECT_EQ(ValueOf(grid, 16177), CString(L"LOCAL BESSEL"));
            // Compared with the text the message object gives, and then searched for the message
            // number, so that the row is shown to name its source.
            EXPECT_EQ(ValueOf(grid, 16648), CString(messages->GetDatumText().c_str()));
            EXPECT_NE(ValueOf(grid, 16648).Find(L"(1022)"), -1);
            EXPECT_NE(ValueOf(grid, 16651).Find(L"(1025)"), -1);
            // Neither of the two messages fed carries a residual grid, so this row keeps its mark
            // while its neighbours are filled.
            EXPECT_EQ(ValueOf(grid, 16649), Mark()) << "no residual grid was received";
            EXPECT_EQ(ValueOf(grid, 26735), CString(L"RTCM 3.2"));
            EXPECT_EQ(ValueOf(grid, 26737), CString(L"1.5 s"));
            EXPECT_EQ(ValueOf(grid, 26741), CString(L"1021"));
            EXPECT_EQ(ValueOf(grid, 26738), Mark());
            EXPECT_TRUE(vl::ui::RenderToPng(w, shots + "/linkinfo_rtcm_" + std::to_string(size.first) + "x" +
                                                   std::to_string(size.second) + ".png"));
            CWnd* ok = shown->GetBottomButton(0);
            ASSERT_NE(ok, nullptr);
            CRect rc;
            ok->GetClientRect(&rc);
            vl::ui::test::Tap(ok, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
        }));
        EXPECT_EQ(dialog.Run(0x400, 1), IDOK);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CGPSDlgLinkInfo::IDS_RTCM_CLEARED)));
    }
}

} // namespace
