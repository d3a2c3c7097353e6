// The ASCII export settings as a surveyor works them from the export
// command: the built-in formats chosen but not changed, a new format made in
// the format editor by taps (its fields from the grid's lists, its sort from
// Options, a name already taken refused), the chosen format deleted, the
// encoding kept after Cancel; and the three dialogs on both screen shapes.
#include "VeltranoApp.h"

#include "AsciiOutFormatCollection.h"
#include "AsciiOutFormatDlg.h"
#include "AsciiOutSpec.h"
#include "AsciiOutSpecDlg.h"
#include "ComboTestSupport.h"
#include "DocFrame.h"
#include "GridComboTaps.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "OpenProjectDoc.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;

class AsciiDialogsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        // The program's dialogs take the layout of the screen they show on.
        m_app.SetScreenSize(480, 640);
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    // Chooses the field on a grid row by taps: the row's list opened, the
    // field's entry tapped.
    static void PickField(CAsciiOutFormatDlg* dlg, int row, int fieldId)
    {
        ASSERT_NO_FATAL_FAILURE(TapGridComboEntry(dlg->GetGrid(), row, 1, fieldId));
        EXPECT_EQ(dlg->m_nSelectedRow, row);
    }
    static void Shoot(CWnd* wnd, const std::string& name)
    {
        const std::string folder = vl::test::BuildDir() + "/shots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(vl::ui::RenderToPng(wnd, folder + "/" + name + ".png"));
    }

    CVeltranoApp m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

TEST_F(AsciiDialogsTest, FormatsMadeChosenAndDeletedByTaps)
{
    m_app.m_EncodingType = 0;
    std::vector<int> madeFields;
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* spec = dynamic_cast<CAsciiOutSpecDlg*>(w);
        ASSERT_NE(spec, nullptr);
        // Standard is chosen: built-ins cannot be edited or deleted.
        EXPECT_EQ(spec->GetFormatList().GetCurSel(), 0);
        EXPECT_FALSE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT)->IsWindowEnabled());
        EXPECT_FALSE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_DELETE)->IsWindowEnabled());
        vl::test::ChooseByData(w, CAsciiOutSpecDlg::IDC_ENCODING, 1);
        TapAsPerson(w->GetDlgItem(CAsciiOutSpecDlg::IDC_NEW));
        // The new format is chosen and can be edited and deleted.
        EXPECT_EQ(spec->GetFormatList().GetCurSel(), 3);
        EXPECT_TRUE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT)->IsWindowEnabled());
        const CAsciiOutFormat* made = spec->GetFormats()->Find(L"Stakeout");
        ASSERT_NE(made, nullptr);
        madeFields = made->m_Fields;
        EXPECT_EQ(made->m_Sort, 1001);
        // Deleting the chosen format chooses the first.
        TapAsPerson(w->GetDlgItem(CAsciiOutSpecDlg::IDC_DELETE));
        EXPECT_EQ(spec->GetFormatList().GetCurSel(), 0);
        EXPECT_EQ(spec->GetFormats()->GetCount(), 3);
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    // The format editor: a taken name (in another letter case) is refused.
    AnswerNextModal(PersonStep([&](CWnd* w) {
        auto* editor = dynamic_cast<CAsciiOutFormatDlg*>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->GetGrid().GetRowCount(), 1);   // the extra row only
        PickField(editor, 0, 1);
        PickField(editor, 1, 3);
        PickField(editor, 2, 2);
        // The empty entry on a middle row leaves an empty field.
        PickField(editor, 1, 0);
        EXPECT_EQ(editor->m_Fields, std::vector<int>({1, 0, 2}));
        PickField(editor, 1, 3);
        TapAsPerson(w->GetDlgItem(CAsciiOutFormatDlg::IDC_OPTIONS));
        TypeAsPerson(w, CAsciiOutFormatDlg::IDC_NAME, L"EXTENDED");
        TapAsPerson(w->GetDlgItem(IDOK));
        ASSERT_TRUE(w->IsWindowVisible());
        TypeAsPerson(w, CAsciiOutFormatDlg::IDC_NAME, L"Stakeout");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    // Options: sort by point id.
    AnswerNextModal(PersonStep([](CWnd* w) {
        vl::test::ChooseByData(w, CAsciiOutSortDlg::IDC_SORT, 1001);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);
    EXPECT_EQ(m_app.CmdExportAscii(), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16065)));
    EXPECT_EQ(madeFields, std::vector<int>({1, 3, 2}));
    // Cancelled, yet the encoding chosen in the dialog stays.
    EXPECT_EQ(m_app.GetEncodingType(), 1);
    m_app.m_EncodingType = 0;
}

// The empty entry on the only field row removes the field.
TEST_F(AsciiDialogsTest, EmptyEntryOnTheOnlyRow)
{
    CAsciiOutFormatCollection formats(nullptr);
    CAsciiOutFormat format;
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* editor = dynamic_cast<CAsciiOutFormatDlg*>(w);
        ASSERT_NE(editor, nullptr);
        PickField(editor, 0, 5);
        EXPECT_EQ(editor->m_Fields, std::vector<int>({5}));
        PickField(editor, 0, 0);
        EXPECT_TRUE(editor->m_Fields.empty());
        EXPECT_EQ(editor->GetGrid().GetRowCount(), 1);
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    CAsciiOutFormatDlg editor;
    editor.Load(1, &format, &formats);
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
}

// A new format's editor shows its field grid under the name row on both
// screen shapes: the grid fills the content area down to the buttons, its
// rows show one field list each, and a field chosen by taps adds a row.
TEST_F(AsciiDialogsTest, NewFormatShowsItsFieldGrid)
{
    for (const auto& size : {std::make_pair(480, 640), std::make_pair(640, 480)}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second);
        CAsciiOutFormatCollection formats(nullptr);
        CAsciiOutFormat format;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            auto* editor = dynamic_cast<CAsciiOutFormatDlg*>(w);
            ASSERT_NE(editor, nullptr);
            CGridCtrl& grid = editor->GetGrid();
            ASSERT_NE(grid.GetSafeHwnd(), nullptr);
            EXPECT_TRUE(grid.IsWindowVisible());
            CRect gridRect, nameRect, okRect, dialogRect;
            grid.GetWindowRect(&gridRect);
            w->GetDlgItem(CAsciiOutFormatDlg::IDC_NAME)->GetWindowRect(&nameRect);
            w->GetDlgItem(IDOK)->GetWindowRect(&okRect);
            w->GetWindowRect(&dialogRect);
            EXPECT_GE(gridRect.top, nameRect.bottom);
            EXPECT_LE(gridRect.bottom, okRect.top);
            EXPECT_GT(gridRect.Height(), (okRect.top - nameRect.bottom) / 2)
                << gridRect.top << " " << gridRect.bottom << " " << nameRect.bottom << " " << okRect.top;
            EXPECT_GT(gridRect.Width(), dialogRect.Width() * 9 / 10);
            PickField(editor, 0, 1);
            PickField(editor, 1, 2);
            EXPECT_EQ(grid.GetRowCount(), 3);
            Shoot(w, "ascii_new_format_" + suffix);
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        CAsciiOutFormatDlg editor;
        editor.Load(1, &format, &formats);
        EXPECT_EQ(editor.DoModal(), IDCANCEL);
    }
}

// The three dialogs as a handheld shows them, on both screen shapes.
TEST_F(AsciiDialogsTest, DialogsOnBothScreens)
{
    CAsciiOutFormatCollection formats(nullptr);
    auto* user = new CAsciiOutFormat;
    const std::vector<int> fields = {1, 2, 3, 4, 5, 6, 7, 8};
    user->Set(L"Stakeout", &fields, 0, 1001, 2000);
    ASSERT_EQ(formats.Add(user), 1);
    CAsciiOutSpec spec(&formats);
    spec.m_OutputFormat = L"Stakeout";
    for (const auto& size : {std::make_pair(480, 640), std::make_pair(640, 480)}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second);
        AnswerNextModal(PersonStep([&](CWnd* w) {
            Shoot(w, "ascii_spec_" + suffix);
            EXPECT_TRUE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT)->IsWindowEnabled());
            TapAsPerson(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT));
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        AnswerNextModal(PersonStep([&](CWnd* w) {
            // Editing keeps the name: the field cannot be changed.
            EXPECT_FALSE(w->GetDlgItem(CAsciiOutFormatDlg::IDC_NAME)->IsWindowEnabled());
            Shoot(w, "ascii_format_" + suffix);
            TapAsPerson(w->GetDlgItem(CAsciiOutFormatDlg::IDC_OPTIONS));
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        AnswerNextModal(PersonStep([&](CWnd* w) {
            Shoot(w, "ascii_options_" + suffix);
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        CAsciiOutSpecDlg dlg;
        dlg.Init(spec, &formats);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

} // namespace
