// The start of a receiver's day as a person gives it: New Project on the
// first menu's start page, the project's name, no automap template, then
// Reconnect in the reconnect dialog, which connects the profile's receiver
// (or another answer there, given by the test).
#pragma once

#include "../../../app/tests/CoordSysByTaps.h"
#include "../../../app/tests/MenuTapSupport.h"
#include "../../../app/tests/ObservationBarSteps.h"
#include "../../../app/tests/PersonInput.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "GnssSimSetup.h"
#include "InstProfDlg.h"
#include "KWDialog.h"
#include "MainFrm.h"
#include "ObservationToolbar.h"
#include "PageGPSCfgAnt.h"
#include "T2DialogBar.h"
#include "ViewControlDlg.h"
#include "Menu1Dlg.h"
#include "NewProjNameDlg.h"
#include "Prompt.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "WaitDlg.h"
#include "G2.h"
#include "G2Data.h"
#include "GPSConfig.h"
#include "GnssSim.h"
#include "CgPoint.h"
#include "SvPnts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>

// The first menu's start page, then New Project on the start dialog.
inline void AnswerStartPageNewProject()
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
}

// The first three steps only, up to the project's name and no template.
inline void AnswerNewProject(const std::wstring& name)
{
    using vl::ui::test::AnswerNextModal;
    AnswerStartPageNewProject();
    AnswerNextModal(PersonStep([name](CWnd* w) {
        CWnd* field = w->GetDlgItem(CNewProjNameDlg::IDC_NAME);
        TapAsPerson(field);
        field->SetWindowText(name.c_str());
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // no automap template
}

// The new project's name, its options' coordinate system UTM zone 32
// (EPSG 32632), no automap template. A project with a system converts the
// receiver's first fix without asking for one.
inline void AnswerProjectNameInUtm32(const std::wstring& name)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([name](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, name);
        TapAsPerson(w->GetDlgItem(CKWDialog::IDC_THIRD_BUTTON));   // the options (next three answers)
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* menu) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), 1); }));
    AnswerNextModal(PersonStep([](CWnd* page) {
        ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(page, L"Other projected systems (EPSG)", L"EPSG:32632", nullptr));
        TapAsPerson(page->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* menu) { TapAsPerson(static_cast<CMenu1Dlg*>(menu)->GetBottomButton(0)); }));
    CPrompt::ScriptAnswer(0);   // no automap template
}

// New Project on the first menu's start page, then the name and UTM 32.
inline void AnswerNewProjectInUtm32(const std::wstring& name)
{
    AnswerStartPageNewProject();
    AnswerProjectNameInUtm32(name);
}

inline void AnswerNewProjectThenReconnect(const std::wstring& name)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNewProject(name);
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_RECONNECT));
    }));
}

// The program started with its answers queued: the project open, every
// answer used and the receiver connected.
inline void StartUntilReceiverConnected(CVeltranoApp& app)
{
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    ASSERT_NE(app.GetG2(), nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.GetG2()->IsConnected() == 1; }, 10000));
}

// Picks the entry with the data in a dialog's list as a tap on the open
// list does: the dialog gets the list's selection-change notice.
inline void ChooseDialogListEntry(CWnd* dialog, int id, long data)
{
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(id));
    ASSERT_NE(combo, nullptr) << "no list " << id;
    ASSERT_TRUE(combo->IsWindowVisible() && combo->IsWindowEnabled()) << "list " << id << " cannot be used";
    int index = -1;
    for (int i = 0; i < combo->GetCount() && index < 0; ++i)
        if (static_cast<long>(combo->GetItemData(i)) == data)
            index = i;
    ASSERT_GE(index, 0) << "list " << id << " has no entry " << data;
    TapAsPerson(combo);
    combo->SetCurSel(index);
    dialog->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    vl::ui::test::ProcessEvents();
}

// Closes a dialog by the one bottom button it shows.
inline void TapShownBottomButton(CKWDialog* dialog)
{
    for (int i = 0; i < 4; ++i) {
        CWnd* button = dialog->GetBottomButton(i);
        if (button && button->IsWindowVisible()) {
            TapAsPerson(button);
            return;
        }
    }
    ADD_FAILURE() << "the dialog shows no button";
}

// The receiver's position fixed (RTK fixed) within 15 s.
inline bool AwaitFixedPosition(G2* g2)
{
    return vl::ui::test::PumpUntil(
        [&] {
            G2Data data;
            return g2->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType == G2_SOLUTION_FIXED;
        },
        15000);
}

// A screen rendered into the build's shots folder.
inline void ReceiverShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// Threads of this process but for Qt's pooled ones: a disconnected driver
// leaves none of its own behind.
inline int ReceiverThreadCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        if (vl::test::ReadHostFile((entry.path() / "comm").string()).rfind("Thread (pooled)", 0) != 0)
            ++count;
    return count;
}

// The answer to the connection question that leads to the instrument
// screen, where the rover (or, with `kindButton`, the reference) profile of
// that name is chosen and connected; `shot` (when given) renders the screen.
inline void AnswerOtherInstrument(const CString& profile, const std::string& shot,
                                  int kindButton = CInstProfDlg::IDC_ROVER)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgReconnect::IDC_OTHER_INSTRUMENT));
    }));
    AnswerNextModal(PersonStep([profile, shot, kindButton](CWnd* w) {
        auto* chooser = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(chooser, nullptr);
        TapAsPerson(chooser->GetDlgItem(kindButton));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(chooser->GetDialogType(), kindButton == CInstProfDlg::IDC_REFERENCE ? CInstProfDlg::TYPE_REFERENCE
                                                                                      : CInstProfDlg::TYPE_ROVER);
        EXPECT_EQ(chooser->GetProfileText(chooser->GetProfileSelection()), profile);
        if (!shot.empty())
            ReceiverShot(chooser, shot);
        TapAsPerson(chooser->GetBottomButton(0));   // connect
    }));
}

// A reference station on a known position broadcasting RTCM 3 on the
// receiver's internal radio (port 2).
inline gnsssim::ReferenceStation ZembRadioStation()
{
    gnsssim::ReferenceStation station;
    station.Latitude = 34.0512345678;
    station.Longitude = -117.6123456789;
    station.Height = 250.125;
    station.Id = 30;
    station.LinkKind = 4;
    station.LinkPort = 2;
    station.Format = 2;
    return station;
}

// That station as the reference profile of the ZEMB receiver on "COM<com>:".
inline bool AddZembRadioStation(int com, std::string& error)
{
    return gnsssim::AddReferenceProfile(com, ZembRadioStation(), error, gnsssim::kZembModelId, 9600);
}

// The answers that connect the reference profile at start-up: the
// connection question leads to the instrument screen, where the reference
// profile is connected; the station is set up behind two wait windows,
// with the question between them answered yes.
inline void AnswerConnectReferenceProfile()
{
    using vl::ui::test::AnswerNextModal;
    AnswerOtherInstrument(gnsssim::kReferenceProfileName, std::string(), CInstProfDlg::IDC_REFERENCE);
    const auto waitWindow = [] {
        return vl::ui::test::ModalScript()
            .Run([](CWnd* w) { ASSERT_NE(dynamic_cast<CWaitDlg*>(w), nullptr) << "not a wait window"; })
            .Keep();
    };
    AnswerNextModal(waitWindow());
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(waitWindow());
}

// Opens the observation bar from the view bar as a person does; true when
// it shows its pages.
inline bool OpenObservationBar(CMainFrame* frame)
{
    CObservationToolbar* obs = TapObservationBarOpen(frame);
    if (!obs)
        return false;
    return vl::ui::test::PumpUntil([&] { return obs->IsWindowVisible() && obs->GetPageCount() >= 4; }, 5000);
}

// Taps the observation bar's next-page button until the page of that kind
// and key shows; false when no page of the bar is it.
inline bool TapToObservationPage(CObservationToolbar* obs, int kind, int key)
{
    for (int i = 0; i <= obs->GetPageCount(); ++i) {
        int shownKind = 0, shownKey = 0;
        if (obs->GetCurrentPageKey(&shownKind, &shownKey) && shownKind == kind && shownKey == key)
            return true;
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    }
    return false;
}

// The task menu's disconnect, tapped from the instrument bar; true once
// the menu was answered.
inline bool DisconnectByTaskMenu(CT2DialogBar* bar, DWORD waitMs = 15000)
{
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 11); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    return vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, waitMs);
}

// Leaves the program from the desktop, answering its question with yes;
// true once the frame has closed.
inline bool LeaveProgram(CMainFrame* frame, DWORD waitMs = 10000)
{
    const HWND hwnd = frame->GetSafeHwnd();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);   // leave the program?
    vl::ui::test::CloseFromDesktop(frame);
    return vl::ui::test::PumpUntil([&] { return !IsWindow(hwnd); }, waitMs);
}

// The antenna page from the instrument bar: the height typed as a person
// types it, then OK. True once the page (and anything it raised) closed.
// A catalogue antenna other than 0 is then picked from the page's list.
inline bool TypeAntennaHeightByTaps(CT2DialogBar* bar, const wchar_t* height, const std::string& shot = std::string(),
                                    long antenna = 0)
{
    const std::wstring typed = height;
    vl::ui::test::AnswerNextModal(PersonStep([typed, shot, antenna](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPageGPSCfgAnt*>(w), nullptr) << "not the antenna page";
        TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, typed.c_str());
        if (antenna != 0)
            ASSERT_NO_FATAL_FAILURE(ChooseDialogListEntry(w, CPageGPSCfgAnt::IDC_ANTENNA, antenna));
        if (!shot.empty()) {
            vl::ui::test::ProcessEvents();
            ReceiverShot(w, shot);
        }
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA));
    return vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000);
}

// Measure Point from the mode menu, the measure button, OK once the
// measurement completes, the point stored under `id`. True once every
// window closed.
inline bool MeasurePointByTaps(CT2DialogBar* bar, const wchar_t* id)
{
    constexpr int kMeasurePointEntry = 16;
    vl::ui::test::AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), kMeasurePointEntry); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    if (!vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000) ||
        bar->GetMeasureMode() != kMeasurePointEntry)
        return false;
    vl::ui::test::AnswerNextModal(PersonStep([](CWnd* w) {
                                      EXPECT_TRUE(vl::ui::test::PumpUntil(
                                          [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
                                          << "the measurement does not complete";
                                      TapAsPerson(w->GetDlgItem(IDOK));
                                  }).Keep());
    const std::wstring name = id;
    vl::ui::test::AnswerNextModal(PersonStep([name](CWnd* w) {
                                      TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, name.c_str());
                                      TapAsPerson(w->GetDlgItem(IDOK));
                                  }).Keep());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    return vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000);
}

// Where the receiver stands: its antenna's phase centre (the simulator's
// state), or the mark under the pole (a simulator whose state is the mark).
enum class StateAt { PhaseCentre, Mark };

// The antenna height typed on the antenna page, a point measured under
// `id` once the fixes show the ground, and the stored point against PROJ's
// cs2cs: its easting, northing and elevation are where cs2cs puts the
// ground's WGS84 position in the project's UTM zone 32, within a
// millimetre, and it keeps that position. The ground lies the vertical
// height to the phase centre below the phase centre; a height applied twice
// or not at all is that height off. A catalogue antenna other than 0 is
// picked on the page with the height.
inline void MeasureGroundPointAgainstCs2cs(CVeltranoApp& app, CT2DialogBar* bar, const wchar_t* typed,
                                           const wchar_t* id, const gnsssim::ReceiverState& state,
                                           StateAt at = StateAt::PhaseCentre, long antenna = 0)
{
    ASSERT_TRUE(TypeAntennaHeightByTaps(bar, typed, std::string(), antenna));
    // The height to the phase centre is read again while waiting: an
    // antenna the receiver knows takes its offsets from the receiver.
    double phaseCentre = 0.0, height = 0.0;
    G2Data fix;
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            phaseCentre = app.GetG2()->GetConfig()->GetAntennaHeight(1);
            height = state.Altitude + state.GeoidSeparation - (at == StateAt::PhaseCentre ? phaseCentre : 0.0);
            return app.GetG2()->GetCurrentData(fix) == 1 &&
                   std::fabs(fix.m_Position.m_Position.m_Height - height) < 0.002;
        },
        20000))
        << "the fixes show " << fix.m_Position.m_Position.m_Height << ", the ground is at " << height;
    ASSERT_GE(phaseCentre, std::wcstod(typed, nullptr)) << "the phase centre is below the typed height";
    ASSERT_TRUE(MeasurePointByTaps(bar, id));
    const CgPoint* point = app.GetPnts()->FindPoint(id);
    ASSERT_NE(point, nullptr) << CStringA(id).GetString();

    char command[200];
    std::snprintf(command, sizeof command, "echo '%.10f %.10f %.4f' | cs2cs -f %%.4f EPSG:4979 EPSG:32632",
                  state.Latitude, state.Longitude, height);
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    double east = 0.0, north = 0.0, up = 0.0;
    ASSERT_TRUE(ok && std::sscanf(out.c_str(), "%lf %lf %lf", &east, &north, &up) == 3)
        << "cs2cs (proj-bin): " << out;
    EXPECT_NEAR(point->getEasting(), east, 0.002);
    EXPECT_NEAR(point->getNorthing(), north, 0.002);
    EXPECT_NEAR(point->getElevation(), up, 0.001) << "phase centre " << state.Altitude + state.GeoidSeparation
                                                  << ", vertical height to it " << phaseCentre;
    ASSERT_TRUE(point->HasGeodetic());
    EXPECT_NEAR(point->GetHgt(), height, 0.001);
}

// The last line of a raw file's text that begins with the prefix.
inline std::string LastLineStartingWith(const std::string& text, const std::string& prefix)
{
    std::string found;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(at, prefix.size(), prefix) == 0)
            found = text.substr(at, end - at);
        at = text.find_first_not_of("\r\n", end);
        if (at == std::string::npos)
            break;
    }
    return found;
}
