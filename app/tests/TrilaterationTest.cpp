// The trilateration list in the program, by taps: the traverse
// controller's start shows it, the base points are typed, a record added in
// its dialog, both distances typed in the manual-distance dialog, and the
// point stored through the store dialog with its raw comment and SP record;
// a stored record changes no more. Both dialogs rendered at both sizes.
#include "AppPointsTestSupport.h"

#include "DlgEditPnts.h"
#include "Encoding.h"
#include "GridCtrl.h"
#include "ManualDistanceDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TraverseCtrl.h"
#include "TrilaterationDlg.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;

class TrilaterationAppTest : public pointstest::PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        m_app.SetScreenSize(480, 640);
        m_app.SetInstrumentType(2);
        ASSERT_EQ(Store(L"A", 1000.0, 2000.0, 100.0), 1);
        ASSERT_EQ(Store(L"B", 1040.0, 2030.0, 101.0), 1);
        m_ctrl = m_app.GetTraverseCtrl();
        ASSERT_NE(m_ctrl, nullptr);
        CPrompt::ResetTestHook();
    }
    CString Length(double value) { return m_app.GetUtil()->FormatDistance(value, DistanceFormat {}); }

    TraverseCtrl* m_ctrl = nullptr;
};

// The manual-distance dialog as it is asked for a distance: its title, no
// slope choice; the distance typed and OK.
vl::ui::test::ModalScript TriDistanceTyped(const wchar_t* title, const wchar_t* typed)
{
    return PersonStep([title, typed](CWnd* w) {
        auto* dialog = dynamic_cast<CManualDistanceDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), CString(title));
        EXPECT_FALSE(w->GetDlgItem(CManualDistanceDlg::IDC_SLOPE)->IsWindowVisible());
        EXPECT_EQ(w->IsDlgButtonChecked(CManualDistanceDlg::IDC_HORIZONTAL), BST_CHECKED);
        TypeAsPerson(w, CManualDistanceDlg::IDC_DISTANCE, typed);
        TapAsPerson(w->GetDlgItem(IDOK));
    });
}

std::string TriShotPath(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

} // namespace

TEST_F(TrilaterationAppTest, APointStoredByTapsWithItsCommentAndStorePoint)
{
    ASSERT_EQ(m_ctrl->StartTrilateration(), 1);
    CTrilaterationDlg* list = m_app.GetTrilaterationDlg();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(list->GetTitle(), CString(L"Trilateration"));

    // The base points typed; leaving each field looks its point up.
    TypeAsPerson(list, CTrilaterationDlg::IDC_BASE1, L"A");
    TypeAsPerson(list, CTrilaterationDlg::IDC_BASE2, L"B");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(list->IsBaseKnown(0), 1);
    EXPECT_EQ(list->IsBaseKnown(1), 1);

    // Add: the new point proposes the controller's next id and the first
    // (right) side; OK puts it in the list, selected.
    const CString proposed = m_ctrl->GetPointId();
    AnswerNextModal(PersonStep([proposed](CWnd* w) {
        ASSERT_NE(dynamic_cast<CTrilaterationAddDlg*>(w), nullptr);
        CString id;
        w->GetDlgItemText(CTrilaterationAddDlg::IDC_ID, id);
        EXPECT_EQ(id, proposed);
        EXPECT_EQ(w->IsDlgButtonChecked(CTrilaterationAddDlg::IDC_SOLUTION_FIRST), BST_CHECKED);
        EXPECT_EQ(w->IsDlgButtonChecked(CTrilaterationAddDlg::IDC_SOLUTION_SECOND), BST_UNCHECKED);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(list->GetDlgItem(CTrilaterationDlg::IDC_ADD));
    ASSERT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    ASSERT_EQ(list->GetRecordCount(), 1);
    EXPECT_EQ(list->GetSelectedRow(), 1);

    // Distance 1 from the bottom's first button, distance 2 from its third.
    AnswerNextModal(TriDistanceTyped(L"Distance from Base Point 1", L"30"));
    TapAsPerson(list->GetDlgItem(IDOK));
    AnswerNextModal(TriDistanceTyped(L"Distance from Base Point 2", L"40"));
    TapAsPerson(list->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
    ASSERT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    ASSERT_TRUE(list->IsWindowVisible()) << "taking a distance closed the list";
    CGridCtrl* grid = list->GetGrid();
    EXPECT_EQ(grid->GetItemText(1, 0), proposed);
    EXPECT_EQ(grid->GetItemText(1, 1), Length(30.0));
    EXPECT_EQ(grid->GetItemText(1, 2), Length(40.0));
    EXPECT_EQ(grid->GetItemText(1, 3), CString(L"Right"));
    EXPECT_EQ(grid->GetItemText(1, 4), CString(L"No"));

    // Store: the store dialog keeps the record's id; the point lies right
    // of A -> B, 30 m from A and 40 m from B, at A's elevation.
    AnswerNextModal(PersonStep([proposed](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr);
        CString id;
        w->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
        EXPECT_EQ(id, proposed);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(list->GetDlgItem(CTrilaterationDlg::IDC_STORE));
    ASSERT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    CgPoint* stored = P(proposed);
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getEasting(), 1028.8, 1e-6);
    EXPECT_NEAR(stored->getNorthing(), 1991.6, 1e-6);
    EXPECT_NEAR(stored->getElevation(), 100.0, 1e-9);
    EXPECT_EQ(grid->GetItemText(1, 4), CString(L"Yes"));

    // A stored record changes no more: no dialog opens, nothing moves.
    vl::ui::test::ClearModalLog();
    for (int id : {static_cast<int>(CTrilaterationDlg::IDC_FLIP), static_cast<int>(IDOK),
                   static_cast<int>(CKWDialog::IDC_THIRD_BUTTON), static_cast<int>(CTrilaterationDlg::IDC_STORE)})
        TapAsPerson(list->GetDlgItem(id));
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());
    EXPECT_EQ(list->GetRecord(0)->m_Solution, 1);
    EXPECT_EQ(list->GetRecord(0)->m_Distance1, 30.0);

    // Cancel with every point stored closes without a question.
    TapAsPerson(list->GetDlgItem(IDCANCEL));
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_TRUE(CPrompt::Shown().empty());

    // The raw file: the comment, then the point's SP record.
    const std::string comment = "--Trilateration from A by " + vl::enc::ToUtf8(Length(30.0).GetString()) +
                                " and from B by " + vl::enc::ToUtf8(Length(40.0).GetString()) + ", Right side";
    const std::vector<std::string> lines = RawLines();
    const auto at = std::find(lines.begin(), lines.end(), comment);
    ASSERT_NE(at, lines.end()) << "no trilateration comment";
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "SP,PN" + vl::enc::ToUtf8(proposed.GetString()) + ",N 1991.6000,E 1028.8000,EL100.0000,--");

    // The program keeps the list: the controller's next start shows the same
    // one with its stored record.
    ASSERT_EQ(m_ctrl->StartTrilateration(), 1);
    EXPECT_EQ(m_app.GetTrilaterationDlg(), list);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(list->GetRecordCount(), 1);
    TapAsPerson(list->GetDlgItem(IDCANCEL));
}

// The list with a stored, a complete and an empty record, and the new-point
// dialog with a code, on the portrait and the landscape screen.
TEST_F(TrilaterationAppTest, BothDialogsRenderAtBothSizes)
{
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
        CTrilaterationDlg list;
        list.ShowModeless();
        list.Prepare();
        list.SetBaseId(0, L"A");
        list.SetBaseId(1, L"B");
        structObsRec record;
        record.m_Point.SetIdTxt(L"1001");
        record.m_Distance1 = 30.0;
        record.m_Distance2 = 40.0;
        record.m_Solution = 1;
        record.m_Stored = 1;
        list.AppendRecord(record);
        record.m_Point.SetIdTxt(L"1002");
        record.m_Distance1 = 1234.567;
        record.m_Distance2 = 1230.5;
        record.m_Solution = 0;
        record.m_Stored = 0;
        list.AppendRecord(record);
        record.m_Point.SetIdTxt(L"PT-1003");
        record.m_Distance1 = record.m_Distance2 = Pnt::kUnset;
        list.AppendRecord(record);
        list.FillGrid();
        list.Invalidate();
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(&list, TriShotPath("trilateration_" + suffix)));
        list.HideModeless();

        structObsRec added;
        added.m_Point.SetIdTxt(L"1004");
        added.m_Point.SetDesc(L"FENCE");
        added.m_Solution = 1;
        CTrilaterationAddDlg dialog(&added);
        const std::string path = TriShotPath("trilateration_add_" + suffix);
        AnswerNextModal(vl::ui::test::ModalScript()
                            .Run([path](CWnd* w) {
                                vl::ui::test::ProcessEvents();
                                CString code;
                                w->GetDlgItemText(CTrilaterationAddDlg::IDC_CODE, code);
                                EXPECT_EQ(code, CString(L"FENCE"));
                                EXPECT_TRUE(vl::ui::RenderToPng(w, path));
                            })
                            .End(IDCANCEL));
        dialog.DoModal();
    }
    vl::ui::SetScreenSize(480, 640);
    m_app.SetScreenSize(480, 640);
}
