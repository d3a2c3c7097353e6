// The tangent circle bar on the program's frame: centres and radii typed,
// a tangent point stored through the store dialog with its "SP" record and
// its calculation-log entry, the stored flags across re-solving, the method
// kept and the inputs cleared on reopening, an unknown centre id, and the
// bar at both screen shapes.
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "PersonInput.h"
#include "PointsFrameFixture.h"
#include "TangentCircleToolbar.h"
#include "UiTestHooks.h"

#include <cmath>

namespace {

class TangentBarTest : public PointsFrameTest {
protected:
    CTangentCircleToolbar* Bar()
    {
        return dynamic_cast<CTangentCircleToolbar*>(m_frame->GetCreatedBarByTemplate(CTangentCircleToolbar::IDD));
    }
    // The frame with the centres "A" and "B" (10 m east and north apart),
    // the bar open.
    void Open(int w = 480, int h = 640)
    {
        MakeFrame(w, h, {{L"A", L""}, {L"B", L""}});
        if (HasFatalFailure())
            return;
        ASSERT_NE(Bar(), nullptr);
        m_frame->ShowTangentCircleToolbar(1);
        vl::ui::test::ProcessEvents();
        ASSERT_EQ(m_frame->GetCurrentMode(), CTangentCircleToolbar::kFrameMode);
    }
    // Types a field's text and leaves the field.
    void Enter(UINT id, const wchar_t* text)
    {
        CWnd* field = Bar()->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(field, nullptr);
        field->SetWindowText(text);
        Bar()->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x200),
                           reinterpret_cast<LPARAM>(field->GetSafeHwnd()));
    }
    void EnterCircles(const wchar_t* r1, const wchar_t* r2)
    {
        Enter(CTangentCircleToolbar::IDC_CENTRE1, L"A");
        Enter(CTangentCircleToolbar::IDC_RADIUS1, r1);
        Enter(CTangentCircleToolbar::IDC_CENTRE2, L"B");
        Enter(CTangentCircleToolbar::IDC_RADIUS2, r2);
    }
    void Click(UINT id) { TapAsPerson(Bar()->GetDlgItem(static_cast<int>(id))); }
    BOOL Enabled(UINT id) { return Bar()->GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
    void Render(const char* shape)
    {
        Bar()->LayoutNow();
        vl::ui::test::ProcessEvents();
        const std::string file = ShotPath(std::string("tangentbar_") + shape + ".png");
        EXPECT_TRUE(vl::ui::RenderToPng(m_frame, file)) << file;
    }
    std::string CogoLog()
    {
        return vl::test::ReadHostFile(
            vl::test::HostPath(std::wstring((m_app.GetProjectFolder() + L"CogoCalcs.txt").GetString())));
    }
};

TEST_F(TangentBarTest, StoresATangentPointWithItsRecordAndLogEntry)
{
    Open();
    if (HasFatalFailure())
        return;
    EnterCircles(L"3", L"2");
    ASSERT_EQ(Bar()->IsSolved(), 1);
    EXPECT_TRUE(Enabled(CTangentCircleToolbar::IDC_STORE1));
    EXPECT_TRUE(Enabled(CTangentCircleToolbar::IDC_REPORT));
    // The bar's points are those of the geometry on the stored centres.
    Pnt c1, c2, t1, t2;
    m_app.GetPnts()->LookupPoint(L"A")->getPnt(c1);
    m_app.GetPnts()->LookupPoint(L"B")->getPnt(c2);
    ASSERT_TRUE(CTangentCircleToolbar::Solve(0, c1, 3.0, c2, 2.0, t1, t2));
    EXPECT_NEAR(Bar()->GetTangent(1).x, t1.x, 1e-9);
    EXPECT_NEAR(Bar()->GetTangent(2).y, t2.y, 1e-9);
    EXPECT_NE(Bar()->GetReport().Find(L"Tangent Method: Left - Left"), -1);

    const int before = static_cast<int>(Points()->GetCount());
    vl::ui::test::AnswerNextModal(IDOK);
    Click(CTangentCircleToolbar::IDC_STORE1);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(static_cast<int>(Points()->GetCount()), before + 1);
    const std::vector<std::string> sp = RawRecords("SP");
    ASSERT_EQ(sp.size(), 1u);
    char north[32];
    std::snprintf(north, sizeof north, "N %.4f", t1.y);
    EXPECT_NE(sp[0].find(north), std::string::npos) << sp[0];
    const std::string log = CogoLog();
    EXPECT_EQ(log.rfind("TANGENT TO CIRCLE", 0), 0u) << log;
    EXPECT_NE(log.find("Tangent on Circle 1"), std::string::npos);
    EXPECT_EQ(log.find("Tangent on Circle 2"), std::string::npos);
    EXPECT_EQ(Bar()->IsStored(1), 1);
    EXPECT_FALSE(Enabled(CTangentCircleToolbar::IDC_STORE1));
    EXPECT_TRUE(Enabled(CTangentCircleToolbar::IDC_STORE2));

    // Solving again with the same inputs keeps the flag; a change that moves
    // tangent point 1 enables its store button again.
    Enter(CTangentCircleToolbar::IDC_RADIUS2, L"2");
    EXPECT_EQ(Bar()->IsStored(1), 1);
    Enter(CTangentCircleToolbar::IDC_RADIUS1, L"4");
    EXPECT_EQ(Bar()->IsStored(1), 0);
    EXPECT_TRUE(Enabled(CTangentCircleToolbar::IDC_STORE1));

    // A cancelled store dialog writes nothing.
    vl::ui::test::AnswerNextModal(IDCANCEL);
    Click(CTangentCircleToolbar::IDC_STORE2);
    EXPECT_EQ(RawRecords("SP").size(), 1u);
    EXPECT_EQ(Bar()->IsStored(2), 0);
}

TEST_F(TangentBarTest, NoTangentDisablesStoreAndReport)
{
    Open();
    if (HasFatalFailure())
        return;
    EnterCircles(L"9", L"9");   // 14.1 m apart: the inner tangents do not exist
    vl::test::ChooseByData(Bar(), CTangentCircleToolbar::IDC_METHOD, 2);
    EXPECT_EQ(Bar()->GetMethod(), 2);
    EXPECT_EQ(Bar()->IsSolved(), 0);
    EXPECT_FALSE(Enabled(CTangentCircleToolbar::IDC_STORE1));
    EXPECT_FALSE(Enabled(CTangentCircleToolbar::IDC_REPORT));
    vl::test::ChooseByData(Bar(), CTangentCircleToolbar::IDC_METHOD, 1);
    EXPECT_EQ(Bar()->IsSolved(), 1);

    // A radius the parser cannot read leaves that circle unset, not of
    // radius 0 (which would solve from the centre point).
    vl::ui::test::AnswerNextModal(1);   // the parser's message
    Enter(CTangentCircleToolbar::IDC_RADIUS1, L"3x+");
    EXPECT_EQ(Bar()->GetRadius(1), Pnt::kUnset);
    EXPECT_EQ(Bar()->IsSolved(), 0);
}

TEST_F(TangentBarTest, UnknownCentreIsToldAndLeftUnset)
{
    Open();
    if (HasFatalFailure())
        return;
    EnterCircles(L"3", L"2");
    vl::ui::test::AnswerNextModal(1);   // "Point Not Found"
    Enter(CTangentCircleToolbar::IDC_CENTRE2, L"NOPE");
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(Bar()->IsSolved(), 0);
    EXPECT_FALSE(Bar()->GetCentre(2).IsDefined());
}

TEST_F(TangentBarTest, ReopeningKeepsTheMethodAndClearsTheInputs)
{
    Open();
    if (HasFatalFailure())
        return;
    EnterCircles(L"3", L"2");
    vl::test::ChooseByData(Bar(), CTangentCircleToolbar::IDC_METHOD, 3);
    Click(CKWToolbar::kCloseCommand);
    EXPECT_EQ(m_frame->GetCurrentMode(), 3);
    m_frame->ShowTangentCircleToolbar(1);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Bar()->GetMethod(), 3);
    EXPECT_EQ(Bar()->IsSolved(), 0);
    EXPECT_EQ(Bar()->GetRadius(1), Pnt::kUnset);
    CString text;
    Bar()->GetDlgItem(CTangentCircleToolbar::IDC_CENTRE1)->GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    auto* combo = static_cast<CComboBox*>(Bar()->GetDlgItem(CTangentCircleToolbar::IDC_METHOD));
    EXPECT_EQ(static_cast<long>(combo->GetItemData(combo->GetCurSel())), 3);
}


TEST_F(TangentBarTest, RendersInPortrait)
{
    Open(480, 640);
    if (HasFatalFailure())
        return;
    EnterCircles(L"3", L"2");
    Render("portrait");
}

TEST_F(TangentBarTest, RendersInLandscape)
{
    Open(640, 480);
    if (HasFatalFailure())
        return;
    EnterCircles(L"3", L"2");
    Render("landscape");
}

} // namespace
