// The reconnect dialog: the instrument named on its big button, its endings,
// the automatic-reconnection box (stored only when a button ends the
// dialog), and how it looks on both screens.
#include "DlgReconnect.h"

#include "Encoding.h"
#include "G2.h"
#include "LoadStr.h"
#include "ResourceLibrary.h"
#include "SysMetrics.h"
#include "T2.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

class DlgReconnectTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.CreateManagers();
    }
};

// The description: "Connect <kind>" with the profile after "> " for the
// kinds that have one.
TEST_F(DlgReconnectTest, InstrumentDescription)
{
    m_app.GetT2()->SetActiveProfile(L"Shop TS", 0x100004);
    m_app.GetG2()->GetConfig()->AddProfile(CString(L"Rover East"), 4);
    m_app.GetG2()->GetConfig()->AddProfile(CString(L"Base North"), 16);
    const CString connect((CLoadStr(CDlgReconnect::IDS_CONNECT)));
    const struct {
        int type;
        const wchar_t* rest;
    } cases[] = {
        {2, L" <Total Station> Shop TS"},   {3, L" <Total Station Demo>"},  {4, L" <GNSS Rover> Rover East"},
        {16, L" <GNSS Reference> Base North"}, {32, L" <GNSS Rover Demo>"}, {256, L" <Disto> Shop TS"},
        {64, L" <?\?\?>"},                    {1, L" <?\?\?>"},                 {7, L" <?\?\?>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDlgReconnect::InstrumentDescription(c.type), connect + c.rest) << c.type;
    // A profile without a name is not announced.
    m_app.GetT2()->SetActiveProfile(L"", 0);
    EXPECT_EQ(CDlgReconnect::InstrumentDescription(2), connect + L" <Total Station>");

    // The big button shows it.
    m_app.SetInstrumentType(4);
    CDlgReconnect dialog;
    CString shown;
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) { dlg->GetDlgItemText(CDlgReconnect::IDC_RECONNECT, shown); }));
    dialog.DoModal();
    EXPECT_EQ(shown, connect + L" <GNSS Rover> Rover East");
    EXPECT_EQ(dialog.GetResult(), 0);
}

// Every ending with the box toggled: the buttons store the box into
// "AutoReconnect", Cancel leaves the setting as it was; OK asks for the
// assistant only while it is on.
TEST_F(DlgReconnectTest, EndingsAndTheAutoReconnectBox)
{
    const struct {
        const char* name;
        int start;          // AutoReconnect before
        int assistant;
        int press;          // 0: cancel
        int result;
        int setting;        // AutoReconnect after
        int assistantRequest;
    } cases[] = {
        {"again", 0, 0, CDlgReconnect::IDC_RECONNECT, 3399, 1, 0},
        {"other instrument", 1, 1, CDlgReconnect::IDC_OTHER_INSTRUMENT, 3401, 0, 0},
        {"carry on", 0, 0, IDOK, 3400, 1, 0},
        {"carry on with the assistant", 1, 1, IDOK, 3400, 0, 1},
        {"cancel", 0, 1, 0, 0, 0, 0},
        {"cancel keeps it on", 1, 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_app.m_AutoReconnect = c.start;
        m_app.m_AssistantRequest = 0;
        m_app.GetTraverseCtrl()->SetUseAssistantOnOpen(c.assistant);
        int boxShown = -1;
        ModalScript script;
        script.Run([&](CWnd* dlg) { boxShown = dlg->IsDlgButtonChecked(CDlgReconnect::IDC_AUTO_RECONNECT); })
            .Check(CDlgReconnect::IDC_AUTO_RECONNECT, c.start ? BST_UNCHECKED : BST_CHECKED);
        if (c.press)
            script.Press(c.press);
        else
            script.End(IDCANCEL);
        AnswerNextModal(script);
        CDlgReconnect dialog;
        dialog.DoModal();
        EXPECT_EQ(boxShown, c.start ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(dialog.GetAutoReconnect(), c.start ? 0 : 1);
        EXPECT_EQ(dialog.GetResult(), c.result);
        EXPECT_EQ(m_app.m_AutoReconnect, c.setting);
        EXPECT_EQ(m_app.m_AssistantRequest, c.assistantRequest);
    }
}

// The landscape template on a wide screen; both rendered for a look.
TEST_F(DlgReconnectTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    m_app.SetInstrumentType(2);
    m_app.GetT2()->SetActiveProfile(L"Site Total Station", 0x100004);
    m_app.m_AutoReconnect = 1;
    struct Shot {
        int cx, cy;
        UINT templateId;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, CDlgReconnect::IDD_PORTRAIT, "480x640"},
                          Shot{640, 480, CDlgReconnect::IDD_LANDSCAPE, "640x480"}}) {
        Screen(s.cx, s.cy);
        vl::ui::test::ClearModalLog();
        CDlgReconnect dialog;
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/reconnect_" + s.suffix + ".png"));
        }));
        dialog.DoModal();
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, s.templateId);
    }
}

} // namespace
