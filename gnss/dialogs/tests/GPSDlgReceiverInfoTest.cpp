// The GLONASS bias setting, the receiver information and the position
// information against a receiver of the test: which bias fields show, the
// typed value read back, a receiver that cannot be read; the information
// rows a model's labels give, asked once; the position rows with and
// without a fix, an unconverted fix, times before the GPS epoch, an active
// localisation; every screen at both sizes.
#include "ReceiverToolsTestSupport.h"

#include "Btn.h"
#include "G2Data.h"
#include "GPSDlgDatumInfo.h"
#include "GPSDlgGlonassBias.h"
#include "GPSDlgInfo.h"
#include "LoadStr.h"
#include "SurveyUtility.h"
#include "SysMetrics.h"
#include "Transform.h"

#include <filesystem>
#include <map>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

CString InfoMsg(UINT id)
{
    return CString(CLoadStr(id));
}

// IsWindowVisible also looks at the parent windows, so the answer means something only while the
// dialog is up, inside RunInside. An id the dialog does not have counts as not shown.
bool InfoShown(CWnd* dialog, int id)
{
    CWnd* item = dialog->GetDlgItem(id);
    return item && item->IsWindowVisible();
}

class ReceiverInfoTest : public rxtest::RxToolsTest {};

// ---- GLONASS biases ----

TEST_F(ReceiverInfoTest, BiasFieldsFollowModeAndMake)
{
    // Each row is one combination that decides visibility. Make 1 is the entry that takes a manual
    // value, make 4 one from the list, so with make 4 the value field goes while the make stays.
    const struct {
        int mode, make;
        bool makeShown, valueShown;
    } rows[] = {
        {0, 1, false, false},   // off hides make and value
        {2, 4, true, false},    // automatic with a listed make hides only the value
        {1, 1, true, true},     // on with a manual value shows all
    };
    for (const auto& r : rows) {
        driver.biasMode = r.mode;
        driver.biasMake = r.make;
        // The driver must hold the row's mode and make before the dialog runs, and a new dialog
        // per row keeps one row's picks out of the next.
        CGPSDlgGlonassBias dialog;
        RunInside<CGPSDlgGlonassBias>(dialog, [&](CGPSDlgGlonassBias& d) {
            EXPECT_TRUE(InfoShown(&d, CGPSDlgGlonassBias::IDC_MODE));
            EXPECT_EQ(InfoShown(&d, CGPSDlgGlonassBias::IDC_MAKE), r.makeShown) << r.mode << " " << r.make;
            EXPECT_EQ(InfoShown(&d, CGPSDlgGlonassBias::IDC_MAKE_LABEL), r.makeShown);
            EXPECT_EQ(InfoShown(&d, CGPSDlgGlonassBias::IDC_VALUE), r.valueShown) << r.mode << " " << r.make;
            EXPECT_EQ(InfoShown(&d, CGPSDlgGlonassBias::IDC_VALUE_LABEL), r.valueShown);
            // Compares the item data of the selection, not its position in the list, so the order
            // of the entries does not matter here.
            EXPECT_EQ(d.ModeList().GetSelectedData(), r.mode);
        });
    }
}

// A manual value typed with a unit is read as its number, shown again with
// four decimals, and sent with the picked mode and make on OK.
TEST_F(ReceiverInfoTest, BiasValueTypedAndSent)
{
    // Opening in mode 0, where make and value are hidden, lets the later visibility check prove
    // that the two picks were acted on.
    driver.biasMode = 0;
    CGPSDlgGlonassBias dialog;
    RunInside<CGPSDlgGlonassBias>(dialog, [&](CGPSDlgGlonassBias& d) {
        d.ModeList().SelectByData(1, TRUE);
        // The test sends the notification itself after setting the selection. The code goes in the
        // high word and the control id in the low word: CBN_SELCHANGE is 1, so the value is 65536
        // plus the id.
        d.SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CGPSDlgGlonassBias::IDC_MODE), 0);
        d.MakeList().SelectByData(1, TRUE);
        d.SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CGPSDlgGlonassBias::IDC_MAKE), 0);
        EXPECT_TRUE(InfoShown(&d, CGPSDlgGlonassBias::IDC_VALUE));
        d.SetDlgItemText(CGPSDlgGlonassBias::IDC_VALUE, L"0.25 m");
        // Leaving the field is what makes the dialog parse and reformat the text: "0.25 m" becomes
        // 0.25 and is shown as "0.2500". Without this message the field would still hold the typed
        // text when it is read back.
        d.SendMessage(WM_COMMAND, static_cast<WPARAM>((EN_KILLFOCUS << 16) | CGPSDlgGlonassBias::IDC_VALUE), 0);
        CString shown;
        d.GetDlgItemText(CGPSDlgGlonassBias::IDC_VALUE, shown);
        EXPECT_EQ(shown, L"0.2500");
        rxtest::RxTap(d.GetBottomButton(0));
    });
    // The driver records a write as mode|make|value. Comparing the whole vector also proves that
    // OK wrote once and that the picks before it wrote nothing.
    EXPECT_EQ(driver.biasWrites, std::vector<std::string>{"1|1|0.2500"});
    EXPECT_TRUE(PromptTexts().empty());

    // From here the driver answers a write with 0. No prompt had appeared until now, so the single
    // one expected below must come from this refused write.
    driver.biasWrite = 0;
    CGPSDlgGlonassBias refused;
    RunInside<CGPSDlgGlonassBias>(refused, [](CGPSDlgGlonassBias& d) { d.SendMessage(WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(PromptTexts(), std::vector<CString>{InfoMsg(CGPSDlgGlonassBias::IDS_WRITE_FAILED)});
}

// The failed read ends DoModal by itself with IDCANCEL, which is why no RunInside step is needed
// to close the dialog. One message appears and nothing is written back.
TEST_F(ReceiverInfoTest, BiasUnreadEndsTheDialog)
{
    driver.biasRead = 0;
    CGPSDlgGlonassBias dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(PromptTexts(), std::vector<CString>{InfoMsg(CGPSDlgGlonassBias::IDS_READ_FAILED)});
    EXPECT_TRUE(driver.biasWrites.empty());
}

// ---- Receiver information ----

class ReceiverIdentityTest : public rxtest::RxToolsTest {
protected:
    // Runs the information dialog once and returns its grid as "label=value" strings in row order.
    // The repaints come after the receiver was asked, so a query tied to painting would show up in
    // driver.infoQueries.
    std::vector<CString> RunIdentity(int repaints)
    {
        std::vector<CString> rows;
        CGPSDlgInfo dialog;
        RunInside<CGPSDlgInfo>(dialog, [&](CGPSDlgInfo& d) {
            // The query is not finished when the dialog opens, so the rows are read only after it
            // has been counted.
            vl::ui::test::PumpUntil([&] { return d.WasAsked() == 1; });
            for (int i = 0; i < repaints; ++i) {
                d.OnMoveOrSize();
                d.UpdateWindow();
                vl::ui::test::ProcessEvents();
            }
            for (int r = 0; r < d.Grid().GetRowCount(); ++r)
                rows.push_back(d.Grid().GetItemText(r, 0) + L"=" + d.Grid().GetItemText(r, 1));
        });
        return rows;
    }
};

TEST_F(ReceiverIdentityTest, RowsFromTheModelsLabels)
{
    CopyModelText(model().Name, L"Test receiver");
    // A terminator in the first character empties a label. All are cleared first, so that just the
    // labels set below can give rows.
    for (auto& label : model().InfoLabels)
        label[0] = 0;
    // A label's index selects the value it is paired with: 0 goes with m_GroupA[0], 4 with
    // m_GroupB[1] and 20 with m_GroupC[7]. That fits groups starting at labels 0, 3 and 13, as 4 -
    // 3 = 1 and 20 - 13 = 7.
    CopyModelText(model().InfoLabels[0], L"Serial number");
    CopyModelText(model().InfoLabels[4], L"Firmware");
    CopyModelText(model().InfoLabels[20], L"Battery");
    driver.info = [](G2DataHardware& h) {
        h.m_GroupA[0] = L"SN-4711";
        h.m_GroupB[1] = L"2.3.1";
        h.m_GroupC[7] = L"87 %";
    };
    // The model row comes first and takes its text from the model's name, so it needs no label.
    EXPECT_EQ(RunIdentity(2), (std::vector<CString>{L"Model=Test receiver", L"Serial number=SN-4711",
                                                    L"Firmware=2.3.1", L"Battery=87 %"}));
    EXPECT_EQ(driver.infoQueries, 1) << "asked once, however often it is painted";
    EXPECT_EQ(pauses, std::vector<DWORD>{1000});

    // No answer: the values held before stay, after the message.
    driver.infoResult = 0;
    // RunIdentity builds a new dialog each time, so the values that survive the failed query are
    // held outside the dialog.
    EXPECT_EQ(RunIdentity(0), (std::vector<CString>{L"Model=Test receiver", L"Serial number=SN-4711",
                                                    L"Firmware=2.3.1", L"Battery=87 %"}));
    EXPECT_EQ(PromptTexts(), std::vector<CString>{CGPSDlgInfo::kNoAnswer});

    // With the labels empty again the held values give no rows, which leaves the model row alone.
    for (auto& label : model().InfoLabels)
        label[0] = 0;
    EXPECT_EQ(RunIdentity(0), std::vector<CString>{L"Model=Test receiver"});
}

// ---- Position information ----

class PositionInfoTest : public rxtest::RxToolsTest {
protected:
    void SetUp() override
    {
        RxToolsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this one has to
        // stop by itself before it uses g2.
        if (HasFatalFailure())
            return;
        m_app.SetInstrumentType(4);
        // A project grid of the test: fixed coordinates for every fix.
        g2->GetPosition()->m_Converter = [](double, double, double h, double* n, double* e, double* z) {
            *n = 5484123.456;
            *e = 481234.567;
            *z = h - 13.445;
            return 1;
        };
    }
    void TearDown() override
    {
        // The converter is removed before the base class tears down. The check covers a SetUp that
        // stopped before g2 was there.
        if (g2)
            g2->GetPosition()->m_Converter = nullptr;
        RxToolsTest::TearDown();
    }
    // A position of the solution at a UTC time, converted to the project's grid.
    void CommitFix(int solution, COleDateTime time)
    {
        // Fills the driver's working data and then publishes it. CommitPosition has to come last,
        // because the dialog and GetCurrentData see the committed snapshot.
        G2Data& w = driver.GetWorkingData();
        w.m_Position.m_SolutionType = solution;
        w.m_Position.m_Position.m_Latitude = 49.5;
        w.m_Position.m_Position.m_Longitude = -117.25;
        w.m_Position.m_Position.m_Height = 612.345;
        // The horizontal deviations are chosen for a round result: the square root of 0.03² +
        // 0.04² is 0.05.
        w.m_Position.m_Position.m_SigmaLatitude = 0.03;
        w.m_Position.m_Position.m_SigmaLongitude = 0.04;
        w.m_Position.m_Position.m_SigmaHeight = 0.021;
        w.m_Position.m_FixTime = time;
        w.m_Position.m_TimeSystem = 1;
        w.m_Satellites.m_Pdop = 1.456;
        w.m_Satellites.m_UsedCount = 14;
        driver.CommitPosition(1, 0);
    }
    using Row = CGPSDlgDatumInfo::Row;
    struct Shown {
        CString text;
        bool red;
    };
    // Opens the dialog on the committed fix and collects text and colour of each row present. The
    // after step runs while the dialog is still open but after the collecting, so what it changes
    // is not in the returned map.
    std::map<Row, Shown> RunPosition(std::function<void(CGPSDlgDatumInfo&)> after = nullptr)
    {
        std::map<Row, Shown> shown;
        CGPSDlgDatumInfo dialog;
        RunInside<CGPSDlgDatumInfo>(dialog, [&](CGPSDlgDatumInfo& d) {
            for (int r = 0; r < CGPSDlgDatumInfo::ROW_COUNT; ++r) {
                const Row row = static_cast<Row>(r);
                // A negative grid row means the dialog left this row out. It then has no map
                // entry, so count() gives 0 and at() throws.
                if (d.GridRow(row) >= 0)
                    shown[row] = {d.ValueText(row), d.ValueColour(row) == CGPSDlgDatumInfo::kRed};
            }
            if (after)
                after(d);
        });
        return shown;
    }
};

TEST_F(PositionInfoTest, WithoutAFixTheSystemRowsStillShow)
{
    // The time is exactly the GPS epoch, the boundary case: date and time must be blank for it,
    // not just for earlier times.
    CommitFix(G2_SOLUTION_NONE, G2GpsEpoch());
    const auto shown = RunPosition();
    const CString none = InfoMsg(CGPSDlgDatumInfo::IDS_NO_POSITION);
    for (Row row : {CGPSDlgDatumInfo::ROW_LATITUDE, CGPSDlgDatumInfo::ROW_BASELINE, CGPSDlgDatumInfo::ROW_COORD0,
                    CGPSDlgDatumInfo::ROW_COORD2, CGPSDlgDatumInfo::ROW_SOLUTION, CGPSDlgDatumInfo::ROW_SATELLITES}) {
        EXPECT_EQ(shown.at(row).text, none) << row;
        EXPECT_TRUE(shown.at(row).red) << row;
    }
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_SYSTEM).text, L"UTM83-11");
    EXPECT_FALSE(shown.at(CGPSDlgDatumInfo::ROW_SYSTEM).red);
    EXPECT_FALSE(shown.at(CGPSDlgDatumInfo::ROW_VERTICAL).text.IsEmpty());
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_DATE).text, L" ") << "the GPS epoch itself is not a time";
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_TIME).text, L" ");
    EXPECT_EQ(shown.count(CGPSDlgDatumInfo::ROW_DEPTH), 0u) << "no sounder ran at the opening";
}

TEST_F(PositionInfoTest, AFixAndAnUnconvertedFix)
{
    CommitFix(G2_SOLUTION_FIXED, COleDateTime(2026, 5, 4, 13, 2, 9));
    auto shown = RunPosition();
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_PDOP).text, L"1.46");
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_SATELLITES).text, L"14");
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_DATE).text, L"2026-05-04 (UTC)");
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_TIME).text, L"13:02:09 (UTC)");
    CSurveyUtility* util = m_app.GetUtil();
    // Expected texts go through the same formatter the application uses, with metres as the source
    // unit, so the checks do not depend on the display unit or the number of decimals.
    auto metres = [util](double value) {
        DistanceFormat format;
        format.from = LEN_METERS;
        return util->FormatDistance(value, format);
    };
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_HORIZONTAL).text, metres(0.05)) << "hypot of 0.03 and 0.04";
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_VERTICAL_SD).text, metres(0.021));
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_HEIGHT).text, metres(612.345));
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_BASELINE).text, InfoMsg(CGPSDlgDatumInfo::IDS_BASELINE_UNKNOWN));
    for (int i = 0; i < 3; ++i) {
        const Row row = static_cast<Row>(CGPSDlgDatumInfo::ROW_COORD0 + i);
        // The order of the coordinate rows is a setting: GetCoordIndex gives 0 for northing, 1 for
        // easting and otherwise the height. The height is the converter's 612.345 - 13.445 =
        // 598.9.
        const double expected = util->GetCoordIndex(i) == 0 ? 5484123.456 : util->GetCoordIndex(i) == 1 ? 481234.567
                                                                                                          : 598.9;
        EXPECT_EQ(shown.at(row).text, metres(expected)) << i;
        EXPECT_FALSE(shown.at(row).red);
    }
    EXPECT_TRUE(shown.at(CGPSDlgDatumInfo::ROW_LATITUDE).text.Find(L"49") >= 0);

    // The next fix was not converted: red in the three coordinate rows only.
    RunPosition([&](CGPSDlgDatumInfo& d) {
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        // Changes only the local copy of the snapshot; Show then takes it directly, without a new
        // commit by the driver.
        data.m_Position.m_Grid.m_Status = G2_GRID_NOT_CONVERTED;
        d.Show(data);
        for (int i = 0; i < 3; ++i) {
            const Row row = static_cast<Row>(CGPSDlgDatumInfo::ROW_COORD0 + i);
            EXPECT_EQ(d.ValueText(row), InfoMsg(CGPSDlgDatumInfo::IDS_NOT_CONVERTED));
            EXPECT_EQ(d.ValueColour(row), CGPSDlgDatumInfo::kRed);
        }
        // The rest of the fix is still valid, so a row that does not depend on the grid keeps its
        // text and its colour.
        EXPECT_NE(d.ValueColour(CGPSDlgDatumInfo::ROW_PDOP), CGPSDlgDatumInfo::kRed);
        EXPECT_EQ(d.ValueText(CGPSDlgDatumInfo::ROW_PDOP), L"1.46");
    });
}

TEST_F(PositionInfoTest, BeforeTheEpochBlankAndALocalisationNamed)
{
    // GPS time starts on 6 January 1980, so this otherwise good fix has a time that cannot be real
    // and both cells stay blank.
    CommitFix(G2_SOLUTION_FIXED, COleDateTime(1979, 12, 31, 10, 0, 0));
    // Once the job is localised, the system row names the localisation in place of the coordinate
    // system, which was UTM83-11 in the test without a fix.
    m_app.GetTransform()->LocaliseOnPoint(L"BM1", L"", 1000.0, 2000.0, 100.0, 49.5, -117.25, 612.0, 0, 0);
    const auto shown = RunPosition();
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_DATE).text, L" ");
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_TIME).text, L" ");
    EXPECT_EQ(shown.at(CGPSDlgDatumInfo::ROW_SYSTEM).text, InfoMsg(CGPSDlgDatumInfo::IDS_LOCALISATION));
}

// Each tick rewrites only the cells whose text changed; a tick without a
// new snapshot changes nothing.
TEST_F(PositionInfoTest, RefreshRewritesOnlyChangedCells)
{
    CommitFix(G2_SOLUTION_FIXED, COleDateTime(2026, 5, 4, 13, 2, 9));
    RunPosition([&](CGPSDlgDatumInfo& d) {
        G2Data data;
        ASSERT_EQ(driver.GetCurrentData(data), 1);
        // Show returns the number of cells it rewrote. This is the snapshot the dialog opened
        // with, so the count is 0.
        EXPECT_EQ(d.Show(data), 0);
        // The fix moves from 13:02:09 to 13:02:10 on the same day, so the time cell changes and
        // the date cell does not. With 14 satellites becoming 15, that makes two.
        data.m_Position.m_FixTime = COleDateTime(2026, 5, 4, 13, 2, 10);
        data.m_Satellites.m_UsedCount = 15;
        EXPECT_EQ(d.Show(data), 2) << "time and satellites";
        EXPECT_EQ(d.ValueText(CGPSDlgDatumInfo::ROW_SATELLITES), L"15");
    });
}

// ---- Every screen at both sizes ----

TEST_F(PositionInfoTest, ScreensRenderAtBothSizes)
{
    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    CommitFix(G2_SOLUTION_FIXED, COleDateTime(2026, 5, 4, 13, 2, 9));
    CopyModelText(model().InfoLabels[0], L"Serial number");
    CopyModelText(model().InfoLabels[3], L"Firmware version");
    driver.info = [](G2DataHardware& h) {
        h.m_GroupA[0] = L"SN-4711";
        h.m_GroupB[0] = L"2.3.1";
    };
    // Mode 1 with make 1 is the combination that shows every bias field, so the picture contains
    // the whole dialog.
    driver.biasMode = 1;
    driver.biasMake = 1;
    driver.biasValue = 0.125;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        // The UI layer and the application each keep a screen size. Both are set before the
        // dialogs are built, so that they agree on the layout.
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        RunPosition([&](CGPSDlgDatumInfo& d) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_positioninfo_" + suffix));
        });
        CGPSDlgInfo info;
        RunInside<CGPSDlgInfo>(info, [&](CGPSDlgInfo& d) {
            vl::ui::test::PumpUntil([&] { return d.WasAsked() == 1; });
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_receiverinfo_" + suffix));
        });
        CGPSDlgGlonassBias bias;
        RunInside<CGPSDlgGlonassBias>(bias, [&](CGPSDlgGlonassBias& d) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(&d, shots + "/gnss_glonassbias_" + suffix));
        });
    }
    // The size outlives this test's dialogs, so the portrait size is put back for whatever runs
    // next. The EXPECT checks above do not return early, so a failed rendering still gets here.
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}

} // namespace
