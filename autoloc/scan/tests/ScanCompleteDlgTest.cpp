// The scan completion page: the document name's checks, the name the
// download would use, and the page driven by taps (a refused name keeps it
// open with the name selected, the write option off closes it), at both
// screen sizes.
#include "../../../foundation/tests/FoundationTestApp.h"

#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "ScanCompleteDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

using ScanCompleteDlgTest = ScreenDialogTest<CFoundationTestApp>;

// CheckName works on the name in place. A passed check returns 1 and appends .xml unless the name
// already ends in it, in small or capital letters; another extension is kept, so scan.txt becomes
// scan.txt.xml. A refused name returns 0 and stays as typed.
TEST_F(ScanCompleteDlgTest, DocumentNamesAreCheckedAndGivenTheExtension)
{
    // The four rows with a forbidden character share this text; the empty name has a message of
    // its own.
    const CString illFormed = CString(CLoadStr(70883)) + L"? ' , * / | \\ : ; \" < > ";
    struct Row {
        const wchar_t* typed;
        int result;
        const wchar_t* name;   // the name after a passed check
        CString error;
    };
    const Row rows[] = {
        {L"Field1_Scan.xml", 1, L"Field1_Scan.xml", CString()},
        {L"Field1_Scan.XML", 1, L"Field1_Scan.XML", CString()},
        {L"Field1_Scan", 1, L"Field1_Scan.xml", CString()},
        {L"scan.txt", 1, L"scan.txt.xml", CString()},
        {L"", 0, L"", CString(CLoadStr(70882))},
        {L"a:b", 0, L"a:b", illFormed},
        {L"it's", 0, L"it's", illFormed},
        {L"sub\\doc", 0, L"sub\\doc", illFormed},
        {L"x|y", 0, L"x|y", illFormed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CStringA(row.typed).GetString());
        CString name = row.typed;
        // Fresh for each row, so the passing rows also show that no message is left behind on
        // success.
        CString error;
        EXPECT_EQ(CScanCompleteDlg::CheckName(name, &error), row.result);
        EXPECT_EQ(name, CString(row.name));
        EXPECT_EQ(error, row.error);
    }
    // The last folder of the path gives the name, with or without a closing backslash.
    EXPECT_EQ(CScanCompleteDlg::DefaultDocumentName(L"\\VL Projects\\Field1\\"), CString(L"Field1_Scan.xml"));
    EXPECT_EQ(CScanCompleteDlg::DefaultDocumentName(L"\\VL Projects\\Field1"), CString(L"Field1_Scan.xml"));
}

// Quotes are dropped and only the part after the last separator is kept, whether slash or
// backslash: SCANS/../../etc/passwd becomes passwd. A path that ends in a separator or in two dots
// yields an empty string.
TEST_F(ScanCompleteDlgTest, DownloadNamesAreBareOrNothing)
{
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"\"\\SCANS\\Scan0001.xyz\"", L"Scan0001.xyz"},
        {L"Scan0001.xyz", L"Scan0001.xyz"},
        {L"..\\..\\Scan.xyz", L"Scan.xyz"},
        {L"SCANS/../../etc/passwd", L"passwd"},
        {L"\\SCANS\\..", L""},
        {L"\\SCANS\\", L""},
        {L"\"..\"", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CScanCompleteDlg::DownloadName(row.first), CString(row.second)) << CStringA(row.first).GetString();
}

TEST_F(ScanCompleteDlgTest, ARefusedNameKeepsThePageAndWriteOffClosesIt)
{
    CScanCompleteDlg page;
    page.Init(nullptr, L"\\VL Projects\\Field1\\", L"Scan0001.xyz");
    // The script is queued before DoModal, which does not return until the page closes; the steps
    // run inside its message loop. The last IDOK command in the script is what closes the page.
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        CString text;
        dlg->GetDlgItemText(CScanCompleteDlg::IDC_INSTRUMENT_FILE, text);
        EXPECT_EQ(text, CString(L"Scan0001.xyz"));
        dlg->GetDlgItemText(CScanCompleteDlg::IDC_NAME, text);
        EXPECT_EQ(text, CString(L"Field1_Scan.xml"));
        EXPECT_FALSE(dlg->GetDlgItem(CScanCompleteDlg::IDC_DOWNLOAD)->IsWindowVisible());
        dlg->SetDlgItemText(CScanCompleteDlg::IDC_NAME, L"a:b");
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
        vl::ui::test::ProcessEvents();
        // An assertion rather than an expectation, because back() on an empty list would be
        // undefined.
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown().back().title, CString(CLoadStr(70880)));
        EXPECT_TRUE(dlg->IsWindowVisible());
        auto* edit = static_cast<CEdit*>(dlg->GetDlgItem(CScanCompleteDlg::IDC_NAME));
        int start = -1, end = -1;
        edit->GetSel(start, end);
        // The refused name a:b has three characters, so a selection from 0 to 3 covers it
        // entirely.
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 3);
        // Off: the name field is greyed; OK still checks the name.
        dlg->SetDlgItemText(CScanCompleteDlg::IDC_NAME, L"Mine");
        vl::ui::test::Tap(dlg->GetDlgItem(CScanCompleteDlg::IDC_WRITE), CPoint(4, 4));
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(edit->IsWindowEnabled());
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    }).Keep());
    EXPECT_EQ(page.DoModal(), IDOK);
    // Writing is off, yet the checked name is still stored with its extension: Mine becomes
    // Mine.xml.
    EXPECT_EQ(page.GetWriteDocument(), 0);
    EXPECT_EQ(page.GetDocumentName(), CString(L"Mine.xml"));
    // Still the one prompt from a:b; the second OK raised none.
    EXPECT_EQ(CPrompt::Shown().size(), 1u);
}

TEST_F(ScanCompleteDlgTest, PageLooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    for (const char* size : {"480x640", "640x480"}) {
        const bool portrait = std::string(size) == "480x640";
        // The screen is resized before the page is constructed, so the page is built and shown at
        // the size under test.
        Screen(portrait ? 480 : 640, portrait ? 640 : 480);
        CScanCompleteDlg page;
        page.Init(nullptr, L"\\VL Projects\\Field1\\", L"Scan0001.xyz");
        const std::string file = folder + "/scan_complete_" + size + ".png";
        // The file name is captured by value, so the script holds its own copy.
        AnswerNextModal(ModalScript().Run([file](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
        }).End(IDCANCEL));
        page.DoModal();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
}

} // namespace
