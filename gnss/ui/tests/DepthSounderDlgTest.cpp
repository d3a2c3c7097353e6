// The echo sounder page: what its buttons do with a sounder on a
// pseudo-terminal, its Bluetooth items, and how it looks at both screen
// sizes.
#include "../../../foundation/tests/FoundationTestApp.h"
#include "../../../links/tests/LinkTestSupport.h"
#include "BTDeviceCollection.h"
#include "Btn.h"
#include "DepthSounder.h"
#include "DepthSounderDlg.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SysMetrics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace vl::links::test;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

// Runs the sounder page inside its own modal loop: the test queues a script for the next modal,
// DoModal opens the page, the script checks and taps it, and control comes back once the page has
// ended. The settings, the sounder and the device collection belong to the test body and are
// passed by pointer to two page objects in turn, so what the first page leaves in them is what the
// second one opens with. The fixture keeps the screen size in step between the UI library and the
// application, and puts the portrait size back afterwards.
class DepthSounderDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        std::filesystem::create_directories(Shots());
    }
    void TearDown() override
    {
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    // The size is held in two places, the UI library and the application object, and both must get
    // the same numbers. Call it before a page is constructed, as the test does for its landscape
    // half.
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    static std::string Shots() { return vl::test::BuildDir() + "/shots"; }
    // Hands out a raw pointer that goes straight into AddDevice. The check is an EXPECT because
    // the fatal ASSERT macros return without a value and so do not compile in a function with a
    // result.
    static CBTDevice* Device(LPCTSTR user, LPCTSTR name, LPCTSTR address, LPCTSTR pin)
    {
        auto* d = new CBTDevice;
        EXPECT_EQ(d->SetValues(user, name, address, pin, L"", nullptr), 1);
        return d;
    }
    // A null window fails the test but returns from this helper alone; the calling script goes on.
    // Events are pumped after the tap so that the button's effect is in place for the caller's
    // next check.
    static void TapCentre(CWnd* wnd)
    {
        ASSERT_NE(wnd, nullptr);
        CRect r;
        wnd->GetClientRect(&r);
        vl::ui::test::Tap(wnd, r.CenterPoint());
        vl::ui::test::ProcessEvents();
    }

    CFoundationTestApp m_app;
};

// The sounder page with its port mapped to a pseudo-terminal that carries
// DPT sentences: OK connects (text 16814) and, tapped again, disconnects.
TEST_F(DepthSounderDlgTest, SounderPageConnectsAndDisconnects)
{
    // The locals are destroyed in reverse order, so the pages go before the settings, sounder and
    // devices they point to, and the sounder goes before its clock.
    RecordingHost host;
    Pty pty(5);
    // The two fields are the depth and the offset: 4.50 with an offset of 0.0 gives the 4.5
    // expected from GetDepth below.
    DeviceSimulator device(pty, "$SDDPT,4.50,0.0\r\n", 5);
    vl::links::ScaledClock fast(100);
    DepthSounder sounder;
    sounder.m_Port.SetClock(&fast);
    DepthSounderSettings settings;
    settings.Port.Port = 5;
    settings.Port.Baud = 2400;   // not offered: becomes 4800
    CBTDeviceCollection devices(nullptr);
    devices.AddDevice(Device(L"Echo boat", L"Echo 3", L"0x0000000000B2", L""));
    CDepthSounderDlg dlg(&settings, &sounder, &devices, nullptr, nullptr);
    // The answer is queued ahead because the prompt comes up during the tap, inside the modal
    // loop, where the test cannot step in.
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) {
                            vl::ui::test::ProcessEvents();
                            auto* page = static_cast<CDepthSounderDlg*>(w);
                            EXPECT_EQ(settings.Port.Baud, 4800);
                            EXPECT_EQ(page->GetButtonLabel(0), CString(CLoadStr(CDepthSounderDlg::IDS_CONNECT)));
                            EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/sounder_portrait.png"));
                            TapCentre(page->GetBottomButton(0));
                            EXPECT_TRUE(sounder.IsRunning());
                            EXPECT_EQ(page->GetLastMessage(), 16814u);
                            EXPECT_EQ(page->GetButtonLabel(0), CString(CLoadStr(CDepthSounderDlg::IDS_DISCONNECT)));
                            double depth = 0;
                            CString text;
                            int status = 0;
                            EXPECT_EQ(sounder.GetDepth(&depth, &text, &status), 1);
                            EXPECT_DOUBLE_EQ(depth, 4.5);
                            TapCentre(page->GetBottomButton(0));
                            EXPECT_FALSE(sounder.IsRunning());
                        })
                        .End(IDCANCEL));
    dlg.DoModal();
    // One prompt for two taps: connecting announces itself, disconnecting does not. The size is
    // asserted so that element 0 exists when it is read.
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16814)));

    // Bluetooth: the device items come alive; the remembered device chosen
    // fills the port settings; landscape look.
    Screen(640, 480);
    // Port -1 selects Bluetooth. It is set before the second page opens, so the page comes up with
    // its device items already editable.
    settings.Port.Port = -1;
    CDepthSounderDlg wide(&settings, &sounder, &devices, nullptr, nullptr);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        vl::ui::test::ProcessEvents();
        auto* page = static_cast<CDepthSounderDlg*>(w);
        COptionTreeItem* first = page->Tree().GetRootItem()->GetChild();
        ASSERT_NE(first, nullptr);
        // Walks to the fourth child of the first group by position; inserting an item before it in
        // the page's tree shifts this lookup, which the cast below then catches if the kind
        // differs.
        COptionTreeItem* remembered = first->GetChild()->GetNextSibling()->GetNextSibling()->GetNextSibling();
        auto* combo = dynamic_cast<COptionTreeItemComboBox*>(remembered);
        ASSERT_NE(combo, nullptr);
        EXPECT_FALSE(combo->IsReadOnly());
        // Data 0 is the index of the one device added above. The page is then notified by a direct
        // call, in place of a person's committed choice.
        combo->SelectByData(0);
        page->OnItemChanged(combo);
        vl::ui::test::ProcessEvents();
        EXPECT_TRUE(vl::ui::RenderToPng(w, Shots() + "/sounder_landscape.png"));
    }));
    wide.DoModal();
    EXPECT_EQ(settings.Port.BluetoothUserName, CString(L"Echo boat"));
    EXPECT_EQ(settings.Port.BluetoothAddress, CString(L"0x0000000000B2"));
}

} // namespace
