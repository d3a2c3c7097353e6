// The offsets dialogs driven by taps and keys: the running state follows a
// typed distance, the frame and sign buttons, the zero buttons, OK that
// stops at a field that does not read, Cancel that changes nothing, and how
// both dialogs look on both screens.
#include "OffsetsDlg.h"

#include "CeButtonST.h"
#include "MeasureDialogTest.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

class OffsetsDlgTest : public MeasureDialogTest {
protected:
    // A tap as the window system delivers it (the focus moves with it).
    static void TapItem(CWnd* dlg, int id)
    {
        CWnd* item = dlg->GetDlgItem(id);
        ASSERT_NE(item, nullptr) << id;
        CRect rc;
        item->GetClientRect(&rc);
        ASSERT_TRUE(vl::ui::test::DesktopTap(item, rc.CenterPoint()));
        vl::ui::test::ProcessEvents();
    }
    // Taps the field, selects what it holds and types the text key by key.
    static void TypeInto(CWnd* dlg, int id, const std::wstring& text)
    {
        TapItem(dlg, id);
        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
        if (text.empty())
            ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_BACK));
        else
            ASSERT_TRUE(vl::ui::test::KeyboardType(text));
        vl::ui::test::ProcessEvents();
    }
    static int Checked(CWnd* dlg, int id)
    {
        auto* button = dynamic_cast<CCeButtonST*>(dlg->GetDlgItem(id));
        return button ? button->GetCheck() : -1;
    }
    static CString Text(CWnd* dlg, int id)
    {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text;
    }
    // Runs the dialog on the record with the steps; the dialog's result.
    template <typename Dialog>
    INT_PTR Run(COffsets* record, std::function<void(CWnd*)> steps, bool keep = true)
    {
        ModalScript script;
        script.Run([steps](CWnd* dlg) {
            dlg->SetActiveWindow();
            vl::ui::test::ProcessEvents();
            steps(dlg);
        });
        AnswerNextModal(keep ? script.Keep() : script.End(IDCANCEL));
        Dialog dialog;
        dialog.SetOffsets(record);
        return dialog.DoModal();
    }

};

// Typing a distance while the offset is off makes it a next-shot offset as
// soon as the field is left; a direction alone does not; empty fields are 0.
TEST_F(OffsetsDlgTest, ATypedDistanceSwitchesOffToNextShot)
{
    COffsets record;
    record.SetRunningState(COffsets::kRunOff);
    int stateAfterTyping = -1;
    EXPECT_EQ(Run<COffsetsTSDlg>(&record,
                                 [&](CWnd* dlg) {
                                     EXPECT_EQ(Checked(dlg, COffsetsDlgBase::IDC_OFF), BST_CHECKED);
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD0, L"2.5");
                                     TapItem(dlg, COffsetsDlgBase::IDC_FIELD2);
                                     stateAfterTyping = Checked(dlg, COffsetsDlgBase::IDC_NEXT_SHOT);
                                     EXPECT_EQ(Text(dlg, COffsetsDlgBase::IDC_FIELD0), CString(L"2.500m"));
                                     // Fields left empty count as 0.
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD1, L"");
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD2, L"");
                                     TapItem(dlg, IDOK);
                                 }),
              IDOK);
    EXPECT_EQ(stateAfterTyping, BST_CHECKED);
    EXPECT_EQ(record.GetRunningState(), COffsets::kRunNextShot);
    EXPECT_DOUBLE_EQ(record.GetFwdBackOffset(), 2.5);
    EXPECT_DOUBLE_EQ(record.GetRightLeftOffset(), 0.0);
    EXPECT_DOUBLE_EQ(record.GetUpDownOffset(), 0.0);

    COffsets gnss;
    gnss.SetRunningState(COffsets::kRunOff);
    int afterDirection = -1, afterDistance = -1;
    EXPECT_EQ(Run<COffsetsGNSSDlg>(&gnss,
                                   [&](CWnd* dlg) {
                                       TypeInto(dlg, COffsetsDlgBase::IDC_FIELD0, L"45");
                                       TapItem(dlg, COffsetsDlgBase::IDC_FIELD1);
                                       afterDirection = Checked(dlg, COffsetsDlgBase::IDC_OFF);
                                       TypeInto(dlg, COffsetsDlgBase::IDC_FIELD1, L"3");
                                       TapItem(dlg, COffsetsDlgBase::IDC_FIELD2);
                                       afterDistance = Checked(dlg, COffsetsDlgBase::IDC_NEXT_SHOT);
                                       TapItem(dlg, IDOK);
                                   }),
              IDOK);
    EXPECT_EQ(afterDirection, BST_CHECKED);
    EXPECT_EQ(afterDistance, BST_CHECKED);
    EXPECT_DOUBLE_EQ(gnss.GetDirection(), 45.0);
    EXPECT_DOUBLE_EQ(gnss.GetHorizontalDistance(), 3.0);
    EXPECT_TRUE(gnss.HasOffset(COffsets::kKindDirection));
}

// Switching to "from target" and OK without touching the distances turns
// forward/back and right/left round in the instrument's frame; the dialog
// opened again shows the same magnitudes and signs.
TEST_F(OffsetsDlgTest, FromTargetThenOkNegates)
{
    COffsets record;
    int failed = -1;
    CString error;
    ASSERT_TRUE(record.SetDistanceOffsets(L"2", true, L"1", true, L"0.5", true, &failed, &error));
    EXPECT_EQ(Run<COffsetsTSDlg>(&record,
                                 [&](CWnd* dlg) {
                                     EXPECT_EQ(Checked(dlg, COffsetsTSDlg::IDC_FROM_INSTRUMENT), BST_CHECKED);
                                     TapItem(dlg, COffsetsTSDlg::IDC_FROM_TARGET);
                                     EXPECT_EQ(Checked(dlg, COffsetsTSDlg::IDC_FROM_TARGET), BST_CHECKED);
                                     EXPECT_EQ(Checked(dlg, COffsetsTSDlg::IDC_FROM_INSTRUMENT), BST_UNCHECKED);
                                     TapItem(dlg, IDOK);
                                 }),
              IDOK);
    EXPECT_EQ(record.GetFromInst(), 0);
    EXPECT_DOUBLE_EQ(record.GetFwdBackOffset(), -2.0);
    EXPECT_DOUBLE_EQ(record.GetRightLeftOffset(), -1.0);
    EXPECT_DOUBLE_EQ(record.GetUpDownOffset(), 0.5);

    CString texts[3], captions[3];
    Run<COffsetsTSDlg>(
        &record,
        [&](CWnd* dlg) {
            const int fields[3] = {COffsetsDlgBase::IDC_FIELD0, COffsetsDlgBase::IDC_FIELD1,
                                   COffsetsDlgBase::IDC_FIELD2};
            const int signs[3] = {COffsetsTSDlg::IDC_SIGN_FWD, COffsetsTSDlg::IDC_SIGN_RIGHT,
                                  COffsetsTSDlg::IDC_SIGN_UP};
            for (int i = 0; i < 3; ++i) {
                texts[i] = Text(dlg, fields[i]);
                captions[i] = Text(dlg, signs[i]);
            }
        },
        false);
    EXPECT_EQ(texts[0], CString(L"2.000m"));
    EXPECT_EQ(texts[1], CString(L"1.000m"));
    EXPECT_EQ(texts[2], CString(L"0.500m"));
    EXPECT_EQ(captions[0], CString(L"Forward"));
    EXPECT_EQ(captions[1], CString(L"Right"));
    EXPECT_EQ(captions[2], CString(L"Up"));
}

// A sign tap turns its offset round; the running-state buttons set the state.
TEST_F(OffsetsDlgTest, SignAndStateButtons)
{
    COffsets record;
    CString backCaption;
    EXPECT_EQ(Run<COffsetsTSDlg>(&record,
                                 [&](CWnd* dlg) {
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD0, L"1.2");
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD2, L"0.3");
                                     TapItem(dlg, COffsetsTSDlg::IDC_SIGN_FWD);
                                     TapItem(dlg, COffsetsTSDlg::IDC_SIGN_UP);
                                     backCaption = Text(dlg, COffsetsTSDlg::IDC_SIGN_FWD);
                                     TapItem(dlg, COffsetsDlgBase::IDC_NEXT_SHOT);
                                     EXPECT_EQ(Checked(dlg, COffsetsDlgBase::IDC_EVERY_SHOT), BST_UNCHECKED);
                                     TapItem(dlg, IDOK);
                                 }),
              IDOK);
    EXPECT_EQ(backCaption, CString(L"Back"));
    EXPECT_DOUBLE_EQ(record.GetFwdBackOffset(), -1.2);
    EXPECT_DOUBLE_EQ(record.GetUpDownOffset(), -0.3);
    EXPECT_EQ(record.GetRunningState(), COffsets::kRunNextShot);
}

// OK stops at the first field that does not read, with the parser's message,
// and keeps the dialog open with the focus there; a zero button mends it.
// Cancel after changes leaves the record as it was.
TEST_F(OffsetsDlgTest, OkStopsAtAFieldThatDoesNotReadAndCancelChangesNothing)
{
    COffsets record;
    int failed = -1;
    CString error;
    ASSERT_TRUE(record.SetDistanceOffsets(L"1", true, L"", true, L"", true, &failed, &error));
    const std::size_t promptsBefore = CPrompt::Shown().size();
    bool stayedOpen = false, focusOnField = false;
    CString afterZero;
    EXPECT_EQ(Run<COffsetsTSDlg>(&record,
                                 [&](CWnd* dlg) {
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD1, L"abc");
                                     TapItem(dlg, IDOK);
                                     stayedOpen = dlg->IsWindowVisible() != FALSE;
                                     // The prompt gone, the dialog is the active window again.
                                     dlg->SetActiveWindow();
                                     vl::ui::test::ProcessEvents();
                                     CWnd* focus = CWnd::GetFocus();
                                     focusOnField = focus && focus->GetDlgCtrlID() == COffsetsDlgBase::IDC_FIELD1;
                                     TapItem(dlg, COffsetsTSDlg::IDC_ZERO_RIGHT);
                                     afterZero = Text(dlg, COffsetsDlgBase::IDC_FIELD1);
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD0, L"4");
                                     TapItem(dlg, IDOK);
                                 }),
              IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnField);
    ASSERT_EQ(CPrompt::Shown().size(), promptsBefore + 1);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(COffsetsDlgBase::IDS_ERROR_TITLE)));
    EXPECT_FALSE(CPrompt::Shown().back().message.IsEmpty());
    EXPECT_EQ(afterZero, CString(L"0.000m"));
    EXPECT_DOUBLE_EQ(record.GetFwdBackOffset(), 4.0);
    EXPECT_DOUBLE_EQ(record.GetRightLeftOffset(), 0.0);

    const COffsets before = record;
    EXPECT_EQ(Run<COffsetsTSDlg>(&record,
                                 [&](CWnd* dlg) {
                                     TypeInto(dlg, COffsetsDlgBase::IDC_FIELD0, L"9");
                                     TapItem(dlg, COffsetsTSDlg::IDC_FROM_TARGET);
                                     TapItem(dlg, COffsetsTSDlg::IDC_SIGN_RIGHT);
                                     TapItem(dlg, COffsetsDlgBase::IDC_OFF);
                                     TapItem(dlg, IDCANCEL);
                                 }),
              IDCANCEL);
    EXPECT_EQ(record.GetRunningState(), before.GetRunningState());
    EXPECT_EQ(record.GetFromInst(), before.GetFromInst());
    EXPECT_DOUBLE_EQ(record.GetFwdBackOffset(), before.GetFwdBackOffset());
}

// Both dialogs on both screens, rendered for a person to look at.
TEST_F(OffsetsDlgTest, LookFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    COffsets record;
    int failed = -1;
    CString error;
    ASSERT_TRUE(record.SetDistanceOffsets(L"2", true, L"1.5", false, L"0.25", true, &failed, &error));
    ASSERT_TRUE(record.SetDirectionOffset(L"135", L"2.4", L"-0.6", &failed, &error));
    record.SetRunningState(COffsets::kRunNextShot);
    struct Screenshot {
        int cx, cy;
        const char* suffix;
    };
    for (const Screenshot& s : {Screenshot {480, 640, "480x640"}, Screenshot {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        const bool landscape = s.cx > s.cy;
        vl::ui::test::ClearModalLog();
        Run<COffsetsTSDlg>(
            &record,
            [&](CWnd* dlg) {
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/offsets_ts_" + s.suffix + ".png"));
            },
            false);
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  landscape ? COffsetsTSDlg::IDD_LANDSCAPE : COffsetsTSDlg::IDD);
        Run<COffsetsGNSSDlg>(
            &record,
            [&](CWnd* dlg) {
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/offsets_gnss_" + s.suffix + ".png"));
            },
            false);
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId,
                  landscape ? COffsetsGNSSDlg::IDD_LANDSCAPE : COffsetsGNSSDlg::IDD);
    }
}

} // namespace
