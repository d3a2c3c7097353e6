// The instrument settings dialog against the path-text simulator: opened
// from the instrument menu of the connected instrument, it reads the
// instrument's settings; a temperature typed after switching the unit to
// Fahrenheit and a display illumination picked are sent at once and the
// instrument holds them in its own units.
#include "SimSetup.h"
#include "TsSim.h"

#include "../../../app/tests/MenuTapSupport.h"
#include "../../../foundation/LangbaseTestSupport.h"

#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "T2.h"
#include "T2SettingDlg.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

namespace {

constexpr int kComNumberSettingsEndToEnd = 9;
constexpr int kSettingsMenuAction = 17;

class InstrumentSettingsEndToEnd : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_t2 = new T2;
        m_app.SetT2(m_t2);
        ASSERT_EQ(m_t2->LoadResourceData(m_library.get()), 1);
        m_app.SetInstrumentType(2);
        m_app.m_AutoReconnect = 1;
        m_link = vl::test::DeviceRoot() + "/settings-tty";
        ASSERT_TRUE(tssim::MapComPort(kComNumberSettingsEndToEnd, m_link));
    }
    void TearDown() override
    {
        if (m_t2)
            m_t2->Disconnect(1);
        LangbaseTest::TearDown();
    }

    CVeltranoApp m_app;
    T2* m_t2 = nullptr;
    std::string m_link;
};

// Picks the entry of an option-tree list whose data is the value, and
// commits it as a tap on the entry does.
void PickSetting(COptionTreeItem* item, long value)
{
    auto* combo = static_cast<COptionTreeItemComboBox*>(item);
    ASSERT_NE(combo, nullptr);
    for (int i = 0; i < combo->GetCount(); ++i)
        if (static_cast<long>(combo->GetItemData(i)) == value)
            combo->SetCurSel(i);
    item->SetCommitted(FALSE);
    item->CommitChanges();
    vl::ui::test::ProcessEvents();
}

void TypeSetting(COptionTreeItem* item, const wchar_t* text)
{
    auto* edit = static_cast<COptionTreeItemEdit*>(item);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(text);
    item->SetCommitted(FALSE);
    item->CommitChanges();
    vl::ui::test::ProcessEvents();
}

TEST_F(InstrumentSettingsEndToEnd, PathTextSettingsChangedFromTheInstrumentMenu)
{
    tssim::Simulator sim(tssim::MakeFamily("path-text"));
    ASSERT_TRUE(sim.StartPty(m_link));
    sim.UpdateState([](tssim::InstrumentState& s) {
        s.Settings.Temperature = 10.0;
        s.Settings.Pressure = 1000.0;
        s.Settings.DisplayIllumination = 2;
    });
    ASSERT_EQ(m_t2->SelectModel(0x10000004, 1), 1);
    PortSettings* port = m_t2->GetProfile()->GetPortSetting(0);
    port->Port = kComNumberSettingsEndToEnd;
    port->Baud = m_t2->GetModelRecord().BaudRate;
    m_app.ConnectInstrument(nullptr, nullptr);
    ASSERT_EQ(m_t2->IsConnected(), 1);

    using Field = CT2SettingDlg::Field;
    CString shownTemperature;
    long shownIllumination = -1;
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kSettingsMenuAction);
    }));
    vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
        auto* settings = dynamic_cast<CT2SettingDlg*>(w);
        ASSERT_NE(settings, nullptr);
        auto* temperature = static_cast<COptionTreeItemEdit*>(settings->FindItem(Field::Temperature));
        ASSERT_NE(temperature, nullptr);
        shownTemperature = temperature->GetEditText();
        auto* illumination = static_cast<COptionTreeItemComboBox*>(settings->FindItem(Field::Illumination));
        shownIllumination = static_cast<long>(illumination->GetItemData(illumination->GetCurSel()));
        PickSetting(settings->FindItem(Field::TemperatureUnit), 1);
        TypeSetting(settings->FindItem(Field::Temperature), L"68");
        PickSetting(settings->FindItem(Field::Illumination), 5);
        // The sends ran as the posted notices came in.
        EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return sim.GetState().Settings.DisplayIllumination == 5; }, 10000));
        CRect r;
        CWnd* close = w->GetDlgItem(IDCANCEL);
        ASSERT_NE(close, nullptr);
        close->GetClientRect(&r);
        vl::ui::test::Tap(close, r.CenterPoint());
    }));
    m_t2->ShowInstrumentMenu();
    EXPECT_EQ(shownTemperature, CString(L"10"));
    EXPECT_EQ(shownIllumination, 2);
    const tssim::InstrumentState state = sim.GetState();
    EXPECT_NEAR(state.Settings.Temperature, 20.0, 1e-9);
    EXPECT_NEAR(state.Settings.Pressure, 1000.0, 1e-9);
    EXPECT_EQ(state.Settings.DisplayIllumination, 5);
    m_t2->Disconnect(1);
    sim.Stop();
}

} // namespace
