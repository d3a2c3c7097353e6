// The pages of the instrument configuration sheet on the program's model
// table: the link choices of each controller, what a link choice sets, the
// typed "COMXX", connecting from the first button, the 3D laser rows; the
// guide-light levels and time-out of the EDM page; the search window from
// two aimed corners; the tolerances of both sets; the radio options and
// channels; and every page on both screens.
#include "../../foundation/tests/FoundationTestApp.h"
#include "Controls.h"
#include "InstrumentModelTable.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "Shot.h"
#include "SysMetrics.h"
#include "T2.h"
#include "T2CfgMakeDlg.h"
#include "T2CfgPages.h"
#include "T2ConfigSheet.h"
#include "T2Host.h"
#include "T2TestSupport.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;
using vl::t2::test::GeoComRecord;

class CfgPagesHost : public T2Host {
public:
    int GetInstrumentMode() override { return Mode; }
    int Mode = 2;
};

// The driver with a link that answers as the test says: Connect succeeds
// when Reachable, Measure gives the queued angles (none: it fails).
class CfgPagesDriver : public T2 {
public:
    int Connect(CProgressWnd*, int) override
    {
        ++Connects;
        Connected = Reachable ? 1 : 0;
        return Connected;
    }
    void Disconnect(int) override
    {
        ++Disconnects;
        Connected = 0;
    }
    int IsConnected() override { return Connected; }
    int Measure(Shot* shot, int kind, CProgressWnd*, int* error, int) override
    {
        MeasureKinds.push_back(kind);
        if (Aims.empty()) {
            if (error)
                *error = 1;
            return 0;
        }
        shot->m_HzAngle = Aims.front().first;
        shot->m_VAngle = Aims.front().second;
        Aims.erase(Aims.begin());
        return 1;
    }
    int Connected = 0;
    int Reachable = 1;
    int Connects = 0;
    int Disconnects = 0;
    std::vector<std::pair<double, double>> Aims;
    std::vector<int> MeasureKinds;
};

// Sends a list's selection change to its page as a tap on an entry does.
void PickData(CWnd* dlg, int id, int data)
{
    auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << id;
    int index = -1;
    for (int i = 0; i < combo->GetCount(); ++i)
        if (index < 0 && static_cast<int>(combo->GetItemData(i)) == data)
            index = i;
    ASSERT_GE(index, 0) << "no entry " << data << " in " << id;
    combo->SetCurSel(index);
    dlg->SendMessage(WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

// Types a field's text and leaves it, as moving to the next field does.
void TypeAndLeave(CWnd* dlg, int id, const wchar_t* text)
{
    CWnd* edit = dlg->GetDlgItem(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetWindowText(text);
    dlg->SendMessage(WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit->GetSafeHwnd()));
}

// Taps a shown, enabled control in its middle.
void TapPageControl(CWnd* control)
{
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsWindowVisible());
    ASSERT_TRUE(control->IsWindowEnabled());
    CRect rc;
    control->GetClientRect(&rc);
    vl::ui::test::Tap(control, rc.CenterPoint());
    vl::ui::test::ProcessEvents();
}

std::vector<std::wstring> ListTexts(CWnd* dlg, int id)
{
    std::vector<std::wstring> texts;
    auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(id));
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

CString SelectedText(CWnd* dlg, int id)
{
    auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(id));
    CString text;
    if (combo && combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

bool Shown(CWnd* dlg, int id)
{
    CWnd* control = dlg->GetDlgItem(id);
    return control && control->IsWindowVisible();
}

class ConfigPages : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        Screen(480, 640);
        m_previousHost = SetT2Host(&m_host);
        ASSERT_EQ(m_t2.LoadResourceData(m_library.get()), 1);
        m_t2.ApplySelectedProfile(1);
        m_t2.AddProfile(L"Site");
        m_t2.SelectModel(0x10001, 1);
        CT2CfgMakeDlg::SetControllerModel(0);
    }
    void TearDown() override
    {
        CT2CfgMakeDlg::SetControllerModel(0);
        CProfileT2::LongRangeRadioAvailable = [] { return false; };
        SetT2Host(m_previousHost);
        Screen(480, 640);
        LangbaseTest::TearDown();
    }
    void Screen(int cx, int cy)
    {
        vl::ui::SetScreenSize(cx, cy);
        m_app.SetScreenSize(cx, cy);
    }
    // Runs the page modally with the steps; they end it or Cancel does.
    template <class Page>
    int Run(Page& page, std::function<void(CWnd*)> steps)
    {
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            steps(dlg);
        }));
        return static_cast<int>(page.DoModal());
    }
    void SetPort(int port)
    {
        m_t2.GetActivePortSetting(0)->Port = port;
    }

    CFoundationTestApp m_app;
    CfgPagesHost m_host;
    T2Host* m_previousHost = nullptr;
    CfgPagesDriver m_t2;
};

TEST_F(ConfigPages, TypedComNumbers)
{
    const struct {
        const wchar_t* text;
        int port;
    } rows[] = {{L"123", 12}, {L"", 66}, {L"A3", 66}, {L"7", 7}, {L"3A", 66}, {L"05", 5}};
    for (const auto& row : rows)
        EXPECT_EQ(CT2CfgMakeDlg::ParseComNumber(row.text), row.port) << CStringA(row.text).GetString();

    // A port the list has no entry for shows as "COMXX" with its number;
    // typing another one and leaving the box stores it.
    SetPort(12);
    CT2CfgMakeDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_LINK), CString(L"COMXX"));
        EXPECT_TRUE(Shown(dlg, CT2CfgMakeDlg::IDC_PORT_NUMBER));
        CString number;
        dlg->GetDlgItemText(CT2CfgMakeDlg::IDC_PORT_NUMBER, number);
        EXPECT_EQ(number, CString(L"12"));
        TypeAndLeave(dlg, CT2CfgMakeDlg::IDC_PORT_NUMBER, L"123");
        EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, 12);
        TypeAndLeave(dlg, CT2CfgMakeDlg::IDC_PORT_NUMBER, L"A3");
        EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, 66);
        PickData(dlg, CT2CfgMakeDlg::IDC_LINK, 4);
        EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, 4);
        EXPECT_FALSE(Shown(dlg, CT2CfgMakeDlg::IDC_PORT_NUMBER));
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_LINK), CString(L"COM4"));
    });
}

// The choices before the COM ports, by controller model, for a long-range
// model and another; the list always ends with COM1 to COM10 and "COMXX".
TEST_F(ConfigPages, LinkChoicesPerController)
{
    const std::string utility = vl::test::HostPath(L"\\SystemCF\\Utilities\\PackEnable.exe");
    const struct {
        int controller;
        std::uint32_t model;
        bool utilityFile;
        bool externalRadio;
        std::vector<std::wstring> first;
    } rows[] = {
        {5, 0x20001, false, false, {L"Bluetooth", L"Radio"}},
        {6, 0x20001, false, false, {L"Bluetooth", L"Radio"}},
        {7, 0x20001, false, false, {L"Bluetooth", L"Radio"}},
        {8, 0x20001, false, false, {L"Bluetooth"}},
        {8, 0x20001, true, false, {L"Bluetooth", L"Radio"}},
        {9, 0x10001, false, false, {L"Bluetooth", L"Bluetooth (LR)", L"Radio"}},
        {9, 0x20001, false, false, {L"Bluetooth"}},
        {23, 0x10001, false, false, {L"Bluetooth", L"Bluetooth (LR)"}},
        {23, 0x20001, false, false, {L"Bluetooth"}},
        {0, 0x10001, false, false, {L"Bluetooth"}},
        {0, 0x10001, false, true, {L"Bluetooth", L"Radio"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.controller << " " << std::hex << row.model << " utility "
                                          << row.utilityFile << " radio " << row.externalRadio);
        CT2CfgMakeDlg::SetControllerModel(row.controller);
        m_t2.GetPs236Radio()->SetAvailable(row.externalRadio ? 1 : 0);
        std::filesystem::remove(utility);
        if (row.utilityFile)
            vl::test::WriteHostFile(utility, "");
        m_t2.SelectModel(static_cast<int>(row.model), 0);
        CT2CfgMakeDlg page(nullptr, &m_t2);
        Run(page, [&](CWnd* dlg) {
            std::vector<std::wstring> expected = row.first;
            for (int n = 1; n <= 10; ++n)
                expected.push_back(L"COM" + std::to_wstring(n));
            expected.push_back(L"COMXX");
            EXPECT_EQ(ListTexts(dlg, CT2CfgMakeDlg::IDC_LINK), expected);
        });
    }
    std::filesystem::remove(utility);
}

// What each link choice sets: the port, the radio kind and for a radio of
// the controller its fixed serial settings (the serial lists then hidden).
TEST_F(ConfigPages, LinkChoiceSetsTheRadioKind)
{
    const struct {
        int controller;
        std::uint32_t model;
        bool externalRadio;
        int port;            // the choice's value
        int kind;            // radio kind afterwards
        int baud;            // 0: unchanged
        bool serialShown;
    } rows[] = {
        {5, 0x20001, false, 2, 1, 0, false},
        {6, 0x20001, false, 3, 6, 9600, false},
        {9, 0x10001, false, 2, 4, 115200, false},
        {9, 0x10001, false, -3, 7, 0, false},   // no radio cap: the kind stays
        {23, 0x10001, false, -3, 10, 0, false},
        {0, 0x10001, true, 0, 9, 0, false},
        {0, 0x10001, false, 5, 1, 0, true},
        {0, 0x10001, false, -1, 1, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.controller << " port " << row.port);
        CT2CfgMakeDlg::SetControllerModel(row.controller);
        m_t2.GetPs236Radio()->SetAvailable(row.externalRadio ? 1 : 0);
        m_t2.SelectModel(static_cast<int>(row.model), 0);
        SetPort(1);
        m_t2.GetActivePortSetting(0)->Baud = 19200;
        m_t2.GetRadio()->SetKind(7);
        m_t2.Connected = 1;
        CT2CfgMakeDlg page(nullptr, &m_t2);
        Run(page, [&](CWnd* dlg) {
            PickData(dlg, CT2CfgMakeDlg::IDC_LINK, row.port);
            const PortSettings& record = *m_t2.GetActivePortSetting(0);
            EXPECT_EQ(record.Port, row.port);
            EXPECT_EQ(m_t2.GetRadio()->GetKind(), row.kind);
            EXPECT_EQ(record.Baud, row.baud ? row.baud : 19200);
            if (row.baud) {
                EXPECT_EQ(record.DataBits, 8);
                EXPECT_EQ(record.StopBits, 1);
                EXPECT_EQ(record.Parity, 0);
            }
            EXPECT_EQ(m_t2.Connected, 0) << "a link change disconnects";
            for (int id : {CT2CfgMakeDlg::IDC_BAUD, CT2CfgMakeDlg::IDC_PARITY, CT2CfgMakeDlg::IDC_DATA_BITS,
                           CT2CfgMakeDlg::IDC_STOP_BITS})
                EXPECT_EQ(Shown(dlg, id), row.serialShown) << id;
        });
    }
}

// The first button disconnects a connected instrument and stays; pressed
// again it connects and the page closes. A failed connect stays open.
TEST_F(ConfigPages, FirstButtonConnectsAndDisconnects)
{
    m_t2.Connected = 1;
    CT2CfgMakeDlg page(nullptr, &m_t2);
    CString statusConnected, statusAfter, labelAfter;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            dlg->GetDlgItemText(CT2CfgMakeDlg::IDC_STATUS, statusConnected);
                            TapPageControl(dlg->GetDlgItem(IDOK));
                            dlg->GetDlgItemText(CT2CfgMakeDlg::IDC_STATUS, statusAfter);
                            labelAfter = static_cast<CKWDialog*>(dlg)->GetButtonLabel(0);
                            m_t2.Reachable = 0;
                            TapPageControl(dlg->GetDlgItem(IDOK));
                            EXPECT_TRUE(dlg->IsWindowVisible()) << "a failed connect leaves the page open";
                            m_t2.Reachable = 1;
                            TapPageControl(dlg->GetDlgItem(IDOK));
                        })
                        .Keep());
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    EXPECT_EQ(statusConnected, CString(L"Connected"));
    EXPECT_EQ(statusAfter, CString(L"Not connected"));
    EXPECT_EQ(labelAfter, CString(L"Connect"));
    EXPECT_EQ(m_t2.Connects, 2);
    EXPECT_EQ(m_t2.Connected, 1);
}

// Another model picked, then the port, and the page closed by its second
// button: the driver keeps the model, the page's second port record and
// the port picked after the model (the model's own link defaults shown
// first).
TEST_F(ConfigPages, CancelAfterAModelChange)
{
    m_t2.GetActivePortSetting(1)->Port = 4;
    CT2CfgMakeDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_MODEL), m_t2.GetModelName(0x10001));
        PickData(dlg, CT2CfgMakeDlg::IDC_MAKE, 0x20000);
        EXPECT_EQ(static_cast<int>(page.GetModel()), 0x20001) << "the make's first model";
        PickData(dlg, CT2CfgMakeDlg::IDC_MODEL, 0x20008);
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_BAUD), CString(L"1200"));
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_LINK), CString(L"COM1"));
        PickData(dlg, CT2CfgMakeDlg::IDC_LINK, 6);
        TapPageControl(dlg->GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(m_t2.GetModelId(), 0x20008u);
    EXPECT_EQ(m_t2.GetActivePortSetting(1)->Port, 4);
    EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, 6);
    EXPECT_EQ(m_t2.GetActivePortSetting(0)->Baud, 1200);
    EXPECT_EQ(m_t2.GetActivePortSetting(0)->Parity, 2);
}

// A 3D laser device in layout mode: connection type and network rows, no
// link row; the list never offers the 3D devices; OK and Cancel keep the
// stored network.
TEST_F(ConfigPages, LaserDeviceRows)
{
    m_host.Mode = 256;
    m_t2.AddLaserProfile3D(L"Layout");
    m_t2.SelectLaserProfile(m_t2.GetLaserProfileCount() - 1);
    ASSERT_TRUE(m_t2.IsDistoProfileActive());
    CProfileDisto* laser = m_t2.GetLaserProfile();
    laser->GetWifiNetwork()->Ssid = L"site-net";
    laser->SetConnType(1);
    const std::uint32_t model = m_t2.GetModelId();
    ASSERT_TRUE(IsDisto3DModelId(model)) << std::hex << model;
    CT2CfgMakeDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        for (int id : {CT2CfgMakeDlg::IDC_CONN_TYPE, CT2CfgMakeDlg::IDC_WIFI, CT2CfgMakeDlg::IDC_LASER_REFRESH})
            EXPECT_TRUE(Shown(dlg, id)) << id;
        for (int id : {CT2CfgMakeDlg::IDC_LINK, CT2CfgMakeDlg::IDC_BAUD, CT2CfgMakeDlg::IDC_DEVICE})
            EXPECT_FALSE(Shown(dlg, id)) << id;
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_CONN_TYPE), CString(L"Bluetooth"));
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_WIFI), CString(L"site-net"));
        // The profile's own device shows; no other 3D device is offered.
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_MODEL), m_t2.GetModelName(static_cast<int>(model)));
        auto* models = dynamic_cast<CComboBox*>(dlg->GetDlgItem(CT2CfgMakeDlg::IDC_MODEL));
        for (int i = 0; i < models->GetCount(); ++i) {
            const auto id = static_cast<std::uint32_t>(models->GetItemData(i));
            EXPECT_TRUE(!IsDisto3DModelId(id) || id == model) << std::hex << id;
        }
        PickData(dlg, CT2CfgMakeDlg::IDC_CONN_TYPE, 2);
        std::filesystem::create_directories(vl::test::BuildDir() + "/shots");
        EXPECT_TRUE(vl::ui::RenderToPng(dlg, vl::test::BuildDir() + "/shots/ts_cfg_make_laser_480x640.png"));
        TapPageControl(dlg->GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(laser->GetConnType(), 2);
    EXPECT_EQ(laser->GetWifiNetwork()->Ssid, CString(L"site-net"));
}

// The radio page opened from the third button: the long-range choice it
// stores is what the make page goes on with.
TEST_F(ConfigPages, RadioPageFromTheThirdButton)
{
    CProfileT2::LongRangeRadioAvailable = [] { return true; };
    SetPort(4);
    CT2CfgMakeDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        AnswerNextModal(ModalScript().Run([](CWnd* radio) {
            vl::ui::test::ProcessEvents();
            TapPageControl(radio->GetDlgItem(CT2CfgRadioDlg::IDC_OPTION2));
            TapPageControl(radio->GetDlgItem(IDOK));
        }));
        TapPageControl(dlg->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));
        EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, -3);
        EXPECT_EQ(SelectedText(dlg, CT2CfgMakeDlg::IDC_LINK), CString(L"Bluetooth (LR)"));
        PickData(dlg, CT2CfgMakeDlg::IDC_BAUD, 38400);
        EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, -3) << "a serial change kept the radio page's port";
        PickData(dlg, CT2CfgMakeDlg::IDC_LINK, 4);
    });
    EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, 4);
    EXPECT_EQ(m_t2.GetRadio()->GetKind(), 1);
}

// ---- EDM page ----

TEST_F(ConfigPages, GuideLightLevelsAndTimeout)
{
    InstrumentModelRecord record = GeoComRecord();
    record.GuideLightCommand1.Set("1");
    record.GuideLightCommand2.Set("2");
    m_t2.SetModelTable({record});
    ASSERT_EQ(m_t2.SelectModel(0x10001, 0), 1);
    m_t2.GetProfile()->EGLLevel = 3;
    m_t2.SetEdmTimeout(-1);
    CT2CfgEDMDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        EXPECT_EQ(ListTexts(dlg, CT2CfgEDMDlg::IDC_GUIDE_LIGHT), (std::vector<std::wstring> {L"Low", L"Medium"}));
        EXPECT_EQ(SelectedText(dlg, CT2CfgEDMDlg::IDC_GUIDE_LIGHT), CString(L"Medium"));
        EXPECT_EQ(m_t2.GetEglLevel(), 2);
        // The model's default time-out: the box shows it, disabled.
        EXPECT_EQ(dlg->IsDlgButtonChecked(CT2CfgEDMDlg::IDC_DEFAULT_TIMEOUT), static_cast<UINT>(BST_CHECKED));
        EXPECT_FALSE(dlg->GetDlgItem(CT2CfgEDMDlg::IDC_TIMEOUT)->IsWindowEnabled());
        TapPageControl(dlg->GetDlgItem(CT2CfgEDMDlg::IDC_DEFAULT_TIMEOUT));
        EXPECT_EQ(m_t2.GetEdmTimeout(), m_t2.GetMeasureTimeout());
        EXPECT_TRUE(dlg->GetDlgItem(CT2CfgEDMDlg::IDC_TIMEOUT)->IsWindowEnabled());
        TypeAndLeave(dlg, CT2CfgEDMDlg::IDC_TIMEOUT, L"0");
        EXPECT_EQ(m_t2.GetEdmTimeout(), 0) << "0 is a time-out, not the default";
        TapPageControl(dlg->GetDlgItem(CT2CfgEDMDlg::IDC_DEFAULT_TIMEOUT));
        EXPECT_EQ(m_t2.GetEdmTimeout(), -1);
        TypeAndLeave(dlg, CT2CfgEDMDlg::IDC_MAX, L"2500");
        EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(2), 2500.0);
        PickData(dlg, CT2CfgEDMDlg::IDC_GUIDE_LIGHT, 1);
        EXPECT_EQ(m_t2.GetEglLevel(), 1);
        EXPECT_FALSE(Shown(dlg, CT2CfgEDMDlg::IDC_STDDEV));
    });
    // Without guide-light commands neither the list nor its label shows.
    m_t2.SetModelTable({GeoComRecord()});
    m_t2.SelectModel(0x10001, 0);
    m_t2.GetModelRecord().GuideLightCommand0 = CommandSlot();
    CT2CfgEDMDlg plain(nullptr, &m_t2);
    Run(plain, [&](CWnd* dlg) {
        EXPECT_FALSE(Shown(dlg, CT2CfgEDMDlg::IDC_GUIDE_LIGHT));
        EXPECT_FALSE(Shown(dlg, CT2CfgEDMDlg::IDC_GUIDE_LABEL));
    });
}

// ---- Search page ----

TEST_F(ConfigPages, SearchWindowFromTwoCorners)
{
    const struct {
        double hzA, vA, hzB, vB;
        double rangeH, centreH, rangeV, centreV;
    } rows[] = {
        {350, 95, 10, 85, 340, 180, 10, 90},
        {10, 85, 350, 95, 20, 0, 10, 90},
        {100, 80, 40, 100, 60, 70, 20, 90},
    };
    for (const auto& row : rows) {
        SearchWindow window;
        CT2CfgSearchDlg::WindowFromCorners(row.hzA, row.vA, row.hzB, row.vB, &window);
        EXPECT_NEAR(window.RangeHorz, row.rangeH, 1e-9) << row.hzA << "/" << row.hzB;
        EXPECT_NEAR(window.CenterHorz, row.centreH, 1e-9) << row.hzA << "/" << row.hzB;
        EXPECT_NEAR(window.RangeVert, row.rangeV, 1e-9);
        EXPECT_NEAR(window.CenterVert, row.centreV, 1e-9);
    }

    // Aimed by the buttons: a failed second pointing leaves the window and
    // says so; then both corners and the centre.
    InstrumentModelRecord record = GeoComRecord();
    record.SearchOptions = 16 | 64;
    m_t2.SetModelTable({record});
    m_t2.SelectModel(0x10001, 0);
    SearchWindow start;
    start.Mode = 16;
    m_t2.SetSearchWindow(start);
    CT2CfgSearchDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        EXPECT_EQ(ListTexts(dlg, CT2CfgSearchDlg::IDC_MODE),
                  (std::vector<std::wstring> {L"Window search", L"Two-way search"}));
        m_t2.Aims = {{350.0, 95.0}};
        CPrompt::ScriptAnswer(IDOK);
        CPrompt::ScriptAnswer(IDOK);
        TapPageControl(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_AIM_CORNERS));
        SearchWindow now;
        m_t2.GetSearchWindow(&now);
        EXPECT_EQ(now, start);
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CT2CfgSearchDlg::IDS_AIM_FAILED)));
        m_t2.Aims = {{350.0, 95.0}, {10.0, 85.0}, {123.5, 91.0}};
        for (int i = 0; i < 3; ++i)
            CPrompt::ScriptAnswer(IDOK);
        TapPageControl(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_AIM_CORNERS));
        TapPageControl(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_AIM_CENTRE));
        m_t2.GetSearchWindow(&now);
        EXPECT_NEAR(now.RangeHorz, 340.0, 1e-9);
        EXPECT_NEAR(now.RangeVert, 10.0, 1e-9);
        EXPECT_NEAR(now.CenterHorz, 123.5, 1e-9);
        EXPECT_NEAR(now.CenterVert, 91.0, 1e-9);
        // The two-way mode has no window: its edits and buttons are off.
        PickData(dlg, CT2CfgSearchDlg::IDC_MODE, 64);
        EXPECT_FALSE(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_RANGE_H)->IsWindowEnabled());
        EXPECT_FALSE(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_AIM_CENTRE)->IsWindowEnabled());
        EXPECT_TRUE(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_AUTO)->IsWindowEnabled());
    });
    EXPECT_EQ(m_t2.MeasureKinds, (std::vector<int> {2, 2, 2, 2, 2}));
    SearchWindow stored;
    m_t2.GetSearchWindow(&stored);
    EXPECT_EQ(stored.Mode, 64);
}

TEST_F(ConfigPages, ModelWithoutSearchModes)
{
    m_t2.SetModelTable({GeoComRecord()});
    m_t2.SelectModel(0x10001, 0);
    SearchWindow start;
    start.Mode = 32;
    start.Auto = 1;
    m_t2.SetSearchWindow(start);
    CT2CfgSearchDlg page(nullptr, &m_t2);
    Run(page, [&](CWnd* dlg) {
        EXPECT_EQ(ListTexts(dlg, CT2CfgSearchDlg::IDC_MODE), std::vector<std::wstring> {L"No search modes"});
        EXPECT_FALSE(dlg->GetDlgItem(CT2CfgSearchDlg::IDC_MODE)->IsWindowEnabled());
        for (int id : {CT2CfgSearchDlg::IDC_AUTO, CT2CfgSearchDlg::IDC_RANGE_H, CT2CfgSearchDlg::IDC_RANGE_V,
                       CT2CfgSearchDlg::IDC_CENTRE_H, CT2CfgSearchDlg::IDC_CENTRE_V})
            EXPECT_FALSE(dlg->GetDlgItem(id)->IsWindowEnabled()) << id;
    });
    SearchWindow stored;
    m_t2.GetSearchWindow(&stored);
    EXPECT_EQ(stored.Mode, 0);
}

// ---- Tolerance page ----

TEST_F(ConfigPages, TolerancesOfEitherSet)
{
    for (int multiSet : {0, 1}) {
        SCOPED_TRACE(multiSet);
        const int base = multiSet ? 7 : 4;
        m_t2.SetProfileTolerance(12.0, base);
        m_t2.SetProfileTolerance(0.02, base + 2);
        const int other = multiSet ? 4 : 7;
        const double otherBefore = m_t2.GetProfileTolerance(other);
        CT2CfgToleranceDlg page(nullptr, &m_t2);
        page.SetMultiSet(multiSet);
        Run(page, [&](CWnd* dlg) {
            CString shown;
            dlg->GetDlgItemText(CT2CfgToleranceDlg::IDC_HZ, shown);
            EXPECT_EQ(shown, CString(L"12.0"));
            TypeAndLeave(dlg, CT2CfgToleranceDlg::IDC_HZ, L"-5");
            TypeAndLeave(dlg, CT2CfgToleranceDlg::IDC_V, L"abc");
            TypeAndLeave(dlg, CT2CfgToleranceDlg::IDC_DISTANCE, L"0.015");
        });
        EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(base), 5.0);
        EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(base + 1), 0.0);
        EXPECT_NEAR(m_t2.GetProfileTolerance(base + 2), 0.015, 1e-12);
        EXPECT_DOUBLE_EQ(m_t2.GetProfileTolerance(other), otherBefore);
    }
}

// ---- Radio page ----

TEST_F(ConfigPages, RadioOptionsAndChannels)
{
    const struct {
        std::uint32_t model;
        UINT labels[4];
    } rows[] = {
        {0x10001, {25563, 16304, 0, 0}}, {0x10000040, {25563, 16304, 0, 0}}, {0x10400, {25563, 0, 0, 0}},
        {0x20001, {25563, 25565, 25566, 25576}}, {0x20008, {25563, 25564, 0, 0}}, {0x40001, {25563, 16702, 0, 0}},
    };
    for (const auto& row : rows) {
        UINT labels[4];
        CT2CfgRadioDlg::OptionLabels(row.model, labels);
        EXPECT_EQ(std::vector<UINT>(labels, labels + 4), std::vector<UINT>(row.labels, row.labels + 4))
            << std::hex << row.model;
    }

    // Channel 10 of the sixteen-channel radio shows "A".
    m_t2.SelectModel(0x20008, 0);
    m_t2.GetRadio()->Channel = 10;
    CT2CfgRadioDlg second(nullptr, &m_t2);
    Run(second, [&](CWnd* dlg) {
        EXPECT_EQ(ListTexts(dlg, CT2CfgRadioDlg::IDC_CHANNEL).size(), 16u);
        EXPECT_EQ(SelectedText(dlg, CT2CfgRadioDlg::IDC_CHANNEL), CString(L"A"));
        EXPECT_FALSE(Shown(dlg, CT2CfgRadioDlg::IDC_OPTION3));
    });

    // The channel radios of 0x20001: twenty channels, the radio's selected.
    m_t2.SelectModel(0x20001, 0);
    m_t2.GetRadio()->Channel = 7;
    CT2CfgRadioDlg first(nullptr, &m_t2);
    Run(first, [&](CWnd* dlg) {
        EXPECT_FALSE(Shown(dlg, CT2CfgRadioDlg::IDC_CHANNEL));
        TapPageControl(dlg->GetDlgItem(CT2CfgRadioDlg::IDC_OPTION3));
        EXPECT_EQ(m_t2.GetRadio()->GetKind(), 6);
        EXPECT_EQ(dlg->IsDlgButtonChecked(CT2CfgRadioDlg::IDC_OPTION3), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(ListTexts(dlg, CT2CfgRadioDlg::IDC_CHANNEL).size(), 20u);
        EXPECT_EQ(SelectedText(dlg, CT2CfgRadioDlg::IDC_CHANNEL), CString(L"7"));
        PickData(dlg, CT2CfgRadioDlg::IDC_CHANNEL, 12);
        EXPECT_EQ(m_t2.GetRadio()->Channel, 12);
    });

    // Long-range Bluetooth: stored with Port -3, marked while the radio is
    // usable, else the page falls back to the cable.
    for (bool usable : {true, false}) {
        CProfileT2::LongRangeRadioAvailable = [usable] { return usable; };
        m_t2.SelectModel(0x10001, 0);
        m_t2.GetRadio()->SetKind(1);
        CT2CfgRadioDlg page(nullptr, &m_t2);
        Run(page, [&](CWnd* dlg) {
            TapPageControl(dlg->GetDlgItem(CT2CfgRadioDlg::IDC_OPTION2));
            EXPECT_EQ(m_t2.GetActivePortSetting(0)->Port, -3);
            EXPECT_EQ(m_t2.GetRadio()->GetKind(), 10);
            EXPECT_EQ(dlg->IsDlgButtonChecked(usable ? CT2CfgRadioDlg::IDC_OPTION2 : CT2CfgRadioDlg::IDC_OPTION1),
                      static_cast<UINT>(BST_CHECKED))
                << usable;
        });
    }
}

// The sheet's own pages open the program's dialogs; each page looks
// finished on both screens.
TEST_F(ConfigPages, PagesLookFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(folder);
    T2ConfigPages* installed = SetT2ConfigPages(nullptr);
    T2ConfigPages* pages = GetT2ConfigPages();
    m_t2.SelectModel(0x20001, 0);
    m_t2.GetRadio()->SetKind(6);
    SetPort(12);
    struct Size {
        int cx, cy;
        const char* suffix;
    };
    for (const Size& s : {Size {480, 640, "480x640"}, Size {640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        const struct {
            const char* name;
            UINT portrait, landscape;
            std::function<int()> open;
        } shots[] = {
            {"make", 530, 63950, [&] { return pages->OpenMakePage(m_t2, nullptr); }},
            {"edm", 531, 63951, [&] { return pages->OpenEdmPage(m_t2, nullptr); }},
            {"search", 533, 63952, [&] { return pages->OpenSearchPage(m_t2, nullptr); }},
            {"tolerance", 717, 63953, [&] { return pages->OpenTolerancePage(m_t2, nullptr); }},
            {"radio", 532, 63954, [&] {
                 CT2CfgRadioDlg radio(nullptr, &m_t2);
                 return static_cast<int>(radio.DoModal());
             }},
        };
        for (const auto& shot : shots) {
            const std::string file = folder + "/ts_cfg_" + shot.name + "_" + s.suffix + ".png";
            vl::ui::test::ClearModalLog();
            AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
                vl::ui::test::ProcessEvents();
                EXPECT_TRUE(vl::ui::RenderToPng(dlg, file));
            }));
            shot.open();
            ASSERT_FALSE(vl::ui::test::ModalLog().empty());
            EXPECT_EQ(vl::ui::test::ModalLog().front().templateId, s.cx > s.cy ? shot.landscape : shot.portrait);
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }
    }
    SetT2ConfigPages(installed);
}

} // namespace
