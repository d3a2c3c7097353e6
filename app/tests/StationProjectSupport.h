// A project as an earlier day left it, set up over station 1 (raw file
// with the setup block: station 1 at 2000 N, 3000 E, 50; backsight 9 due
// north read at circle 30, so the circle's zero points to azimuth 330;
// instrument height 1.55, target height 0), and the program's first start
// that opens it from the start page and connects the simulator.
#pragma once

#include "CgPoint.h"
#include "CgPointDB.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "Encoding.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "ProgramStartSteps.h"
#include "Prompt.h"
#include "T2.h"
#include "T2DialogBar.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// What the program showed so far (modal windows and prompts), for a failed
// step's message.
inline std::string StationShownLog()
{
    std::string log;
    for (const auto& r : vl::ui::test::ModalLog())
        log += "modal " + vl::enc::ToUtf8(r.kind) + " " + std::to_string(r.templateId) + " " +
               std::to_string(r.result) + " " + vl::enc::ToUtf8(r.text) + "\n";
    for (const auto& p : CPrompt::Shown())
        log += "prompt " + vl::enc::ToUtf8(std::wstring(p.message)) + "\n";
    return log;
}

// Writes "\VL Projects\<name>\": its settings file, its point database
// (points 1 and 9) and its raw file with the setup block. The station stands
// at (north, east, elevation), 2000 N, 3000 E, 50 unless given; the
// backsight 100 north of it and 1 higher.
inline void WriteStationProject(const std::string& name, double north = 2000.0, double east = 3000.0,
                                double elevation = 50.0)
{
    const std::wstring folder = L"\\VL Projects\\" + std::wstring(name.begin(), name.end()) + L"\\";
    std::filesystem::create_directories(vl::test::HostPath(folder.c_str()));
    vl::test::WriteHostFile(vl::test::HostPath((folder + std::wstring(name.begin(), name.end()) + L".ini").c_str()),
                            "");
    auto fixed = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", v);
        return std::string(text);
    };
    const std::string station = "N " + fixed(north) + ",E " + fixed(east) + ",EL" + fixed(elevation);
    const std::string raw = "\xEF\xBB\xBFJB,NM" + name + ",DT12-14-2026,TM08:00:00\n"
                            "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0\n"
                            "SP,PN1," + station + ",--STN\n"
                            "SP,PN9,N " + fixed(north + 100.0) + ",E " + fixed(east) + ",EL" + fixed(elevation + 1.0) +
                            ",--BS\n"
                            "LS,HI1.550,HR0.000\n"
                            "OC,OP1," + station + ",--STN\n"
                            "BK,OP1,BP9,BS0.00000,BC30.00000\n"
                            "BR,OP1,BP9,AR30.00000,ZE89.17019,SD100.0078\n";
    vl::test::WriteHostFile(vl::test::HostPath((folder + std::wstring(name.begin(), name.end()) + L".raw").c_str()),
                            raw);
    CCgPointDB points;
    ASSERT_EQ(points.DBCreate((folder + std::wstring(name.begin(), name.end()) + L".dbf").c_str()), 1);
    ASSERT_EQ(points.RecAdd(CgPoint(L"1", east, north, elevation, L"STN")), 1);
    ASSERT_EQ(points.RecAdd(CgPoint(L"9", east, north + 100.0, elevation + 1.0, L"BS")), 1);
    points.DBClose();
}

// The first start: English, the project (the only one) opened from the
// start page by a double tap on its row, the simulator connected, the last
// station setup taken; *bar is the instrument bar showing the total
// station's buttons. log() tells what was shown when a step fails.
inline void OpenStationProject(CVeltranoApp& app, const wchar_t* name, CT2DialogBar** bar,
                               const std::function<std::string()>& log)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
    }));
    const CString project(name);
    AnswerNextModal(ModalScript().Run([project](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(OpenFirstListedProject(w, project));
    }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) {
        vl::ui::test::ProcessEvents();
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
    CPrompt::ScriptAnswer(1);   // use the last station setup? yes
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000)) << log();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000)) << log();
    ASSERT_EQ(app.GetT2()->IsConnected(), 1) << log();
    *bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_NE(*bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return (*bar)->GetButtonSet() == 2; }, 5000));
}

// Menu on the topo bar, the home page's entry, then that page's entry, as
// a person taps them.
inline void TapMenuPath(CVeltranoApp& app, int homeAction, int pageAction)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    AnswerNextModal(ModalScript().Run([homeAction](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), homeAction);
    }));
    AnswerNextModal(ModalScript().Run([pageAction](CWnd* w) {
        vl::ui::test::ProcessEvents();
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), pageAction);
    }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000))
        << StationShownLog();
}
