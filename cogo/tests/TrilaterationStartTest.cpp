// Measure mode 16: the traverse controller's start shows the trilateration
// list the program keeps (made once) and prepares it; closing returns the
// measuring bar to its primary mode and keeps the records; closing with
// points not stored and starting again with records in the list ask first.
#include "../../setup/tests/SetupDlgTestSupport.h"

#include "GridCtrl.h"
#include "SetupServices.h"
#include "TrilaterationDlg.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using setupdlgtest::SetupDlgTest;

// The program's answer to the controller's start: one list, made on the
// first start and kept, shown without a modal loop and prepared each time.
class KeptTrilaterationServices : public CSetupServices {
public:
    int StartTrilateration() override
    {
        if (!m_list)
            m_list = std::make_unique<CTrilaterationDlg>(nullptr);
        m_list->ShowModeless();
        m_list->Prepare();
        return 1;
    }
    std::unique_ptr<CTrilaterationDlg> m_list;
};

class TrilaterationStartTest : public SetupDlgTest {
protected:
    void SetUp() override
    {
        SetupDlgTest::SetUp();
        if (HasFatalFailure())
            return;
        m_installedSetup = std::make_unique<ScopedServices<CSetupServices>>(&m_setupServices);
    }
    void TearDown() override
    {
        m_setupServices.m_list.reset();
        m_installedSetup.reset();
        SetupDlgTest::TearDown();
    }
    CTrilaterationDlg* Start()
    {
        if (m_ctrl->StartTrilateration() != 1)
            return nullptr;
        // The bar takes the mode once the dialog started.
        Bar().SetMeasureMode(16, nullptr);
        vl::ui::test::ProcessEvents();
        return m_setupServices.m_list.get();
    }
    static void AddRecord(CTrilaterationDlg* list, const wchar_t* id, int stored)
    {
        structObsRec record;
        record.m_Point.SetIdTxt(id);
        record.m_Distance1 = 10.0;
        record.m_Distance2 = Pnt::kUnset;
        record.m_Stored = stored;
        list->AppendRecord(record);
        list->FillGrid();
    }

    KeptTrilaterationServices m_setupServices;
    std::unique_ptr<ScopedServices<CSetupServices>> m_installedSetup;
};

} // namespace

TEST_F(TrilaterationStartTest, ClosingReturnsTheBarToItsPrimaryModeAndKeepsTheRecords)
{
    Bar().SetMeasureMode(1, nullptr);
    CTrilaterationDlg* list = Start();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(Bar().GetMeasureMode(), 16);
    const std::size_t prompts = PromptCount();

    // An empty list closes without a question.
    TapItem(list, IDCANCEL);
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(PromptCount(), prompts);
    EXPECT_EQ(Bar().GetMeasureMode(), 1);

    // The same dialog comes back; only stored records: no question either.
    ASSERT_EQ(Start(), list);
    EXPECT_EQ(PromptCount(), prompts) << "an empty list asked to start afresh";
    AddRecord(list, L"50", 1);
    TapItem(list, IDCANCEL);
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(PromptCount(), prompts);
    EXPECT_EQ(list->GetRecordCount(), 1);
    EXPECT_EQ(Bar().GetMeasureMode(), 1);
}

TEST_F(TrilaterationStartTest, UnstoredPointsAskBeforeClosingAndRecordsBeforeStartingAfresh)
{
    Bar().SetMeasureMode(0, nullptr);
    CTrilaterationDlg* list = Start();
    ASSERT_NE(list, nullptr);
    TypeInto(list, CTrilaterationDlg::IDC_BASE1, L"STN");
    TypeInto(list, CTrilaterationDlg::IDC_BASE2, L"FS");
    Leave(list, CTrilaterationDlg::IDC_BASE1);
    ASSERT_EQ(list->GetBaseId(0), CString(L"STN"));
    ASSERT_EQ(list->GetBaseId(1), CString(L"FS"));
    AddRecord(list, L"50", 1);
    AddRecord(list, L"51", 0);

    // Declined: the list stays open, the bar in the mode.
    CPrompt::ScriptAnswer(0);
    TapItem(list, IDCANCEL);
    EXPECT_EQ(LastPrompt(), Text(CTrilaterationDlg::IDS_CLOSE_UNSTORED));
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(Bar().GetMeasureMode(), 16);
    CPrompt::ScriptAnswer(1);
    TapItem(list, IDCANCEL);
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(Bar().GetMeasureMode(), 0);

    // Started again: asked whether to start afresh; No keeps everything.
    CPrompt::ScriptAnswer(0);
    ASSERT_EQ(Start(), list);
    EXPECT_EQ(LastPrompt(), Text(CTrilaterationDlg::IDS_START_AFRESH));
    EXPECT_EQ(list->GetRecordCount(), 2);
    EXPECT_EQ(ItemText(list, CTrilaterationDlg::IDC_BASE1), CString(L"STN"));
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 3);

    // Yes forgets the base points and the records.
    CPrompt::ScriptAnswer(1);
    TapItem(list, IDCANCEL);
    CPrompt::ScriptAnswer(1);
    ASSERT_EQ(Start(), list);
    EXPECT_EQ(LastPrompt(), Text(CTrilaterationDlg::IDS_START_AFRESH));
    EXPECT_EQ(list->GetRecordCount(), 0);
    EXPECT_EQ(list->GetBaseId(0), CString());
    EXPECT_EQ(ItemText(list, CTrilaterationDlg::IDC_BASE1), CString());
    EXPECT_EQ(ItemText(list, CTrilaterationDlg::IDC_BASE2), CString());
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 1);
}

// A base id that is not in the project: the message, and the field emptied.
TEST_F(TrilaterationStartTest, AnUnknownBaseIdIsReportedAndEmptied)
{
    CTrilaterationDlg* list = Start();
    ASSERT_NE(list, nullptr);
    const std::size_t prompts = PromptCount();
    TypeInto(list, CTrilaterationDlg::IDC_BASE1, L"NOWHERE");
    Leave(list, CTrilaterationDlg::IDC_BASE2);
    ASSERT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(CTrilaterationDlg::IDS_NOT_FOUND));
    EXPECT_EQ(ItemText(list, CTrilaterationDlg::IDC_BASE1), CString());
    EXPECT_EQ(list->IsBaseKnown(0), 0);
    // An empty field leaves quietly.
    Leave(list, CTrilaterationDlg::IDC_BASE1);
    EXPECT_EQ(PromptCount(), prompts + 1);
    TapItem(list, IDCANCEL);
}
