// What the application offers the dialogs: the battery text, the help
// folder, the program's keypad for an edit, the calculator, and the results
// viewer.
#include "CalculatorDlg.h"
#include "VeltranoApp.h"

#include "ControlsButton.h"
#include "ControlsEdit.h"
#include "DlgResults.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// The app object is a member, and GoogleTest builds a new fixture for each test, so a remembered
// help folder, a power status or a screen size set on m_app in one test doesn't reach the next.
// The modal log and the UI screen size live outside the object, which is why SetUp and TearDown
// reset them by hand.
class DialogServicesTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so the failure
        // has to be checked here before going on.
        if (HasFatalFailure())
            return;
        // Tests compare the log with empty or with an exact count, so entries left by an earlier
        // test would break them.
        vl::ui::test::ClearModalLog();
    }
    void TearDown() override
    {
        // The rendering test switches the global screen size to landscape; later tests must find
        // portrait again.
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }

    static CString Text(UINT id, LPCTSTR label)
    {
        CString s;
        s.Format(CLoadStr(id), label);
        return s;
    }

    CVeltranoApp m_app;
};

TEST_F(DialogServicesTest, BatteryText)
{
    const CString label(CLoadStr(16536));
    // Builds the percentage part separately, because the expected text may be that part alone or
    // that part appended to a status text.
    auto percent = [&](int p) {
        CString s;
        s.Format(CLoadStr(22052), static_cast<LPCTSTR>(label), p);
        return s;
    };
    struct Case {
        const char* name;
        int flag;
        int life;
        int result;
        CString text;
    };
    // A life of 255 stands for an unknown percentage and adds no percentage text. Flags are bits:
    // 8 | 1 with life 75 must give 8, so charging wins over high, and the text is the charging
    // text followed by the percentage. High with life 90 gives the percentage alone, without text
    // 22053. A flag of 0 matches no state and leaves the text empty.
    const Case cases[] = {
        // Before any power status: 255, and the no-status text only.
        {"no status", 255, 255, 255, Text(16538, label)},
        {"no status with a percentage", 255, 40, 255, Text(16538, label) + percent(40)},
        {"charging", 8 | 1, 75, 8, Text(22051, label) + percent(75)},
        {"high with a percentage", 1, 90, 1, percent(90)},
        {"high", 1, 255, 1, Text(22053, label)},
        {"low", 2, 255, 2, Text(22054, label)},
        {"critical", 4, 255, 4, Text(22055, label)},
        {"no battery", 128, 255, 128, Text(22056, label)},
        {"another flag", 0, 255, 0, CString()},
    };
    for (const Case& c : cases) {
        m_app.SetPowerStatus(static_cast<BYTE>(c.flag), static_cast<BYTE>(c.life));
        CString text;
        EXPECT_EQ(m_app.GetBatteryState(&text), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        // The text pointer is optional; leaving it out must not change the returned state.
        EXPECT_EQ(m_app.GetBatteryState(), c.result) << c.name;
    }
    // The device flag names the battery with text 16537.
    m_app.m_DeviceFlag = 1;
    m_app.SetPowerStatus(2, 255);
    CString text;
    m_app.GetBatteryState(&text);
    EXPECT_EQ(text, Text(22054, CString(CLoadStr(16537))));
    // If both labels were the same string, the check above would pass even with the device flag
    // ignored.
    EXPECT_NE(CString(CLoadStr(16537)), label);
}

TEST_F(DialogServicesTest, HelpFolder)
{
    // None anywhere: empty, and every call searches again.
    EXPECT_EQ(m_app.GetHelpFolder(), CString());
    const std::string root = vl::test::DeviceRoot();
    // Created only after the first lookup has failed, so the next call succeeds only if the miss
    // was not remembered.
    std::filesystem::create_directories(root + "/Tessarine/Help");
    EXPECT_EQ(m_app.GetHelpFolder(), CString(L"\\Tessarine\\Help\\"));

    // The program folder comes first; given without a trailing backslash it
    // still finds "Help" inside it, spelt as the file system spells it.
    CVeltranoApp other;
    std::filesystem::create_directories(root + "/Programs/Veltrano/HELP");
    // \Tessarine\Help still exists at this point, so the result below shows precedence and not
    // just the only folder available. A second app object is needed because m_app has already
    // found its folder.
    other.SetExeDir(L"\\Programs\\Veltrano");
    EXPECT_EQ(other.GetHelpFolder(), CString(L"\\Programs\\Veltrano\\HELP\\"));
    // Remembered once found.
    std::filesystem::remove_all(root + "/Programs/Veltrano/HELP");
    // A fresh search would now fall back to \Tessarine\Help\, so getting the deleted folder's path
    // proves that the first answer was kept.
    EXPECT_EQ(other.GetHelpFolder(), CString(L"\\Programs\\Veltrano\\HELP\\"));
}

TEST_F(DialogServicesTest, ScreenAndDevice)
{
    EXPECT_EQ(m_app.GetScreenWidth(), 320);
    EXPECT_EQ(m_app.GetScreenHeight(), 240);
    EXPECT_EQ(m_app.IsLandscape(), 1);
    // Landscape follows from the size: 320 by 240 is wider than high, 480 by 640 is not.
    m_app.SetScreenSize(480, 640);
    EXPECT_EQ(m_app.IsLandscape(), 0);
    EXPECT_EQ(m_app.IsDevice1947(), 0);
    m_app.SetDeviceType(1947);
    EXPECT_EQ(m_app.IsDevice1947(), 1);
    EXPECT_EQ(m_app.FindMainFrame(), nullptr);
}

// The keypad serves enabled, writable edits only; OK hands the text back
// with an Enter key, Cancel changes nothing.
TEST_F(DialogServicesTest, KeypadForAnEdit)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"TestParent", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 480, 640), nullptr, 0));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 34), &parent, 501));
    edit.SetWindowText(L"12.5");
    CEdit readOnly;
    ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | ES_READONLY, CRect(10, 40, 200, 64), &parent, 502));
    CStatic label;
    ASSERT_TRUE(label.Create(L"Height", WS_CHILD | WS_VISIBLE, CRect(10, 70, 200, 94), &parent, 503));

    // No answer is scripted for these two calls, since neither control may open a dialog: one is
    // read-only, the other is no edit at all.
    m_app.ShowKeypadFor(&readOnly, 0, 0, -1);
    m_app.ShowKeypadFor(&label, 0, 0, -1);
    EXPECT_TRUE(vl::ui::test::ModalLog().empty());

    CString handedIn;
    // The steps run in the order they are chained, so the handed-in text is read before SetText
    // replaces it. The script must be queued before ShowKeypadFor, which returns only when the
    // dialog has ended.
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) { w->GetDlgItem(2888)->GetWindowText(handedIn); })
                        .SetText(2888, L"13.75")
                        .Press(IDOK));
    m_app.ShowKeypadFor(&edit, 1, 0, -1);
    EXPECT_EQ(handedIn, CString(L"12.5"));
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"13.75"));

    AnswerNextModal(ModalScript().SetText(2888, L"99").Press(IDCANCEL));
    m_app.ShowKeypadFor(&edit, 1, 0, -1);
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(L"13.75"));
    // Two entries for four calls: only the writable edit opened the keypad.
    EXPECT_EQ(vl::ui::test::ModalLog().size(), 2u);
}

TEST_F(DialogServicesTest, Calculator)
{
    // 42.5 typed on the keys, made feet, handed back with its unit.
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        auto* calc = dynamic_cast<CCalculatorDlg*>(w);
        ASSERT_NE(calc, nullptr);
        for (const wchar_t* key : {L"4", L"2", L".", L"5"})
            calc->RunCode(CCalculatorDlg::KEY_TYPE, key);
        calc->RunCode(CalcStack::KEY_FEET, L"");
        calc->RunCode(CCalculatorDlg::KEY_OK, L"");
    }));
    CString result;
    EXPECT_EQ(m_app.RunCalculator(&result, L"", 1), CString(L"42.5_ft"));
    EXPECT_EQ(result, CString(L"42.5_ft"));
    // The starting value becomes X; without the result flag nothing comes
    // back.
    CString shown;
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        // The last row holds X. It is read before KEY_OK, while the dialog still exists, and only
        // its last four characters are compared below, so anything in front of the value doesn't
        // matter.
        shown = dynamic_cast<CCalculatorDlg*>(w)->GetRowText(CalcStack::kLevels - 1);
        dynamic_cast<CCalculatorDlg*>(w)->RunCode(CCalculatorDlg::KEY_OK, L"");
    }));
    EXPECT_EQ(m_app.RunCalculator(nullptr, L"3.25", 0), CString());
    EXPECT_EQ(shown.Right(4), CString(L"3.25"));
}

// ---- Results viewer --------------------------------------------------------------

TEST_F(DialogServicesTest, ResultsViewerShowsTheEndOfLongTexts)
{
    const CString cut((CLoadStr(CDlgResults::IDS_TEXT_CUT)));
    // With an empty notice the comparison for the longer text could not show that a notice is put
    // in front.
    ASSERT_FALSE(cut.IsEmpty());
    CString exact;
    for (int i = 0; i < CDlgResults::kMaxShown; ++i)
        exact += static_cast<wchar_t>(L'a' + i % 26);
    EXPECT_EQ(CDlgResults::ShownText(exact), exact);
    // One character over the limit: the leading 'a' drops out, and the kept part runs from 'b' to
    // the final 'Z'. The notice comes on top of kMaxShown and doesn't use up any of it.
    const CString longer = exact + L"Z";
    EXPECT_EQ(CDlgResults::ShownText(longer), cut + longer.Right(CDlgResults::kMaxShown));
}

TEST_F(DialogServicesTest, ResultsViewerReadsTheFile)
{
    // A file that does not exist is made, empty, and shown empty.
    const CString missing(L"\\VL Projects\\Job1\\CogoCalcs.txt");
    std::filesystem::create_directories(vl::test::DeviceRoot() + "/VL Projects/Job1");
    // A start value that is not empty, so that an empty result proves the script really ran.
    CString shown(L"not run");
    AnswerNextModal(ModalScript().Run([&](CWnd* w) { w->GetDlgItem(CDlgResults::IDC_RESULTS_EDIT)->GetWindowText(shown); }).Press(IDCANCEL));
    {
        CDlgResults dlg(nullptr, CDlgResults::IDD);
        dlg.SetFile(missing);
        dlg.DoModal();
        EXPECT_EQ(dlg.GetTitle(), CString(CLoadStr(CDlgResults::IDS_DEFAULT_TITLE)));
        EXPECT_EQ(dlg.GetButtonMode(), 2);
    }
    EXPECT_EQ(shown, CString());
    const std::string host = vl::test::DeviceRoot() + "/VL Projects/Job1/CogoCalcs.txt";
    ASSERT_TRUE(std::filesystem::exists(host));
    EXPECT_EQ(std::filesystem::file_size(host), 0u);

    // An existing file is read whole (Windows-1252 text) and not truncated.
    vl::test::WriteHostFile(host, "Inverse PT1-PT2\r\nAzimuth 45\xB0" "00'00\"\r\n");
    int caret = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            CWnd* edit = w->GetDlgItem(CDlgResults::IDC_RESULTS_EDIT);
                            edit->GetWindowText(shown);
                            // EM_GETSEL packs the start of the selection in the low word and its
                            // end in the high word; with nothing selected, the end is the caret.
                            caret = HIWORD(static_cast<DWORD>(edit->SendMessage(EM_GETSEL)));
                        })
                        .Press(IDCANCEL));
    CDlgResults dlg(nullptr, CDlgResults::IDD);
    dlg.SetTitle(L"Calculation History");
    dlg.SetFile(missing);
    dlg.DoModal();
    EXPECT_EQ(dlg.GetText(), CString(L"Inverse PT1-PT2\r\nAzimuth 45\u00B000'00\"\r\n"));
    EXPECT_EQ(dlg.GetTitle(), CString(L"Calculation History"));
    // 17 bytes for the first line and 19 for the second, line ends included. The degree sign
    // counts as one byte, so a file rewritten as UTF-8 would be 37 bytes long.
    EXPECT_EQ(std::filesystem::file_size(host), 36u);
    EXPECT_NE(shown.Find(L"Azimuth 45\u00B0"), -1);
    EXPECT_EQ(caret, shown.GetLength());
}

TEST_F(DialogServicesTest, ResultsViewerRendersAsAHandheldScreen)
{
    std::string report;
    // Thirty entries of two lines each, from PT1 - PT2 with distance 103.245 to PT30 - PT31 with
    // distance 190.245.
    for (int i = 1; i <= 30; ++i)
        report += "Inverse PT" + std::to_string(i) + " - PT" + std::to_string(i + 1) + "\r\n  Azimuth  " +
                  std::to_string(10 + i) + "\xB0" "15'30\"   Distance  " + std::to_string(100 + i * 3) + ".245 m\r\n";
    vl::test::WriteHostFile(vl::test::DeviceRoot() + "/CogoCalcs.txt", report);
    struct Case {
        int w, h;
        const char* file;
    };
    for (const Case c : {Case{480, 640, "results_480x640.png"}, Case{640, 480, "results_640x480.png"}}) {
        // The UI layer and the app each keep their own screen size, so both are set before the
        // dialog is made.
        vl::ui::SetScreenSize(c.w, c.h);
        m_app.SetScreenSize(c.w, c.h);
        bool rendered = false;
        const std::string path = vl::test::DeviceRoot() + "/" + c.file;
        AnswerNextModal(ModalScript()
                            .Run([&](CWnd* w) {
                                // Pending painting and events are worked off first, so the picture
                                // shows the finished dialog.
                                w->UpdateWindow();
                                vl::ui::test::ProcessEvents();
                                rendered = vl::ui::RenderToPng(w, path);
                            })
                            .Press(IDCANCEL));
        CDlgResults dlg(nullptr, CDlgResults::IDD);
        dlg.SetTitle(CLoadStr(22024));
        dlg.SetFile(L"\\CogoCalcs.txt");
        dlg.DoModal();
        EXPECT_TRUE(rendered);
        vl::test::KeepRendering(path);
    }
}

} // namespace
