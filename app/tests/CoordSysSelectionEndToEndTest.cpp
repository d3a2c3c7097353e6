// The project's coordinate system chosen by taps in the running program:
// Menu, Settings, Coordinate System; the system added to the recent list
// from its group (Edit List, Add, Predefined system), a geoid of the mapping
// folder, OK. The raw file then holds the coordinate-system record, the
// vertical-adjustment record and the system's parameters as comments; a
// geoid that left the mapping folder gives way to the first vertical datum.
// The list editor and the predefined picker are driven on both screens.
#include "AppDialogTest.h"
#include "CoordSysByTaps.h"
#include "DictionaryTestSupport.h"
#include "CoordsServices.h"
#include "DlgStart.h"
#include "FreshProgramTest.h"
#include "G2.h"
#include "GPSPosition.h"
#include "GeoCalcSelectDlg.h"
#include "GeoCoordSys.h"
#include "GeoFrame.h"
#include "GeoPredefDlg.h"
#include "GeocsCollection.h"
#include "GeoSelectDlg.h"
#include "GeocsListDlg.h"
#include "GridCtrl.h"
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

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

std::string SelShotPath(const std::string& name)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Lines of the raw file that begin with the prefix.
std::vector<std::string> SelRawLines(const std::string& raw, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t end = raw.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = raw.size();
        const std::string line = raw.substr(at, end - at);
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
        at = raw.find_first_not_of("\r\n", end);
        if (at == std::string::npos)
            break;
    }
    return lines;
}

// A ".byn" geoid of 9-degree cells, 30 m everywhere, in the mapping folder.
void SelWriteGeoid(const wchar_t* path)
{
    std::string byn(80, '\0');
    const std::int32_t bounds[4] = {-81 * 3600, 81 * 3600, -180 * 3600, 180 * 3600};
    std::memcpy(&byn[0], bounds, sizeof bounds);
    const std::int16_t step = 9 * 3600, size = 4, little = 1;
    std::memcpy(&byn[16], &step, 2);
    std::memcpy(&byn[18], &step, 2);
    const double factor = 1000.0;
    std::memcpy(&byn[24], &factor, 8);
    std::memcpy(&byn[32], &size, 2);
    std::memcpy(&byn[44], &little, 2);
    const std::int32_t undulation = 30000;
    for (int k = 0; k < 19 * 41; ++k)
        byn.append(reinterpret_cast<const char*>(&undulation), 4);
    vl::test::WriteHostFile(vl::test::HostPath(path), byn);
}

// Menu, Settings, Coordinate System, then the step on the dialog.
void SelOnSettingsPage(CVeltranoApp& app, std::function<void(CWnd*)> step)
{
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 1); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 3); }));
    AnswerNextModal(PersonStep(step));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
}

class CoordSysSelectionTest : public FreshProgramTest {};

TEST_F(CoordSysSelectionTest, ChoiceReachesProjectConverterAndRawFile)
{
    vl::ui::SetScreenSize(480, 640);
    const std::string raw = vl::test::HostPath(L"\\VL Projects\\Grid\\Grid.raw");
    CVeltranoApp app;
    // First start: English, New Project "Grid" with the program's defaults.
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Grid");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // no automap template: go on without one
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    SelWriteGeoid(L"\\Programs\\Veltrano\\mapping\\Sel.byn");
    const std::size_t paramsBefore = SelRawLines(vl::test::ReadHostFile(raw), "--Projection Parameters: ").size();

    // UTM zone 11 on NAD83 from its group, heights from the geoid.
    ASSERT_NO_FATAL_FAILURE(SelOnSettingsPage(app, [](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, L"UTM zones on NAD83", L"UTM83-11", L"3:Sel.byn"));
        CString description;
        w->GetDlgItemText(CGeoSelectDlg::IDC_DESCRIPTION, description);
        EXPECT_NE(description.Find(L"\r\n"), -1) << "no summary of the system";
        EXPECT_TRUE(vl::ui::RenderToPng(w, SelShotPath("coordsys_select_480x640.png")));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    EXPECT_EQ(app.GetProjectCoordSys(), CString(L"UTM83-11"));
    ASSERT_NE(app.GetG2(), nullptr);
    EXPECT_EQ(app.GetG2()->GetPosition()->GetTargetKey(), CString(L"UTM83-11"));
    EXPECT_EQ(app.GetG2()->GetPosition()->GetVerticalType(), 3);
    std::string bytes = vl::test::ReadHostFile(raw);
    ASSERT_FALSE(SelRawLines(bytes, "CS,").empty()) << bytes;
    EXPECT_EQ(SelRawLines(bytes, "CS,").back(), "CS,CO3,ZGUTM zones on NAD83,ZNUTM83-11,DN");
    ASSERT_FALSE(SelRawLines(bytes, "VA,").empty()) << bytes;
    EXPECT_EQ(SelRawLines(bytes, "VA,").back(),
              "VA,PV3,N 0.0000,E 0.0000,LZ0.0000,SO0.0000000000000,SA0.0000000000000,GN3: Sel.byn");
    // The three parameter comments follow the records, in order, each
    // "label=value" as the details show it, joined by commas (NAD83 has no
    // datum parameters: the prefix alone).
    const std::size_t cs = bytes.rfind("CS,CO3,ZGUTM zones on NAD83");
    const std::string expected =
        "CS,CO3,ZGUTM zones on NAD83,ZNUTM83-11,DN\r\n"
        "VA,PV3,N 0.0000,E 0.0000,LZ0.0000,SO0.0000000000000,SA0.0000000000000,GN3: Sel.byn\r\n"
        "--Projection Parameters: Origin longitude=W117\u00b000'00.00000\",Origin latitude=N0\u00b000'00.00000\","
        "Scale reduction=0.999600000,False easting=500000.000000,False northing=0.000000\r\n"
        "--Datum Parameters: \r\n"
        "--Ellipsoid Parameters: Equatorial radius (m)=6378137.000000,Polar radius (m)=6356752.314140,"
        "Inverse flattening=298.257222\r\n";
    ASSERT_NE(cs, std::string::npos);
    EXPECT_EQ(bytes.substr(cs, expected.size()), expected);
    const std::size_t paramsAfterFirst = SelRawLines(bytes, "--Projection Parameters: ").size();
    const std::size_t systemsAfterFirst = SelRawLines(bytes, "CS,CO3,ZGUTM zones on NAD83,ZNUTM83-11,DN").size();
    EXPECT_EQ(paramsAfterFirst, paramsBefore + 1);

    // The geoid gone from the mapping folder: the dialog shows the system
    // again with the first vertical datum, which OK takes.
    std::filesystem::remove(vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\Sel.byn"));
    ASSERT_NO_FATAL_FAILURE(SelOnSettingsPage(app, [](CWnd* w) {
        CString shown;
        w->GetDlgItemText(CGeoSelectDlg::IDC_SYSTEM, shown);
        EXPECT_EQ(shown, CString(L"UTM83-11"));
        auto* box = static_cast<CComboBox*>(w->GetDlgItem(CGeoSelectDlg::IDC_VERTICAL));
        EXPECT_EQ(box->GetCurSel(), 0);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    bytes = vl::test::ReadHostFile(raw);
    EXPECT_EQ(SelRawLines(bytes, "CS,CO3,ZGUTM zones on NAD83,ZNUTM83-11,DN").size(), systemsAfterFirst + 1);
    EXPECT_EQ(SelRawLines(bytes, "--Projection Parameters: ").size(), paramsAfterFirst + 1);
    EXPECT_NE(app.GetG2()->GetPosition()->GetVerticalType(), 3);
    EXPECT_EQ(SelRawLines(bytes, "VA,").back().find("GN3:"), std::string::npos);

    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
}

// Edit List, Add, Copy of a predefined system: the picker, then the details
// of the copy, OK. The copy is a user-defined system of its own (the
// predefined key with the user systems' colon), becomes the project's and
// is listed by the picker once the dictionary is read again from disk.
TEST_F(CoordSysSelectionTest, CopiedSystemSurvivesARestartAndIsBackedUp)
{
    vl::ui::SetScreenSize(480, 640);
    CGeoCoordSys::ClearUserDictionary();
    {
        CVeltranoApp app;
        AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntry(dynamic_cast<CMenu1Dlg*>(w), 0); }));
        AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(CDlgStart::IDC_NEW_PROJECT)); }));
        AnswerNextModal(PersonStep([](CWnd* w) {
            TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Copy");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        CPrompt::ScriptAnswer(0);   // no automap template: go on without one
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));

        ASSERT_NO_FATAL_FAILURE(SelOnSettingsPage(app, [](CWnd* w) {
            AnswerNextModalFirst(PersonStep([](CWnd* editor) {
                AnswerNextModalFirst(PersonStep([](CWnd* details) {
                    EXPECT_TRUE(vl::ui::RenderToPng(details, SelShotPath("coordsys_copy_details_480x640.png")));
                    CPrompt::ScriptAnswer(0);   // the notice that the copy was saved
                    TapAsPerson(details->GetDlgItem(IDOK));
                }));
                AnswerNextModalFirst(PersonStep([](CWnd* picker) {
                    ChooseTextAsPerson(picker, CGeoPredefDlg::IDC_GROUP, L"UTM zones on NAD83");
                    ChooseSystemAsPerson(picker, L"UTM83-11");
                    TapAsPerson(picker->GetDlgItem(IDOK));
                }));
                AnswerNextModalFirst(PersonStep([](CWnd* menu) {
                    TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), CGeocsListDlg::ADD_COPY);
                }));
                TapAsPerson(editor->GetDlgItem(CGeocsListDlg::IDC_ADD));
                EXPECT_TRUE(vl::ui::RenderToPng(editor, SelShotPath("coordsys_list_copy_480x640.png")));
                TapAsPerson(editor->GetDlgItem(IDOK));
            }));
            TapAsPerson(w->GetDlgItem(CGeoSelectDlg::IDC_EDIT_LIST));
            ASSERT_TRUE(ListHoldsText(w, CGeoSelectDlg::IDC_SYSTEM, L"UTM83-11:"));
            ChooseTextAsPerson(w, CGeoSelectDlg::IDC_SYSTEM, L"UTM83-11:");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(app.GetProjectCoordSys(), CString(L"UTM83-11:"));
        CGeoCoordSys copy;
        copy.SetKeyName(L"UTM83-11:");
        EXPECT_TRUE(copy.IsUserDefined());
        // The dictionary on disk holds it: read again, the picker lists it
        // among the user systems.
        CGeoCoordSys::ReloadUserDictionary();
        CGeoPredefDlg picker;
        bool listed = false;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"User-defined systems");
            listed = SystemEntryOf(w, CGeoPredefDlg::IDC_SYSTEM, L"UTM83-11:") >= 0;
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
        picker.DoModal();
        EXPECT_TRUE(listed);
        const CString backup = app.GetProgramDir() + L"\\mapping\\BackupUserCoordSys.csmap";
        app.ExitProgram();
        vl::ui::test::ProcessEvents();
        app.ExitInstance();
        // The backup holds the copy: with the dictionary's user systems
        // gone, it brings the copy back.
        CGeoCoordSys::ClearUserDictionary();
        ASSERT_FALSE(copy.IsDefined());
        EXPECT_EQ(CGeocsCollection().ImportFile(backup, 0), 1);
        EXPECT_TRUE(copy.IsUserDefined() && copy.IsDefined());
    }
}

// The list editor and the picker on both screens: a repeated key shows once
// (the caller's list loses the later copy), the picker never offers the
// geographic group, removing the bottom row selects the new bottom row, and
// removing the only row leaves "Edit" and "Remove" disabled.
class CoordSysListEditorTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
    }
};

TEST_F(CoordSysListEditorTest, ListEditorAndPickerOnBothScreens)
{
    for (const CSize size : {CSize(480, 640), CSize(640, 480)}) {
        const std::string suffix = std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png";
        SCOPED_TRACE(suffix);
        Screen(size.cx, size.cy);
        CPrompt::ResetTestHook();
        CStringArray list;
        for (const wchar_t* key : {L"UTM83-11", L"EPSG:2056", L"utm83-11", L"NOT-A-SYSTEM"})
            list.Add(key);
        CGeocsListDlg editor;
        editor.SetList(list, L"EPSG:2056");
        EXPECT_EQ(list.GetSize(), 3) << "the later copy of a repeated key stays in the caller's list";
        std::vector<CString> groups;
        bool editEnabled = true, removeEnabled = true;
        int afterBottom = -2;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            EXPECT_EQ(editor.GetGrid()->GetRowCount(), 2);
            EXPECT_TRUE(vl::ui::RenderToPng(w, SelShotPath("coordsys_list_" + suffix)));
            // Add, Predefined system: the picker on this screen.
            AnswerNextModalFirst(PersonStep([&](CWnd* picker) {
                auto* box = static_cast<CComboBox*>(picker->GetDlgItem(CGeoPredefDlg::IDC_GROUP));
                for (int i = 0; i < box->GetCount(); ++i) {
                    CString entry;
                    box->GetLBText(i, entry);
                    groups.push_back(entry);
                }
                ChooseTextAsPerson(picker, CGeoPredefDlg::IDC_GROUP, L"UTM zones on NAD83");
                ChooseSystemAsPerson(picker, L"UTM83-10");
                EXPECT_TRUE(vl::ui::RenderToPng(picker, SelShotPath("coordsys_picker_" + suffix)));
                TapAsPerson(picker->GetDlgItem(IDOK));
            }));
            AnswerNextModalFirst(PersonStep([](CWnd* menu) {
                TapMenuEntry(dynamic_cast<CMenu1Dlg*>(menu), CGeocsListDlg::ADD_PREDEFINED);
            }));
            TapAsPerson(w->GetDlgItem(CGeocsListDlg::IDC_ADD));
            EXPECT_EQ(editor.GetSelectedIndex(), 2);   // the added system, at the bottom
            TapAsPerson(w->GetDlgItem(CGeocsListDlg::IDC_REMOVE));
            afterBottom = editor.GetSelectedIndex();
            TapAsPerson(w->GetDlgItem(CGeocsListDlg::IDC_REMOVE));
            TapAsPerson(w->GetDlgItem(CGeocsListDlg::IDC_REMOVE));
            editEnabled = w->GetDlgItem(CGeocsListDlg::IDC_EDIT)->IsWindowEnabled() != 0;
            removeEnabled = w->GetDlgItem(CGeocsListDlg::IDC_REMOVE)->IsWindowEnabled() != 0;
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(editor.DoModal(), IDOK);
        EXPECT_EQ(afterBottom, 1);
        EXPECT_FALSE(editEnabled);
        EXPECT_FALSE(removeEnabled);
        ASSERT_FALSE(groups.empty());
        for (const CString& g : groups)
            EXPECT_NE(g, CString(L"Latitude/Longitude (geographic) systems"));
        CStringArray out;
        CStringArray toDelete;
        CString key = L"x";
        EXPECT_EQ(editor.GetResults(out, toDelete, key), 1);
        EXPECT_EQ(out.GetSize(), 0);
        EXPECT_EQ(toDelete.GetSize(), 0) << "predefined systems are never marked for deletion";
        EXPECT_EQ(key, CString());
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    }
}

// The picker's systems in the largest group on both screens: each code
// with its name, ordered by the code's number; a code or part of a name
// typed into the box narrows the list to the systems that hold it, and
// the chosen entry gives its key.
TEST_F(CoordSysListEditorTest, PickerNamesOrdersAndFindsSystems)
{
    const auto entries = [](CWnd* w) {
        std::vector<CString> texts;
        auto* box = static_cast<CComboBox*>(w->GetDlgItem(CGeoPredefDlg::IDC_SYSTEM));
        for (int i = 0; i < box->GetCount(); ++i) {
            CString text;
            box->GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    };
    const auto code = [](const CString& text) { return std::wcstol(text.GetString() + 5, nullptr, 10); };
    // The whole dictionary, as the program ships it.
    vl::test::InstallDictionaries(L"\\Programs\\Veltrano");
    for (const CSize size : {CSize(480, 640), CSize(640, 480)}) {
        const std::string suffix = std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png";
        SCOPED_TRACE(suffix);
        Screen(size.cx, size.cy);
        CGeoPredefDlg picker;
        std::vector<CString> all, byName, byCode;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"Other projected systems (EPSG)");
            all = entries(w);
            TypeAsPerson(w, CGeoPredefDlg::IDC_FILTER, L"utm zone 32n");
            byName = entries(w);
            EXPECT_TRUE(vl::ui::RenderToPng(w, SelShotPath("coordsys_picker_find_" + suffix)));
            TypeAsPerson(w, CGeoPredefDlg::IDC_FILTER, L"20002");
            byCode = entries(w);
            ChooseSystemAsPerson(w, L"EPSG:32632");
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(picker.DoModal(), IDOK);
        EXPECT_EQ(picker.GetSelectedKey(), CString(L"EPSG:32632"));
        ASSERT_GT(all.size(), 1000u);
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(all[i].Find(L"EPSG:"), 0) << CStringA(all[i]).GetString();
            EXPECT_NE(all[i].Find(L" - "), -1) << "no name: " << CStringA(all[i]).GetString();
            if (i > 0)
                EXPECT_LT(code(all[i - 1]), code(all[i]))
                    << CStringA(all[i - 1]).GetString() << " before " << CStringA(all[i]).GetString();
        }
        ASSERT_FALSE(byName.empty());
        const auto named = std::find_if(byName.begin(), byName.end(),
                                        [](const CString& t) { return t.Find(L"EPSG:32632 - ") == 0; });
        EXPECT_NE(named, byName.end()) << "UTM zone 32N on WGS 84 is not found by its name";
        for (const CString& t : byName) {
            CString upper = t;
            upper.MakeUpper();
            EXPECT_NE(upper.Find(L"UTM ZONE 32N"), -1) << CStringA(t).GetString();
        }
        ASSERT_FALSE(byCode.empty());
        EXPECT_EQ(byCode.front().Find(L"EPSG:20002 - "), 0) << CStringA(byCode.front()).GetString();
        for (const CString& t : byCode)
            EXPECT_NE(t.Find(L"20002"), -1) << CStringA(t).GetString();
    }
}

// The selection's own rules: the correction service's transformation is
// never offered, a null list is the program's, and a null out-pointer
// leaves everything unchanged.
TEST_F(CoordSysListEditorTest, SelectionRules)
{
    CStringArray* programs = m_app.GetCoordSysList();
    ASSERT_NE(programs, nullptr);
    programs->RemoveAll();
    for (const wchar_t* key : {L"UTM83-11", L"RTCM: Transformation", L"EPSG:2056", L"rtcm: transformation"})
        programs->Add(key);
    struct Case {
        const char* name;
        const CStringArray* list;
        std::vector<CString> recent;
    };
    CStringArray own;
    own.Add(L"EPSG:2056");
    own.Add(L"Rtcm: Transformation");
    const Case cases[] = {
        {"null list: the program's, the last transformation entry gone", nullptr,
         {L"UTM83-11", L"RTCM: Transformation", L"EPSG:2056"}},
        {"the caller's list", &own, {L"EPSG:2056"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGeoSelectDlg dlg;
        dlg.SetSelection(1, L"", c.list, L"EPSG:2056", 3, L"g.byn");
        std::vector<CString> recent;
        for (INT_PTR i = 0; i < dlg.GetRecentSystems().GetSize(); ++i)
            recent.push_back(dlg.GetRecentSystems()[i]);
        EXPECT_EQ(recent, c.recent);
        EXPECT_EQ(programs->GetSize(), 4) << "the program's list changed before the choice was applied";
        EXPECT_EQ(own.GetSize(), 2) << "the caller's list changed";

        CStringArray list;
        list.Add(L"kept");
        CString key = L"kept";
        int type = 7;
        CString name = L"kept";
        EXPECT_EQ(dlg.GetSelection(&list, &key, nullptr, &name), 0);
        EXPECT_EQ(dlg.GetSelection(nullptr, &key, &type, &name), 0);
        EXPECT_EQ(list.GetSize(), 1);
        EXPECT_EQ(key, CString(L"kept"));
        EXPECT_EQ(type, 7);
        EXPECT_EQ(dlg.GetSelection(&list, &key, &type, &name), 1);
        EXPECT_EQ(key, CString(L"EPSG:2056"));
        EXPECT_EQ(type, 3);
        EXPECT_EQ(name, CString(L"g.byn"));
    }
}

// Mode 0 (after a failed set-up): the reason shows on opening, the Cancel
// command saves the defaults and the dialog stays; OK without a system is
// refused.
TEST_F(CoordSysListEditorTest, ForcedChoiceCannotBeCancelled)
{
    CPrompt::ResetTestHook();
    CStringArray recent;
    recent.Add(L"UTM83-11");
    CGeoSelectDlg dlg;
    dlg.SetSelection(0, L"The system cannot be set up.", &recent, L"NOT-LISTED", 0, L"");
    bool stayed = false;
    CString shown = L"x";
    for (int i = 0; i < 3; ++i)
        CPrompt::ScriptAnswer(0);
    AnswerNextModal(PersonStep([&](CWnd* w) {
        w->GetDlgItemText(CGeoSelectDlg::IDC_SYSTEM, shown);
        EXPECT_FALSE(w->GetDlgItem(CGeoSelectDlg::IDC_DETAILS)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(IDOK));        // no system: refused
        TapAsPerson(w->GetDlgItem(IDCANCEL));    // saves the defaults
        stayed = w->IsWindowVisible() != 0;
        ChooseTextAsPerson(w, CGeoSelectDlg::IDC_SYSTEM, L"UTM83-11");
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shown, CString());
    ASSERT_EQ(CPrompt::Shown().size(), 3u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(L"The system cannot be set up."));
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(CGeoSelectDlg::IDS_NO_SYSTEM)));
    EXPECT_EQ(CPrompt::Shown()[2].message, CString(CLoadStr(CGeoSelectDlg::IDS_DEFAULT_SAVED)));
    EXPECT_EQ(dlg.GetSelectedKey(), CString(L"UTM83-11"));
}

// The calculator's choice: the geographic group is offered, an empty target
// shows no current group while the source shows its own, and the choice is
// read back; on both screens.
TEST_F(CoordSysListEditorTest, CalculatorChoiceOnBothScreens)
{
    for (const CSize size : {CSize(480, 640), CSize(640, 480)}) {
        const std::string suffix = std::to_string(size.cx) + "x" + std::to_string(size.cy) + ".png";
        SCOPED_TRACE(suffix);
        Screen(size.cx, size.cy);
        CPrompt::ResetTestHook();
        CGeoCalcSelectDlg dlg;
        dlg.SetSystems(L"UTM83-11", L"0:", L"", L"");
        int targetGroup = 0;
        CString sourceGroup;
        bool offersGeographic = false;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            auto* target = static_cast<CComboBox*>(w->GetDlgItem(CGeoCalcSelectDlg::IDC_TARGET_GROUP));
            targetGroup = target->GetCurSel();
            auto* source = static_cast<CComboBox*>(w->GetDlgItem(CGeoCalcSelectDlg::IDC_SOURCE_GROUP));
            if (source->GetCurSel() >= 0)
                source->GetLBText(source->GetCurSel(), sourceGroup);
            offersGeographic = ListHoldsText(w, CGeoCalcSelectDlg::IDC_TARGET_GROUP,
                                             L"Latitude/Longitude (geographic) systems");
            ChooseTextAsPerson(w, CGeoCalcSelectDlg::IDC_TARGET_GROUP, L"Latitude/Longitude (geographic) systems");
            ChooseSystemEntryAsPerson(w, CGeoCalcSelectDlg::IDC_TARGET_SYSTEM, L"LL84");
            EXPECT_TRUE(vl::ui::RenderToPng(w, SelShotPath("coordsys_calcselect_" + suffix)));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(targetGroup, -1);
        EXPECT_EQ(sourceGroup, CString(L"UTM zones on NAD83"));
        EXPECT_TRUE(offersGeographic);
        CString sourceKey, sourceVertical, targetKey, targetVertical;
        dlg.GetSystems(&sourceKey, &sourceVertical, &targetKey, &targetVertical);
        EXPECT_EQ(sourceKey, CString(L"UTM83-11"));
        EXPECT_EQ(targetKey, CString(L"LL84"));
        EXPECT_FALSE(sourceVertical.IsEmpty());
        EXPECT_TRUE(targetVertical.IsEmpty()) << CStringA(targetVertical).GetString();
    }
}

// The notice about the GNSS groups: shown when such a group is picked, with
// the text of its kind; its ticked check box ends the notices.
TEST_F(CoordSysListEditorTest, GnssGroupNoticeUntilTurnedOff)
{
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0, nullptr, 0);   // the first notice: box left empty
    CPrompt::ScriptAnswer(0, nullptr, 1);   // the second: ticked
    CGeoPredefDlg picker;
    AnswerNextModal(PersonStep([](CWnd* w) {
        ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"Canada, NAD83(CSRS) for GNSS");
        ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"UTM zones on NAD83");
        ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"UTM zones on NAD83(2011) for GNSS");
        ChooseTextAsPerson(w, CGeoPredefDlg::IDC_GROUP, L"NAD83 for GNSS");
        TapAsPerson(w->GetDlgItem(IDCANCEL));
    }));
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    const CString blank = L"\r\n\r\n";
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(28465)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(16223)) + blank + CString(CLoadStr(16224)));
    EXPECT_EQ(CPrompt::Shown()[0].checkLabel, CString(CLoadStr(15455)));
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(16225)) + blank + CString(CLoadStr(16224)));
    EXPECT_EQ(CoordsServices::Get().GetGnssGroupNotice(), 0);
    CoordsServices::Get().SetGnssGroupNotice(1);
}

// The new-project engine keeps one dialog for the whole creation and may
// open it again: the second run shows the boxes filled as the first.
TEST_F(CoordSysListEditorTest, OneDialogOpensTwice)
{
    CStringArray recent;
    recent.Add(L"UTM83-11");
    recent.Add(L"EPSG:2056");
    CGeoSelectDlg dlg;
    for (const wchar_t* key : {L"UTM83-11", L"EPSG:2056"}) {
        SCOPED_TRACE(CStringA(key).GetString());
        dlg.SetSelection(1, L"", &recent, key, 0, L"");
        CString shown;
        int entries = 0;
        AnswerNextModal(PersonStep([&](CWnd* w) {
            w->GetDlgItemText(CGeoSelectDlg::IDC_SYSTEM, shown);
            entries = static_cast<int>(w->SendDlgItemMessage(CGeoSelectDlg::IDC_SYSTEM, CB_GETCOUNT, 0, 0));
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, CString(key));
        EXPECT_EQ(entries, 2);
    }
}

// A user system removed for good in the list editor leaves the dictionary
// when the choice is applied, and the backup is written again without it.
TEST_F(CoordSysListEditorTest, PermanentRemovalAtApply)
{
    CGeoCoordSys::ClearUserDictionary();
    {
        CGeoCoordSys system;
        ASSERT_TRUE(system.CreateUserDefined(L"GONE", L"Removed for good"));
        geoframe::SetText(system.SystemRecord(), geoframe::CS_PROJECTION_KEY, geoframe::KEY_SIZE, "TM");
        ASSERT_TRUE(system.WriteDefinitions());
    }
    m_app.BackupUserCoordSys();
    const std::string backup = vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\BackupUserCoordSys.csmap");
    ASSERT_NE(vl::test::ReadHostFile(backup).find("GONE:"), std::string::npos);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);   // Yes: remove it for good
    CStringArray recent;
    recent.Add(L"UTM83-11");
    recent.Add(L"GONE:");
    CGeoSelectDlg dlg;
    dlg.SetSelection(1, L"", &recent, L"UTM83-11", 0, L"");
    AnswerNextModal(PersonStep([](CWnd* w) {
        AnswerNextModalFirst(PersonStep([](CWnd* editor) {
            auto* grid = static_cast<CGeocsListDlg*>(editor)->GetGrid();
            CRect cell;
            ASSERT_TRUE(grid->GetCellRect(1, 0, &cell));
            vl::ui::test::Tap(grid, cell.CenterPoint());
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(editor->GetDlgItem(CGeocsListDlg::IDC_EDIT)->IsWindowEnabled());
            TapAsPerson(editor->GetDlgItem(CGeocsListDlg::IDC_REMOVE));
            TapAsPerson(editor->GetDlgItem(IDOK));
        }));
        TapAsPerson(w->GetDlgItem(CGeoSelectDlg::IDC_EDIT_LIST));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CGeocsListDlg::IDS_DELETE_QUESTION)));
    ASSERT_EQ(dlg.GetSystemsToDelete().GetSize(), 1);
    CGeoCoordSys gone;
    gone.SetKeyName(L"GONE:");
    EXPECT_EQ(gone.Exists(), 1) << "deleted before the choice was applied";
    dlg.ApplySelection();
    EXPECT_EQ(gone.Exists(), 0);
    EXPECT_EQ(m_app.GetCoordSysList()->GetSize(), 1);
    const std::string written = vl::test::ReadHostFile(backup);
    EXPECT_EQ(written, std::string("\x01\x00\x00\x00\xFF", 5));
}

} // namespace
