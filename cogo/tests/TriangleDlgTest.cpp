// The triangle solver: the five cases against worked triangles, the parts it
// refuses, values kept across cases, and the dialog driven through its fields.
#include "TriangleDlg.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "Controls.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "UiTestHooks.h"
#include "CogoCalcShots.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kGon = 3.1415926535898 / 200.0;
constexpr double kDeg = 3.1415926535898 / 180.0;
// Marks a part that is not given. It has to be an ordinary number: the refusal test compares unset
// sides with EXPECT_EQ, and a NaN would never equal itself.
constexpr double U = TriangleSolution::kUnset;

// The published triangle: a 3.456, b 1.350, c 2.654; A 128.2621, B 22.9514,
// C 48.7865 gon; area 1.6178.
const double kPubSides[3] = {3.456, 1.350, 2.654};
// The solver works in radians, so each angle is scaled on the way in and divided by kGon or kDeg
// again when compared.
const double kPubAngles[3] = {128.262124 * kGon, 22.951376 * kGon, 48.786500 * kGon};

// Slot i of angle lies opposite slot i of side, so the lists read a, b, c and A, B, C. std::copy
// checks no bounds: a list longer than three would write past the array.
TriangleSolution Given(std::initializer_list<double> sides, std::initializer_list<double> angles)
{
    TriangleSolution t;
    std::copy(sides.begin(), sides.end(), t.side);
    std::copy(angles.begin(), angles.end(), t.angle);
    return t;
}

TEST(TriangleSolutionTest, EveryCaseSolvesThePublishedTriangle)
{
    const double* s = kPubSides;
    const double* a = kPubAngles;
    // The mode decides which slots must be filled: 0 takes a, b, c; 1 takes A, B and the side c
    // between them; 2 takes A, B and a; 3 takes a, b and the angle C between them; 4 takes a, b
    // and A.
    struct Row {
        int mode;
        TriangleSolution given;
    } rows[] = {
        {0, Given({s[0], s[1], s[2]}, {U, U, U})},
        {1, Given({U, U, s[2]}, {a[0], a[1], U})},
        {2, Given({s[0], U, U}, {a[0], a[1], U})},
        {3, Given({s[0], s[1], U}, {U, U, a[2]})},
        // Case 4 with the obtuse angle given: the second triangle would need a
        // negative third angle and is left out.
        {4, Given({s[0], s[1], U}, {a[0], U, U})},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // Solve writes its results into the object that holds the given parts, which is why the
        // rows are walked by non-const reference.
        ASSERT_EQ(row.given.Solve(row.mode), 1);
        for (int i = 0; i < 3; ++i) {
            // The sides carry three decimals and the angles six, so the given parts do not agree
            // exactly with each other; 2e-4 leaves room for that.
            EXPECT_NEAR(row.given.side[i], s[i], 2e-4);
            EXPECT_NEAR(row.given.angle[i] / kGon, a[i] / kGon, 2e-4);
        }
        EXPECT_NEAR(row.given.area, 1.6178, 1e-4);
        EXPECT_FALSE(row.given.hasSecond);
    }
}

TEST(TriangleSolutionTest, RightTrianglesAndTheTwoSolutionCase)
{
    TriangleSolution t = Given({3, 4, 5}, {U, U, U});
    ASSERT_EQ(t.Solve(0), 1);
    EXPECT_NEAR(t.angle[0] / kDeg, 36.8699, 1e-4);
    EXPECT_NEAR(t.angle[1] / kDeg, 53.1301, 1e-4);
    EXPECT_NEAR(t.angle[2] / kDeg, 90.0, 1e-9);
    EXPECT_NEAR(t.area, 6.0, 1e-9);

    // Two sides and the angle opposite one: 35, 20 and 72.25 gon give the
    // third side 38.383 and no second triangle.
    t = Given({35, 20, U}, {72.25 * kGon, U, U});
    // sin B = 20 sin A / 35 gives B = 34.664 gon or 165.336 gon. The larger one plus A = 72.25 is
    // over 200 gon, so it is dropped.
    ASSERT_EQ(t.Solve(4), 1);
    EXPECT_NEAR(t.side[2], 38.382873, 1e-5);
    EXPECT_NEAR(t.angle[1] / kGon, 34.664321, 1e-5);
    EXPECT_NEAR(t.angle[2] / kGon, 93.085679, 1e-5);
    EXPECT_FALSE(t.hasSecond);

    // The ambiguous case: a 8, b 10, A 40 degrees has two triangles.
    t = Given({8, 10, U}, {40 * kDeg, U, U});
    // sin B = 10 sin 40 / 8 = 0.8035, so B is 53.46 or 126.54 degrees and C is 86.54 or 13.46.
    // Both leave a positive C, and the acute B comes first, with the larger area.
    ASSERT_EQ(t.Solve(4), 1);
    ASSERT_TRUE(t.hasSecond);
    EXPECT_NEAR(t.angle[1] + t.angle2[1], 3.1415926535898, 1e-12);
    EXPECT_NEAR(t.side2[2], 8 * std::sin(t.angle2[2]) / std::sin(40 * kDeg), 1e-9);
    EXPECT_GT(t.area, t.area2);

    // b sin A / a exactly 1: both solutions are the right triangle.
    t = Given({1, 2, U}, {30 * kDeg, U, U});
    // kDeg uses a pi rounded slightly up, so the computed sine can land a hair above 1 and must
    // still solve. The arcsine is very steep there, hence the looser 1e-6 on the angles.
    ASSERT_EQ(t.Solve(4), 1);
    EXPECT_NEAR(t.angle[1] / kDeg, 90.0, 1e-6);
    ASSERT_TRUE(t.hasSecond);
    EXPECT_NEAR(t.angle2[1] / kDeg, 90.0, 1e-6);
    EXPECT_NEAR(t.side[2], t.side2[2], 1e-9);
}

TEST(TriangleSolutionTest, ImpossibleGivenPartsAreRefused)
{
    // The angle rows are in radians: 2.0 + 1.2 = 3.2 exceeds pi, while 1.5 + 1.6415926535898 just
    // reaches it. In the last row 3 sin 40 = 1.93 is longer than a = 1, so side a cannot reach c.
    struct Row {
        const char* what;
        int mode;
        TriangleSolution given;
    } rows[] = {
        {"sides break the triangle inequality", 0, Given({1, 2, 5}, {U, U, U})},
        {"a given part missing", 3, Given({3, U, U}, {U, U, 1.0})},
        {"case outside 0-4", 5, Given({3, 4, 5}, {U, U, U})},
        {"two angles reach half a turn (case 1)", 1, Given({U, U, 10}, {2.0, 1.2, U})},
        {"two angles reach half a turn (case 2)", 2, Given({10, U, U}, {1.5, 1.6415926535898, U})},
        {"b sin A above a", 4, Given({1, 3, U}, {40 * kDeg, U, U})},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Copied before the call, because Solve works in place.
        const TriangleSolution before = row.given;
        EXPECT_EQ(row.given.Solve(row.mode), 0);
        // A refused solution leaves the values as they were.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.given.side[i], before.side[i]);
    }
}

class TriangleDlgTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    void SetUp() override
    {
        ScreenDialogTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the app is used.
        if (HasFatalFailure())
            return;
        m_app.CreateSurveyUtility();
        // These settings decide how typed numbers are read and how results are written; the
        // expected texts such as 36.8699 degrees and 3.000m depend on them.
        m_app.GetUtil()->SetUnitAng(6);   // decimal degrees
        m_app.GetUtil()->SetPrecAng(4);
        m_app.GetUtil()->SetUnitLen(1);
    }
    void TearDown() override
    {
        // m_dlg is destroyed only after TearDown, so its window is closed here while the base
        // fixture is still up.
        if (m_dlg.GetSafeHwnd())
            m_dlg.CloseModeless();
        ScreenDialogTest::TearDown();
    }
    // Types a field's text and leaves it, as a person does.
    void Enter(int id, const wchar_t* text)
    {
        m_dlg.SetDlgItemText(id, text);
        // The notification code goes in the high word and the control id in the low word. Without
        // it the dialog would not learn that the field was left, and the text would stay as typed.
        m_dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>((EN_KILLFOCUS << 16) | id), 0);
    }
    CString Text(int id)
    {
        CString t;
        m_dlg.GetDlgItemText(id, t);
        return t;
    }
    void SelectMode(int mode)
    {
        auto* combo = static_cast<CComboBox*>(m_dlg.GetDlgItem(CTriangleDlg::IDC_MODE));
        combo->SetCurSel(mode);
        // SetCurSel sends no CBN_SELCHANGE itself, so the notification is sent by hand to make the
        // dialog switch its fields.
        m_dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CTriangleDlg::IDC_MODE), 0);
    }

    CTriangleDlg m_dlg;
};

TEST_F(TriangleDlgTest, SolvesThreeSidesAndKeepsTheValuesForTheNextCase)
{
    ASSERT_EQ(m_dlg.ShowModeless(1), 1);
    EXPECT_EQ(Text(CTriangleDlg::IDC_LABEL1), CString(L"Side a:"));
    Enter(CTriangleDlg::IDC_FIELD1, L"3");
    Enter(CTriangleDlg::IDC_FIELD2, L"4");
    Enter(CTriangleDlg::IDC_FIELD3, L"5");
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD1), CString(L"3.000m"));

    // Queued before IDOK, since the report opens as a modal dialog inside that SendMessage.
    vl::ui::test::AnswerNextModal(IDOK);
    m_dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_FALSE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, 2204u);
    const CString report = m_dlg.GetReport();
    EXPECT_NE(report.Find(L"Angle C: 90.0000\u00B0"), -1) << report.GetString();
    EXPECT_NE(report.Find(L"Area: 6.000"), -1) << report.GetString();
    EXPECT_EQ(report.Find(L"solution"), -1);
    EXPECT_TRUE(m_dlg.IsWindowVisible());   // the dialog stays open

    // Case 1 shows A, c and B from that solution.
    SelectMode(1);
    EXPECT_EQ(Text(CTriangleDlg::IDC_LABEL1), CString(L"Angle A:"));
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD1), CString(L"36.8699\u00B0"));
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD2), CString(L"5.000m"));
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD3), CString(L"53.1301\u00B0"));
}

TEST_F(TriangleDlgTest, RefusedEntriesAndNoTriangleMessage)
{
    ASSERT_EQ(m_dlg.ShowModeless(1), 1);
    SelectMode(2);
    // An angle of 0 or of pi is refused and leaves the field empty.
    Enter(CTriangleDlg::IDC_FIELD2, L"0");
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD2), CString());
    // With decimal degrees set, 180 is read as pi.
    Enter(CTriangleDlg::IDC_FIELD2, L"180");
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD2), CString());
    Enter(CTriangleDlg::IDC_FIELD1, L"-2");
    EXPECT_EQ(Text(CTriangleDlg::IDC_FIELD1), CString());

    // Two angles of 100 and 80 degrees: no triangle, message 26240.
    Enter(CTriangleDlg::IDC_FIELD1, L"10");
    // Each angle is acceptable by itself; only their sum of 180 leaves nothing for C, so the
    // refusal comes from solving and not from the entry.
    Enter(CTriangleDlg::IDC_FIELD2, L"100");
    Enter(CTriangleDlg::IDC_FIELD3, L"80");
    CPrompt::ResetTestHook();
    m_dlg.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CTriangleDlg::IDS_NO_TRIANGLE)));
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"Triangle"));
}

TEST_F(TriangleDlgTest, TwoSolutionReport)
{
    ASSERT_EQ(m_dlg.ShowModeless(1), 1);
    SelectMode(4);
    Enter(CTriangleDlg::IDC_FIELD1, L"8");
    Enter(CTriangleDlg::IDC_FIELD2, L"10");
    Enter(CTriangleDlg::IDC_FIELD3, L"40");
    // Called directly rather than through IDOK, so no modal answer is queued; the text is read
    // from GetReport.
    ASSERT_EQ(m_dlg.Solve(), 1);
    const CString report = m_dlg.GetReport();
    const int first = report.Find(L"First solution");
    const int second = report.Find(L"Second solution");
    EXPECT_EQ(first, 0);
    EXPECT_GT(second, first);
    EXPECT_NE(report.Find(L"Angle B: 53.4641"), -1) << vl::enc::ToUtf8(std::wstring(report.GetString()));
    EXPECT_NE(report.Find(L"Angle B: 126.5359"), -1) << report.GetString();
}

TEST_F(TriangleDlgTest, CancelHidesAndRendersInBothOrientations)
{
    for (bool landscape : {false, true}) {
        // The screen is set before the dialog is made, so that each pass builds it for its own
        // orientation.
        Screen(landscape ? 640 : 480, landscape ? 480 : 640);
        CTriangleDlg dlg;
        ASSERT_EQ(dlg.ShowModeless(1), 1);
        auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(CTriangleDlg::IDC_MODE));
        combo->SetCurSel(3);
        dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>((CBN_SELCHANGE << 16) | CTriangleDlg::IDC_MODE), 0);
        EXPECT_TRUE(cogocalc_test::Shoot(&dlg, landscape ? "triangle_640x480.png" : "triangle_480x640.png"));
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(dlg.IsWindowVisible());
        // Cancel only hides the window. TearDown looks after m_dlg alone, so this local dialog is
        // closed here.
        dlg.CloseModeless();
    }
}

} // namespace
