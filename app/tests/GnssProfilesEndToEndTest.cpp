// The GNSS profiles in the running program, by taps: a device whose
// "Settings.xml" holds one stored profile and whose older "Tessar.ini" still
// has two GNSS profile groups. The first start takes the old groups as the
// profiles (and their internet settings as correction servers) and saves
// the settings file; choosing the GNSS rover in the instrument dialog makes
// the old file's rover profile and its catalogue model active, and closing
// the dialog saves the file with it. A settings reset from the settings
// menu moves both files aside; the next start has the demo profile and the
// two samples.
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "GPSConfig.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "NewProjNameDlg.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;

void GpTap(CWnd* dlg, int id)
{
    ASSERT_NE(dlg, nullptr);
    TapAsPerson(dlg->GetDlgItem(id));
}

void GpShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

std::string GpProgramFile(const wchar_t* name)
{
    return vl::test::HostPath((std::wstring(L"\\Programs\\Veltrano\\") + name).c_str());
}

// The first start of each run: New on the start page, the project's name,
// OK; a reconnect question is answered with carrying on without the
// receiver.
void GpStart(CVeltranoApp& app, const wchar_t* project)
{
    AnswerNextModal(PersonStep([](CWnd* w) { GpTap(w, CDlgStart::IDC_NEW_PROJECT); }));
    AnswerNextModal(PersonStep([project](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, project);
        GpTap(w, IDOK);
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        if (dynamic_cast<CDlgReconnect*>(w))
            GpTap(w, IDOK);
    }));
    CPrompt::ScriptAnswer(0);   // no automap template: go on without one
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 5000);
    vl::ui::test::ClearModalAnswers();
}

class GnssProfilesDayTest : public FreshProgramTest {
protected:
    void SetUp() override
    {
        FreshProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        vl::ui::SetScreenSize(480, 640);
        const std::string fixtures = vl::test::SourceDir() + "/testdata/gnss_profiles/";
        vl::test::WriteHostFile(GpProgramFile(L"Settings.xml"),
                                vl::test::ReadHostFile(fixtures + "Settings-stored.xml"));
        // The older settings file of the same device: no language question,
        // the GNSS rover as the instrument, two GNSS profile groups.
        vl::test::WriteHostFile(GpProgramFile(L"Tessar.ini"),
                                "[SETTINGS]\r\nFirstLoadLanguage=0\r\n" +
                                    vl::test::ReadHostFile(fixtures + "Tessar.ini"));
    }
};

TEST_F(GnssProfilesDayTest, OldProfilesTakenRoverChosenAndResetToTheSamples)
{
    {
        CVeltranoApp app;
        ASSERT_NO_FATAL_FAILURE(GpStart(app, L"Gnss1"));
        G2* g2 = app.GetG2();
        ASSERT_NE(g2, nullptr);
        CGPSConfig* config = g2->GetConfig();
        ASSERT_EQ(config->GetProfileCount(), 2) << "the old file's groups replace the stored profile";
        EXPECT_EQ(g2->GetCorrectionServers()->CountByType(0), 2);
        const std::string migrated = vl::test::ReadHostFile(GpProgramFile(L"Settings.xml"));
        EXPECT_NE(migrated.find("<Description>Field rover</Description>"), std::string::npos);
        EXPECT_EQ(migrated.find("Stored rover"), std::string::npos);

        // Menu, Connect: the instrument dialog's GNSS rover shows the old
        // file's rover; Cancel closes the dialog and saves the settings.
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 9); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            auto* dialog = dynamic_cast<CInstProfDlg*>(w);
            ASSERT_NE(dialog, nullptr);
            GpTap(dialog, CInstProfDlg::IDC_ROVER);
            EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Field rover"));
            GpShot(dialog, "gnss_profiles_rover_480x640.png");
            GpTap(dialog, IDCANCEL);
        }));
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        EXPECT_EQ(app.GetInstrumentType(), 4);
        EXPECT_EQ(config->GetActiveProfile()->Description, CString(L"Field rover"));
        EXPECT_EQ(config->GetActiveProfile()->Mode, 4);
        EXPECT_EQ(config->GetActiveModel()->ModelId, 0x00800008u);
        EXPECT_EQ(config->GetSelected(4), 1);
        const std::string saved = vl::test::ReadHostFile(GpProgramFile(L"Settings.xml"));
        EXPECT_NE(saved.find("<Selected_Rover>1</Selected_Rover>"), std::string::npos);
        EXPECT_NE(saved.find("<NTRIP>\n                <Description>User01</Description>"), std::string::npos);
        EXPECT_EQ(vl::test::ReadHostFile(GpProgramFile(L"Tessar.ini")).find("[GNSS01]"), std::string::npos)
            << "the program's own settings file no longer holds the old groups";

        // Menu, Settings, Reset Settings, yes: both files go aside and the
        // program ends.
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 10); }));
        CPrompt::ScriptAnswer(1);
        TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
        vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000);
        vl::ui::test::ProcessEvents();
        EXPECT_FALSE(fs::exists(GpProgramFile(L"Settings.xml")));
        app.ExitInstance();
    }

    // The next start has the demo profile and the two samples.
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    vl::test::WriteHostFile(GpProgramFile(L"Tessar.ini"), "[SETTINGS]\r\nFirstLoadLanguage=0\r\n");
    CVeltranoApp again;
    ASSERT_NO_FATAL_FAILURE(GpStart(again, L"Gnss2"));
    const CGPSConfig* config = again.GetG2()->GetConfig();
    ASSERT_EQ(config->GetProfileCount(), 3);
    EXPECT_EQ(config->GetProfile(0)->Description, CString(CLoadStr(16542)));
    EXPECT_EQ(config->GetProfile(1)->Description, CString(L"Rover Sample"));
    EXPECT_EQ(config->GetProfile(2)->Description, CString(L"Reference Sample"));
    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    again.ExitInstance();
}

} // namespace
