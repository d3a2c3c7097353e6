// The job information page: copying between a record and the page, the raw
// comment records of a change, the 64-character limit, and its look.
#include "PageProjJob.h"

#include "Encoding.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "ProjectRawFile.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Each test starts from a record with a different text in every field and an existing Job1 folder.
// A test loads a page from a record with Init, edits it through SetText or a scripted dialog, and
// checks the result through GetText, Apply or the lines of the raw file. m_raw has no file until a
// test calls AttachRaw, which must come before LogToRaw is expected to write.
class PageProjJobTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the setup would carry on here.
        if (HasFatalFailure())
            return;
        // The index is part of each text ("value 0", "value 1"), so two swapped fields show up as
        // a mismatch.
        for (int i = 0; i < TscStat::JOB_TEXT_COUNT; ++i)
            m_record.SetJobText(i, CString(L"value ") + CString(std::to_wstring(i).c_str()));
        fs::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
    }
    // The raw file's lines.
    std::vector<std::string> RawLines()
    {
        std::string text = vl::test::ReadHostFile(vl::test::DeviceRoot() + "/VL Projects/Job1/Job1.raw");
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);   // the byte-order mark
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // getline splits at the line feed, so a CR LF ending leaves the CR behind. The empty
            // check comes first because back() on an empty string is undefined.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    void AttachRaw() { ASSERT_EQ(m_raw.SetFile(L"\\VL Projects\\Job1\\Job1.raw", 1), 1); }

    TscStat m_record;
    CProjectRawFile m_raw;
};

TEST_F(PageProjJobTest, CopiesBetweenRecordAndPage)
{
    CPageProjJob page;
    page.Init(nullptr);
    EXPECT_EQ(page.GetText(0), CString());
    page.Init(&m_record);
    for (int i = 0; i < CPageProjJob::FIELD_COUNT; ++i)
        EXPECT_EQ(page.GetText(i), m_record.GetJobText(i));
    // One field is edited and another left alone, so the checks on out show that Apply copies
    // both.
    page.SetText(TscStat::JOB_TEMPERATURE, L"21.5 C");
    TscStat out;
    EXPECT_EQ(page.Apply(nullptr), 0);
    EXPECT_EQ(page.Apply(&out), 1);
    EXPECT_EQ(out.GetJobText(TscStat::JOB_TEMPERATURE), CString(L"21.5 C"));
    EXPECT_EQ(out.GetJobText(TscStat::JOB_NOTE2), m_record.GetJobText(TscStat::JOB_NOTE2));
}

// No change writes nothing; a change of one field writes all eight comment
// records in table order with the page's values (empty ones included);
// null arguments are refused.
TEST_F(PageProjJobTest, LogsTheWholeJobInformationOnAnyChange)
{
    AttachRaw();
    CPageProjJob page;
    page.Init(&m_record);
    EXPECT_EQ(page.LogToRaw(nullptr, &m_raw), 0);
    EXPECT_EQ(page.LogToRaw(&m_record, nullptr), 0);
    // The result is 1 although nothing is written: it does not tell whether records were added.
    EXPECT_EQ(page.LogToRaw(&m_record, &m_raw), 1);
    EXPECT_TRUE(RawLines().empty());

    page.SetText(TscStat::JOB_NOTE2, L"Control re-checked");
    page.SetText(TscStat::JOB_CREW, L"");
    EXPECT_EQ(page.LogToRaw(&m_record, &m_raw), 1);
    const auto lines = RawLines();
    ASSERT_EQ(lines.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        CString expected;
        // The expected line is built from the same text resource as the format, so this loop
        // proves order and values; the two literal lines after it pin the wording.
        expected.Format(CLoadStr(CPageProjJob::RawTextId(i)), page.GetText(i));
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], "--" + vl::enc::ToUtf8(std::wstring(expected)));
    }
    EXPECT_EQ(lines[0], "--Crew: ");
    EXPECT_EQ(lines[7], "--Note 2: Control re-checked");
}

// Typed values reach the page on OK; a 65-character crew text is refused
// and the page stays open, a 64-character one is taken.
TEST_F(PageProjJobTest, TakesTypedValuesUpToSixtyFourCharacters)
{
    const std::wstring longText(65, L'x');
    {
        CPageProjJob page;
        page.Init(&m_record);
        // Control 2627 holds text 0 and control 806 holds text 7. Only the first is too long here.
        AnswerNextModal(ModalScript().SetText(2627, longText).SetText(806, L"dry").Press(IDOK));
        EXPECT_NE(page.DoModal(), IDOK);
        EXPECT_EQ(page.GetText(0), m_record.GetJobText(0));
    }
    {
        CPageProjJob page;
        page.Init(&m_record);
        // substr(1) drops one of the 65 characters, leaving exactly the 64 allowed.
        AnswerNextModal(ModalScript().SetText(2627, longText.substr(1)).SetText(806, L"dry").Press(IDOK));
        EXPECT_EQ(page.DoModal(), IDOK);
        EXPECT_EQ(page.GetText(0), CString(longText.substr(1).c_str()));
        EXPECT_EQ(page.GetText(7), CString(L"dry"));
    }
}

TEST_F(PageProjJobTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    TscStat job;
    const wchar_t* values[] = {L"J. Moreau, K. Lind", L"TS-16 R500", L"3120477", L"18", L"1013", L"0", L"Boundary set-out",
                               L"Overcast"};
    for (int i = 0; i < 8; ++i)
        job.SetJobText(i, values[i]);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        CPageProjJob page;
        page.Init(&job);
        // DoModal blocks, so the picture and the measurements are taken inside the script, while
        // the window exists.
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/jobinfo_" + s.suffix + ".png"));
            // Every field reaches to 10 scaled pixels before the right edge.
            CRect client, edit;
            dlg->GetClientRect(&client);
            dlg->GetDlgItem(806)->GetWindowRect(&edit);
            // GetWindowRect gives screen coordinates, which must be converted before the
            // comparison with the client area. With a client width of 480, the right edge may lie
            // from 461 to 479.
            dlg->ScreenToClient(&edit);
            EXPECT_GT(edit.right, client.right - 20);
            EXPECT_LT(edit.right, client.right);
        }));
        page.DoModal();
    }
}

} // namespace
