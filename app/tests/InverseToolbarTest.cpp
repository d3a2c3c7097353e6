// The inverse bar on the program's frame: chains by both methods, the
// angle turned, vertical values and their absence, the plumb placeholder,
// arcs by centre and through a point, the published polygon's area, the
// calculation log written once per new report, the value handed back to
// the field that started the bar, and the bar and its report window at
// both screen shapes.
#include "CgPoint.h"
#include "InverseInfoDlg.h"
#include "InverseToolbar.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kInverseBarPi = 3.14159265358979323846;

struct InversePoint {
    const wchar_t* id;
    double east, north, elevation;
};

class InverseBarTest : public PointsFrameTest {
protected:
    CInverseToolbar* Bar() { return m_frame->GetInverseToolbar(); }

    // The frame at w x h with the points stored, the bar open.
    void Open(std::initializer_list<InversePoint> points, int w = 480, int h = 640)
    {
        MakeFrame(w, h, {});
        if (HasFatalFailure())
            return;
        for (const InversePoint& p : points)
            ASSERT_EQ(m_app.GetPnts()->StorePoint(Pnt(p.id, p.east, p.north, p.elevation), 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 0, nullptr),
                      1);
        m_frame->ShowInverseToolbar(1);
        vl::ui::test::ProcessEvents();
        ASSERT_NE(Bar(), nullptr);
        ASSERT_TRUE(Bar()->IsWindowVisible());
    }
    // Types an id into a field and leaves it, as the field's focus loss does.
    void Enter(UINT id, const wchar_t* text)
    {
        CWnd* field = Bar()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        Bar()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x200),
                           reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
        vl::ui::test::ProcessEvents();
    }
    CString Log()
    {
        const std::wstring path((m_app.GetProjectFolder() + L"CogoCalcs.txt").GetString());
        return CString(vl::enc::FromCp1252(vl::test::ReadHostFile(vl::test::HostPath(path))).c_str());
    }
    static int Count(const CString& text, const wchar_t* what)
    {
        int n = 0;
        for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1))
            ++n;
        return n;
    }
    // The report window's next run: rendered, switched to international
    // feet (whose report it then shows), closed.
    void AnswerNextModalReport(const std::string& shape, CString* shownFeet)
    {
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                          .Run([shape, shownFeet](CWnd* w) {
                                              vl::ui::test::ProcessEvents();
                                              auto* dlg = dynamic_cast<CInverseInfoDlg*>(w);
                                              ASSERT_NE(dlg, nullptr);
                                              EXPECT_EQ(dlg->GetUnit(), 1);
                                              EXPECT_TRUE(vl::ui::RenderToPng(
                                                  w, ShotPath("inverse_info_" + shape + ".png")));
                                              dlg->SelectUnit(2);
                                              w->GetDlgItemText(CInverseInfoDlg::IDC_REPORT, *shownFeet);
                                          })
                                          .Press(IDCANCEL));
    }
    void RenderAt(int w, int h);
    CString Metres(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat{0, 0, 1, -1}); }
    CString Angle(double value) { return m_app.GetUtil()->FormatAngle(value, 0, 0, 0, -1); }
};

const InversePoint kA{L"A", 1000.0, 5000.0, 100.0};
const InversePoint kB{L"B", 1030.0, 5040.0, 101.5};   // 50 m at 36.87 degrees, 1.5 m up
const InversePoint kC{L"C", 1030.0, 5000.0, 99.0};    // 40 m south of B

// Method 1 continues from the last point; method 0 measures every step
// from the first. The first angle turned counts from 180 degrees.
TEST_F(InverseBarTest, ChainsByBothMethods)
{
    Open({kA, kB, kC});
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    EXPECT_EQ(bar->GetResultLine(), CString(L"Inverse"));
    Enter(CInverseToolbar::IDC_FROM, L"A");
    Enter(CInverseToolbar::IDC_TO, L"B");
    ASSERT_EQ(bar->GetChainLength(), 2);
    const double dirAB = std::atan2(30.0, 40.0) * 180.0 / kInverseBarPi;
    EXPECT_EQ(bar->GetFieldText(0), CString(L"B"));
    EXPECT_EQ(bar->GetFieldText(1), CString());
    EXPECT_NE(bar->GetResultLine().Find(L"A-B: " + Metres(50.0)), -1) << CStringA(bar->GetResultLine()).GetString();
    CString report = bar->GetReport(1);
    EXPECT_NE(report.Find(L"Horiz dist  " + Metres(50.0)), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Angle right " + Angle(dirAB)), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Elev diff   " + Metres(1.5)), -1);
    EXPECT_NE(report.Find(L"Grade       3.000%"), -1) << CStringA(report).GetString();
    // B-C: due south, the angle right at B from the line back to A.
    Enter(CInverseToolbar::IDC_TO, L"C");
    ASSERT_EQ(bar->GetChainLength(), 3);
    report = bar->GetReport(1);
    EXPECT_NE(report.Find(L"B to C"), -1);
    EXPECT_NE(report.Find(L"Angle right " + Angle(std::fmod(180.0 - (dirAB + 180.0) + 360.0, 360.0))), -1)
        << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Total       " + Metres(90.0)), -1) << CStringA(report).GetString();
    // Closed by the chain: the triangle's area appears once it encloses one.
    EXPECT_NE(report.Find(L"Area        600.000m\u00B2"), -1) << CStringA(report).GetString();

    // Method 0: after A-B, C gives the chain A, C; the from field keeps A.
    bar->SetMethod(0);
    Enter(CInverseToolbar::IDC_FROM, L"A");
    Enter(CInverseToolbar::IDC_TO, L"B");
    Enter(CInverseToolbar::IDC_TO, L"C");
    ASSERT_EQ(bar->GetChainLength(), 2);
    EXPECT_EQ(bar->GetEntry(1)->point->getName(), CString(L"C"));
    EXPECT_EQ(bar->GetFieldText(0), CString(L"A"));
    EXPECT_NE(bar->GetReport(1).Find(L"A to C"), -1);
    EXPECT_NE(bar->GetReport(1).Find(L"Horiz dist  " + Metres(30.0)), -1);
}

// One point computes nothing; a point without elevation gives no vertical
// lines; points plumb over each other show the placeholder grade and a
// zenith of 0, never a division by zero; an unknown id empties its field.
TEST_F(InverseBarTest, PartialChainsAndVerticalEdgeCases)
{
    Open({kA, {L"N", 1010.0, 5000.0, -99999999.0}, {L"UP", 1000.0, 5000.0, 104.0}});
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    Enter(CInverseToolbar::IDC_FROM, L"A");
    EXPECT_EQ(bar->GetChainLength(), 1);
    EXPECT_TRUE(bar->GetReport(1).IsEmpty());
    EXPECT_FALSE(bar->GetDlgItem(CInverseToolbar::IDC_REPORT)->IsWindowEnabled());
    EXPECT_EQ(bar->GetResultLine(), CString(L"Inverse"));
    EXPECT_TRUE(Log().IsEmpty());

    CPrompt::ScriptAnswer(1);
    Enter(CInverseToolbar::IDC_TO, L"NOPE");
    EXPECT_EQ(bar->GetFieldText(1), CString());
    EXPECT_EQ(bar->GetChainLength(), 1);

    Enter(CInverseToolbar::IDC_TO, L"N");
    CString report = bar->GetReport(1);
    ASSERT_FALSE(report.IsEmpty());
    for (const wchar_t* vertical : {L"Slope dist", L"Zenith", L"Vert dist", L"Grade", L"Elev diff"})
        EXPECT_EQ(report.Find(vertical), -1) << CStringA(vertical).GetString();
    EXPECT_TRUE(bar->GetDlgItem(CInverseToolbar::IDC_REPORT)->IsWindowEnabled());

    bar->SetMethod(0);
    Enter(CInverseToolbar::IDC_FROM, L"A");
    Enter(CInverseToolbar::IDC_TO, L"UP");
    report = bar->GetReport(1);
    EXPECT_NE(report.Find(L"Grade       -\r\n"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Zenith      " + Angle(0.0)), -1) << CStringA(report).GetString();
    EXPECT_EQ(report.Find(L"nan"), -1);
    EXPECT_EQ(report.Find(L"inf"), -1);
    EXPECT_EQ(Log().Find(L"nan"), -1);
}

// Arcs about a centre report the centre and no point on the arc; an arc
// through a point reports that point.
TEST_F(InverseBarTest, ArcsReportTheirCentreOrTheirPointOnTheArc)
{
    Open({{L"S", 1000.0, 5010.0, 100.0}, {L"E", 1010.0, 5000.0, 100.0}, {L"O", 1000.0, 5000.0, 100.0},
          {L"W", 990.0, 5000.0, 100.0}});
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    struct Case {
        int mode;
        const wchar_t* third;
        double length;
        const wchar_t* present;
        const wchar_t* absent;
    };
    const Case cases[] = {
        {2, L"O", 10 * kInverseBarPi / 2, L"Centre      O", L"On arc"},
        {3, L"O", 10 * 3 * kInverseBarPi / 2, L"Centre      O", L"On arc"},
        {4, L"W", 10 * 3 * kInverseBarPi / 2, L"On arc      W", L"Centre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        bar->SetMethod(0);
        bar->SetSegmentMode(c.mode);
        EXPECT_TRUE(bar->GetDlgItem(CInverseToolbar::IDC_THIRD)->IsWindowVisible());
        Enter(CInverseToolbar::IDC_FROM, L"S");
        Enter(CInverseToolbar::IDC_THIRD, c.third);
        Enter(CInverseToolbar::IDC_TO, L"E");
        ASSERT_EQ(bar->GetChainLength(), 2);
        const CString report = bar->GetReport(1);
        EXPECT_NE(report.Find(c.present), -1) << CStringA(report).GetString();
        EXPECT_EQ(report.Find(c.absent), -1) << CStringA(report).GetString();
        EXPECT_NE(report.Find(L"Arc length  " + Metres(c.length)), -1) << CStringA(report).GetString();
        EXPECT_NE(bar->GetResultLine().Find(L"S-E: arc " + Metres(c.length)), -1);
    }
    bar->SetSegmentMode(1);
    EXPECT_FALSE(bar->GetDlgItem(CInverseToolbar::IDC_THIRD)->IsWindowVisible());
}

// The published polygon closed by the chain: its area and perimeter; the
// log receives each new report once, however long the chain grows.
TEST_F(InverseBarTest, PublishedPolygonAndOneLogEntryPerNewReport)
{
    Open({{L"1", 7.3959, 131.7282, 0}, {L"2", 9.226, 234.5983, 0}, {L"3", 169.3639, 262.9447, 0},
          {L"4", 315.7756, 223.6255, 0}, {L"5", 307.0824, 112.0686, 0}, {L"6", 167.9913, 69.0918, 0},
          {L"7", 148.7747, 171.5047, 0}, {L"8", 73.7387, 126.699, 0}});
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    Enter(CInverseToolbar::IDC_FROM, L"1");
    for (const wchar_t* id : {L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"1"}) {
        Enter(CInverseToolbar::IDC_TO, id);
        bar->Recompute();   // the same chain again: nothing new for the log
    }
    ASSERT_EQ(bar->GetChainLength(), 9);
    const CString report = bar->GetReport(1);
    EXPECT_NE(report.Find(L"Area        39662.588m\u00B2"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Area        3.966ha"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Perimeter   " + Metres(932.716327)), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Total       " + Metres(932.716327)), -1);
    // The feet report holds the same area in square feet and acres.
    EXPECT_NE(bar->GetReport(2).Find(L"SqFt"), -1);
    const CString log = Log();
    EXPECT_EQ(Count(log, L"Inverse\r\n"), 8) << CStringA(log).GetString();
    EXPECT_EQ(Count(log, L"8 to 1\r\n"), 1);
    EXPECT_EQ(log.Find(L"\r\r"), -1);
}

// Started from a distance field, closing hands it the last straight's
// horizontal distance; from a direction field, its direction.
TEST_F(InverseBarTest, ClosingHandsTheValueBackToTheFieldThatStartedIt)
{
    Open({kA, kB});
    if (HasFatalFailure())
        return;
    m_frame->ShowInverseToolbar(0);
    CEditEx edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 60, 200, 90), m_frame, 4001));
    struct Case {
        int kind;
        double value;
    };
    for (const Case c : {Case{4, 50.0}, Case{2048, 50.0}, Case{2, std::atan2(30.0, 40.0) * 180.0 / kInverseBarPi},
                         Case{1024, std::atan2(30.0, 40.0) * 180.0 / kInverseBarPi}}) {
        SCOPED_TRACE(c.kind);
        edit.SetWindowText(L"");
        m_frame->ShowInverseToolbar(1, nullptr, &edit, c.kind);
        EXPECT_EQ(m_frame->GetCurrentMode(), CInverseToolbar::kFrameMode);
        Enter(CInverseToolbar::IDC_FROM, L"A");
        Enter(CInverseToolbar::IDC_TO, L"B");
        TapAsPerson(Bar()->GetDlgItem(CKWToolbar::kCloseCommand));
        EXPECT_NE(m_frame->GetCurrentMode(), CInverseToolbar::kFrameMode);
        EXPECT_EQ(edit.GetReturnMode(), EDX_RETURN_VALUE);
        EXPECT_NEAR(edit.GetReturnValue(), c.value, 1e-9);
        CString text;
        edit.GetWindowText(text);
        EXPECT_FALSE(text.IsEmpty());
    }
    // Closed before any straight was computed: the field keeps what it had.
    edit.SetWindowText(L"7");
    edit.ClearReturn();
    m_frame->ShowInverseToolbar(1, nullptr, &edit, 4);
    TapAsPerson(Bar()->GetDlgItem(CKWToolbar::kCloseCommand));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"7"));
    EXPECT_NE(edit.GetReturnMode(), EDX_RETURN_VALUE);
}

// Keyed in as a person does: Enter in the from field moves to the to field,
// Enter there computes the step and keeps the to field for the next id; a
// chain that encloses an area shows it on the bar. A
// half-typed id left in a field by a tap on Close is not looked up: the bar
// closes without a word.
TEST_F(InverseBarTest, EnterMovesOnAndTheClosedChainShowsItsArea)
{
    Open({kA, kB, kC});
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    m_frame->SetForegroundWindow();
    ASSERT_NO_FATAL_FAILURE(TypeAsPerson(bar, CInverseToolbar::IDC_FROM, L"A"));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(CWnd::GetFocus(), bar->GetDlgItem(CInverseToolbar::IDC_TO));
    for (const wchar_t* id : {L"B", L"C", L"A"}) {
        ASSERT_TRUE(vl::ui::test::KeyboardType(id));
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(CWnd::GetFocus(), bar->GetDlgItem(CInverseToolbar::IDC_TO)) << CStringA(id).GetString();
    }
    ASSERT_EQ(bar->GetChainLength(), 4);
    EXPECT_NE(bar->GetResultLine().Find(L"C-A: " + Metres(30.0)), -1) << CStringA(bar->GetResultLine()).GetString();
    EXPECT_NE(bar->GetResultLine().Find(L"Area " + m_app.GetUtil()->FormatArea(600.0, 13, 13)), -1)
        << CStringA(bar->GetResultLine()).GetString();

    const std::size_t asked = CPrompt::Shown().size(), windows = vl::ui::test::ModalLog().size();
    ASSERT_TRUE(vl::ui::test::KeyboardType(L"Q"));
    ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(bar->GetDlgItem(CKWToolbar::kCloseCommand)));
    EXPECT_NE(m_frame->GetCurrentMode(), CInverseToolbar::kFrameMode);
    EXPECT_EQ(CPrompt::Shown().size(), asked);
    EXPECT_EQ(vl::ui::test::ModalLog().size(), windows);
}

// Reports appended from two threads at once (the log is one file for every
// tool) stay whole: each is one write to a file opened for appending.
TEST_F(InverseBarTest, LogReportsNeverInterleave)
{
    Open({});
    if (HasFatalFailure())
        return;
    constexpr int kReports = 150;
    auto writer = [this](wchar_t letter) {
        for (int i = 0; i < kReports; ++i) {
            CString report;
            report.Format(L"<%c%d>", letter, i);
            for (int line = 0; line < 120; ++line)
                report += CString(letter, 60) + L"\r\n";
            report += L"</>\r\n";
            m_app.AppendCogoLog(report);
        }
    };
    std::thread a(writer, L'a'), b(writer, L'b');
    a.join();
    b.join();
    const CString log = Log();
    int whole = 0;
    for (int at = log.Find(L"<"); at >= 0; at = log.Find(L"<", at + 1)) {
        if (log.Mid(at, 3) == L"</>")
            continue;
        const wchar_t letter = log[at + 1];
        const int end = log.Find(L"</>", at);
        ASSERT_GT(end, at);
        const CString body = log.Mid(at, end - at);
        EXPECT_EQ(body.Find(letter == L'a' ? L'b' : L'a'), -1) << "a report was torn by another's write";
        ++whole;
    }
    EXPECT_EQ(whole, 2 * kReports);
}

// The bar (in arc mode, with a computed step) and its report window at
// both screen shapes; the window switches the report's unit.
void InverseBarTest::RenderAt(int w, int h)
{
    const std::string shape = std::to_string(w) + "x" + std::to_string(h);
    Open({kA, kB, kC}, w, h);
    if (HasFatalFailure())
        return;
    CInverseToolbar* bar = Bar();
    Enter(CInverseToolbar::IDC_FROM, L"A");
    Enter(CInverseToolbar::IDC_TO, L"B");
    bar->SetSegmentMode(4);
    bar->LayoutNow();
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_frame, ShotPath("inverse_bar_" + shape + ".png")));
    CString shownFeet;
    AnswerNextModalReport(shape, &shownFeet);
    TapAsPerson(bar->GetDlgItem(CInverseToolbar::IDC_REPORT));
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(shownFeet, bar->GetReport(2));
    EXPECT_NE(shownFeet.Find(L"'"), -1) << CStringA(shownFeet).GetString();
}

TEST_F(InverseBarTest, BarAndReportWindowRenderInPortrait)
{
    RenderAt(480, 640);
}

TEST_F(InverseBarTest, BarAndReportWindowRenderInLandscape)
{
    RenderAt(640, 480);
}

} // namespace
