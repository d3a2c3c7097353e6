// A field day with the simulated total station, as the README tells a new
// surveyor to run it, on a fresh device root and through the real program
// only (its start-up, frame, bars and dialogs, driven by taps):
// "tssim --com 3 --scene testdata/tssim/field-day.scene" first, then the
// program; the language at first start, a new project, the simulator
// connected, a station stored and occupied (oriented by azimuth on a
// backsight shot from the bar), three prisms of the scene
// measured from the instrument bar and stored with codes where they lie, one
// edited and one deleted in the coordinate database, DXF and LandXML
// exported. In the afternoon "gnsssim --com 4", started beside it, is the
// GNSS rover the instrument dialog switches to: its position on the
// observation bar, a point recorded; then the NovAtel OEM4 board of
// "gnsssim --com 5 --novatel", started before it, chosen in the same
// dialog, its fix on the instrument bar; then back to the total station. The
// files are then read by their peers: the point database by
// GDAL's ogrinfo, the raw file's records, the DXF by ezdxf and the LandXML
// by xmllint against the LandXML 1.0 schema.
#include "ReceiverTranscript.h"
#include "BaselineToolbar.h"
#include "CalculatorDlg.h"
#include "KeypadControl.h"
#include "MenuApp.h"
#include "PageRotTrans.h"
#include "BackGndMgrDlg.h"
#include "CgPointsVL.h"
#include "FileBrowseVL.h"
#include "LXDocVL.h"
#include "ParcelsDlg.h"
#include "ParcelsVL.h"
#include "TextDlg.h"
#include "TransformWorkflows.h"
#include "TriangleDlg.h"
#include "Btn.h"
#include "CeButtonST.h"
#include "CgPoint.h"
#include "AutomapCollectionVL.h"
#include "CgPointDBFDlg.h"
#include "ComboTestSupport.h"
#include "DistOffsetDlg.h"
#include "DlgAutomapAttr.h"
#include "DlgAutomapList.h"
#include "DlgEditPnts.h"
#include "DlgReconnect.h"
#include "DlgStart.h"
#include "DrawToolbar.h"
#include "AreaCalcDlg.h"
#include "AreaToolbar.h"
#include "AlignEditor.h"
#include "CurveEditor.h"
#include "AlignSettings.h"
#include "LandXMLReader.h"
#include "StaEqEditor.h"
#include "SCSEditor.h"
#include "AlignStakeDlg.h"
#include "AlignStakeRefDlg.h"
#include "AlignStakeRefLogic.h"
#include "AlignStartDlg.h"
#include "AlignmentDlg.h"
#include "ProfileEditor.h"
#include "ProfileVL.h"
#include "TemplateTool.h"
#include "AlignmentVL.h"
#include "LineEditor.h"
#include "InverseToolbar.h"
#include "DXFObject.h"
#include "Figures.h"
#include "FigureListDlg.h"
#include "FindDlg.h"
#include "GridCtrl.h"
#include "FileBrowseScript.h"
#include "G2.h"
#include "GPSDlgLinkInfo.h"
#include "GPSDlgDatumInfo.h"
#include "GPSDlgInfo.h"
#include "GPSDlgSkyPlot.h"
#include "GPSMeasureDlg.h"
#include "StaticEx.h"
#include "GeoCalcDlg.h"
#include "GeoSelectDlg.h"
#include "GPSConfig.h"
#include "GroupCodeCollectDlg.h"
#include "GroupCodeEngine.h"
#include "GroupCodePanel.h"
#include "GroupCodeToolbar.h"
#include "InstProfDlg.h"
#include "LoadStr.h"
#include "InvertTool.h"
#include "LineCmdBar.h"
#include "LinePartitionToolbar.h"
#include "MainFrm.h"
#include "MapInSight.h"
#include "MapViewBar.h"
#include "ManualDistanceDlg.h"
#include "Menu1Dlg.h"
#include "Menu.h"
#include "MenuTapSupport.h"
#include "MultiSetListDlg.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "NewProjNameDlg.h"
#include "ObservationToolbar.h"
#include "OffsetsDlg.h"
#include "OptionTreeTaps.h"
#include "OrientateSetupDlg.h"
#include "PageGPSCfgAnt.h"
#include "PersonInput.h"
#include "FieldDayAsciiSteps.h"
#include "FieldDayShapeSteps.h"
#include "FieldDayDrawingSteps.h"
#include "FieldDayExportFilesSteps.h"
#include "CoordSysByTaps.h"
#include "ResectionToolbar.h"
#include "Prompt.h"
#include "SimulatorProcess.h"
#include "StakeBar.h"
#include "StakeViewDlg.h"
#include "StkLineDlg.h"
#include "StkManager.h"
#include "SelectLineToolbar.h"
#include "TangentCircleToolbar.h"
#include "TemplateFile.h"
#include "TemplateOpenToolbar.h"
#include "TemplateSaveToolbar.h"
#include "StakeInfoDlg.h"
#include "StakeListDlg.h"
#include "StakePointsDlg.h"
#include "StkManager.h"
#include "TDSRaw.h"
#include "SurveyUtility.h"
#include "SvPnts.h"
#include "SysMetrics.h"
#include "T2.h"
#include "SettingsXML.h"
#include "SettingsDlg.h"
#include "OptionTree.h"
#include "ObservationBarSteps.h"
#include "OptionTreeItems.h"
#include "T2DialogBar.h"
#include "TopoToolbar2.h"
#include "TargetCollection.h"
#include "TargetManager.h"
#include "T2SetAngleDlg.h"
#include "TextDlg.h"
#include "TestSupport.h"
#include "SelectPointToolbar.h"
#include "TopoToolbar1.h"
#include "Transform.h"
#include "TransformControlDlg.h"
#include "TransformControlRTSDlg.h"
#include "TransformSelectDlg.h"
#include "TransformSettingsDlg.h"
#include "TraverseCtrl.h"
#include "TravIntersect.h"
#include "TrilaterationDlg.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"
#include "VeltranoView.h"
#include "ProgramStartSteps.h"
#include "FieldDaySurfaceSteps.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <initializer_list>
#include <locale>
#include <memory>
#include <cctype>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const wchar_t kFieldJob[] = L"\\VL Projects\\Field1\\";

// The field (testdata/tssim/field-day.scene, which the README's survey
// uses too): the station keyed in as point 1 (northing 5000, easting 1000,
// elevation 100) and the prisms measured from it, their ground points as
// expected back; the instrument and prism heights are 0, as the setup
// keeps them.
struct FieldPrism {
    const char* id;
    double north, east, elevation;
};
const FieldPrism kFieldPrisms[] = {
    {"2", 5030.0, 1040.0, 101.25},    // 50 m north-east
    {"3", 4988.0, 1009.0, 99.40},     // 15 m south-east
    {"4", 5006.0, 992.0, 100.00},     // 10 m north-west
    {"5", 5020.0, 1000.0, 103.10},    // 20 m north, up the bank
};

// The field's scene with the telescope turned onto a prism: its "aim" line
// changed, as a person edits it before "kill -HUP".
void WriteFieldScene(const std::string& path, const char* aim)
{
    const std::string field = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/tssim/field-day.scene");
    const std::size_t at = field.find("\naim ");
    ASSERT_NE(at, std::string::npos) << "the field's scene aims nowhere";
    const std::size_t end = field.find('\n', at + 1);
    vl::test::WriteHostFile(path, field.substr(0, at) + "\naim " + aim +
                                      (end == std::string::npos ? std::string("\n") : field.substr(end)));
}

// The stored point equals the prism's ground point within a millimetre.
void ExpectFieldPrism(CVeltranoApp& app, const FieldPrism& prism)
{
    CgPoint* stored = app.FindPoint(CString(prism.id));
    ASSERT_NE(stored, nullptr) << "point " << prism.id << " was not stored";
    EXPECT_NEAR(stored->getNorthing(), prism.north, 0.001) << prism.id;
    EXPECT_NEAR(stored->getEasting(), prism.east, 0.001) << prism.id;
    EXPECT_NEAR(stored->getElevation(), prism.elevation, 0.001) << prism.id;
}

// ---- Input as a person gives it ----

void FieldTapItem(CWnd* dlg, int id)
{
    ASSERT_NE(dlg, nullptr);
    TapAsPerson(dlg->GetDlgItem(id));
}

// Taps the entry of a menu page that runs the action.
void FieldTapMenuEntry(CWnd* wnd, int action)
{
    auto* page = dynamic_cast<CMenu1Dlg*>(wnd);
    if (!page && wnd) {
        CString title;
        wnd->GetWindowText(title);
        // The modal windows that led here, newest last.
        std::string trail;
        const auto& log = vl::ui::test::ModalLog();
        for (std::size_t i = log.size() > 6 ? log.size() - 6 : 0; i < log.size(); ++i)
            trail += "\n  " + vl::enc::ToUtf8(log[i].kind) + " " + std::to_string(log[i].templateId) + " \"" +
                     vl::enc::ToUtf8(log[i].caption) + "\" result " + std::to_string(log[i].result) +
                     (log[i].answered ? " answered" : "");
        // A prompt without a scripted answer takes the next modal answer:
        // what it says.
        if (dynamic_cast<CPrompt*>(wnd)) {
            CString said;
            for (const int id : {CPrompt::IDC_MESSAGE_TEXT, CPrompt::IDC_MESSAGE_FIELD})
                if (CWnd* text = wnd->GetDlgItem(id); text && text->IsWindowVisible())
                    text->GetWindowText(said);
            trail += "\n  the prompt says: " + vl::enc::ToUtf8(said.GetString());
        }
        ADD_FAILURE() << "menu entry " << action << " expected, shown: " << typeid(*wnd).name() << " \""
                      << CStringA(title).GetString() << "\" prompts " << CPrompt::Shown().size() << trail;
    }
    TapMenuEntry(page, action);
}

// The README's survey names what a person taps: the button (or menu entry)
// must read so on the screen, then it is tapped.
void FieldTapNamed(CWnd* dlg, int id, const wchar_t* caption)
{
    ASSERT_NE(dlg, nullptr);
    CWnd* item = dlg->GetDlgItem(id);
    ASSERT_NE(item, nullptr) << id;
    CString text;
    item->GetWindowText(text);
    EXPECT_EQ(text, CString(caption)) << "the README names this button so";
    TapAsPerson(item);
}

void FieldTapMenuNamed(CWnd* wnd, int action, const wchar_t* caption)
{
    auto* page = dynamic_cast<CMenu1Dlg*>(wnd);
    ASSERT_NE(page, nullptr) << "menu entry " << action << " expected";
    for (int e = 0; e < page->GetItemCount(); ++e)
        if (page->GetItemAction(e) == action)
            EXPECT_EQ(page->GetItemText(e), CString(caption)) << "the README names this entry so";
    TapMenuEntry(page, action);
}

// The question the README quotes was asked with the answers it names.
void FieldExpectAsked(const wchar_t* question, const wchar_t* first, const wchar_t* second)
{
    for (const auto& shown : CPrompt::Shown()) {
        if (CString(shown.message).Find(question) < 0)
            continue;
        EXPECT_EQ(shown.labels[0], CString(first)) << CStringA(question).GetString();
        EXPECT_EQ(shown.labels[1], CString(second)) << CStringA(question).GetString();
        return;
    }
    ADD_FAILURE() << "not asked: " << CStringA(question).GetString();
}

// Taps the coordinate database's row of a point (its first cell).
void FieldTapRow(CCgPointDBFDlg* database, const wchar_t* id)
{
    CGridCtrl& grid = database->GetGrid();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        if (grid.GetItemText(row, 0) != CString(id))
            continue;
        CRect cell;
        ASSERT_TRUE(grid.GetCellRect(row, 0, &cell));
        vl::ui::test::Tap(&grid, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(database->GetSelectedRowCount(), 1);
        return;
    }
    ADD_FAILURE() << "no row of point " << CStringA(id).GetString();
}

// A modal answer: the steps (a window they leave open is then closed).
ModalScript FieldStep(std::function<void(CWnd*)> step)
{
    return ModalScript()
        .Run([step](CWnd* w) {
            vl::ui::test::ProcessEvents();
            step(w);
        });
}

void FieldShot(CWnd* w, const std::string& file)
{
    const std::string dir = vl::test::BuildDir() + "/shots";
    fs::create_directories(dir);
    EXPECT_TRUE(vl::ui::RenderToPng(w, dir + "/" + file));
}

// The store dialog: the id it proposes is checked (an empty proposal gets
// the id typed), the code typed (and the coordinates of a keyed-in point),
// then OK.
ModalScript FieldStore(const std::wstring& expectId, const std::wstring& typeId, const std::wstring& code,
                       const std::wstring* coords, const std::string& shot)
{
    return FieldStep([=](CWnd* dlg) {
        EXPECT_EQ(dynamic_cast<CDlgEditPnts*>(dlg) != nullptr, true);
        CString id;
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, id);
        EXPECT_EQ(id, CString(expectId.c_str())) << "the id the store dialog proposes";
        if (!typeId.empty())
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, typeId);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, code);
        if (coords)
            for (int i = 0; i < 3; ++i)
                TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD0 + i, coords[i]);
        if (!shot.empty())
            FieldShot(dlg, shot);
        FieldTapNamed(dlg, IDOK, L"Store");
    });
}

// The file dialog of an export: the name typed, then its first button.
ModalScript FieldSaveAs(const std::wstring& name)
{
    return FieldStep([name](CWnd* w) {
        auto* dlg = dynamic_cast<CFileBrowseVL*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeAsPerson(dlg, CFileBrowseVL::IDC_NAME, name);
        FieldTapNamed(dlg, IDOK, L"Save");
    });
}

std::vector<std::string> FieldRawRecords(const std::string& text, const std::string& tag)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(tag, 0) == 0)
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

bool FieldHasTool(const std::string& command)
{
    bool ok = false;
    vl::test::RunCommand(command + " >/dev/null 2>&1", ok);
    return ok;
}

// The crossing of the scene's lines 4-2 and 3-5 in plan, each line's
// elevation there by its grade, and their mean.
FieldPrism FieldCrossing()
{
    const FieldPrism& a = kFieldPrisms[2];   // 4
    const FieldPrism& b = kFieldPrisms[0];   // 2
    const FieldPrism& c = kFieldPrisms[1];   // 3
    const FieldPrism& d = kFieldPrisms[3];   // 5
    const double rN = b.north - a.north, rE = b.east - a.east;
    const double sN = d.north - c.north, sE = d.east - c.east;
    const double den = rN * sE - rE * sN;
    const double t = ((c.north - a.north) * sE - (c.east - a.east) * sN) / den;
    const double u = ((c.north - a.north) * rE - (c.east - a.east) * rN) / den;
    const double z1 = a.elevation + t * (b.elevation - a.elevation);
    const double z2 = c.elevation + u * (d.elevation - c.elevation);
    return FieldPrism{"x", a.north + t * rN, a.east + t * rE, (z1 + z2) * 0.5};
}

void FieldLineIntersection(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene,
                           const std::string& folder)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    const int before = bar->GetMeasureMode();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1004); }));   // the line and plane modes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 12); }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        FieldShot(w, "fieldday_line_intersection_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 12);
    const char* aims[] = {"4", "2", "3", "5"};
    CString storedId;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(aims[i]);
        ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, aims[i]));
        ASSERT_TRUE(sim.ReadAgain());
        if (i < 3) {
            AnswerNextModal(FieldStep([](CWnd* w) { FieldTapItem(w, IDOK); }));
        } else {
            AnswerNextModal(FieldStep([](CWnd* w) {
                FieldShot(w, "fieldday_line_intersection_full_480x640.png");
                FieldTapItem(w, CKWDialog::IDC_THIRD_BUTTON);
                FieldTapItem(w, IDCANCEL);
            }));
            AnswerNextModal(FieldStep([&storedId](CWnd* dlg) {
                dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
                FieldTapItem(dlg, IDOK);
            }));
        }
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    }
    const FieldPrism crossing = FieldCrossing();
    CgPoint* stored = app.FindPoint(storedId);
    ASSERT_NE(stored, nullptr) << CStringA(storedId).GetString();
    EXPECT_NEAR(stored->getNorthing(), crossing.north, 0.001);
    EXPECT_NEAR(stored->getEasting(), crossing.east, 0.001);
    EXPECT_NEAR(stored->getElevation(), crossing.elevation, 0.001);
    // Cancel on the page ends the mode: the bar is back where it was.
    EXPECT_EQ(bar->GetMeasureMode(), before);
    // The raw file: the header, a comment per shot, then the point.
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::size_t header = raw.find("--Two Line Intersection");
    ASSERT_NE(header, std::string::npos) << raw;
    std::vector<std::string> block = FieldRawRecords(raw.substr(header), "");
    ASSERT_GE(block.size(), 6u) << raw;
    block.resize(6);
    const char* labels[] = {"--Pnt 1 of Line 1", "--Pnt 2 of Line 1", "--Pnt 1 of Line 2", "--Pnt 2 of Line 2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(block[1 + i].rfind("--HI0.000,HR0.000,AR", 0), 0u) << block[1 + i];
        EXPECT_NE(block[1 + i].find(labels[i]), std::string::npos) << block[1 + i];
    }
    EXPECT_EQ(block[5].rfind("SP,PN" + std::string(CStringA(storedId).GetString()) + ",", 0), 0u) << block[5];
}

// The drawing bar from Menu > Survey > Draw: from the station 1 (5000 N,
// 1000 E) a course of 7.5 m at 200 degrees, then a clockwise arc of 6 m
// radius through 45 degrees from its end; Undo takes the arc back (its end
// and centre deleted with "DP" records), leaving the course's end and its
// figure of two nodes. The stored points and the "OB" records against the
// analytic values. The bar is closed and the menu with it.
void FieldDrawSteps(CVeltranoApp& app, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"Survey"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1, L"Draw"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* bar = dynamic_cast<CDrawToolbar*>(frame->GetCreatedBarByTemplate(CDrawToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    auto type = [&](int id, const wchar_t* text) {
        TypeAsPerson(bar, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    };
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_POINT_A, L"1"));
    ASSERT_EQ(bar->GetPointA(), CString(L"1"));
    vl::test::ChooseByData(bar, CDrawToolbar::IDC_MODE, 0);
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_DIRECTION, L"200"));
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_DISTANCE, L"7.5"));
    FieldShot(frame, "fieldday_draw_course_480x640.png");
    TapAsPerson(bar->GetDlgItem(CDrawToolbar::IDC_STORE));
    ASSERT_NE(bar->GetLastUndo(), nullptr);
    const CString courseEnd = bar->GetLastUndo()->endId;
    const double kRad = 3.14159265358979323846 / 180.0;
    const double e1 = 1000.0 + 7.5 * std::sin(200.0 * kRad), n1 = 5000.0 + 7.5 * std::cos(200.0 * kRad);
    CgPoint* end1 = app.FindPoint(courseEnd);
    ASSERT_NE(end1, nullptr);
    EXPECT_NEAR(end1->getEasting(), e1, 1e-4);
    EXPECT_NEAR(end1->getNorthing(), n1, 1e-4);
    EXPECT_EQ(bar->GetPointA(), courseEnd);

    vl::test::ChooseByData(bar, CDrawToolbar::IDC_MODE, 1);
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_RADIUS, L"6"));
    ASSERT_NO_FATAL_FAILURE(type(CDrawToolbar::IDC_CURVE_VALUE, L"45"));
    FieldShot(frame, "fieldday_draw_arc_480x640.png");
    TapAsPerson(bar->GetDlgItem(CDrawToolbar::IDC_STORE));
    ASSERT_NE(bar->GetLastUndo(), nullptr);
    const CString arcEnd = bar->GetLastUndo()->endId, centre = bar->GetLastUndo()->centreId;
    // Clockwise from 200 degrees: the centre 6 m off at 290, the end 6 m
    // from the centre at 155.
    const double ec = e1 + 6.0 * std::sin(290.0 * kRad), nc = n1 + 6.0 * std::cos(290.0 * kRad);
    const double e2 = ec + 6.0 * std::sin(155.0 * kRad), n2 = nc + 6.0 * std::cos(155.0 * kRad);
    ASSERT_NE(app.FindPoint(centre), nullptr);
    ASSERT_NE(app.FindPoint(arcEnd), nullptr);
    EXPECT_NEAR(app.FindPoint(centre)->getEasting(), ec, 1e-4);
    EXPECT_NEAR(app.FindPoint(centre)->getNorthing(), nc, 1e-4);
    EXPECT_NEAR(app.FindPoint(arcEnd)->getEasting(), e2, 1e-4);
    EXPECT_NEAR(app.FindPoint(arcEnd)->getNorthing(), n2, 1e-4);
    EXPECT_NEAR(bar->GetDirection(), 245.0, 1e-7);

    TapAsPerson(bar->GetDlgItem(CDrawToolbar::IDC_UNDO));
    EXPECT_EQ(app.FindPoint(arcEnd), nullptr);
    EXPECT_EQ(app.FindPoint(centre), nullptr);
    EXPECT_NE(app.FindPoint(courseEnd), nullptr);
    EXPECT_EQ(bar->GetPointA(), courseEnd);
    ASSERT_NE(bar->GetCurrentFigure(), nullptr);
    EXPECT_EQ(CFigures::CountNodes(bar->GetCurrentFigure()), 2);

    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::string fp1 = "OB,OP1,FP" + std::string(CStringA(courseEnd).GetString()) + ",";
    const std::vector<std::string> course = FieldRawRecords(raw, fp1);
    ASSERT_EQ(course.size(), 1u) << raw;
    EXPECT_NE(course[0].find(",SD7.5000,"), std::string::npos) << course[0];
    char chord[40];
    std::snprintf(chord, sizeof chord, ",SD%.4f,", 2.0 * 6.0 * std::sin(22.5 * kRad));
    const std::vector<std::string> arc =
        FieldRawRecords(raw, "OB,OP" + std::string(CStringA(courseEnd).GetString()) + ",FP" +
                                 std::string(CStringA(arcEnd).GetString()) + ",");
    ASSERT_EQ(arc.size(), 1u) << raw;
    EXPECT_NE(arc[0].find(chord), std::string::npos) << arc[0];
    EXPECT_EQ(FieldRawRecords(raw, "DP,PN" + std::string(CStringA(arcEnd).GetString())).size(), 1u) << raw;
    EXPECT_EQ(FieldRawRecords(raw, "DP,PN" + std::string(CStringA(centre).GetString())).size(), 1u) << raw;

    // Close: the survey page comes back; Back, then the main page's Close.
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(1)); }));
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(bar->GetDlgItem(CKWToolbar::kCloseCommand));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(bar->IsWindowVisible());
}

// The traverse and intersection bar from the calculations page: a direction
// due north from the station 1 cut by a circle of 41 m about prism 2 (40 m
// east, 30 m north of 1) gives points 21 m and 39 m north of 1; the far one
// is chosen and stored as 40, at the station's elevation, and the report
// goes to the calculation log. The bar is closed and the menu with it.
void FieldTraverseIntersection(CVeltranoApp& app, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1); }));   // traverse and intersection
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* bar = dynamic_cast<CTravIntersect*>(frame->GetCreatedBarByTemplate(CTravIntersect::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    vl::test::ChooseByData(bar, CTravIntersect::IDC_MODE, travint::kDirDist);
    const std::pair<int, const wchar_t*> entries[] = {{CTravIntersect::IDC_POINT1, L"1"},
                                                      {CTravIntersect::IDC_VALUE1, L"0"},
                                                      {CTravIntersect::IDC_POINT2, L"2"},
                                                      {CTravIntersect::IDC_VALUE2, L"41"}};
    for (const auto& [id, text] : entries) {
        TypeAsPerson(bar, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(bar->GetSolution().two, 1);
    FieldShot(frame, "fieldday_traverse_intersection_480x640.png");
    CPrompt::ScriptAnswer(0);   // the second solution
    AnswerNextModal(FieldStore(L"21", L"40", L"", nullptr, ""));   // the next id after 20 proposed
    TapAsPerson(bar->GetDlgItem(CTravIntersect::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* stored = app.FindPoint(CString(L"40"));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getNorthing(), 5039.0, 1e-6);
    EXPECT_NEAR(stored->getEasting(), 1000.0, 1e-6);
    EXPECT_NEAR(stored->getElevation(), 100.0, 1e-6);
    const std::string log = vl::test::ReadHostFile(folder + "CogoCalcs.txt");
    EXPECT_EQ(log.rfind("Intersection of a direction and a distance\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("Stored point:      40\r\n"), std::string::npos) << log;

    // Close: the calculations page comes back; Back, then the main page's
    // Close.
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(1)); }));
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(bar->GetDlgItem(CKWToolbar::kCloseCommand));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(bar->IsWindowVisible());
}

void FieldPlanarProjection(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene,
                           const std::string& folder)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    const FieldPrism crossing = FieldCrossing();
    CString crossingId;
    for (const wchar_t* id : {L"6", L"7", L"8", L"9", L"10", L"11", L"12"}) {
        CgPoint* point = app.FindPoint(CString(id));
        if (point && std::fabs(point->getNorthing() - crossing.north) < 0.001)
            crossingId = id;
    }
    ASSERT_FALSE(crossingId.IsEmpty()) << "the crossing was not stored";
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1004); }));   // the line and plane modes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 11); }));
    const std::wstring wallA(crossingId.GetString());
    AnswerNextModal(FieldStep([wallA](CWnd* w) {
        TypeAsPerson(w, 1074, wallA);
        TypeAsPerson(w, 1076, L"2");
        FieldShot(w, "fieldday_planar_projection_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 11);
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, "4"));
    ASSERT_TRUE(sim.ReadAgain());
    CString wallId;
    AnswerNextModal(FieldStep([&wallId](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, wallId);
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* stored = app.FindPoint(wallId);
    ASSERT_NE(stored, nullptr) << CStringA(wallId).GetString();
    EXPECT_NEAR(stored->getNorthing(), kFieldPrisms[2].north, 0.001);
    EXPECT_NEAR(stored->getEasting(), kFieldPrisms[2].east, 0.001);
    EXPECT_NEAR(stored->getElevation(), kFieldPrisms[2].elevation, 0.001);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::string vs = "VS,PA" + std::string(CStringA(crossingId).GetString()) + ",PB2";
    const std::size_t at = raw.rfind(vs);
    ASSERT_NE(at, std::string::npos) << raw;
    EXPECT_NE(raw.find("FP" + std::string(CStringA(wallId).GetString()) + ",", at), std::string::npos) << raw;
}

// A resection from the station in force on three of the day's prisms, by
// taps: the mode button's page, its setup entry and the resection; each
// prism named by its id in the bar, the telescope turned onto it and
// measured; Accept stores the station (where the scene puts the
// instrument), and the summary confirms the setup on it.
void FieldResection(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1001); }));   // setup
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 5); }));      // resection
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CResectionToolbar* resection = frame->GetResectionToolbar();
    ASSERT_EQ(frame->GetCurrentMode(), CResectionToolbar::kFrameMode);
    ASSERT_TRUE(resection->IsWindowVisible());
    for (const FieldPrism* prism : {&kFieldPrisms[0], &kFieldPrisms[1], &kFieldPrisms[3]}) {
        SCOPED_TRACE(prism->id);
        TypeAsPerson(resection, CResectionToolbar::IDC_POINT_ID, std::wstring(prism->id, prism->id + std::strlen(prism->id)));
        ASSERT_NE(resection->GetTargetPoint(), nullptr) << "the typed id names no point";
        ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, prism->id));
        ASSERT_TRUE(sim.ReadAgain());
        const int before = resection->GetResection().GetCount();
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return resection->GetResection().GetCount() == before + 1; }, 10000));
    }
    ASSERT_EQ(resection->GetResection().m_Result, 1) << resection->GetResection().GetMessage().GetString();
    FieldShot(frame, "fieldday_resection_480x640.png");
    CString stationId;
    AnswerNextModal(FieldStep([&stationId](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, stationId);
        FieldTapItem(dlg, IDOK);
    }));
    // The store dialog offers the day's last code (MS), not one of the
    // library: declined at the multi-set, it is not asked about again.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapItem(w, IDOK); }));   // the backsight summary
    TapAsPerson(resection->GetDlgItem(CResectionToolbar::IDC_ACCEPT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const FieldPrism station = {"", 5000.0, 1000.0, 100.0};
    CgPoint* stored = app.FindPoint(stationId);
    ASSERT_NE(stored, nullptr) << CStringA(stationId).GetString();
    EXPECT_NEAR(stored->getNorthing(), station.north, 0.001);
    EXPECT_NEAR(stored->getEasting(), station.east, 0.001);
    EXPECT_NEAR(stored->getElevation(), station.elevation, 0.001);
    const COrientate* setup = app.GetTraverseCtrl()->GetOrientation();
    ASSERT_NE(setup->GetStationPnt(), nullptr);
    EXPECT_EQ(setup->GetStationPnt()->GetIdTxt(), stationId);
    ASSERT_NE(setup->GetBacksightPnt(), nullptr);
    EXPECT_EQ(setup->GetBacksightPnt()->GetIdTxt(), CString(L"2"));
    // The scene's circle reads azimuths: no orientation, to a second.
    EXPECT_NEAR(std::remainder(setup->GetOrientationCorrection(), 360.0), 0.0, 1.0 / 3600.0);
    EXPECT_NE(frame->GetCurrentMode(), CResectionToolbar::kFrameMode);
    // The raw file: the resection block (a shot record per prism, the
    // station's record), then the setup on the station.
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::vector<std::string> lines = FieldRawRecords(raw, "");
    const auto block = std::find(lines.rbegin(), lines.rend(), "--Resection");
    ASSERT_NE(block, lines.rend()) << raw;
    const std::vector<std::string> after(block.base(), lines.end());
    const std::string id = CStringA(stationId).GetString();
    std::vector<std::string> kinds;
    for (const std::string& line : after)
        for (const std::string& kind : {std::string("RS,"), "SP,PN" + id + ",", "OC,OP" + id + ",", "BK,OP" + id + ",BP2,"})
            if (line.rfind(kind, 0) == 0)
                kinds.push_back(kind.substr(0, 2));
    EXPECT_EQ(kinds, (std::vector<std::string>{"RS", "RS", "RS", "SP", "OC", "BK"})) << raw;
}

// A distance offset shot, by taps: the mode button's page, its offset
// modes and the distance offset; prism 4 measured, the dialog told the
// point lies 2 m beyond it and 0.5 m below it (the direction turned to
// "Down"), Store, and the store dialog's proposal kept. The point lands on
// the sight 12 m out; the raw file holds the three offsets.
void FieldDistanceOffset(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene,
                         const std::string& folder)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[2].id));
    ASSERT_TRUE(sim.ReadAgain());
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1003); }));   // the offset modes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 8); }));      // distance offset
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 8);
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDistOffsetDlg*>(w), nullptr);
        TypeAsPerson(w, CDistOffsetDlg::IDC_ALONG, L"2");
        TypeAsPerson(w, CDistOffsetDlg::IDC_ACROSS, L"0");
        TypeAsPerson(w, CDistOffsetDlg::IDC_VERTICAL, L"0.5");
        FieldTapItem(w, CDistOffsetDlg::IDC_DIR_VERTICAL);
        FieldShot(w, "fieldday_distance_offset_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    CString storedId;
    AnswerNextModal(FieldStep([&storedId](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* stored = app.FindPoint(storedId);
    ASSERT_NE(stored, nullptr) << CStringA(storedId).GetString();
    const FieldPrism& prism = kFieldPrisms[2];
    EXPECT_NEAR(stored->getNorthing(), 5000.0 + (prism.north - 5000.0) * 1.2, 0.001);
    EXPECT_NEAR(stored->getEasting(), 1000.0 + (prism.east - 1000.0) * 1.2, 0.001);
    EXPECT_NEAR(stored->getElevation(), prism.elevation - 0.5, 0.001);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::size_t at = raw.rfind("OF,HD2.0000,");
    ASSERT_NE(at, std::string::npos) << raw;
    EXPECT_NE(raw.find("OF,LR0.0000,", at), std::string::npos) << raw;
    EXPECT_NE(raw.find("OF,VD-0.5000,", at), std::string::npos) << raw;
    // The next point's dialog starts from these offsets; the mode stays.
    EXPECT_EQ(bar->GetMeasureMode(), 8);
}

// PROJ's cs2cs on a WGS84 position: east, north and height in UTM zone 32
// (EPSG 32632); false when it did not answer.
bool FieldCs2csUtm32(double latitude, double longitude, double height, double* east, double* north,
                     double* up)
{
    char command[200];
    std::snprintf(command, sizeof command, "echo '%.10f %.10f %.4f' | cs2cs -f %%.4f EPSG:4326 EPSG:32632", latitude,
                  longitude, height);
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    return ok && std::sscanf(out.c_str(), "%lf %lf %lf", east, north, up) == 3;
}

// The project's coordinate system set on the settings menu's Coordinate
// System page (Menu, Settings): the system picked from its group, and the
// vertical datum.
void FieldSetCoordinateSystem(CMainFrame* frame, const wchar_t* group, const wchar_t* key,
                              const wchar_t* verticalDatum = nullptr)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1); }));   // settings
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 3); }));   // coordinate system
    AnswerNextModal(FieldStep([group, key, verticalDatum](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(PickCoordSysAsPerson(w, group, key, verticalDatum));
        FieldShot(w, "fieldday_coordsys_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
}

// UTM zone 11 on NAD83 with the field's geoid, chosen from its group on the
// real dialog: the project, the converter and the raw file follow.
void FieldChooseUtm83Zone11(CMainFrame* frame, CVeltranoApp& app)
{
    ASSERT_NO_FATAL_FAILURE(FieldSetCoordinateSystem(frame, L"UTM zones on NAD83", L"UTM83-11", L"3:field.byn"));
    EXPECT_EQ(app.GetProjectCoordSys(), CString(L"UTM83-11"));
    EXPECT_EQ(app.GetG2()->GetPosition()->GetTargetKey(), CString(L"UTM83-11"));
    EXPECT_EQ(app.GetG2()->GetPosition()->GetVerticalType(), 3);
}

// The antenna height typed on the page of the instrument bar's Antenna
// button, measured to the antenna reference point (the first measuring point
// of the profile's antenna).
void FieldSetAntennaHeight(CT2DialogBar* bar, const wchar_t* height)
{
    AnswerNextModal(FieldStep([height](CWnd* w) {
        ASSERT_NE(dynamic_cast<CPageGPSCfgAnt*>(w), nullptr);
        TypeAsPerson(w, CPageGPSCfgAnt::IDC_HEIGHT, height);
        // A catalogue antenna lists its points; the user-defined one has
        // its one point described instead.
        if (w->GetDlgItem(CPageGPSCfgAnt::IDC_MEASURED_TO)->IsWindowVisible())
            vl::test::ChooseByData(w, CPageGPSCfgAnt::IDC_MEASURED_TO, 0);
        FieldShot(w, "fieldday_antenna_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
}

// The instrument in use let go from the menu (its Disconnect entry; the
// menu then shows itself again and is closed), then the instrument dialog
// opened by its Connect entry, its steps run. The receiver's rate search,
// when the steps connect it, runs behind the wait dialog.
void FieldSwitchInstrument(CMainFrame* frame, std::function<void(CInstProfDlg*)> steps, int waitForReceiver)
{
    CWnd* menu = frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU);
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 10); }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        for (int i = 0; i < 4; ++i) {
            CBtn* button = static_cast<CMenu1Dlg*>(w)->GetBottomButton(i);
            CString caption;
            if (button && button->IsWindowVisible())
                button->GetWindowText(caption);
            if (caption == L"Close") {
                TapAsPerson(button);
                return;
            }
        }
        ADD_FAILURE() << "no Close button";
    }));
    TapAsPerson(menu);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 9); }));
    AnswerNextModal(FieldStep([steps](CWnd* w) {
        auto* dialog = dynamic_cast<CInstProfDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        steps(dialog);
    }));
    if (waitForReceiver) {
        AnswerNextModal(ModalScript()
                            .Run([](CWnd* w) {
                                vl::ui::test::PumpUntilModalEnds(w, 40000);
                            })
                            .Keep());
    }
    TapAsPerson(menu);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
}

// "Robotic staking" ticked off on the staking page of the program settings
// (Menu, Settings, Program settings): the page's row opened, the row's check
// button tapped open and its box tapped, then OK.
void FieldUntickRoboticStaking(CVeltranoApp& app)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1); }));   // settings
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 0); }));   // program settings
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CSettingsDlg* dlg = app.GetSettingsDlg();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    COptionTree& tree = dlg->GetTree();
    COptionTreeItemCheckBox* box = SettingsCheckBoxRow(tree, 28929, L"Robotic staking");
    ASSERT_NE(box, nullptr) << "no Robotic staking row on the staking page";
    ASSERT_TRUE(box->GetCheck());
    ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
    ASSERT_FALSE(box->GetCheck());
    FieldShot(dlg, "fieldday_settings_staking_480x640.png");
    vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == 0; }, 5000));
}

// The stake points dialog that Stake Points shows first: the proposed point
// is staked as it stands.
void FieldConfirmStakePoint(CVeltranoApp& app)
{
    StkManager* stk = app.GetStakeManager();
    ASSERT_NE(stk, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << "the stake points dialog did not show";
    FieldTapItem(stk->GetStakePointsDialog(), IDOK);
}

// Staking the next stored point from the menu (Menu, Staking, Stake Points),
// the guidance rows picked from the stake bar's method button; for a total
// station a measurement from the instrument bar. The rows equal a reading
// computed here from the position (north, east) and the staked point:
// reference mode 0 north and east to go, mode 1 along and across the line
// to the station; then the distance. `whileUp`, when given, runs next with
// the bar up; then the bar is closed by its close button.
void FieldStakeNextPoint(CVeltranoApp& app, int referenceMode, std::function<bool(double*, double*)> position,
                         std::function<void()> measure, const std::string& shotName,
                         std::function<void(CStakeBar*)> whileUp = nullptr)
{
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Staking"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Stake Points"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_NO_FATAL_FAILURE(FieldConfirmStakePoint(app));
    CStakeBar* stake = frame->GetStakeBar();
    ASSERT_EQ(frame->GetCurrentMode(), 7) << "the stake bar did not open";
    ASSERT_NE(stake->GetPoint(), nullptr);
    const Pnt target = stake->GetTarget();
    // The strip above the map names the point staked.
    NDCView* map = app.GetNDCView();
    EXPECT_EQ(map->GetHudText().Find(L"Stake " + target.GetIdTxt() + L" ("), 0)
        << CStringA(map->GetHudText()).GetString();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Guidance rows"); }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_PROCEDURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    if (measure)
        measure();
    CObservationToolbar* obs = frame->GetObservationBar();
    auto row = [obs](int key, int i) { return std::wcstod(obs->GetPageValue(3, key, i).GetString(), nullptr); };
    double north = 0.0, east = 0.0, want[3] = {};
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            if (!position(&north, &east) || obs->GetPageValue(3, 8, 2).IsEmpty())
                return false;
            const double dn = target.y - north, de = target.x - east;
            want[0] = std::fabs(dn), want[1] = std::fabs(de), want[2] = std::hypot(dn, de);
            if (referenceMode == 1) {
                // Along and across the line from the position to the station.
                const Pnt* s = app.GetTraverseCtrl()->GetOrientation()->GetStationPnt();
                const double ux = s->x - east, uy = s->y - north, l = std::hypot(ux, uy);
                want[0] = std::fabs((de * ux + dn * uy) / l), want[1] = std::fabs((de * uy - dn * ux) / l);
            }
            return std::fabs(row(7, 1) - want[0]) <= 0.001 && std::fabs(row(7, 2) - want[1]) <= 0.001 &&
                   std::fabs(row(8, 2) - want[2]) <= 0.001;
        },
        15000))
        << "rows " << row(7, 1) << " " << row(7, 2) << " " << row(8, 2) << ", computed " << want[0] << " "
        << want[1] << " " << want[2];
    // The sketch as staking starts: the position and the target in view.
    FieldShot(frame, shotName.substr(0, shotName.rfind('_')) + "_start" + shotName.substr(shotName.rfind('_')));
    if (whileUp)
        whileUp(stake);
    FieldShot(frame, shotName);
    // The measured position stored by taps: the stake results shown, their
    // "Store", the store dialog's OK. The staked point takes a free id, the
    // design point becomes staked, and the raw file holds the stake records
    // that its own stake report reads back.
    const std::string size = shotName.substr(shotName.rfind('_'));
    CString results, storedId;
    AnswerNextModal(FieldStep([&](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr);
        results = text->GetText();
        FieldShot(w, "fieldday_stake_results" + size);
        TapAsPerson(text->GetBottomButton(0));
    }));
    // The surveyor keys the staked point's id, 90 and the design id, and
    // its description; with the total station the next point id is typed
    // back on the topo bar afterwards.
    const CString nextId = app.GetTraverseCtrl()->GetPointId();
    AnswerNextModal(FieldStep([&storedId, &target](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, (L"90" + target.GetIdTxt()).GetString());
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"STAKED");
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, storedId);
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NE(results.Find(target.GetIdTxt()), -1) << CStringA(results).GetString();
    CgPoint* staked = app.FindPoint(storedId);
    ASSERT_NE(staked, nullptr) << CStringA(storedId).GetString();
    ASSERT_TRUE(position(&north, &east));
    EXPECT_NE(storedId, target.GetIdTxt());
    EXPECT_NEAR(staked->getNorthing(), north, 0.001);
    EXPECT_NEAR(staked->getEasting(), east, 0.001);
    CgPoint* design = app.FindPoint(target.GetIdTxt());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->getRole(), 3) << "the design point is not marked staked";
    CTDSRaw* rawFile = app.GetZIRRaw();
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(rawFile->GetFileName().GetString()));
    const std::string id = CStringA(storedId).GetString(), designId = CStringA(target.GetIdTxt()).GetString();
    const std::size_t de = raw.rfind("DE,PN" + designId + ",");
    ASSERT_NE(de, std::string::npos) << raw;
    const std::size_t closing = raw.find(measure ? "SK,OP" : "GK,PN" + id, de);
    ASSERT_NE(closing, std::string::npos) << raw.substr(de);
    EXPECT_NE(raw.find("SD,ND", de), std::string::npos) << raw.substr(de);
    if (measure)
        EXPECT_NE(raw.find(",FP" + id + ",", closing), std::string::npos) << raw.substr(de);
    const CString report = rawFile->GetFileName() + L".stake.csv";
    ASSERT_EQ(rawFile->ProcessFile(6, report, 1), 1);
    const std::string stakes = vl::test::ReadHostFile(vl::test::HostPath(report.GetString()));
    EXPECT_NE(stakes.find(designId + "," + id + ","), std::string::npos) << stakes;
    // Storing closes the bar and goes back to the stake points dialog for
    // the next point; its Cancel ends staking.
    StkManager* stk = app.GetStakeManager();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 5000))
        << "the stake points dialog did not come back";
    FieldTapItem(stk->GetStakePointsDialog(), IDCANCEL);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
    // Staking over: no stake caption above the map, the north arrow's own.
    EXPECT_EQ(map->GetHudText().Find(L"Stake "), -1) << CStringA(map->GetHudText()).GetString();
    for (UINT guide : {24726u, 24727u, 24728u})
        EXPECT_NE(map->GetNorthCaption(), CString(CLoadStr(guide))) << CStringA(map->GetNorthCaption()).GetString();
    if (measure) {
        TypeAsPerson(frame->GetTopoToolbar(), CTopoToolbar1::IDC_POINT_ID, nextId.GetString());
        TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_POINT_LABEL));
        vl::ui::test::ProcessEvents();
        EXPECT_EQ(app.GetTraverseCtrl()->GetPointId(), nextId);
    }
}

// The bytes a simulator's board heard, from its transcript's "> " lines of
// hexadecimal bytes ("%10lld %c %s").
std::string FieldBoardBytes(const std::string& transcript, const char* arrow)
{
    std::istringstream lines(vl::test::ReadHostFile(transcript));
    std::string heard;
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 13 || line.compare(10, 3, arrow) != 0)
            continue;
        std::istringstream bytes(line.substr(13));
        for (std::string hex; bytes >> hex && hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
                              std::isxdigit(static_cast<unsigned char>(hex[1]));)
            heard += static_cast<char>(std::stoi(hex, nullptr, 16));
    }
    return heard;
}

std::string FieldBoardHeard(const std::string& transcript)
{
    return FieldBoardBytes(transcript, " > ");
}

// The position of the board's last BESTPOSA log: latitude, longitude and
// ellipsoidal height.
bool FieldBoardPosition(const std::string& transcript, double* latitude, double* longitude, double* height)
{
    // Logs are written as text, answers as hex bytes.
    std::string said = vl::test::ReadHostFile(transcript);
    if (said.rfind("SOL_COMPUTED,") == std::string::npos)
        said = FieldBoardBytes(transcript, " < ");
    const std::size_t at = said.rfind("SOL_COMPUTED,");
    if (at == std::string::npos)
        return false;
    const std::size_t type = said.find(',', at + 13);
    return type != std::string::npos && std::sscanf(said.c_str() + type, ",%lf,%lf,%lf", latitude, longitude, height) == 3;
}

// A point occupied and averaged where the rover stands: "Measure Point" on
// the instrument bar's mode page, the measure button; the measurement counts
// the epochs still needed and shows the solution, PDOP and satellites in
// green within the profile's tolerance set; once complete, Store opens the
// store-point dialog, whose OK stores the point under the typed id with its
// GNSS block in the raw file, at the grid position given.
void FieldMeasureGnssPoint(CVeltranoApp& app, const std::string& folder, const wchar_t* id, double north,
                           double east, double elevation)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    CSvPnts* store = app.GetPnts();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 33, L"Measure Point"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 33);
    const int pointsBefore = store->GetPointCount();
    CString counting, complete, okLabel;
    COLORREF colours[3] = {CLR_INVALID, CLR_INVALID, CLR_INVALID};
    AnswerNextModal(FieldStep([&](CWnd* w) {
                        ASSERT_NE(dynamic_cast<CGPSMeasureDlg*>(w), nullptr) << "not the GNSS measurement";
                        // The epochs still needed, while the occupation runs.
                        vl::ui::test::PumpUntil(
                            [&] {
                                w->GetDlgItemText(CGPSMeasureDlg::IDC_RT_STATUS, counting);
                                return counting.Find(L"Epochs needed") == 0 ||
                                       w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE;
                            },
                            30000);
                        ASSERT_TRUE(vl::ui::test::PumpUntil(
                            [&] { return w->GetDlgItem(IDOK)->IsWindowEnabled() == TRUE; }, 30000))
                            << "the measurement did not complete: " << CStringA(counting).GetString();
                        w->GetDlgItemText(CGPSMeasureDlg::IDC_RT_STATUS, complete);
                        const int values[3] = {CGPSMeasureDlg::IDC_SOLUTION, CGPSMeasureDlg::IDC_PDOP,
                                               CGPSMeasureDlg::IDC_SATELLITES};
                        for (int i = 0; i < 3; ++i)
                            if (auto* value = dynamic_cast<CStaticEx*>(w->GetDlgItem(values[i])))
                                colours[i] = value->GetTextColor();
                        w->GetDlgItem(IDOK)->GetWindowText(okLabel);
                        FieldShot(w, "fieldday_gnss_measure_480x640.png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    AnswerNextModal(FieldStep([id](CWnd* w) {
                        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr) << "not the store-point dialog";
                        TypeAsPerson(w, CDlgEditPnts::IDC_POINT_ID, id);
                        FieldShot(w, "fieldday_gnss_store_480x640.png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    }).Keep());
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 60000));
    EXPECT_EQ(counting.Find(L"Epochs needed"), 0) << CStringA(counting).GetString();
    EXPECT_EQ(complete, CString(CLoadStr(27056)));
    EXPECT_EQ(okLabel, L"Store") << "the README names this button so";
    for (COLORREF colour : colours)
        EXPECT_EQ(colour, CGPSMeasureDlg::kGreen);

    ASSERT_EQ(store->GetPointCount(), pointsBefore + 1);
    const CgPoint* point = store->FindPoint(id);
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->getNorthing(), north, 0.002);
    EXPECT_NEAR(point->getEasting(), east, 0.002);
    EXPECT_NEAR(point->getElevation(), elevation, 0.002);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::vector<std::string> records = FieldRawRecords(raw, "GS,PN" + std::string(CStringA(id).GetString()) + ",");
    ASSERT_EQ(records.size(), 1u) << raw;
    EXPECT_NE(raw.find("--GNSS Statistics"), std::string::npos) << raw;
    EXPECT_EQ(app.GetG2()->m_LastMeasuredPointId, CString(id));
}

// The afternoon with the GNSS rover, by taps: the total station let go from
// the menu, the instrument dialog switches to the rover and connects the
// receiver simulator's profile; the project's coordinate system, UTM zone 32
// (EPSG 32632), typed on the settings menu's Coordinate System page; the
// antenna height (1.8 m to the antenna reference point) typed on the page of
// the instrument bar's Antenna button; the observation bar shows the
// position the receiver sent; the position-log mode of the instrument bar
// records a point with its GNSS block, its grid position as cs2cs gives it
// for the receiver's position and its elevation the ground's, the antenna
// height below the antenna, and is staked with the walking rover; then the
// dialog switches to the OEM4 board's
// profile, chosen in its list, whose fix reaches the instrument bar; and
// back to the total station, which connects again. The number of points
// stored goes to `recorded`.
void FieldGnssRover(CVeltranoApp& app, SimulatorProcess& receiver, const std::string& receiverTranscript,
                    const std::string& receiverScript, const std::string& boardTranscript, const std::string& folder,
                    int* recorded)
{
    CMainFrame* frame = app.GetMainFrame();

    T2* t2 = app.GetT2();
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    int stationAtDialog = -1;
    ASSERT_NO_FATAL_FAILURE(FieldSwitchInstrument(
        frame,
        [&](CInstProfDlg* dialog) {
            stationAtDialog = t2->IsConnected();
            EXPECT_EQ(dialog->GetConnectLabel(), CString(CLoadStr(CInstProfDlg::IDS_CONNECT_FIRST)));
            FieldTapItem(dialog, CInstProfDlg::IDC_ROVER);
            EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (NMEA)"));
            FieldShot(dialog, "fieldday_instrument_rover_480x640.png");
            TapAsPerson(dialog->GetBottomButton(0));   // connect
        },
        1));
    EXPECT_EQ(stationAtDialog, 0) << "the menu's Disconnect did not let the total station go";
    ASSERT_EQ(g2->IsConnected(), 1) << "the receiver is not connected";
    EXPECT_EQ(app.GetInstrumentType(), 4);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; }, 20000))
        << "the instrument bar does not show the receiver";
    // The connection checks its first fix against the project's system; the
    // surveyor sees that fix before changing the system. (A system the fix
    // lies outside, chosen first, is told by a notice and the chooser of
    // systems, which would take the answers meant for the menu.)
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsProjectionChecked() == 1; }, 10000))
        << "no fix of the receiver was checked against the project's system";
    vl::ui::test::ProcessEvents();

    // The project's system with orthometric heights from a geoid model of
    // the mapping folder (an NRCan ".byn" of 9-degree cells, 47.25 m
    // everywhere), and the antenna height, set on their pages.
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
        const std::int32_t undulation = 47250;
        for (int k = 0; k < 19 * 41; ++k)
            byn.append(reinterpret_cast<const char*>(&undulation), 4);
        vl::test::WriteHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\mapping\\Field.byn"), byn);
    }
    ASSERT_NO_FATAL_FAILURE(FieldChooseUtm83Zone11(frame, app));
    ASSERT_NO_FATAL_FAILURE(FieldSetCoordinateSystem(frame, L"Other projected systems (EPSG)", L"EPSG:32632",
                                                     L"3:field.byn"));
    EXPECT_EQ(app.GetProjectCoordSys(), CString(L"EPSG:32632"));
    EXPECT_EQ(g2->GetPosition()->GetEpsgCode(), 32632);
    EXPECT_EQ(g2->GetPosition()->GetVerticalType(), 3);
    const std::string rawWithSystem = vl::test::ReadHostFile(folder + "Field1.raw");
    ASSERT_FALSE(FieldRawRecords(rawWithSystem, "CS,").empty()) << rawWithSystem;
    EXPECT_EQ(FieldRawRecords(rawWithSystem, "CS,").back(), "CS,CO3,ZGOther projected systems (EPSG),ZNEPSG:32632,DN");
    ASSERT_NO_FATAL_FAILURE(FieldSetAntennaHeight(bar, L"1.8"));
    EXPECT_DOUBLE_EQ(g2->GetConfig()->GetAntennaHeight(0), 1.8);
    vl::ui::test::ProcessEvents();
    CString antennaCaption;
    bar->GetDlgItem(CT2DialogBar::IDC_GNSS_ANTENNA)->GetWindowText(antennaCaption);
    EXPECT_NE(antennaCaption.Find(L"1.800"), -1) << CStringA(antennaCaption).GetString();

    // The observation bar's position page shows the receiver's position.
    // The view control bar's observation-bar button (on its second page).
    CObservationToolbar* obs = TapObservationBarOpen(frame);
    ASSERT_NE(obs, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return obs->IsWindowVisible() && obs->GetInstrumentMode() == CObservationToolbar::MODE_GNSS; }, 10000))
        << "the observation bar does not show the GNSS pages";
    for (int i = 0; i <= obs->GetPageCount(); ++i) {
        int kind = 0, key = 0;
        if (obs->GetCurrentPageKey(&kind, &key) && kind == 1 && key == 1)
            break;
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    }
    CSurveyUtility* util = app.GetUtil();
    double latitude = 0.0, longitude = 0.0;
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            return LastReceiverPosition(receiverTranscript, &latitude, &longitude) &&
                   obs->GetValueText(1) == util->FormatAngle(latitude, 0, ANG_DEGREES, ANG_LATITUDE, -1) &&
                   obs->GetValueText(2) == util->FormatAngle(longitude, 0, ANG_DEGREES, ANG_LONGITUDE, -1);
        },
        10000))
        << "the bar shows " << CStringA(obs->GetValueText(1)).GetString() << " "
        << CStringA(obs->GetValueText(2)).GetString() << " for the receiver's " << latitude << " " << longitude;
    FieldShot(frame, "fieldday_rover_480x640.png");

    // A point by the position-log mode: its first epoch is recorded, the
    // measure button again ends the recording.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 35, L"Continuous Topo"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 35);
    CSvPnts* store = app.GetPnts();
    const int pointsBefore = store->GetPointCount();
    // Only this recording's records count: the raw file already holds the
    // GNSS lines of the imported coordinate file.
    const std::size_t rawBefore = vl::test::ReadHostFile(folder + "Field1.raw").size();
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() > pointsBefore; }, 10000))
        << "no point recorded";
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    EXPECT_EQ(g2->m_AutoRecording.load(), 0);
    vl::ui::test::ProcessEvents();
    *recorded = store->GetPointCount() - pointsBefore;
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::vector<std::string> gnssPoints = FieldRawRecords(raw.substr(std::min(rawBefore, raw.size())), "GS,PN");
    EXPECT_EQ(static_cast<int>(gnssPoints.size()), *recorded) << raw;
    EXPECT_FALSE(FieldRawRecords(raw, "AH,DC2,MA1.800,ME2,RA1.800").empty()) << raw;
    // The recorded point where cs2cs puts the receiver's position in UTM
    // zone 32, 1.8 m below the antenna (the receiver stands still), its
    // elevation the geoid model's undulation below the ellipsoid height.
    ASSERT_FALSE(gnssPoints.empty()) << raw;
    double north = 0.0, east = 0.0, elevation = 0.0;
    ASSERT_EQ(std::sscanf(gnssPoints.front().c_str() + gnssPoints.front().find(",N "), ",N %lf,E %lf,EL%lf", &north,
                          &east, &elevation),
              3)
        << gnssPoints.front();
    double height = 0.0, expectEast = 0.0, expectNorth = 0.0, expectUp = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &latitude, &longitude, &height));
    ASSERT_TRUE(FieldHasTool("cs2cs EPSG:4326 EPSG:32632 </dev/null")) << "proj-bin (cs2cs) is missing";
    ASSERT_TRUE(FieldCs2csUtm32(latitude, longitude, height - 1.8, &expectEast, &expectNorth, &expectUp));
    EXPECT_NEAR(north, expectNorth, 0.001) << gnssPoints.front();
    EXPECT_NEAR(east, expectEast, 0.001) << gnssPoints.front();
    EXPECT_NEAR(elevation, expectUp - 47.25, 0.001) << gnssPoints.front();

    // The recorded point staked with the rover. The rover walks 3 m north
    // and 3 m east ("move" in the receiver's script, read again on SIGHUP),
    // the nearest stored point is staked from the menu: north and east to
    // go against the receiver's position put into UTM zone 32 by cs2cs.
    double altitude = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &latitude, &longitude, nullptr, &altitude));
    const auto walkTo = [&](double lat, double lon, double speed) {
        char line[160];
        std::snprintf(line, sizeof line, "move %.10f,%.10f,%.3f speed %.1f\n", lat, lon, altitude, speed);
        vl::test::WriteHostFile(receiverScript, line);
        ASSERT_TRUE(receiver.ReadAgain("! script read again"));
    };
    const double pi = std::acos(-1.0), metre = 180.0 / pi / 6378137.0;
    const std::size_t arrivals = receiver.Said("! arrived");
    ASSERT_NO_FATAL_FAILURE(
        walkTo(latitude + 3.0 * metre, longitude + 3.0 * metre / std::cos(latitude * pi / 180.0), 4.0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver.Said("! arrived") > arrivals; }, 20000))
        << "the rover did not walk off: " << [&] {
               // The receiver's own notes, with their times.
               const std::string said = vl::test::ReadHostFile(receiverTranscript);
               std::string notes;
               for (std::size_t at = said.find(" ! "); at != std::string::npos; at = said.find(" ! ", at + 1)) {
                   const std::size_t line = said.rfind('\n', at) + 1;   // npos + 1: the first line
                   notes += said.substr(line, said.find('\n', at) - line) + "\n";
               }
               return notes;
           }();
    const auto gridOfRover = [&](double* n, double* e) {
        double lat = 0.0, lon = 0.0, h = 0.0, up = 0.0;
        return LastReceiverPosition(receiverTranscript, &lat, &lon, &h) && FieldCs2csUtm32(lat, lon, h, e, n, &up);
    };
    // Back onto the point at 1 m/s with the bar up, the distance read off
    // the staking page that shows it: it shrinks fix by fix, in red outside
    // the staking tolerance (0.03 m) and in green on the point; at a fix on
    // the way it is the distance from the receiver's position to the point.
    const auto walkBack = [&](CStakeBar* stake) {
        const Pnt target = stake->GetTarget();
        EXPECT_NEAR(target.y, north, 0.001) << "not the recorded point";
        EXPECT_NEAR(target.x, east, 0.001) << "not the recorded point";
        CObservationToolbar* shown = frame->GetObservationBar();
        for (int i = 0; i <= shown->GetPageCount(); ++i) {
            int kind = 0, key = 0;
            if (shown->GetCurrentPageKey(&kind, &key) && kind == 3 && key == 8)
                break;
            TapAsPerson(shown->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
        }
        const std::size_t arrived = receiver.Said("! arrived");
        ASSERT_NO_FATAL_FAILURE(walkTo(latitude, longitude, 1.0));
        std::vector<std::pair<double, COLORREF>> seen;
        double onTheWay = -1.0;
        const bool stood = vl::ui::test::PumpUntil(
            [&] {
                const double distance = std::wcstod(shown->GetValueText(2).GetString(), nullptr);
                if (seen.empty() || seen.back().first != distance)
                    seen.emplace_back(distance, shown->GetValueColour(2));
                double n = 0.0, e = 0.0;
                if (onTheWay < 0.0 && distance > 0.5 && distance < 4.0 && gridOfRover(&n, &e) &&
                    std::fabs(std::hypot(target.y - n, target.x - e) - distance) <= 0.001)
                    onTheWay = distance;
                return receiver.Said("! arrived") > arrived && distance <= 0.001 && onTheWay > 0.0;
            },
            30000);
        std::string trail;
        for (const auto& [distance, colour] : seen)
            trail += std::to_string(distance) + (colour == 0x8000 ? " green, " : colour == 0xFF ? " red, " : " ?, ");
        ASSERT_TRUE(stood) << "shown: " << trail << "matched on the way: " << onTheWay;
        // How many fixes the bar shows depends on how soon the interface
        // thread takes each one: the start, one on the way and the point.
        ASSERT_GE(seen.size(), 3u) << trail;
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_LT(seen[i].first, seen[i - 1].first) << trail;
        for (const auto& [distance, colour] : seen)
            EXPECT_EQ(colour, distance <= 0.03 ? COLORREF(0x8000) : COLORREF(0xFF)) << distance << ": " << trail;
    };
    ASSERT_NO_FATAL_FAILURE(FieldStakeNextPoint(app, 0, gridOfRover, nullptr, "fieldday_stake_gnss_480x640.png",
                                                walkBack));

    // The OEM4 board of the second simulator: its profile chosen in the
    // instrument dialog's list, connected behind the wait window, its RTK
    // fix on the instrument bar.
    ASSERT_NO_FATAL_FAILURE(FieldSwitchInstrument(
        frame,
        [&](CInstProfDlg* dialog) {
            FieldTapItem(dialog, CInstProfDlg::IDC_ROVER);
            int entry = -1;
            for (int i = 0; i < dialog->GetProfileCount(); ++i)
                if (dialog->GetProfileText(i) == CString(L"Simulator (OEM4)"))
                    entry = i;
            ASSERT_GE(entry, 0) << "the instrument dialog does not list the board's profile";
            vl::test::ChooseByData(dialog, CInstProfDlg::IDC_PROFILES,
                                   vl::test::ListData(dialog, CInstProfDlg::IDC_PROFILES)[entry]);
            EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (OEM4)"));
            FieldShot(dialog, "fieldday_instrument_oem4_480x640.png");
            TapAsPerson(dialog->GetBottomButton(0));   // connect
        },
        1));
    ASSERT_EQ(g2->IsConnected(), 1) << "the board is not connected";
    EXPECT_EQ(g2->GetConfig()->GetActiveProfile()->Model, 0x00800004u);
    EXPECT_NE(FieldBoardHeard(boardTranscript).find("log versiona once\r\n"), std::string::npos)
        << "the board was not asked for its version";
    CBtn* status = bar->GetButton(CT2DialogBar::IDC_GNSS_STATUS);
    ASSERT_NE(status, nullptr);
    CString statusText;
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            status->GetWindowText(statusText);
            return statusText.Find(L"RTK Fixed") == 0;
        },
        10000))
        << CStringA(statusText).GetString();
    FieldShot(frame, "fieldday_oem4_480x640.png");

    // A point occupied and averaged with the board, whose fixes carry their
    // precisions: where cs2cs puts the board's position in UTM zone 32, the
    // antenna height below it, its elevation above the geoid model.
    double boardLatitude = 0.0, boardLongitude = 0.0, boardHeight = 0.0;
    ASSERT_TRUE(FieldBoardPosition(boardTranscript, &boardLatitude, &boardLongitude, &boardHeight));
    double boardEast = 0.0, boardNorth = 0.0, boardUp = 0.0;
    ASSERT_TRUE(FieldCs2csUtm32(boardLatitude, boardLongitude, boardHeight - g2->GetConfig()->GetAntennaHeight(1),
                                &boardEast, &boardNorth, &boardUp));
    ASSERT_NO_FATAL_FAILURE(FieldMeasureGnssPoint(app, folder, L"GM1", boardNorth, boardEast, boardUp - 47.25));
    *recorded += 1;

    // Back to the total station: the receiver let go from the menu, the
    // dialog's connect button connects the simulator's profile again.
    int receiverAtDialog = -1;
    ASSERT_NO_FATAL_FAILURE(FieldSwitchInstrument(
        frame,
        [&](CInstProfDlg* dialog) {
            receiverAtDialog = g2->IsConnected();
            FieldTapItem(dialog, CInstProfDlg::IDC_TOTAL_STATION);
            EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (GeoCOM)"));
            TapAsPerson(dialog->GetBottomButton(0));   // connect
        },
        0));
    EXPECT_EQ(receiverAtDialog, 0) << "the menu's Disconnect did not let the receiver go";
    EXPECT_EQ(g2->IsConnected(), 0);
    EXPECT_EQ(app.GetInstrumentType(), 2);
    ASSERT_EQ(t2->IsConnected(), 1) << "the total station did not connect again";
    EXPECT_TRUE(vl::ui::test::PumpUntil(
        [&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));
}

// A new code for the shots to come: the library list opened by the topo
// bar's code button, New with the code typed, its attributes set on
// the attribute page (description with a comma, line layer, joined, kept out
// of surfaces, marker size, a symbol and a line colour tapped in their
// pickers), OK; then the first letter typed in the list completes the code
// and OK makes it the topo bar's description. The project's automap file is
// rewritten at once and reads with Python's csv module to the same columns.
void FieldCreateCode(CVeltranoApp& app)
{
    auto tapPickerItem = [](CWnd* dlg, int item) {
        auto* picker = static_cast<CListCtrl*>(dlg->GetDlgItem(CDlgAutomapAttr::IDC_PICKER));
        ASSERT_NE(picker, nullptr);
        CRect rc;
        ASSERT_TRUE(picker->GetItemRect(item, &rc, LVIR_BOUNDS));
        vl::ui::test::Tap(picker, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    };
    CPrompt::ScriptAnswer(1, L"hedge");   // the new code asked for
    AnswerNextModal(PersonStep([](CWnd* w) {
                        ASSERT_NE(dynamic_cast<CDlgAutomapList*>(w), nullptr);
                        FieldShot(w, "fieldday_codes_480x640.png");
                        TapAsPerson(w->GetDlgItem(CDlgAutomapList::IDC_NEW));
                    })
                        .Run([&](CWnd* w) {
                            // The code typed again: its first letter completes it.
                            ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(w->GetDlgItem(CDlgAutomapList::IDC_CODE)));
                            ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
                            ASSERT_TRUE(vl::ui::test::KeyboardType(L"h"));
                            vl::ui::test::ProcessEvents();
                            CString shown;
                            w->GetDlgItemText(CDlgAutomapList::IDC_CODE, shown);
                            EXPECT_EQ(shown, CString(L"HEDGE"));
                            TapAsPerson(w->GetDlgItem(IDOK));
                        })
                        .Keep());
    AnswerNextModal(PersonStep([&](CWnd* w) {
                        ASSERT_NE(dynamic_cast<CDlgAutomapAttr*>(w), nullptr);
                        // The description typed key by key, its comma included.
                        ASSERT_NO_FATAL_FAILURE(DesktopTapAsPerson(w->GetDlgItem(CDlgAutomapAttr::IDC_DESCRIPTION)));
                        ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
                        ASSERT_TRUE(vl::ui::test::KeyboardType(L"Hedge"));
                        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_OEM_COMMA, L','));
                        ASSERT_TRUE(vl::ui::test::KeyboardType(L" clipped"));
                        TypeAsPerson(w, CDlgAutomapAttr::IDC_LAYER, L"VEG");
                        TapAsPerson(w->GetDlgItem(CDlgAutomapAttr::IDC_CONNECT));
                        TapAsPerson(w->GetDlgItem(CDlgAutomapAttr::IDC_DTM_EXCLUDE));
                        TypeAsPerson(w, CDlgAutomapAttr::IDC_MARKER_SIZE, L"1.5");
                        TapAsPerson(w->GetDlgItem(CDlgAutomapAttr::IDC_SYMBOL));
                        tapPickerItem(w, 5);
                        TapAsPerson(w->GetDlgItem(CDlgAutomapAttr::IDC_LINE_COLOUR));
                        tapPickerItem(w, 3);
                        FieldShot(w, "fieldday_code_attributes_480x640.png");
                        TapAsPerson(w->GetDlgItem(IDOK));
                    })
                        .Keep());
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_CODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CString description;
    app.GetTopoDescription(description);
    EXPECT_EQ(description, CString(L"HEDGE"));

    AutomapCollectionVL* automap = app.GetProjDoc()->GetAutomapCollection();
    const std::string file = vl::test::HostPath(automap->GetFilePath().wstr());
    const std::string script = vl::test::BuildDir() + "/fieldday_automap_columns.py";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("import csv,sys\n"
                   "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
                   "print(len(rows[0]))\n"
                   "for r in rows[1:]: print(len(r),r[0],r[1].replace('\\x80','<80>'),r[11],r[12],r[14],r[20],r[21][:4],r[23],sep='|')\n",
                   f);
        std::fclose(f);
    }
    bool ok = false;
    const std::string out = vl::test::RunCommand("/usr/bin/python3 '" + script + "' '" + file + "'", ok);
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(out, "27\n32|HEDGE|Hedge<80> clipped|1|VEG|3|5|1.50|1\n");
}

// An invert below point 5 (the bank, 103.10), picked on the map from the
// offset modes' page: 1.25 below it, with the relation in the raw file
// before the new point's record.
void FieldInvert(CVeltranoApp& app, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1003); }));   // the offset modes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 30); }));     // the invert
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* invert = dynamic_cast<CInvertTool*>(frame->GetCreatedBarByTemplate(CInvertTool::IDD));
    ASSERT_NE(invert, nullptr);
    ASSERT_TRUE(invert->IsWindowVisible());
    TapAsPerson(invert->GetDlgItem(CInvertTool::IDC_PICK));
    // The bank's marker on the map, tapped.
    const FieldPrism& bank = kFieldPrisms[3];
    double x = 0, y = 0;
    app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal(bank.east, bank.north, 0.0), x, y);
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    ASSERT_TRUE(map.PtInRect(at)) << "point 5 is off the map";
    vl::ui::test::Tap(view, at);
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(invert->GetChosenId(), CString(bank.id));
    // The depth typed into the bar of the frame, the window in use.
    frame->SetActiveWindow();
    vl::ui::test::ProcessEvents();
    TypeAsPerson(invert, CInvertTool::IDC_DEPTH, L"1.25");
    CString invertId;
    AnswerNextModal(FieldStep([&invertId](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, invertId);
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(invert->GetDlgItem(CInvertTool::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    FieldShot(frame, "fieldday_invert_480x640.png");
    const FieldPrism below = {"", bank.north, bank.east, bank.elevation - 1.25};
    ASSERT_FALSE(invertId.IsEmpty());
    CgPoint* stored = app.FindPoint(invertId);
    ASSERT_NE(stored, nullptr) << CStringA(invertId).GetString();
    EXPECT_NEAR(stored->getNorthing(), below.north, 0.001);
    EXPECT_NEAR(stored->getEasting(), below.east, 0.001);
    EXPECT_NEAR(stored->getElevation(), below.elevation, 0.001);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::string id(CStringA(invertId).GetString());
    const std::string comment = "--OS,OP5,FP" + id + ",ND0.000,ED0.000,LD1.250";
    const std::size_t commentAt = raw.find(comment);
    ASSERT_NE(commentAt, std::string::npos) << raw;
    EXPECT_EQ(raw.find("SP,PN" + id + ",", commentAt), raw.find('\n', commentAt) + 1) << raw;
    TapAsPerson(invert->GetDlgItem(CInvertTool::IDC_CLOSE));
    EXPECT_FALSE(invert->IsWindowVisible());
}

// The project's one figure: its nodes are these points, in order, and its
// segments are drawn on the map.
void FieldFigure(CVeltranoApp& app, std::initializer_list<const char*> ids)
{
    CFigures* figures = app.GetFigures();
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(figures->GetFigureCount(), 1);
    const FigInfo* figure = figures->GetFigure(0);
    ASSERT_EQ(figure->Count(), static_cast<int>(ids.size()));
    const SegmentPnt* node = figure->First();
    for (const char* id : ids) {
        EXPECT_EQ(node->point.GetIdTxt(), CString(id));
        EXPECT_EQ(node->key != 0, node->next != nullptr) << id;
        node = node->next;
    }
}

// In the figure list: a tap on the row of the figure of that number.
void FieldTapFigureRow(CWnd* w, const CString& number)
{
    auto* list = dynamic_cast<CFigureListDlg*>(w);
    ASSERT_NE(list, nullptr);
    CGridCtrl* grid = list->GetGrid();
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (grid->GetItemText(row, 0) != number)
            continue;
        CRect rc;
        ASSERT_TRUE(grid->GetCellRect(row, 2, &rc));
        vl::ui::test::Tap(grid, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
}

// A coded shot from the topo bar that extends the day's figure: the figure
// button opens the figure list, a tap on the figure's row and OK follow it
// (its code becomes the next point's, linework straight); the compact bar
// and back; the side-shot button puts the instrument bar into measure and
// store, and the prism on the pavement edge measured from it joins the
// figure as its third node, dashed as the figure being measured.
void FieldCodedShot(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene)
{
    CMainFrame* frame = app.GetMainFrame();
    CTopoToolbar1* topo = frame->GetTopoToolbar();
    CFigures* figures = app.GetFigures();
    ASSERT_TRUE(topo && figures);
    FigInfo* figure = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->Count() == 2 && figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            figure = figures->GetFigure(i);
    ASSERT_NE(figure, nullptr) << "the day's figure from 2 to 3";
    CString number;
    number.Format(L"%d", figure->number);
    AnswerNextModal(FieldStep([number](CWnd* w) {
        FieldShot(w, "fieldday_figure_list_480x640.png");
        ASSERT_NO_FATAL_FAILURE(FieldTapFigureRow(w, number));
        FieldTapItem(w, IDOK);
    }));
    FieldTapItem(topo, CTopoToolbar1::IDC_FIGURE);
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    EXPECT_EQ(figures->GetCurrentFigure(), figure);
    EXPECT_EQ(app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    CString caption;
    topo->GetDlgItem(CTopoToolbar1::IDC_FIGURE)->GetWindowText(caption);
    EXPECT_EQ(caption, CFigures::GetFigureDisplayName(figure));

    // The compact bar and back to the full one.
    FieldTapItem(topo, CTopoToolbar1::IDC_COMPACT);
    EXPECT_EQ(frame->GetCurrentMode(), 4);
    ASSERT_TRUE(frame->GetMiniTopoToolbar()->IsWindowVisible());
    FieldShot(frame, "fieldday_compact_bar_480x640.png");
    FieldTapItem(frame->GetMiniTopoToolbar(), CTopoToolbar2::IDC_FULL);
    EXPECT_EQ(frame->GetCurrentMode(), 3);
    ASSERT_TRUE(topo->IsWindowVisible());

    // Side shot: measure and store; the prism where point 4 stood.
    CT2DialogBar* bar = frame->GetT2Bar();
    FieldTapItem(topo, CTopoToolbar1::IDC_SIDESHOT);
    EXPECT_EQ(bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[2].id));
    ASSERT_TRUE(sim.ReadAgain());
    CString stored;
    AnswerNextModal(FieldStep([&stored](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, stored);
        FieldTapNamed(dlg, IDOK, L"Store");
    }));
    CPrompt::ScriptAnswer(0);   // a code the library does not hold: stored as it is
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return figure->Count() == 3; }, 10000))
        << "the coded shot did not extend the figure";
    EXPECT_EQ(figure->Last()->point.GetIdTxt(), stored);
    EXPECT_NEAR(figure->Last()->point.y, kFieldPrisms[2].north, 0.001);
    EXPECT_NEAR(figure->Last()->point.x, kFieldPrisms[2].east, 0.001);
    EXPECT_EQ(topo->GetCurrentSegment(), figure->Last());
    EXPECT_EQ(figures->GetCurrentFigure(), figure);
    FieldShot(frame, "fieldday_coded_shot_480x640.png");
}

// The whole survey shown by the view bar's Top button, then the figure's
// segment from prism 2 to prism 3 tapped on the map: the line command bar
// names it; its Info button shows the segment's and the figure's lengths;
// the bar's Close.
void FieldLineInfo(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    CViewControlDlg* viewBar = frame->GetViewControlBar();
    ASSERT_NE(viewBar, nullptr);
    FieldTapNamed(viewBar, CViewControlDlg::IDC_TOPVIEW, L"Top");
    const FieldPrism &a = kFieldPrisms[0], &b = kFieldPrisms[1];
    double x = 0, y = 0;
    app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal((a.east + b.east) / 2, (a.north + b.north) / 2, 0.0), x,
                                   y);
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    const CPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    ASSERT_TRUE(map.PtInRect(at)) << "the figure is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    auto* bar = dynamic_cast<CLineCmdBar*>(frame->GetCreatedBarByTemplate(CLineCmdBar::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible()) << "the tap did not show the line command bar";
    EXPECT_NE(bar->GetTitleText().Find(L"2 - 3"), -1) << CStringA(bar->GetTitleText()).GetString();
    FieldShot(frame, "fieldday_line_bar_480x640.png");
    const CString length = app.GetUtil()->FormatDistance(std::hypot(a.east - b.east, a.north - b.north), DistanceFormat{});
    CString shown;
    AnswerNextModal(FieldStep([&shown](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr);
        shown = text->GetText();
        FieldShot(w, "fieldday_line_info_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    FieldTapItem(bar, CLineCmdBar::ID_INFO);   // the information button shows its icon only
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NE(shown.Find(L"Line 2 - 3"), -1) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(L"Length " + length), -1) << CStringA(shown).GetString();
    EXPECT_NE(shown.Find(L"Figure 2 - 4 plan length"), -1) << CStringA(shown).GetString();
    FieldTapNamed(bar, CKWToolbar::kCloseCommand, L"Close");
    EXPECT_FALSE(bar->IsWindowVisible());
}

// The figure's first segment, from prism 2 to prism 3, tapped on the map
// (the whole survey shown by Top): Divide on the line command bar opens
// the partition bar on it, which previews the midpoint of two parts; Apply
// stores the point under the next point id and rebuilds the figure
// through it.
// The pixel of a ground position on the map.
CPoint FieldPixel(CVeltranoApp& app, double east, double north)
{
    double x = 0, y = 0;
    app.GetNDCView()->WorldToPixel(app.GetNDCModel()->ToLocal(east, north, 0.0), x, y);
    return CPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// The whole survey reaches the rover's points far away: the view bar's
// zoom window, dragged around the middle of two prisms until they stand
// 120 pixels apart on the screen, then off again.
void FieldZoomOnto(CVeltranoApp& app, const FieldPrism& a, const FieldPrism& b)
{
    CMainFrame* frame = app.GetMainFrame();
    CViewControlDlg* viewBar = frame->GetViewControlBar();
    FieldTapNamed(viewBar, CViewControlDlg::IDC_TOPVIEW, L"Top");
    const double midE = (a.east + b.east) / 2, midN = (a.north + b.north) / 2;
    CWnd* view = frame->GetVeltranoView();
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
    for (int round = 0; round < 10; ++round) {
        const CPoint pa = FieldPixel(app, a.east, a.north), pb = FieldPixel(app, b.east, b.north);
        if (std::hypot(pa.x - pb.x, pa.y - pb.y) >= 120.0)
            break;
        const CPoint mid = FieldPixel(app, midE, midN);
        const CPoint from(mid.x - 12, mid.y - 12), to(mid.x + 12, mid.y + 12);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, (static_cast<LPARAM>(from.y) << 16) | from.x);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, (static_cast<LPARAM>(to.y) << 16) | to.x);
        view->SendMessage(WM_LBUTTONUP, 0, (static_cast<LPARAM>(to.y) << 16) | to.x);
        vl::ui::test::ProcessEvents();
    }
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_ZOOMWINDOW));
}

void FieldDivideFirstSegment(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    CFigures* figures = app.GetFigures();
    ASSERT_TRUE(frame && figures);
    FigInfo* figure = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            figure = figures->GetFigure(i);
    ASSERT_NE(figure, nullptr) << "the day's figure from 2";
    const int nodes = figure->Count();
    const FieldPrism &a = kFieldPrisms[0], &b = kFieldPrisms[1];
    const double midE = (a.east + b.east) / 2, midN = (a.north + b.north) / 2;
    ASSERT_NO_FATAL_FAILURE(FieldZoomOnto(app, a, b));
    CWnd* view = frame->GetVeltranoView();
    const CPoint at = FieldPixel(app, midE, midN);
    CRect map;
    view->GetClientRect(&map);
    ASSERT_TRUE(map.PtInRect(at)) << "the segment is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    auto* bar = dynamic_cast<CLineCmdBar*>(frame->GetCreatedBarByTemplate(CLineCmdBar::IDD));
    FieldShot(frame, "fieldday_divide_tap_480x640.png");
    ASSERT_TRUE(bar && bar->IsWindowVisible()) << "the tap did not show the line command bar; mode "
                                               << frame->GetCurrentMode();
    ASSERT_EQ(bar->GetLine(), figure->First());
    FieldTapNamed(bar, CLineCmdBar::ID_DIVIDE, L"Divide");
    auto* partition =
        dynamic_cast<CLinePartitionToolbar*>(frame->GetCreatedBarByTemplate(CLinePartitionToolbar::IDD));
    ASSERT_TRUE(partition && partition->IsWindowVisible()) << "Divide did not open the partition bar";
    ASSERT_EQ(partition->GetPreviewPoints().size(), 1u);
    EXPECT_NEAR(partition->GetPreviewPoints()[0].x, midE, 1e-6);
    EXPECT_NEAR(partition->GetPreviewPoints()[0].y, midN, 1e-6);
    FieldShot(frame, "fieldday_partition_480x640.png");
    const CString id = app.GetTraverseCtrl()->GetPointId();
    FieldTapItem(partition, CLinePartitionToolbar::IDC_APPLY);
    EXPECT_FALSE(partition->IsWindowVisible());
    EXPECT_EQ(frame->GetCurrentMode(), 3);
    CgPoint* middle = app.FindPoint(id);
    ASSERT_NE(middle, nullptr) << "no division point " << CStringA(id).GetString();
    EXPECT_NEAR(middle->getEasting(), midE, 1e-4);
    EXPECT_NEAR(middle->getNorthing(), midN, 1e-4);
    FigInfo* rebuilt = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            rebuilt = figures->GetFigure(i);
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(rebuilt->Count(), nodes + 1);
    EXPECT_EQ(rebuilt->First()->next->point.GetIdTxt(), id);
    EXPECT_EQ(rebuilt->First()->next->next->point.GetIdTxt(), CString(L"3"));
    FieldShot(frame, "fieldday_divided_480x640.png");
}

// The 3D area of the triangle of three stored points: half the length of
// the cross product of two of its sides.
double FieldTriangleArea3d(const CgPoint& a, const CgPoint& b, const CgPoint& c)
{
    const double ux = b.getEasting() - a.getEasting(), uy = b.getNorthing() - a.getNorthing(),
                 uz = b.getElevation() - a.getElevation();
    const double vx = c.getEasting() - a.getEasting(), vy = c.getNorthing() - a.getNorthing(),
                 vz = c.getElevation() - a.getElevation();
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

// The day's fence (the figure from point 2 through 3 to the coded shot where
// point 4 stood, with the division point on its first segment) closed from
// the figure list: its row tapped, Close; then its closing segment tapped on
// the map and the line command bar's information: the surface line is the
// 3D area of the triangle of the three shots, from their stored
// coordinates (the division point lies on the side from 2 to 3).
void FieldClosedFigureSurfaceArea(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    CFigures* figures = app.GetFigures();
    ASSERT_TRUE(frame && figures);
    FigInfo* fence = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->Count() > 0 && figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            fence = figures->GetFigure(i);
    ASSERT_NE(fence, nullptr) << "the day's fence from point 2";
    ASSERT_FALSE(fence->closed);
    const CgPoint* two = app.FindPoint(L"2");
    const CgPoint* three = app.FindPoint(L"3");
    const CgPoint* shot = app.FindPoint(fence->Last()->point.GetIdTxt());
    ASSERT_TRUE(two && three && shot);
    const CString lastId = fence->Last()->point.GetIdTxt();
    CString number;
    number.Format(L"%d", fence->number);
    AnswerNextModal(FieldStep([number](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(FieldTapFigureRow(w, number));
        FieldTapItem(w, CFigureListDlg::IDC_CLOSE_FIGURE);
        FieldShot(w, "fieldday_figure_closed_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    FieldTapItem(frame->GetTopoToolbar(), CTopoToolbar1::IDC_FIGURE);
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_TRUE(fence->closed) << "Close Figure did not close the fence";
    EXPECT_EQ(fence->Last()->point.GetIdTxt(), CString(L"2"));

    // The closing segment, from the coded shot back to 2, tapped on the map.
    const FieldPrism& from = kFieldPrisms[2];
    const FieldPrism& to = kFieldPrisms[0];
    ASSERT_NO_FATAL_FAILURE(FieldZoomOnto(app, from, to));
    CWnd* view = frame->GetVeltranoView();
    const CPoint at = FieldPixel(app, (shot->getEasting() + two->getEasting()) / 2,
                                 (shot->getNorthing() + two->getNorthing()) / 2);
    CRect map;
    view->GetClientRect(&map);
    ASSERT_TRUE(map.PtInRect(at)) << "the closing segment is off the map";
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    auto* bar = dynamic_cast<CLineCmdBar*>(frame->GetCreatedBarByTemplate(CLineCmdBar::IDD));
    ASSERT_TRUE(bar && bar->IsWindowVisible()) << "the tap did not show the line command bar";
    ASSERT_NE(bar->GetLine(), nullptr);
    EXPECT_EQ(bar->GetLine()->owner, fence);
    CString shown;
    AnswerNextModal(FieldStep([&shown](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr);
        shown = text->GetText();
        FieldShot(w, "fieldday_closed_figure_info_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    FieldTapItem(bar, CLineCmdBar::ID_INFO);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const double surface = FieldTriangleArea3d(*two, *three, *shot);
    CString line;
    line.Format(L"Surface area %.3f ", surface);
    EXPECT_NE(shown.Find(line), -1) << CStringA(line).GetString() << " in\n" << CStringA(shown).GetString()
                                    << " (last node " << CStringA(lastId).GetString() << ")";
    FieldTapNamed(bar, CKWToolbar::kCloseCommand, L"Close");
}

// Taps the shown bottom button of a page that reads so.
// Trilateration, measure mode 16 from the line and plane modes' page: base
// points 1 and 2 typed, a new point added, its distances typed (30 m from
// 1, 40 m from 2: the point lies right of 1 -> 2 at (1028.8, 4991.6)),
// stored with its comment and SP record; closing returns the bar to its
// store mode.
void FieldTrilateration(CVeltranoApp& app, const std::string& folder)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1004); }));   // the line and plane modes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 16, L"Trilateration"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 16);
    CTrilaterationDlg* list = app.GetTrilaterationDlg();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    TypeAsPerson(list, CTrilaterationDlg::IDC_BASE1, L"1");
    TypeAsPerson(list, CTrilaterationDlg::IDC_BASE2, L"2");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    const CString id = app.GetTraverseCtrl()->GetPointId();
    AnswerNextModal(FieldStep([id](CWnd* w) {
        CString proposed;
        w->GetDlgItemText(CTrilaterationAddDlg::IDC_ID, proposed);
        EXPECT_EQ(proposed, id);
        FieldShot(w, "fieldday_trilateration_add_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    FieldTapNamed(list, CTrilaterationDlg::IDC_ADD, L"Add");
    for (const auto& [button, caption, typed] : {std::tuple{static_cast<int>(IDOK), L"Distance 1", L"30"},
                                                std::tuple{static_cast<int>(CKWDialog::IDC_THIRD_BUTTON), L"Distance 2", L"40"}}) {
        AnswerNextModal(FieldStep([typed = typed](CWnd* w) {
            TypeAsPerson(w, CManualDistanceDlg::IDC_DISTANCE, typed);
            FieldTapItem(w, IDOK);
        }));
        FieldTapNamed(list, button, caption);
    }
    FieldShot(list, "fieldday_trilateration_480x640.png");
    // Map: both circles and the new point's marker; the map view bar's back
    // button brings the list back.
    FieldTapNamed(list, CTrilaterationDlg::IDC_SHOW_MAP, L"Map");
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_FALSE(app.GetNDCModel()->GetMarkerSegment(CTrilaterationDlg::kMarkerPoint)->Children().empty());
    TapAsPerson(app.GetMainFrame()->GetViewControlBar()->GetDlgItem(CViewControlDlg::IDC_TOPVIEW));
    FieldShot(app.GetMainFrame(), "fieldday_trilateration_map_480x640.png");
    CWnd* back = app.GetMainFrame()->GetCreatedBarByTemplate(CMapViewBar::IDD);
    ASSERT_NE(back, nullptr);
    TapAsPerson(back->GetDlgItem(CMapViewBar::IDC_BACK));
    ASSERT_TRUE(list->IsWindowVisible());
    AnswerNextModal(FieldStore(id.GetString(), L"", L"", nullptr, ""));
    FieldTapNamed(list, CTrilaterationDlg::IDC_STORE, L"Store");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const FieldPrism point = {"", 4991.6, 1028.8, 100.0};
    CgPoint* stored = app.FindPoint(id);
    ASSERT_NE(stored, nullptr) << CStringA(id).GetString();
    EXPECT_NEAR(stored->getNorthing(), point.north, 0.001);
    EXPECT_NEAR(stored->getEasting(), point.east, 0.001);
    EXPECT_NEAR(stored->getElevation(), point.elevation, 0.001);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    // The comment names both base points, their distances and the side;
    // the SP record follows it.
    const std::size_t commentAt = raw.find("--Trilateration from 1 by 30.000");
    ASSERT_NE(commentAt, std::string::npos) << raw;
    const std::size_t commentEnd = raw.find('\n', commentAt);
    const std::string comment = raw.substr(commentAt, commentEnd - commentAt);
    EXPECT_NE(comment.find(" and from 2 by 40.000"), std::string::npos) << comment;
    EXPECT_NE(comment.find(", Right side"), std::string::npos) << comment;
    EXPECT_EQ(raw.find("SP,PN" + std::string(CStringA(id).GetString()) + ",N 4991.6000,E 1028.8000,EL100.0000,",
                       commentAt),
              commentEnd + 1)
        << raw;
    FieldTapItem(list, IDCANCEL);
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
}

void FieldTapBottom(CWnd* w, const wchar_t* caption)
{
    TapMenuBottomNamed(w, caption);
}

// Menu > Tools > Geodetic calculator: the systems asked at once (none saved
// yet), a grid point typed and converted equals cs2cs within a millimetre.
void FieldGeoCalc(CVeltranoApp& app)
{
    double expected[3] = {0, 0, 0};
    bool ok = false;
    const std::string text = vl::test::RunCommand(
        "echo '510000.25 3700000.125 123.5' | cs2cs --3d -f %.6f EPSG:26911 EPSG:2955 2>/dev/null", ok);
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    ASSERT_TRUE(ok && in >> expected[0] >> expected[1] >> expected[2]) << text;
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // tools
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 8); }));   // geodetic calculator
    AnswerNextModal(FieldStep([](CWnd* w) {
        TypeAsPerson(w, 1001, L"UTM83-11");
        TypeAsPerson(w, 1003, L"CSRS.UTM-11N");
        FieldTapItem(w, IDOK);
    }));
    CString shown[3];
    AnswerNextModal(FieldStep([&shown](CWnd* w) {
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_FIRST, L"3700000.125");
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_SECOND, L"510000.25");
        TypeAsPerson(w, CGeoCalcDlg::IDC_SOURCE_HEIGHT, L"123.5");
        DesktopTapAsPerson(w->GetDlgItem(CGeoCalcDlg::IDC_SOURCE_FIRST));
        FieldTapItem(w, CGeoCalcDlg::IDC_TO_TARGET);
        for (int i = 0; i < 3; ++i)
            w->GetDlgItemText(i == 0 ? CGeoCalcDlg::IDC_TARGET_FIRST
                              : i == 1 ? CGeoCalcDlg::IDC_TARGET_SECOND : CGeoCalcDlg::IDC_TARGET_HEIGHT,
                              shown[i]);
        FieldShot(w, "fieldday_geocalc_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    // The tools page again: Back; then the main page: Close.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NEAR(std::wcstod(shown[0].GetString(), nullptr), expected[1], 0.001);
    EXPECT_NEAR(std::wcstod(shown[1].GetString(), nullptr), expected[0], 0.001);
    EXPECT_NEAR(std::wcstod(shown[2].GetString(), nullptr), expected[2], 0.001);
}

// A bar the menu opened, shown, its frame in front for the keys.
void FieldAwaitBar(CMainFrame* frame, CWnd* bar)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
}

// A field's text typed, then the key that leaves or enters it.
void FieldTypeKey(CWnd* bar, int id, const wchar_t* text, int key)
{
    TypeAsPerson(bar, id, text);
    ASSERT_TRUE(vl::ui::test::KeyboardKey(key));
    vl::ui::test::ProcessEvents();
}

// Menu > Calculations > Inverse of the day's three measured points 2, 3
// and 5, typed into the bar's fields key by key and closed back to 2: the
// triangle's area in the report window; Close. The calculations page comes
// back: Area, its Boundary button, the three points typed into the area
// bar's field with Enter, Done: the dialog shows the same area; Close.
void FieldInverseAndArea(CVeltranoApp& app, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    const FieldPrism* corners[] = {&kFieldPrisms[0], &kFieldPrisms[1], &kFieldPrisms[3]};
    double twice = 0.0;
    for (int i = 0; i < 3; ++i) {
        const FieldPrism &p = *corners[i], &q = *corners[(i + 1) % 3];
        twice += p.east * q.north - q.east * p.north;
    }
    const CString area = app.GetUtil()->FormatArea(std::fabs(twice) / 2.0, 13, 13);
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 4, L"Calculations"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Inverse"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CInverseToolbar* bar = frame->GetInverseToolbar();
    ASSERT_NO_FATAL_FAILURE(FieldAwaitBar(frame, bar));
    ASSERT_NO_FATAL_FAILURE(FieldTypeKey(bar, CInverseToolbar::IDC_FROM, L"2", VK_RETURN));
    for (const wchar_t* id : {L"3", L"5", L"2"})
        ASSERT_NO_FATAL_FAILURE(FieldTypeKey(bar, CInverseToolbar::IDC_TO, id, VK_RETURN));
    ASSERT_EQ(bar->GetChainLength(), 4);
    EXPECT_NE(bar->GetResultLine().Find(L"Area " + area), -1) << CStringA(bar->GetResultLine()).GetString();
    EXPECT_NE(bar->GetReport(1).Find(L"Area        " + area), -1) << CStringA(bar->GetReport(1)).GetString();
    FieldShot(frame, "fieldday_inverse_480x640.png");
    CString shown;
    AnswerNextModal(FieldStep([&shown](CWnd* w) {
        w->GetDlgItemText(1015, shown);
        FieldShot(w, "fieldday_inverse_report_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    TapAsPerson(bar->GetDlgItem(CInverseToolbar::IDC_REPORT));
    EXPECT_NE(shown.Find(L"5 to 2"), -1) << CStringA(shown).GetString();
    const std::string log = vl::test::ReadHostFile(folder + "CogoCalcs.txt");
    for (const char* step : {"2 to 3\r\n", "3 to 5\r\n", "5 to 2\r\n"})
        EXPECT_NE(log.find(step), std::string::npos) << step << log;

    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Area"); }));
    FieldTapNamed(bar, CKWToolbar::kCloseCommand, L"Close");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CAreaCalcDlg* dlg = app.GetAreaCalcDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    FieldTapNamed(dlg, IDOK, L"Boundary");
    auto* areaBar = dynamic_cast<CAreaToolbar*>(frame->GetCreatedBarByTemplate(CAreaToolbar::IDD));
    ASSERT_NO_FATAL_FAILURE(FieldAwaitBar(frame, areaBar));
    // "type the three points with Enter after each": the keys go to the
    // bar's point box without a tap on it.
    EXPECT_EQ(CWnd::GetFocus(), areaBar->GetDlgItem(CAreaToolbar::IDC_POINT)) << "the point box has no focus";
    for (const wchar_t* id : {L"2", L"3", L"5"}) {
        ASSERT_TRUE(vl::ui::test::KeyboardType(id));
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(dlg->Count(), 3);
    FieldShot(frame, "fieldday_area_bar_480x640.png");
    FieldTapNamed(areaBar, CKWToolbar::kCloseCommand, L"Done");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    CString areaText;
    dlg->GetDlgItemText(CAreaCalcDlg::IDC_AREA1, areaText);
    EXPECT_EQ(areaText, area);
    FieldShot(dlg, "fieldday_area_480x640.png");
    // Close: back to the topo bar (the menu left its pages for the dialog).
    FieldTapNamed(dlg, IDCANCEL, L"Close");
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(frame->GetCurrentMode(), 3);
}

// The tangent circle bar from the calculations page: circles of 5 m about
// prism 2 and 3 m about point 5, the left-left tangent; tangent point 1
// stored through the store dialog with its "SP" record and the log entry.
// Adds the points it stores to *stored.
void FieldTangentPoint(CVeltranoApp& app, const std::string& folder, int* stored)
{
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));    // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 14); }));   // tangent circles
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* tangent = dynamic_cast<CTangentCircleToolbar*>(frame->GetCreatedBarByTemplate(CTangentCircleToolbar::IDD));
    ASSERT_NE(tangent, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return tangent->IsWindowVisible() != 0; }, 5000));
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    const std::pair<int, const wchar_t*> entries[] = {{CTangentCircleToolbar::IDC_CENTRE1, L"2"},
                                                      {CTangentCircleToolbar::IDC_RADIUS1, L"5"},
                                                      {CTangentCircleToolbar::IDC_CENTRE2, L"5"},
                                                      {CTangentCircleToolbar::IDC_RADIUS2, L"3"}};
    for (const auto& [id, text] : entries) {
        TypeAsPerson(tangent, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(tangent->IsSolved(), 1);
    Pnt c1(L"2", kFieldPrisms[0].east, kFieldPrisms[0].north, kFieldPrisms[0].elevation);
    Pnt c2(L"5", kFieldPrisms[3].east, kFieldPrisms[3].north, kFieldPrisms[3].elevation);
    Pnt t1, t2;
    ASSERT_TRUE(CTangentCircleToolbar::Solve(0, c1, 5.0, c2, 3.0, t1, t2));
    FieldShot(frame, "fieldday_tangent_480x640.png");
    CString tangentId;
    AnswerNextModal(FieldStep([&tangentId](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, tangentId);
        FieldTapNamed(dlg, IDOK, L"Store");
    }));
    TapAsPerson(tangent->GetDlgItem(CTangentCircleToolbar::IDC_STORE1));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* onCircle = app.FindPoint(tangentId);
    ASSERT_NE(onCircle, nullptr);
    ++*stored;
    EXPECT_NEAR(onCircle->getNorthing(), t1.y, 1e-4);
    EXPECT_NEAR(onCircle->getEasting(), t1.x, 1e-4);
    EXPECT_NEAR(onCircle->getElevation(), kFieldPrisms[0].elevation, 1e-4);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    EXPECT_EQ(FieldRawRecords(raw, "SP,PN" + std::string(CStringA(tangentId).GetString()) + ",").size(), 1u) << raw;
    const std::string log = vl::test::ReadHostFile(folder + "CogoCalcs.txt");
    EXPECT_NE(log.find("TANGENT TO CIRCLE\r\nCenter of Circle 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Tangent Method: Left - Left"), std::string::npos) << log;
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(1)); }));
    AnswerNextModal(FieldStep([](CWnd* w) { TapAsPerson(dynamic_cast<CMenu1Dlg*>(w)->GetBottomButton(0)); }));
    TapAsPerson(tangent->GetDlgItem(CKWToolbar::kCloseCommand));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(tangent->IsWindowVisible());
}

// ---- COGO calculations (Menu, Calculations) ----

// The calculations page, opened from the topo bar's menu button: the steps
// run on it, then Back and the main page's Close.
void FieldOnCalcPage(CVeltranoApp& app, int action)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([action](CWnd* w) { FieldTapMenuEntry(w, action); }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
}

void FieldLeaveCalcPage()
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
}

// Triangle: three sides 3, 4 and 5 typed and solved; the report shows the
// right angle and the area; Close hides the solver and the menu resumes.
void FieldTriangle(CVeltranoApp& app)
{
    FieldOnCalcPage(app, 7);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CTriangleDlg* dlg = app.GetTriangleDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 5000));
    for (const auto& [id, text] : {std::pair<int, const wchar_t*>{CTriangleDlg::IDC_FIELD1, L"3"},
                                   {CTriangleDlg::IDC_FIELD2, L"4"}, {CTriangleDlg::IDC_FIELD3, L"5"}}) {
        TypeAsPerson(dlg, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    }
    FieldShot(dlg, "fieldday_triangle_480x640.png");
    CString report;
    AnswerNextModal(FieldStep([&report](CWnd* w) {
        w->GetDlgItemText(CTextDlg::IDC_TEXT, report);
        FieldShot(w, "fieldday_triangle_report_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    TapAsPerson(dlg->GetBottomButton(0));   // Solve
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NE(report.Find(L"Angle C: 90"), -1) << CStringA(report).GetString();
    EXPECT_NE(report.Find(L"Area: 6.000"), -1) << CStringA(report).GetString();
    FieldLeaveCalcPage();
    TapAsPerson(dlg->GetBottomButton(1));   // Close: the calculations page again
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(dlg->IsWindowVisible());
}

// The calculator's keys tapped on its grid.
void FieldTapCalcKeys(CWnd* w, std::initializer_list<const wchar_t*> labels)
{
    auto* calc = dynamic_cast<CCalculatorDlg*>(w);
    ASSERT_NE(calc, nullptr);
    CKeypadControl* pad = calc->GetKeypad();
    for (const wchar_t* label : labels) {
        int index = -1;
        for (int i = 0; i < pad->GetKeyCount() && index < 0; ++i)
            if (pad->GetKeyLabel(i) == label)
                index = i;
        ASSERT_GE(index, 0) << CStringA(label).GetString();
        vl::ui::test::Tap(pad, pad->GetKey(index).rect.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
}

// Calculator: 12.5 Enter 30 + and OK; opened again it shows the sum in X.
void FieldCalculatorSum(CVeltranoApp& app)
{
    CString first, again;
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 9); }));   // calculator
    AnswerNextModal(FieldStep([&first](CWnd* w) {
        FieldTapCalcKeys(w, {L"1", L"2", L".", L"5", L"Enter", L"3", L"0", L"+"});
        first = dynamic_cast<CCalculatorDlg*>(w)->GetRowText(19);
        FieldShot(w, "fieldday_calculator_480x640.png");
        FieldTapCalcKeys(w, {L"OK"});
    }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 9); }));   // the calculator again
    AnswerNextModal(FieldStep([&again](CWnd* w) {
        again = dynamic_cast<CCalculatorDlg*>(w)->GetRowText(19);
        FieldTapCalcKeys(w, {L"OK"});
    }));
    FieldLeaveCalcPage();
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(first.Right(4), CString(L"42.5"));
    EXPECT_EQ(again, first) << "the stack was not kept";
}

// Menu > Calculations > Rotate/translate > Undo Last Transformation: the
// points stored back after the question, the notice closed.
void FieldUndoLastTransformation(CVeltranoApp& app)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // rotate, translate and scale
    AnswerNextModal(FieldStep([](CWnd* w) {
        CPrompt::ScriptAnswer(1);   // store the points back
        CPrompt::ScriptAnswer(0);   // the notice of the points restored
        FieldTapMenuNamed(w, 2, L"Undo Last Transformation");
    }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
}

// Rotate, translate and scale: point 5 turned 90 degrees about point 3 and
// stored with an AP record; the restore item of the page puts it back.
void FieldRotateAndRestore(CVeltranoApp& app, const std::string& folder)
{
    CgPoint* moved = app.FindPoint(CString(L"5"));
    ASSERT_NE(moved, nullptr);
    const double north = moved->getNorthing(), east = moved->getEasting(), elevation = moved->getElevation();
    const CgPoint* pivot = app.FindPoint(CString(L"3"));
    ASSERT_NE(pivot, nullptr);
    const double pn = pivot->getNorthing(), pe = pivot->getEasting();
    const std::size_t apBefore = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "AP,").size();

    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // rotate, translate and scale
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 0); }));   // the page
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CPageRotTrans* page = app.GetRotTransPage();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return page->IsWindowVisible() != 0; }, 5000));
    TypeAsPerson(page, CPageRotTrans::IDC_PIVOT_ID, L"3");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    TypeAsPerson(page, CPageRotTrans::IDC_ANGLE, L"90");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    FieldShot(page, "fieldday_rotate_480x640.png");
    CPrompt::ScriptAnswer(1, L"5");   // the points: 5
    CPrompt::ScriptAnswer(0);         // the notice of the points moved
    TapAsPerson(page->GetBottomButton(0));   // Apply
    // The page closes and takes the menu's pages with it: no menu comes back.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return page->IsWindowVisible() == 0; }, 10000));
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(app.GetMenuApp()->GetPages().empty());
    // The menu opened again offers the restore item on the rotate page: it
    // stores point 5 back after asking.
    ASSERT_NO_FATAL_FAILURE(FieldUndoLastTransformation(app));
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::vector<std::string> ap = FieldRawRecords(raw, "AP,PN5,");
    ASSERT_GE(ap.size(), 2u) << raw;
    // The rotation's record: 90 degrees clockwise about point 3.
    const double dn = north - pn, de = east - pe;
    char expected[128];
    std::snprintf(expected, sizeof expected, "AP,PN5,N %.4f,E %.4f,", pn - de, pe + dn);
    EXPECT_EQ(ap[ap.size() - 2].rfind(expected, 0), 0u) << ap[ap.size() - 2];
    EXPECT_EQ(FieldRawRecords(raw, "AP,").size(), apBefore + 2);
    EXPECT_NEAR(moved->getNorthing(), north, 1e-9);
    EXPECT_NEAR(moved->getEasting(), east, 1e-9);
    EXPECT_NEAR(moved->getElevation(), elevation, 1e-9);
    EXPECT_FALSE(page->HasHeldPoints());
}

// Baseline (Menu, Calculations): 2 to 3, station 5, offset 2 to the left;
// stored as point 60 with its comment and SP record.
void FieldBaselinePoint(CVeltranoApp& app, const std::string& folder)
{
    const CgPoint* a = app.FindPoint(CString(L"2"));
    const CgPoint* b = app.FindPoint(CString(L"3"));
    ASSERT_TRUE(a && b);
    const double len = std::hypot(b->getEasting() - a->getEasting(), b->getNorthing() - a->getNorthing());
    const double ue = (b->getEasting() - a->getEasting()) / len, un = (b->getNorthing() - a->getNorthing()) / len;
    const double east = a->getEasting() + 5 * ue - 2 * un, north = a->getNorthing() + 5 * un + 2 * ue;
    FieldOnCalcPage(app, 15);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CMainFrame* frame = app.GetMainFrame();
    auto* bar = dynamic_cast<CBaselineToolbar*>(frame->GetCreatedBarByTemplate(CBaselineToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    EXPECT_EQ(frame->GetCurrentMode(), 26);
    frame->SetForegroundWindow();
    vl::ui::test::ProcessEvents();
    for (const auto& [id, text] : {std::pair<int, const wchar_t*>{CBaselineToolbar::IDC_START_ID, L"2"},
                                   {CBaselineToolbar::IDC_END_ID, L"3"}, {CBaselineToolbar::IDC_STATION, L"5"},
                                   {CBaselineToolbar::IDC_OFFSET, L"2"}}) {
        TypeAsPerson(bar, id, text);
        ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
        vl::ui::test::ProcessEvents();
    }
    FieldShot(frame, "fieldday_baseline_480x640.png");
    AnswerNextModal(FieldStep([](CWnd* dlg) {
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"60");
        FieldTapNamed(dlg, IDOK, L"Store");
    }));
    FieldTapNamed(bar, CBaselineToolbar::IDC_STORE, L"Store Point");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* stored = app.FindPoint(CString(L"60"));
    ASSERT_NE(stored, nullptr);
    EXPECT_NEAR(stored->getNorthing(), north, 1e-6);
    EXPECT_NEAR(stored->getEasting(), east, 1e-6);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::vector<std::string> comments = FieldRawRecords(raw, "--Baseline 2-3 ");
    ASSERT_EQ(comments.size(), 1u) << raw;
    EXPECT_EQ(comments[0], "--Baseline 2-3 station 5.0000 offset -2.0000");
    EXPECT_EQ(FieldRawRecords(raw, "SP,PN60,").size(), 1u) << raw;
    FieldTapNamed(bar, CKWToolbar::kCloseCommand, L"Close Baseline Tool");
    EXPECT_FALSE(bar->IsWindowVisible());
}

// The COGO calculations of the day: a triangle, a calculator sum kept after
// reopening, a rotation of a measured point undone by restore, and a stored
// baseline point.
void FieldCogoCalculations(CVeltranoApp& app, const std::string& folder)
{
    // Answers that earlier steps queued for questions never asked must not
    // answer these.
    CPrompt::ResetTestHook();
    ASSERT_NO_FATAL_FAILURE(FieldTriangle(app));
    ASSERT_NO_FATAL_FAILURE(FieldCalculatorSum(app));
    ASSERT_NO_FATAL_FAILURE(FieldRotateAndRestore(app, folder));
    ASSERT_NO_FATAL_FAILURE(FieldBaselinePoint(app, folder));
}

// Menu > Import/Export > Drawings, then the page's entry of the action.
void FieldOpenDrawingsEntry(CMainFrame* frame, int action)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 8); }));      // import / export
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1002); }));   // drawings
    AnswerNextModal(FieldStep([action](CWnd* w) { FieldTapMenuEntry(w, action); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
}

// A geometry template from the drawings menu. The save bar, switched to
// tapping points and lines, takes the morning's figure tapped on its first
// segment (all its points, 2 first: the template's base) and writes
// "fieldday.tpl" into the project folder, which reads back to them.
void FieldTemplate(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    CFigures* figures = app.GetFigures();
    ASSERT_TRUE(frame && figures);
    FigInfo* figure = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            figure = figures->GetFigure(i);
    ASSERT_NE(figure, nullptr) << "the day's figure from 2";
    const FieldPrism &a = kFieldPrisms[0], &b = kFieldPrisms[1];
    ASSERT_NO_FATAL_FAILURE(FieldZoomOnto(app, a, b));
    FieldOpenDrawingsEntry(frame, 5);   // save template
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* save = dynamic_cast<CTemplateSaveToolbar*>(frame->GetCreatedBarByTemplate(CTemplateSaveToolbar::IDD));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return save->IsWindowVisible() != 0; }, 5000));
    vl::test::ChooseByData(save, CTemplateSaveToolbar::IDC_MODE, 4);
    ASSERT_EQ(save->GetSelectMode(), 4);
    CWnd* view = frame->GetVeltranoView();
    // A quarter along the segment from 2 to the division point.
    const CPoint at = FieldPixel(app, a.east + (b.east - a.east) / 4, a.north + (b.north - a.north) / 4);
    FieldShot(frame, "fieldday_template_pick_480x640.png");
    ASSERT_TRUE(vl::ui::test::DesktopTap(view, at));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(save->GetTemplate()->GetFigureCount(), 1) << "the tap on the figure at " << at.x << "," << at.y;
    std::set<std::wstring> figurePoints;
    for (const SegmentPnt* n = figure->First(); n; n = n->next)
        figurePoints.insert(std::wstring(n->point.GetIdTxt().GetString()));
    const int templatePoints = save->GetTemplate()->GetPointCount();
    EXPECT_EQ(templatePoints, static_cast<int>(figurePoints.size()));
    FieldShot(frame, "fieldday_template_save_480x640.png");
    AnswerNextModal(ChooseFileScript(L"fieldday.tpl"));
    // Saving ends the menu too (the file-written notice stays off the
    // screen in the field day).
    TapAsPerson(save->GetDlgItem(CTemplateSaveToolbar::IDC_SAVE));
    const bool answered =
        vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000);
    const CString file = app.GetProjectFolder() + L"fieldday.tpl";
    const std::string text = vl::test::ReadHostFile(vl::test::HostPath(std::wstring(file.GetString())));
    ASSERT_TRUE(answered) << vl::ui::test::PendingModalAnswers() << " answers left; bar shown "
                          << save->IsWindowVisible() << "; mode " << frame->GetCurrentMode() << "; file "
                          << text.size() << " bytes at " << CStringA(file).GetString();
    EXPECT_FALSE(save->IsWindowVisible());
    ASSERT_EQ(text.rfind("Points_Start\n  Point,2,", 0), 0u) << text;

    // The file reads back to the figure's points and the figure.
    CTemplateFile written(1);
    ASSERT_EQ(written.Read(file), 1);
    EXPECT_EQ(written.GetPointCount(), templatePoints);
    ASSERT_EQ(written.GetFigureCount(), 1);
}

// The saved template inserted on point 9: Menu > Import/Export > Drawings >
// Open Template, "fieldday.tpl" chosen in the project folder, point 9 tapped
// on the map as the target, turned by 90 degrees typed, then Next and
// Insert. Every template point but the base (2) is stored under a new id,
// turned about point 9; the figure is rebuilt with its base node on 9. Adds the points stored to *stored and the figure's nodes to
// *nodes.
void FieldInsertTemplate(CVeltranoApp& app, int* stored, int* nodes)
{
    CMainFrame* frame = app.GetMainFrame();
    CFigures* figures = app.GetFigures();
    CSvPnts* store = app.GetPnts();
    const int pointsBefore = store->GetPointCount();
    const int figuresBefore = figures->GetFigureCount();
    CTemplateFile file(1);
    ASSERT_EQ(file.Read(app.GetProjectFolder() + L"fieldday.tpl"), 1);
    double baseN = 0, baseE = 0, baseZ = 0;
    ASSERT_TRUE(file.GetBasePoint(baseN, baseE, baseZ));

    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 8); }));      // import / export
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1002); }));   // drawings
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 2); }));      // open template
    AnswerNextModal(ChooseFileScript(L"fieldday.tpl"));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    auto* bar = dynamic_cast<CTemplateOpenToolbar*>(frame->GetCreatedBarByTemplate(CTemplateOpenToolbar::IDD));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() != 0; }, 5000));
    ASSERT_EQ(bar->GetStep(), 1);
    ASSERT_EQ(bar->GetTemplate()->GetPointCount(), file.GetPointCount());
    // The menu's pages went with the chooser: none comes back.
    EXPECT_TRUE(app.GetMenuApp()->GetPages().empty());

    // Point 9, alone on the map (a tap where several points stand offers
    // them in a list first).
    CgPoint* target = app.FindPoint(CString(L"9"));
    ASSERT_NE(target, nullptr);
    const CgPoint* neighbour = store->FindNearestPoint(target->getNorthing(), target->getEasting(), L"9", 0, 0);
    ASSERT_TRUE(!neighbour || std::hypot(neighbour->getNorthing() - target->getNorthing(),
                                         neighbour->getEasting() - target->getEasting()) > 3.0);
    FieldShot(frame, "fieldday_template_target_480x640.png");
    ASSERT_TRUE(vl::ui::test::DesktopTap(frame->GetVeltranoView(),
                                         FieldPixel(app, target->getEasting(), target->getNorthing())));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(bar->GetTarget(), target) << "the tap on point 9";
    TypeAsPerson(bar, CTemplateOpenToolbar::IDC_ROTATION, L"90");
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    EXPECT_DOUBLE_EQ(bar->GetRotation(), 90.0);
    FieldShot(frame, "fieldday_template_open_480x640.png");
    TapAsPerson(bar->GetDlgItem(CTemplateOpenToolbar::IDC_STEP));
    ASSERT_EQ(bar->GetStep(), 2);
    TapAsPerson(bar->GetDlgItem(CTemplateOpenToolbar::IDC_STEP));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->IsWindowVisible() == 0; }, 5000));
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(app.GetMenuApp()->GetPages().empty());

    // The points but the base, turned a quarter clockwise about point 9.
    *stored = store->GetPointCount() - pointsBefore;
    ASSERT_EQ(*stored, file.GetPointCount() - 1);
    for (CTemplateFile::Entry* e : file.GetEntries()) {
        if (e->kind != 0 || e->isBase)
            continue;
        const double dn = e->source->getNorthing() - baseN, de = e->source->getEasting() - baseE;
        const double north = target->getNorthing() - de, east = target->getEasting() + dn;
        const CgPoint* near = store->FindNearestPoint(north, east, CString(), 0, 0);
        ASSERT_NE(near, nullptr);
        EXPECT_LT(std::hypot(near->getNorthing() - north, near->getEasting() - east), 1e-3)
            << "template point " << CStringA(e->source->getName()).GetString() << " not inserted";
        EXPECT_NE(near->getName(), e->source->getName()) << "not stored under a new id";
    }
    ASSERT_EQ(figures->GetFigureCount(), figuresBefore + 1);
    FigInfo* built = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->First()->point.GetIdTxt() == L"9")
            built = figures->GetFigure(i);
    ASSERT_NE(built, nullptr) << "no figure starts on point 9 (the template's base)";
    EXPECT_EQ(built->Count(), file.GetEntries().back()->figure->Count());
    *nodes = built->Count();
}

class FieldDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VELTRANO_EXIT_WHEN_IDLE");
        vl::ui::test::Reset();
        CPrompt::ResetTestHook();
        vl::ui::SetScreenSize(480, 640);
        // The program folder as scripts/run lays it out.
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        const std::string built = vl::test::ReadHostFile(vl::test::BuildDir() + "/bin/langbase.dll");
        ASSERT_FALSE(built.empty());
        vl::test::WriteHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\langbase.dll"), built);
    }
    void TearDown() override
    {
        vl::ui::test::ClearModalAnswers();
        CPrompt::ResetTestHook();
    }
};

// Group codes across a road. The group-code topo mode on the instrument bar:
// the project's groups start on "Utilities", whose codes fill the panel over
// the map. The bar's editor chooses "Road-2Lane" (the panel goes, the code
// row comes); three prisms take the codes E/ASPH, FL and C/L as the group
// walks on, each starting its code's figure; E/ASPH tapped again (two taps
// on the back arrow bring it into view) and a fourth prism continues its
// figure. Closing the bar gives back the topo bar's code and line state.
void FieldGroupCodes(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene, const std::string& folder)
{
    CMainFrame* frame = app.GetMainFrame();
    CT2DialogBar* bar = frame->GetT2Bar();
    CFigures* figures = app.GetFigures();
    ASSERT_TRUE(bar && figures);
    CString topoCode;
    if (CTopoToolbar1* topo = frame->GetTopoToolbar())
        topoCode = topo->GetDescriptionText();
    const int topoLine = app.GetLineToggle();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 46, L"Group Codes Topo"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(bar->GetMeasureMode(), 46);
    CGroupCodeToolbar* codes = frame->GetGroupCodeToolbar();
    ASSERT_TRUE(codes && codes->IsWindowVisible());
    CGroupCodeEngine* engine = app.GetGroupCodeEngine();
    ASSERT_EQ(engine->GetActiveGroup()->GetName(), CString(L"Utilities"));
    CGroupCodePanel* panel = frame->GetGroupCodePanel();
    ASSERT_TRUE(panel->IsShown());
    CString first;
    panel->GetButton(0)->GetWindowText(first);
    EXPECT_EQ(first.Left(7), CString(L"U/POLE\r"));
    FieldShot(frame, "fieldday_group_code_panel_480x640.png");

    AnswerNextModal(FieldStep([](CWnd* w) {
        vl::test::ChooseByData(w, CGroupCodeCollectDlg::IDC_GROUPS, 0);
        FieldShot(w, "fieldday_group_code_editor_480x640.png");
        FieldTapNamed(w, IDOK, L"OK");
    }));
    FieldTapItem(codes, CGroupCodeToolbar::IDC_EDITOR);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(engine->GetActiveGroup()->GetName(), CString(L"Road-2Lane"));
    EXPECT_FALSE(panel->IsShown());
    frame->RecalcLayout();
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(codes->GetDlgItem(CGroupCodeToolbar::kCodeIds[0])->IsWindowVisible());
    FieldShot(frame, "fieldday_group_code_bar_480x640.png");

    struct Shot {
        const FieldPrism* prism;
        const char* code;
        int item;
    };
    const Shot shots[] = {{&kFieldPrisms[0], "E/ASPH", 0}, {&kFieldPrisms[1], "FL", 1}, {&kFieldPrisms[2], "C/L", 2},
                          {&kFieldPrisms[3], "E/ASPH", 0}};
    std::size_t count = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "SS,").size();
    CGroupCodeGroup* road = engine->GetActiveGroup();
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.code);
        if (&s == &shots[3]) {
            FieldTapItem(codes, CGroupCodeToolbar::IDC_BACK);
            FieldTapItem(codes, CGroupCodeToolbar::IDC_BACK);
            FieldTapItem(codes, CGroupCodeToolbar::kCodeIds[0]);
        }
        ASSERT_EQ(road->GetCurrentIndex(), s.item);
        EXPECT_EQ(app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
        ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, s.prism->id));
        ASSERT_TRUE(sim.ReadAgain());
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        std::vector<std::string> records;
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                records = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "SS,");
                return records.size() == count + 1;
            },
            10000));
        ++count;
        const std::string& record = records.back();
        const std::size_t idAt = record.find(",FP") + 3;
        const CString id(record.substr(idAt, record.find(',', idAt) - idAt).c_str());
        CgPoint* stored = app.FindPoint(id);
        ASSERT_NE(stored, nullptr) << record;
        EXPECT_EQ(CString(stored->getDesc()), CString(s.code)) << record;
        // The morning's offset, 2 m forward for every shot, is still in force.
        const double dn = s.prism->north - 5000.0, de = s.prism->east - 1000.0;
        EXPECT_NEAR(stored->getNorthing(), s.prism->north + 2.0 * dn / std::sqrt(dn * dn + de * de), 0.001);
        // The code holds the figure its point went into, ending at the point.
        const FigInfo* figure = figures->FindFigure(road->GetItem(s.item)->GetFigure());
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->Last()->point.GetIdTxt(), id);
    }
    EXPECT_EQ(road->GetCurrentIndex(), 1);   // on from E/ASPH
    EXPECT_EQ(figures->FindFigure(road->GetItem(0)->GetFigure())->Count(), 2);
    EXPECT_EQ(figures->FindFigure(road->GetItem(1)->GetFigure())->Count(), 1);
    FieldShot(frame, "fieldday_group_codes_road_480x640.png");

    // FL tapped again opens the figure list; E/ASPH's figure picked there is
    // refused, as another code of the group holds it.
    CString taken;
    taken.Format(L"%d", road->GetItem(0)->GetFigure());
    const int flFigure = road->GetItem(1)->GetFigure();
    AnswerNextModal(FieldStep([taken](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(FieldTapFigureRow(w, taken));
        FieldTapItem(w, IDOK);
    }));
    CPrompt::ScriptAnswer(0);
    FieldTapItem(codes, CGroupCodeToolbar::kCodeIds[1 - codes->GetFirstShown()]);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_FALSE(CPrompt::Shown().empty());
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(IDS_GC_FIGURE_USED)));
    EXPECT_EQ(road->GetItem(1)->GetFigure(), flFigure);

    FieldTapNamed(codes, CKWToolbar::kCloseCommand, L"Close");
    EXPECT_FALSE(codes->IsWindowVisible());
    EXPECT_EQ(engine->m_Active, 0);
    EXPECT_EQ(bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    EXPECT_EQ(app.GetLineToggle(), topoLine);
    if (CTopoToolbar1* topo = frame->GetTopoToolbar())
        EXPECT_EQ(topo->GetDescriptionText(), topoCode);
}

// The NMEA simulator's rover profile chosen in the instrument dialog and
// connected; the instrument bar shows the GNSS link.
void FieldSwitchToNmeaRover(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NO_FATAL_FAILURE(FieldSwitchInstrument(
        frame,
        [](CInstProfDlg* dialog) {
            FieldTapItem(dialog, CInstProfDlg::IDC_ROVER);
            int entry = -1;
            for (int i = 0; i < dialog->GetProfileCount(); ++i)
                if (dialog->GetProfileText(i) == CString(L"Simulator (NMEA)"))
                    entry = i;
            ASSERT_GE(entry, 0);
            vl::test::ChooseByData(dialog, CInstProfDlg::IDC_PROFILES,
                                   vl::test::ListData(dialog, CInstProfDlg::IDC_PROFILES)[entry]);
            TapAsPerson(dialog->GetBottomButton(0));   // connect
        },
        1));
    ASSERT_EQ(app.GetG2()->IsConnected(), 1) << "the receiver is not connected";
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_GNSS; }, 20000));
}

// The sky plot from the GNSS bar's satellite button with the simulated NMEA
// rover: the satellites of its GSV sentences on the plot, then as rows of
// the list page.
void FieldSkyPlotWithRover(CVeltranoApp& app)
{
    G2* g2 = app.GetG2();
    if (g2->IsConnected() != 1)
        ASSERT_NO_FATAL_FAILURE(FieldSwitchToNmeaRover(app));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    int satellites = 0, rows = 0;
    CString system;
    AnswerNextModal(FieldStep([&](CWnd* w) {
        auto* plot = dynamic_cast<CGPSDlgSkyPlot*>(w);
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                plot->Refresh();
                return plot->Data().m_Satellites.GetCount() > 0;
            },
            10000));
        satellites = plot->Data().m_Satellites.GetCount();
        vl::ui::test::ProcessEvents();
        FieldShot(plot, "fieldday_skyplot_480x640.png");
        TapAsPerson(plot->GetBottomButton(0));   // the list
        vl::ui::test::ProcessEvents();
        rows = plot->Grid().GetRowCount() - 1;
        system = plot->Grid().GetItemText(1, 1);
        FieldShot(plot, "fieldday_skylist_480x640.png");
        TapAsPerson(plot->GetBottomButton(1));   // close
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_SATELLITES));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 15000));
    EXPECT_GT(satellites, 0) << "no satellite of the rover's GSV sentences";
    EXPECT_EQ(rows, satellites);
    EXPECT_EQ(system, CString(L"GPS"));
}

// A point recorded where the rover stands by the position-log mode (its
// first epoch; the measure button again ends the recording); its id read
// from the raw file's new record.
void FieldRecordRoverPoint(CVeltranoApp& app, const std::string& folder, std::string* id)
{
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    CSvPnts* store = app.GetPnts();
    const std::size_t recordsBefore = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "GS,PN").size();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 35, L"Continuous Topo"); }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const int beforeRecording = store->GetPointCount();
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return store->GetPointCount() > beforeRecording; }, 10000))
        << "no point recorded";
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_MEASURE));
    vl::ui::test::ProcessEvents();
    const std::vector<std::string> records = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "GS,PN");
    ASSERT_GT(records.size(), recordsBefore);
    const std::string& record = records[recordsBefore];
    *id = record.substr(5, record.find(',', 5) - 5);
}

// A staking list worked through with the GNSS rover. The receiver's profile
// connected again; two points recorded by the position-log mode 2 m apart;
// Menu, Staking, Staking List: each added by a search of its id; the first row staked from the list, the
// rover walked onto it, the point stored by taps; the stake points dialog
// offers the list's next point, which is staked and stored the same way.
// The staked points are keyed in as 91 and the design id. `added` counts
// the points this adds to the database.
void FieldStakeListWithRover(CVeltranoApp& app, SimulatorProcess& receiver, const std::string& receiverTranscript,
                             const std::string& receiverScript, const std::string& folder, int* added)
{
    CMainFrame* frame = app.GetMainFrame();
    CSvPnts* store = app.GetPnts();
    const int pointsAtStart = store->GetPointCount();
    ASSERT_NO_FATAL_FAILURE(FieldSwitchToNmeaRover(app));

    // From where the rover stands, 2 m north and then 2 m east again: a
    // point recorded at each by the position-log mode (its first epoch; the
    // measure button again ends the recording).
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &latitude, &longitude, nullptr, &altitude));
    const auto walkTo = [&](double lat, double lon) {
        const std::size_t arrivals = receiver.Said("! arrived");
        char line[160];
        std::snprintf(line, sizeof line, "move %.10f,%.10f,%.3f speed 4.0\n", lat, lon, altitude);
        vl::test::WriteHostFile(receiverScript, line);
        ASSERT_TRUE(receiver.ReadAgain("! script read again"));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver.Said("! arrived") > arrivals; }, 20000))
            << "the rover did not arrive";
    };
    const double pi = std::acos(-1.0), metre = 180.0 / pi / 6378137.0;
    const double north = 2.0 * metre, east = 2.0 * metre / std::cos(latitude * pi / 180.0);
    std::map<std::string, std::pair<double, double>> standAt;
    std::vector<std::string> listed;
    for (const auto& [lat, lon] : {std::pair{latitude + north, longitude}, std::pair{latitude + north, longitude + east}}) {
        ASSERT_NO_FATAL_FAILURE(walkTo(lat, lon));
        std::string id;
        ASSERT_NO_FATAL_FAILURE(FieldRecordRoverPoint(app, folder, &id));
        double la = 0.0, lo = 0.0;
        ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &la, &lo));
        standAt[id] = {la, lo};
        listed.push_back(id);
    }

    // Menu, Staking, Staking List.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Staking"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"Staking List"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CStakeListDlg* list = app.GetStakeListDlg();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsWindowVisible());
    // Add, a search by id, once for each point; the second search first
    // asks whether the last one is to be cleared: yes.
    const auto addById = [&](const std::string& id) {
        const std::wstring typed = CString(id.c_str()).GetString();
        AnswerNextModal(FieldStep([typed](CWnd* find) {
            ASSERT_NE(dynamic_cast<CFindDlg*>(find), nullptr);
            TapAsPerson(find->GetDlgItem(CFindDlg::IDC_BY_RANGE));
            TypeAsPerson(find, CFindDlg::IDC_ID_RANGE, typed.c_str());
            TapAsPerson(find->GetDlgItem(IDOK));
        }));
        TapAsPerson(list->GetDlgItem(CStakeListDlg::IDC_ADD));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    };
    ASSERT_NO_FATAL_FAILURE(addById(listed[0]));
    CPrompt::ScriptAnswer(1);
    ASSERT_NO_FATAL_FAILURE(addById(listed[1]));
    CGridCtrl& grid = list->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 3) << "the list does not hold the two points";
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(1, 0, &cell));
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    TapAsPerson(list->GetDlgItem(CStakeListDlg::IDC_STAKE));

    // Each point: the stake points dialog's OK, the rover onto the point,
    // the store command, the results' Store, the store dialog's OK.
    StkManager* stk = app.GetStakeManager();
    std::vector<std::string> staked;
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
            << "the stake points dialog did not show";
        const std::string design = CStringA(stk->GetStakePointsDialog()->Choice().Design().GetIdTxt()).GetString();
        ASSERT_EQ(standAt.count(design), 1u) << "not a listed point: " << design;
        EXPECT_EQ(std::find(staked.begin(), staked.end(), design), staked.end()) << design << " offered again";
        FieldTapItem(stk->GetStakePointsDialog(), IDOK);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000));
        CStakeBar* stake = frame->GetStakeBar();
        ASSERT_NO_FATAL_FAILURE(walkTo(standAt[design].first, standAt[design].second));
        const Pnt target = stake->GetTarget();
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                const Pnt& at = stake->GetCurrent();
                return std::hypot(at.x - target.x, at.y - target.y) <= 0.005;
            },
            10000))
            << "the bar's position did not reach " << design;
        AnswerNextModal(FieldStep([](CWnd* w) {
            auto* text = dynamic_cast<CTextDlg*>(w);
            ASSERT_NE(text, nullptr);
            TapAsPerson(text->GetBottomButton(0));
        }));
        AnswerNextModal(FieldStep([design](CWnd* dlg) {
            ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, CString(("91" + design).c_str()).GetString());
            FieldTapItem(dlg, IDOK);
        }));
        TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_STORE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        staked.push_back(design);
        CgPoint* stored = app.FindPoint(CString(("91" + design).c_str()));
        ASSERT_NE(stored, nullptr) << "91" << design << " not stored";
        EXPECT_EQ(stored->getRole(), 8);
        EXPECT_NEAR(stored->getNorthing(), target.y, 0.005);
        EXPECT_NEAR(stored->getEasting(), target.x, 0.005);
        EXPECT_EQ(app.FindPoint(CString(design.c_str()))->getRole(), 3) << design << " not marked staked";
    }
    // Both listed points staked: the bar closes, and with the list worked
    // through no further point is offered.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible());

    // The raw file: a GNSS stake record of each staked point, after the
    // design point's record, with the staked epoch's EP (and the antenna's
    // AH) before it, as a stored GNSS point has them.
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    for (const std::string& design : staked) {
        const std::size_t de = raw.rfind("DE,PN" + design + ",");
        ASSERT_NE(de, std::string::npos) << raw;
        const std::size_t gk = raw.find("GK,PN91" + design + ",", de);
        ASSERT_NE(gk, std::string::npos) << raw.substr(de);
        EXPECT_LT(raw.find("\nEP,TM", de), gk) << raw.substr(de);
        EXPECT_NE(raw.rfind("\nAH,DC2,", gk), std::string::npos) << raw.substr(0, gk);
    }
    *added = store->GetPointCount() - pointsAtStart;
}

// An office LandXML file with two parcels, copied onto the controller's
// "My Documents" under the project's own LandXML name (Field1_User.xml; the
// project has written none yet), added from the drawings menu: chosen in the
// chooser's "My Documents" folder, copied into the project folder and read
// into the project's LandXML document. The parcels list from the data menu
// shows its collection; Lot 8, tapped and stored as points only, gives its
// three corners as new points where the file puts them.
void FieldParcelFromLandXML(CVeltranoApp& app, const std::string& folder, int* stored)
{
    CMainFrame* frame = app.GetMainFrame();
    CgPointsVL* points = app.GetProjDocBase() ? app.GetProjDocBase()->GetCgPoints() : nullptr;
    ASSERT_TRUE(frame && points);
    ASSERT_FALSE(fs::exists(folder + "Field1_User.xml")) << "the project has its own LandXML file already";
    vl::test::WriteHostFile(vl::test::HostPath(L"\\My Documents\\Field1_User.xml"),
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/parcels-boundary.xml"));

    // Menu > Import / Export > Drawings > Add LandXML Background: the chooser
    // opens elsewhere; "My Documents" tapped in its folder tree, then the
    // file's row, then its first button.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 8); }));      // import / export
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1002); }));   // drawings
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1); }));      // add LandXML background
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NO_FATAL_FAILURE(SelectInMyDocuments(w, L"Field1_User.xml"));
        FieldShot(w, "fieldday_parcels_file_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_TRUE(fs::exists(folder + "Field1_User.xml")) << "the file was not copied into the project";
    LXDocVL* project = app.GetProjDoc() ? app.GetProjDoc()->GetLXDoc() : nullptr;
    ASSERT_NE(project, nullptr);
    ParcelsVL* block = project->GetParcels()->GetMap().Find(L"Block A");
    ASSERT_NE(block, nullptr) << "the parcels did not come into the project's LandXML";
    // The manager shows the file first under LandXML; closed (the menu was
    // left with the add).
    CBackGndMgrDlg* manager = app.GetBackgroundMgrDlg();
    ASSERT_TRUE(manager && manager->IsWindowVisible());
    FieldShot(manager, "fieldday_parcels_manager_480x640.png");
    FieldTapItem(manager, IDCANCEL);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    // Menu > Data > Parcels.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 7); }));   // data
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 3); }));   // parcels
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CParcelsDlg* list = frame->GetParcelsDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << "no parcels list";
    CGridCtrl& grid = list->GetGrid();
    int row = -1;
    for (int r = 0; r < grid.GetRowCount() && row < 0; ++r)
        if (grid.GetItemText(r, 1) == L"Lot 8")
            row = r;
    ASSERT_GE(row, 0) << "Lot 8 is not listed";
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, 1, &cell));
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(list->GetSelected(), block->GetParcelCollection()->GetMap().Find(L"Lot 8"));
    FieldShot(list, "fieldday_parcels_480x640.png");

    // The corners of Lot 8 in the file (northing, easting); it closes on the
    // first, which is not stored twice.
    const double corners[3][2] = {{4990.0, 1000.0}, {4990.0, 1030.0}, {4980.0, 1000.0}};
    for (const auto& c : corners)
        ASSERT_EQ(points->FindPointAt(0.001, c[0], c[1], 0.0, 0), nullptr) << "a point lies on a corner already";
    const int before = static_cast<int>(points->GetCount());
    CPrompt::ScriptAnswer(1);   // points only
    TapAsPerson(list->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    *stored = static_cast<int>(points->GetCount()) - before;
    EXPECT_EQ(*stored, 3);
    for (const auto& c : corners) {
        CgPoint* corner = points->FindPointAt(0.001, c[0], c[1], 0.0, 0);
        ASSERT_NE(corner, nullptr) << c[0] << " " << c[1];
        EXPECT_NEAR(corner->getNorthing(), c[0], 1e-6);
        EXPECT_NEAR(corner->getEasting(), c[1], 1e-6);
    }
    // Closed, the list brings the data page back: Back, then Close.
    FieldLeaveCalcPage();
    FieldTapItem(list, IDCANCEL);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(list->IsWindowVisible());
}

// A road set out with the total station again: the receiver let go and
// the simulator's profile connected; Menu, Roads; New names the road and
// its settings open on it; the start typed (station 0 at 5000 N, 998 E),
// one straight of 50 north typed in the alignment editor, which saves the
// road; Stake; station 20 and offset 2 typed, the point prism 5 stands on;
// its Stake (the staking information's OK without a turn), the prism
// measured from the instrument bar, the point stored (results, store
// dialog); the bar closes back to road staking, whose Cancel ends it.
void FieldRoadStakedAtStationAndOffset(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene,
                                       int* added)
{
    CMainFrame* frame = app.GetMainFrame();
    CSvPnts* store = app.GetPnts();
    const int pointsAtStart = store->GetPointCount();
    // The rover of the staking list is let go by the menu's Disconnect in a
    // project whose total station was connected at this start.
    ASSERT_EQ(app.GetG2()->IsReceiverOnline(), 1);
    int receiverAtDialog = -1;
    ASSERT_NO_FATAL_FAILURE(FieldSwitchInstrument(
        frame,
        [&](CInstProfDlg* dialog) {
            receiverAtDialog = app.GetG2()->IsReceiverOnline();
            FieldTapItem(dialog, CInstProfDlg::IDC_TOTAL_STATION);
            EXPECT_EQ(dialog->GetProfileText(dialog->GetProfileSelection()), CString(L"Simulator (GeoCOM)"));
            TapAsPerson(dialog->GetBottomButton(0));   // connect
        },
        0));
    EXPECT_EQ(receiverAtDialog, 0) << "the menu's Disconnect did not let the receiver go";
    ASSERT_EQ(app.GetT2()->IsConnected(), 1) << "the total station did not connect again";
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_TRUE(
        vl::ui::test::PumpUntil([&] { return bar->GetStoredLinkState() == CT2DialogBar::LINK_TOTALSTATION; }, 20000));
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[3].id));
    ASSERT_TRUE(sim.ReadAgain());

    // Menu, Roads: the road list; New, the road's name typed.
    StkManager* stk = app.GetStakeManager();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Roads"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << "the road list did not show";
    CPrompt::ScriptAnswer(1, L"Field road");
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_NEW_ROAD));
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetName(), CString(L"Field road"));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings && settings->IsWindowVisible()) << "the road's settings did not open";

    // The start: station 0 at 5000 N, 998 E.
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_EDIT_START));
    CAlignSettings_StartDlg* start = settings->GetStartDlg();
    ASSERT_TRUE(start && start->IsWindowVisible());
    const bool northFirst = app.GetUtil()->GetCoordIndex(0) == 0;
    TypeAsPerson(start, CAlignSettings_StartDlg::IDC_STATION, L"0");
    TypeAsPerson(start, northFirst ? CAlignSettings_StartDlg::IDC_COORD0 : CAlignSettings_StartDlg::IDC_COORD1,
                 L"5000");
    TypeAsPerson(start, northFirst ? CAlignSettings_StartDlg::IDC_COORD1 : CAlignSettings_StartDlg::IDC_COORD0,
                 L"998");
    DesktopTapAsPerson(start->GetDlgItem(CAlignSettings_StartDlg::IDC_STATION));
    TapAsPerson(start->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());

    // The alignment editor from the settings' alignment menu: a straight
    // added, its length typed in the line editor's grid; OK, OK.
    vl::ui::test::AnswerNextPopupMenu(CAlignSettings::ID_EDIT_GEOMETRY);
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_MENU_ALIGNMENT));
    CAlignEditor* editor = settings->GetAlignEditorDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return editor && editor->GetAlignment() == road; }));
    ASSERT_TRUE(editor->IsWindowVisible());
    vl::ui::test::AnswerNextPopupMenu(CAlignEditor::ID_ADD_LINE);
    TapAsPerson(editor->GetButton(CAlignEditor::IDC_ADD));
    CLineEditor* line = editor->GetLineEditor();
    ASSERT_TRUE(line && line->IsWindowVisible());
    CGridCtrl& grid = line->GetGrid();
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(CLineEditor::ROW_LENGTH, 1, &cell));
    ASSERT_TRUE(vl::ui::test::DesktopTap(&grid, cell.CenterPoint()));
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    ASSERT_TRUE(vl::ui::test::KeyboardType(L"50"));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
    TapAsPerson(line->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(editor->IsWindowVisible());
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());
    EXPECT_NEAR(road->GetLength(), 50.0, 1e-9);
    FieldShot(settings, "fieldday_road_settings_480x640.png");

    // Stake: station 20, offset 2 (prism 5, 20 north of the station).
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeDlg* staking = stk->GetAlignStakeDlg();
    ASSERT_TRUE(staking && staking->IsWindowVisible()) << "road staking did not open";
    TypeAsPerson(staking, CAlignStakeDlg::IDC_STATION, L"20");
    TypeAsPerson(staking, CAlignStakeDlg::IDC_OFFSET, L"2");
    DesktopTapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STATION));
    EXPECT_NEAR(staking->m_StakePoint.y, kFieldPrisms[3].north, 1e-6);
    EXPECT_NEAR(staking->m_StakePoint.x, kFieldPrisms[3].east, 1e-6);
    FieldShot(staking, "fieldday_road_staking_480x640.png");
    // "With Robotic staking unticked on the Staking page of the program
    // settings the staking information shows before the instrument turns:
    // untick the turn (the road has no profile) and OK" (unticked by taps
    // earlier in the day).
    ASSERT_EQ(stk->m_RoboticMode, 0);
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CStakeInfoDlg*>(w), nullptr);
        FieldTapItem(w, CStakeInfoDlg::IDC_TURN);
        EXPECT_EQ(w->IsDlgButtonChecked(CStakeInfoDlg::IDC_TURN), BST_UNCHECKED);
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STAKE_POINT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000))
        << "the stake bar did not open";
    CStakeBar* stake = frame->GetStakeBar();
    EXPECT_EQ(stake->GetAlignment(), road);

    // "tap the measure button: the stake bar shows the guidance to the
    // point. Tap the stake bar's Store and store the point as 80".
    const int pointsBeforeMeasure = store->GetPointCount();
    CWnd* measure = bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
    ASSERT_TRUE(
        vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); }, 10000));
    TapAsPerson(measure);
    ASSERT_TRUE(
        vl::ui::test::PumpUntil([&] { return stake->GetDlgItem(CStakeBar::IDC_STORE)->IsWindowEnabled(); }, 10000))
        << "the measurement gave no guidance: ready " << stake->IsReady() << " shots " << stake->GetShotCount()
        << " current " << stake->GetCurrent().x << " " << stake->GetCurrent().y << " target "
        << stake->GetTarget().x << " " << stake->GetTarget().y << " kind " << stake->GetStakeKind() << " can "
        << stake->CanStore() << " mode " << frame->GetCurrentMode() << " measure " << measure->IsWindowEnabled();
    FieldShot(frame, "fieldday_road_stakebar_480x640.png");
    EXPECT_EQ(store->GetPointCount(), pointsBeforeMeasure) << "the measure button stored a point";
    // The prism on the target: the map shows the target ring, the rod and
    // the road's centre line at station 20 (5020 N, 998 E).
    EXPECT_TRUE(MapInSight(app.GetNDCView(), app.GetNDCModel(), kFieldPrisms[3].east, kFieldPrisms[3].north,
                           stk->GetTolerance(0), kTargetRingPixels, "the target ring"));
    EXPECT_TRUE(MapInSight(app.GetNDCView(), app.GetNDCModel(), stake->GetCurrent().x, stake->GetCurrent().y, 0.0,
                           0.0, "the rod"));
    EXPECT_TRUE(MapInSight(app.GetNDCView(), app.GetNDCModel(), 998.0, 5020.0, 0.0, 0.0, "the road"));
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr);
        TapAsPerson(text->GetBottomButton(0));
    }));
    AnswerNextModal(FieldStep([](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"80");
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* staked = app.FindPoint(L"80");
    ASSERT_NE(staked, nullptr) << "the road point was not stored";
    EXPECT_NEAR(staked->getNorthing(), kFieldPrisms[3].north, 0.001);
    EXPECT_NEAR(staked->getEasting(), kFieldPrisms[3].east, 0.001);

    // Back to road staking on the road; its Cancel ends it.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return staking->IsWindowVisible() != 0; }, 5000))
        << "the stake bar did not return to road staking";
    EXPECT_EQ(staking->GetAlignment(), road);
    EXPECT_NE(frame->GetCurrentMode(), 7);
    TapAsPerson(staking->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(staking->IsWindowVisible());
    *added = store->GetPointCount() - pointsAtStart;
}

// A cell of a dialog's grid typed as a person types it: a tap on it, then
// the keys (the first starts the edit) and Enter.
void FieldTypeInGridCell(CGridCtrl& grid, int row, int col, const std::wstring& text)
{
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
    ASSERT_TRUE(vl::ui::test::DesktopTap(&grid, cell.CenterPoint()));
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
}

// The field road's profile and template typed in and staked by them: Menu,
// Roads, the road's settings; a new profile from the profile menu opens the
// profile editor, where two points are appended (station 0 at 100, station
// 50 by a grade of 2 %); OK. A new template set from the template menu
// opens the template tool, where two zones of the left side are added (a
// lane 3 wide falling 2 % and a shoulder 1 wide falling 4 %) and copied to
// the right side; OK. The template option ticked, Stake: at station 20,
// offset 2 the design point lies in the right lane, 0.04 below the profile's
// 100.4. Road staking's Cancel ends it.
void FieldRoadTemplateStakedAtStation(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    StkManager* stk = app.GetStakeManager();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Roads"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << "the road list did not show";
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_NE(road, nullptr);
    ASSERT_EQ(road->GetName(), CString(L"Field road"));
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings && settings->IsWindowVisible()) << "the road's settings did not open";

    // A new profile (the proposed name); the editor opens on it.
    CPrompt::ScriptAnswer(1);
    vl::ui::test::AnswerNextPopupMenu(CAlignSettings::ID_NEW_PROFILE);
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_MENU_PROFILE));
    CProfileEditor* profile = settings->GetProfileEditor();
    ASSERT_TRUE(profile && profile->IsWindowVisible()) << "the profile editor did not open";
    for (int i = 0; i < 2; ++i) {
        vl::ui::test::AnswerNextPopupMenu(CProfileEditor::ID_ADD_PVI);
        TapAsPerson(profile->GetButton(CProfileEditor::IDC_APPEND));
    }
    CGridCtrl& points = profile->GetGrid();
    ASSERT_EQ(points.GetRowCount(), 3);
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(points, 2, 2, L"50"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(points, 1, 3, L"100"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(points, 2, 4, L"2"));
    auto* vertical = dynamic_cast<ProfAlignVL*>(road->m_pCurrentProfile);
    ASSERT_NE(vertical, nullptr);
    ASSERT_EQ(vertical->PVIElements().size(), 2u);
    EXPECT_DOUBLE_EQ(vertical->PVIElements()[1]->getStation(), 50.0);
    EXPECT_DOUBLE_EQ(vertical->PVIElements()[1]->getElevation(), 101.0);
    FieldShot(profile, "fieldday_profile_editor_480x640.png");
    TapAsPerson(profile->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());

    // A new template set (the proposed name); the tool opens on its left side.
    CPrompt::ScriptAnswer(1);
    vl::ui::test::AnswerNextPopupMenu(CAlignSettings::ID_NEW_TEMPLATE);
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_MENU_TEMPLATE));
    CTemplateTool* tool = settings->GetTemplateTool();
    ASSERT_TRUE(tool && tool->IsWindowVisible()) << "the template tool did not open";
    ASSERT_EQ(tool->GetTemplateSet(), road->m_TemplateSet);
    for (int i = 0; i < 2; ++i) {
        vl::ui::test::AnswerNextPopupMenu(CTemplateTool::ID_ADD_ZONE);
        TapAsPerson(tool->GetButton(CTemplateTool::IDC_ZONE_MENU));
    }
    CGridCtrl& grid = tool->GetGrid();
    ASSERT_EQ(grid.GetRowCount(), 3);
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(grid, 1, 1, L"3"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(grid, 1, 3, L"-2"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(grid, 2, 1, L"1"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInGridCell(grid, 2, 3, L"-4"));
    EXPECT_EQ(grid.GetItemText(1, 3), CString(L"-2.000%"));
    EXPECT_EQ(grid.GetItemText(2, 4), CString(L"-0.040m"));
    vl::ui::test::AnswerNextPopupMenu(CTemplateTool::ID_COPY_2_TO_1);
    TapAsPerson(tool->GetButton(CTemplateTool::IDC_ZONE_MENU));
    TapAsPerson(tool->GetDlgItem(CTemplateTool::IDC_SIDE1));
    ASSERT_EQ(grid.GetRowCount(), 3) << "the right side holds the copies";
    TapAsPerson(tool->GetButton(CTemplateTool::IDC_GRAPH_TOGGLE));
    FieldShot(tool, "fieldday_template_tool_480x640.png");
    EXPECT_DOUBLE_EQ(tool->GetGraphExtents().minOffset, -4.0);
    EXPECT_DOUBLE_EQ(tool->GetGraphExtents().maxOffset, 4.0);
    TapAsPerson(tool->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());

    // Staking by the template at station 20, offset 2.
    if (!settings->IsDlgButtonChecked(CAlignSettings::IDC_OPT_TEMPLATE))
        TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_OPT_TEMPLATE));
    ASSERT_TRUE(settings->IsDlgButtonChecked(CAlignSettings::IDC_OPT_TEMPLATE));
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeDlg* staking = stk->GetAlignStakeDlg();
    ASSERT_TRUE(staking && staking->IsWindowVisible()) << "road staking did not open";
    EXPECT_EQ(road->m_UseTemplate, 1);
    TypeAsPerson(staking, CAlignStakeDlg::IDC_STATION, L"20");
    TypeAsPerson(staking, CAlignStakeDlg::IDC_OFFSET, L"2");
    DesktopTapAsPerson(staking->GetDlgItem(CAlignStakeDlg::IDC_STATION));
    EXPECT_NEAR(staking->m_StakePoint.y, kFieldPrisms[3].north, 1e-6);
    EXPECT_NEAR(staking->m_StakePoint.x, kFieldPrisms[3].east, 1e-6);
    EXPECT_NEAR(staking->m_DesignElev, 100.36, 1e-6) << "the design elevation by the profile and template";
    FieldShot(staking, "fieldday_road_template_staking_480x640.png");
    TapAsPerson(staking->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    EXPECT_FALSE(staking->IsWindowVisible());
}

// Types a value into a value cell of an element editor's grid as a person:
// a tap opens the cell's editor, its text is replaced, Enter ends it.
void FieldTypeInValueCell(CGridCtrl& grid, int row, const wchar_t* text)
{
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, 1, &cell));
    ASSERT_TRUE(vl::ui::test::DesktopTap(&grid, cell.CenterPoint()));
    vl::ui::test::ProcessEvents();
    ASSERT_NE(CWnd::GetFocus(), &grid) << "no cell editor opened on row " << row;
    ASSERT_TRUE(vl::ui::test::KeyboardKey('A', 0, true));
    ASSERT_TRUE(vl::ui::test::KeyboardType(text));
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_RETURN));
    vl::ui::test::ProcessEvents();
}

// 30. The day's road ("Field road", a straight of 50 from station 0 at
// 5000 N 998 E) gets, from the road list, its settings and the alignment
// editor, a spiral-curve-spiral group after the straight (spirals of 20,
// radius 100, curve of 30) and a station equation at internal station 60
// ahead 1000; the road settings' OK writes the project's LandXML file,
// which validates and reads back with the same elements and equation.
void FieldRoadGeometryTypedIn(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    StkManager* stk = app.GetStakeManager();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Roads"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << "the road list did not show";
    int roadRow = -1;
    for (int r = 0; r < list->GetGrid().GetRowCount(); ++r)
        if (auto* road = dynamic_cast<AlignmentVL*>(list->GetRowObject(r)); road && road->GetName() == L"Field road")
            roadRow = r;
    ASSERT_GE(roadRow, 0) << "the day's road is not listed";
    CRect rc;
    ASSERT_TRUE(list->GetGrid().GetCellRect(roadRow, 0, &rc));
    vl::ui::test::Tap(&list->GetGrid(), rc.CenterPoint());
    vl::ui::test::ProcessEvents();
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_TRUE(road && road->GetName() == L"Field road");
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(settings && settings->IsWindowVisible()) << "the road's settings did not open";
    vl::ui::test::AnswerNextPopupMenu(CAlignSettings::ID_EDIT_GEOMETRY);
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_MENU_ALIGNMENT));
    CAlignEditor* editor = settings->GetAlignEditorDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return editor && editor->GetAlignment() == road; }));
    ASSERT_TRUE(editor->IsWindowVisible());

    // The straight selected, a spiral-curve-spiral group added after it.
    ASSERT_TRUE(editor->GetGrid().GetCellRect(1, 0, &rc));
    vl::ui::test::Tap(&editor->GetGrid(), rc.CenterPoint());
    vl::ui::test::ProcessEvents();
    vl::ui::test::AnswerNextPopupMenu(CAlignEditor::ID_ADD_SCS);
    TapAsPerson(editor->GetButton(CAlignEditor::IDC_ADD));
    CSCSEditor* group = editor->GetSCSEditor();
    ASSERT_TRUE(group && group->IsWindowVisible()) << "the group editor did not open";
    // The group is computed once all four are typed, with no notice before.
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(group->GetGrid(), CSCSEditor::ROW_ENTRY_LENGTH, L"20"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(group->GetGrid(), CSCSEditor::ROW_EXIT_LENGTH, L"20"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(group->GetGrid(), CSCSEditor::ROW_RADIUS, L"100"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(group->GetGrid(), CSCSEditor::ROW_CURVE_LENGTH, L"30"));
    CPrompt::ResetTestHook();
    EXPECT_EQ(group->GetRowText(CSCSEditor::ROW_SC_STATION), CString(L"0+070.000"));
    EXPECT_EQ(group->GetRowText(CSCSEditor::ROW_ST_STATION), CString(L"0+120.000"));
    FieldShot(group, "fieldday_scs_editor_480x640.png");
    TapAsPerson(group->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(editor->IsWindowVisible());
    ASSERT_EQ(road->GetGeometry()->GeomList().size(), 4u);
    EXPECT_NEAR(road->GetLength(), 120.0, 1e-6);
    const Pnt st = [&] {
        Pnt p;
        CoordGeomType* exit = road->GetGeometry()->GeomList()[3];
        EXPECT_TRUE(exit->getEnd() && exit->getEnd()->GetPnt(p, exit));
        return p;
    }();

    // A station equation at internal station 60: stations go on at 1+000.
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CStaEqEditor*>(w), nullptr);
        TypeAsPerson(w, CStaEqEditor::IDC_INTERNAL, L"60");
        TypeAsPerson(w, CStaEqEditor::IDC_AHEAD, L"1000");
        TypeAsPerson(w, CStaEqEditor::IDC_DESC, L"field");
        DesktopTapAsPerson(w->GetDlgItem(CStaEqEditor::IDC_INTERNAL));
        FieldTapItem(w, IDOK);
    }));
    vl::ui::test::AnswerNextPopupMenu(CAlignEditor::ID_ADD_EQUATION);
    TapAsPerson(editor->GetButton(CAlignEditor::IDC_ADD));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(road->staequation()->GetCount(), 1);
    EXPECT_NEAR(road->ToDisplayStation(80, 0, nullptr), 1020.0, 1e-9);
    TapAsPerson(editor->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    ASSERT_TRUE(settings->IsWindowVisible());
    TapAsPerson(settings->GetDlgItem(CKWDialog::IDC_FIRST_BUTTON));
    vl::ui::test::ProcessEvents();
    // Back in the road list; closed, it hands back to the menu, closed too.
    ASSERT_TRUE(list->IsWindowVisible());
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
    TapAsPerson(list->GetDlgItem(CKWDialog::IDC_SECOND_BUTTON));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    // The written file: valid against its schema, read back the same.
    LXDocVL* project = road->GetLXDocParent() ? dynamic_cast<LXDocVL*>(road->GetLXDocParent()) : nullptr;
    ASSERT_NE(project, nullptr);
    const std::string host = vl::test::HostPath(std::wstring(project->GetUserXmlPath().GetString()));
    ASSERT_TRUE(fs::exists(host)) << host;
    const std::string text = vl::test::ReadHostFile(host);
    const std::string schema = vl::test::SourceDir() + (text.find("LandXML-1.2") != std::string::npos
                                                            ? "/testdata/landxml/LandXML-1.2.xsd"
                                                            : "/testdata/landxml/LandXML-1.0.xsd");
    bool ok = false;
    const std::string report = vl::test::RunCommand("xmllint --noout --schema '" + schema + "' '" + host + "' 2>&1", ok);
    EXPECT_TRUE(ok) << report;
    LXDocVL back;
    LandXML reader;
    Units units;
    CString error, warnings;
    ASSERT_TRUE(reader.Load(project->GetUserXmlPath(), &back, &units, &error, &warnings)) << CStringA(error).GetString();
    AlignmentVL* read = nullptr;
    for (auto& set : back.GetAlignments()->GetMap())
        if (set.second)
            if (AlignmentVL* a = set.second->GetAlignmentCollection()->GetMap().Find(L"Field road"))
                read = a;
    ASSERT_NE(read, nullptr) << text;
    std::vector<CString> kinds;
    for (CoordGeomType* e : read->GetGeometry()->GeomList())
        kinds.push_back(e->GetTypeStr());
    EXPECT_EQ(kinds, (std::vector<CString>{L"Line", L"Spiral", L"Curve", L"Spiral"}));
    EXPECT_NEAR(read->GetLength(), 120.0, 1e-6);
    ASSERT_EQ(read->staequation()->GetCount(), 1);
    StaEquation* eq = read->staequation()->List()[0];
    EXPECT_NEAR(eq->getStaInternal(), 60.0, 1e-9);
    EXPECT_NEAR(eq->getStaBack(), 60.0, 1e-9);
    EXPECT_NEAR(eq->getStaAhead(), 1000.0, 1e-9);
    EXPECT_EQ(eq->getDesc(), CString(L"field"));
    Pnt end;
    ASSERT_EQ(read->PointAtStation(end, 120.0, 0.0, 1, 0), 1);
    EXPECT_NEAR(end.x, st.x, 0.0005);
    EXPECT_NEAR(end.y, st.y, 0.0005);
}

// The figure's first segment (prisms 2 and 3) tapped on the map while the
// line selection bar is up, and the pick accepted.
FigInfo* FieldPickFigureOnMap(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    [&] { ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 12; }, 5000)); }();
    auto* select = dynamic_cast<CSelectLineToolbar*>(frame->GetCreatedBarByTemplate(CSelectLineToolbar::IDD));
    if (!select || frame->GetCurrentMode() != 12) {
        ADD_FAILURE() << "the line selection bar did not show";
        return nullptr;
    }
    const FieldPrism &a = kFieldPrisms[0], &b = kFieldPrisms[1];
    const CPoint at = FieldPixel(app, (a.east + b.east) / 2, (a.north + b.north) / 2);
    CWnd* view = frame->GetVeltranoView();
    CRect map;
    view->GetClientRect(&map);
    if (!map.PtInRect(at)) {
        ADD_FAILURE() << "the figure is off the map";
        return nullptr;
    }
    [&] { ASSERT_TRUE(vl::ui::test::DesktopTap(view, at)); }();
    vl::ui::test::ProcessEvents();
    FigInfo* figure = select->GetResultFigure();
    if (!figure) {
        ADD_FAILURE() << "the tap picked no figure";
        return nullptr;
    }
    TapAsPerson(select->GetDlgItem(CSelectLineToolbar::IDC_ACCEPT));
    return figure;
}

// 31. A figure of the survey staked at station 10 and offset 2 along it:
// Menu, Staking, Stake Lines; the line picked on the map; the station and
// offset typed; Stake Point puts the stake bar on the point; its Close
// brings the line dialog back, whose Close ends it.
void FieldLineStakedAtStationAndOffset(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    StkManager* stk = app.GetStakeManager();
    FieldTapNamed(frame->GetViewControlBar(), CViewControlDlg::IDC_TOPVIEW, L"Top");
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Staking"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1, L"Stake Lines"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    FigInfo* figure = FieldPickFigureOnMap(app);
    ASSERT_NE(figure, nullptr);
    CStkLineDlg* dialog = stk->m_pStkLineDlg;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog && dialog->IsWindowVisible(); }, 5000))
        << "the line staking dialog did not come back with the line";
    EXPECT_EQ(dialog->GetLine(), figure);
    TypeAsPerson(dialog, CStkLineDlg::IDC_STATION, L"10");
    TypeAsPerson(dialog, CStkLineDlg::IDC_OFFSET, L"2");
    DesktopTapAsPerson(dialog->GetDlgItem(CStkLineDlg::IDC_STATION));
    EXPECT_EQ(dialog->GetStation(), 10.0);
    EXPECT_EQ(dialog->GetOffset(), 2.0);
    FieldShot(dialog, "fieldday_stake_line_480x640.png");
    Pnt expected;
    ASSERT_EQ(CFigures::PointAtFigureStation(figure, 10.0, 2.0, expected), 1);
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CStakeInfoDlg*>(w), nullptr);
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(dialog->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000))
        << "the stake bar did not open";
    CStakeBar* stake = frame->GetStakeBar();
    EXPECT_NEAR(stake->GetTarget().x, expected.x, 0.001);
    EXPECT_NEAR(stake->GetTarget().y, expected.y, 0.001);
    EXPECT_EQ(stake->GetAlignment(), dialog->GetLineAlignment());
    FieldShot(frame, "fieldday_stake_line_bar_480x640.png");
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000))
        << "closing the stake bar did not return to line staking";
    TapAsPerson(dialog->GetBottomButton(1));
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
}

// 32. Reference-line staking from the road settings: the road list's
// Select opens the field road's settings; the reference line picked on the
// map is the survey's figure; Stake opens reference-line staking at the
// line's first station; station 20 typed, Stake; prism 5 measured and
// stored as 81 writes the "RefLineStake," record; the bar returns to the
// dialog one station on (the line's end, which comes first), whose Cancel
// ends it.
void FieldReferenceLineStaking(CVeltranoApp& app, SimulatorProcess& sim, const std::string& scene,
                               const std::string& folder, int* added)
{
    CMainFrame* frame = app.GetMainFrame();
    CSvPnts* store = app.GetPnts();
    const int pointsAtStart = store->GetPointCount();
    StkManager* stk = app.GetStakeManager();
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[3].id));
    ASSERT_TRUE(sim.ReadAgain());
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Roads"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CAlignmentDlg* list = stk->GetAlignmentDlg();
    ASSERT_TRUE(list && list->IsWindowVisible()) << "the road list did not show";
    // The road's row tapped, then Select.
    CGridCtrl& rows = list->GetGrid();
    int row = -1;
    for (int r = 0; r < rows.GetRowCount(); ++r)
        if (rows.GetItemText(r, 0).Find(L"Field road") >= 0)
            row = r;
    ASSERT_GE(row, 0) << "the road is not listed";
    CRect cell;
    ASSERT_TRUE(rows.GetCellRect(row, 0, &cell));
    ASSERT_TRUE(vl::ui::test::DesktopTap(&rows, cell.CenterPoint()));
    vl::ui::test::ProcessEvents();
    AlignmentVL* road = list->GetSelectedRoad();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetName(), CString(L"Field road"));
    TapAsPerson(list->GetDlgItem(CAlignmentDlg::IDC_SELECT_ROAD));
    CAlignSettings* settings = stk->GetRoadSettingsDlg();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings && settings->IsWindowVisible(); }, 5000))
        << "the road's settings did not open";
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_PICK_REFLINE));
    FigInfo* figure = FieldPickFigureOnMap(app);
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return settings->IsWindowVisible() != 0; }, 5000));
    EXPECT_EQ(settings->IsDlgButtonChecked(CAlignSettings::IDC_OPT_REFLINE), BST_CHECKED);
    FieldShot(settings, "fieldday_road_refline_settings_480x640.png");
    TapAsPerson(settings->GetDlgItem(CAlignSettings::IDC_STAKE));
    CAlignStakeRefLogic* logic = stk->GetRefLineLogic();
    EXPECT_EQ(logic->GetRefLine(), figure);
    EXPECT_EQ(logic->GetAlignment(), road);
    CAlignStakeRefDlg* dialog = stk->m_pAlignStakeRefDlg;
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog && dialog->IsWindowVisible(); }, 5000))
        << "reference-line staking did not open";
    TypeAsPerson(dialog, CAlignStakeRefDlg::IDC_STATION, L"20");
    FieldShot(dialog, "fieldday_refline_staking_480x640.png");
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CStakeInfoDlg*>(w), nullptr);
        FieldTapItem(w, CStakeInfoDlg::IDC_TURN);
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(dialog->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_NEAR(logic->GetStation(), 20.0, 1e-9);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000))
        << "the stake bar did not open";
    CStakeBar* stake = frame->GetStakeBar();
    Pnt design;
    ASSERT_EQ(logic->ComputeDesignPoint(design, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(stake->GetTarget().x, design.x, 0.001);
    EXPECT_NEAR(stake->GetTarget().y, design.y, 0.001);

    CT2DialogBar* bar = frame->GetT2Bar();
    CWnd* measure = bar->GetDlgItem(CT2DialogBar::IDC_MEASURE);
    ASSERT_TRUE(
        vl::ui::test::PumpUntil([&] { return measure->IsWindowVisible() && measure->IsWindowEnabled(); }, 10000));
    TapAsPerson(measure);
    ASSERT_TRUE(
        vl::ui::test::PumpUntil([&] { return stake->GetDlgItem(CStakeBar::IDC_STORE)->IsWindowEnabled(); }, 10000))
        << "the measurement gave no guidance";
    FieldShot(frame, "fieldday_refline_stakebar_480x640.png");
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* text = dynamic_cast<CTextDlg*>(w);
        ASSERT_NE(text, nullptr);
        TapAsPerson(text->GetBottomButton(0));
    }));
    AnswerNextModal(FieldStep([](CWnd* dlg) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(dlg), nullptr);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, L"81");
        FieldTapItem(dlg, IDOK);
    }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_STORE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_NE(app.FindPoint(L"81"), nullptr) << "the staked point was not stored";
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const std::size_t record = raw.find("--RefLineStake,SS");
    ASSERT_NE(record, std::string::npos) << raw.substr(raw.size() > 3000 ? raw.size() - 3000 : 0);
    const std::string line = raw.substr(record, raw.find_first_of("\r\n", record) - record);
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 18) << line;
    EXPECT_NE(line.find(",PN81,"), std::string::npos) << line;
    EXPECT_NE(line.find(",NMField road"), std::string::npos) << line;

    // Back to the dialog, one station on; Cancel ends it.
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dialog->IsWindowVisible() != 0; }, 5000))
        << "the stake bar did not return to reference-line staking";
    // (the next multiple of the interval, or the end of the line's range)
    EXPECT_GT(logic->GetStation(), 20.0);
    EXPECT_NEAR(logic->GetStation(), std::min(30.0, logic->GetStationMax()), 1e-9);
    FieldShot(dialog, "fieldday_refline_next_480x640.png");
    TapAsPerson(dialog->GetBottomButton(1));
    EXPECT_FALSE(dialog->IsWindowVisible());
    *added = store->GetPointCount() - pointsAtStart;
}

// 33. The graphic stake view with the rover: a point recorded where the
// rover stands, the rover 10 m south of it; the point staked by its id from
// the stake points dialog and the walk view chosen on the stake bar's method
// button; the rover walks onto the point at 1 m/s: the walk picture shows
// the distance and, inside the close-range distance, the view switches to
// the grid. The guidance rows back, the bar closed, the stake points dialog
// cancelled. `added` counts the recorded point.
void FieldStakeViewWalkToGrid(CVeltranoApp& app, SimulatorProcess& receiver, const std::string& receiverTranscript,
                              const std::string& receiverScript, const std::string& folder, int* added)
{
    CMainFrame* frame = app.GetMainFrame();
    CSvPnts* store = app.GetPnts();
    const int pointsAtStart = store->GetPointCount();
    ASSERT_NO_FATAL_FAILURE(FieldSwitchToNmeaRover(app));
    std::string id;
    ASSERT_NO_FATAL_FAILURE(FieldRecordRoverPoint(app, folder, &id));
    double latitude = 0.0, longitude = 0.0, altitude = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &latitude, &longitude, nullptr, &altitude));
    const auto walkTo = [&](double lat, double lon, double speed) {
        char line[160];
        std::snprintf(line, sizeof line, "move %.10f,%.10f,%.3f speed %.1f\n", lat, lon, altitude, speed);
        vl::test::WriteHostFile(receiverScript, line);
        ASSERT_TRUE(receiver.ReadAgain("! script read again"));
    };
    const double pi = std::acos(-1.0), metre = 180.0 / pi / 6378137.0;
    std::size_t arrivals = receiver.Said("! arrived");
    ASSERT_NO_FATAL_FAILURE(walkTo(latitude - 10.0 * metre, longitude, 4.0));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver.Said("! arrived") > arrivals; }, 20000))
        << "the rover did not get away from the point";

    // The point staked by its id; the staking list, worked through by now,
    // is turned off when the program asks.
    const std::size_t asked = CPrompt::Shown().size();
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Staking"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Stake Points"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    StkManager* stk = app.GetStakeManager();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible(); }, 10000))
        << "the stake points dialog did not show";
    ASSERT_GT(CPrompt::Shown().size(), asked);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(StkManager::IDS_LIST_EXHAUSTED)));
    EXPECT_EQ(stk->m_UseStakeList, 0);
    CStkPntDlg* points = stk->GetStakePointsDialog();
    TypeAsPerson(points, CStkPntDlg::IDC_POINT_ID, CString(id.c_str()).GetString());
    DesktopTapAsPerson(points->GetDlgItem(CStkPntDlg::IDC_DESCRIPTION));
    FieldTapItem(points, IDOK);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() == 7; }, 5000))
        << "the stake bar did not open";
    CStakeBar* stake = frame->GetStakeBar();
    EXPECT_EQ(stake->GetTarget().GetIdTxt(), CString(id.c_str()));

    // The walk view from the method button.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1, L"Walk view"); }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_PROCEDURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CStakeViewDlg* view = frame->GetStakeViewDlg();
    ASSERT_NE(view, nullptr) << "the stake view was not made";
    ASSERT_TRUE(view->IsWindowVisible()) << "the stake view is not shown";
    // Walking onto the point at 1 m/s: the walk picture, then the grid.
    arrivals = receiver.Said("! arrived");
    ASSERT_NO_FATAL_FAILURE(walkTo(latitude, longitude, 1.0));
    // Once the fixes show the walk north, the needle points straight ahead.
    const auto ahead = [](double a) { return a >= 0.0 && (a < 20.0 || a > 340.0); };
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return view->m_Procedure == 1 && view->m_HasData && ahead(view->m_Heading); }, 10000))
        << "no walk picture with the direction of walking; heading " << view->m_Heading;
    EXPECT_TRUE(ahead(view->m_ArrowAngle)) << view->m_ArrowAngle;
    const double walking = std::wcstod(view->m_DistanceText.GetString(), nullptr);
    EXPECT_GT(walking, 4.0) << CStringA(view->m_DistanceText).GetString();
    FieldShot(view, "fieldday_stake_view_walk_480x640.png");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return view->m_Switching == 1; }, 20000))
        << "the view did not switch inside the close-range distance; shown "
        << CStringA(view->m_DistanceText).GetString();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return view->m_Switching == 0 && view->m_Procedure == 2; }, 10000))
        << "the grid did not follow the switch notice";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return receiver.Said("! arrived") > arrivals; }, 20000))
        << "the rover did not arrive";
    vl::ui::test::PumpUntil([&] { return view->m_RowInTol[0] == 1 && view->m_RowInTol[1] == 1; }, 5000);
    FieldShot(view, "fieldday_stake_view_grid_480x640.png");
    EXPECT_EQ(view->m_RowInTol[0], 1);
    EXPECT_EQ(view->m_RowInTol[1], 1);

    // The guidance rows back; the bar closed; the stake points dialog cancelled.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Guidance rows"); }));
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_PROCEDURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(view->IsWindowVisible());
    TapAsPerson(stake->GetDlgItem(CStakeBar::IDC_CLOSE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));
    if (stk->GetStakePointsDialog() && stk->GetStakePointsDialog()->IsWindowVisible())
        FieldTapItem(stk->GetStakePointsDialog(), IDCANCEL);
    *added = store->GetPointCount() - pointsAtStart;
}

// 34. Menu, Calculations, Curve Calculator: the curve calculator opens on
// a free curve of its own, solves the radius and length typed in, and its
// Close ends it.
void FieldCurveCalculatorOpensFromTheMenu(CVeltranoApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 4, L"Calculations"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Curve Calculator"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CCurveEditor* calculator = CCurveEditor::Instance();
    ASSERT_NE(calculator, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return calculator->IsWindowVisible() != 0; }, 5000))
        << "the curve calculator did not open";
    EXPECT_EQ(calculator->IsCalculator(), 1);
    // Radius and length typed (the list's first mode): a 50 arc of radius
    // 100 turns through 50/100 radians.
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(calculator->GetGrid(), CCurveEditor::ROW_RADIUS, L"100"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeInValueCell(calculator->GetGrid(), CCurveEditor::ROW_LENGTH, L"50"));
    ASSERT_NE(calculator->GetWorkingCurve(), nullptr);
    EXPECT_NEAR(calculator->GetWorkingCurve()->getDelta(), 0.5 * 180.0 / 3.14159265358979323846, 1e-9);
    FieldShot(calculator, "fieldday_curve_calculator_480x640.png");
    FieldTapItem(calculator, IDCANCEL);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return calculator->IsWindowVisible() == 0; }, 5000))
        << "Cancel left the curve calculator open";
}

// The correction link's status, opened from the GNSS task menu (the
// instrument bar's receiver button) with the NMEA simulator's rover fixed:
// the age of corrections and the reference station id its GGA sentences
// carry; the listened-to receiver's status has no correction-format row.
void FieldLinkStatusFromTaskMenu(CVeltranoApp& app)
{
    G2* g2 = app.GetG2();
    if (g2->IsConnected() != 1)
        ASSERT_NO_FATAL_FAILURE(FieldSwitchToNmeaRover(app));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return g2->IsProjectionChecked() == 1; }, 10000))
        << "no fix of the receiver yet";
    const CString mark = CString(CLoadStr(CGPSDlgLinkInfo::IDS_NOTHING));
    const auto valueOf = [](CGridCtrl& grid, UINT label) {
        for (int r = 0; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 0) == CString(CLoadStr(label)))
                return grid.GetItemText(r, 1);
        return CString(L"(no row)");
    };
    CString age, format, station;
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1); }));   // the correction link
    AnswerNextModal(FieldStep([&](CWnd* w) {
        auto* status = dynamic_cast<CGPSDlgLinkInfo*>(w);
        ASSERT_NE(status, nullptr);
        CGridCtrl& grid = status->Grid();
        vl::ui::test::PumpUntil([&] { return valueOf(grid, 26737).Find(L" s") > 0; }, 10000);
        age = valueOf(grid, 26737);
        format = valueOf(grid, 26735);
        station = valueOf(grid, 26741);
        FieldShot(w, "fieldday_link_status_480x640.png");
        TapAsPerson(status->GetBottomButton(0));
    }));
    TapAsPerson(app.GetMainFrame()->GetT2Bar()->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    double seconds = -1.0;
    EXPECT_EQ(std::swscanf(age.GetString(), L"%lf s", &seconds), 1) << CStringA(age).GetString();
    EXPECT_GE(seconds, 0.0) << CStringA(age).GetString();
    EXPECT_EQ(format, CString(L"(no row)")) << CStringA(format).GetString();
    EXPECT_NE(station, mark);
    EXPECT_NE(station, CString(L"(no row)"));
}

// 36. The rover's receiver information and position information from the
// GNSS task menu (the instrument bar's receiver button): the model's name
// heads the receiver's rows (the NMEA receiver is asked nothing, so
// nothing fails to answer); the position rows show the rover's fix in the
// project's system.
void FieldReceiverAndPositionInformation(CVeltranoApp& app)
{
    G2* g2 = app.GetG2();
    ASSERT_NE(g2, nullptr);
    if (g2->IsConnected() != 1 || app.GetInstrumentType() != 4)
        ASSERT_NO_FATAL_FAILURE(FieldSwitchToNmeaRover(app));
    CT2DialogBar* bar = app.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] {
            G2Data data;
            return g2->GetCurrentData(data) == 1 && data.m_Position.m_SolutionType != G2_SOLUTION_NONE &&
                   data.m_Satellites.m_UsedCount > 0;
        },
        10000))
        << "the rover has no fix";

    CString model;
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Receiver Info"); }));
    AnswerNextModal(FieldStep([&](CWnd* w) {
        auto* info = dynamic_cast<CGPSDlgInfo*>(w);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return info->WasAsked() == 1; }, 10000));
        vl::ui::test::ProcessEvents();
        model = info->Grid().GetItemText(0, 1);
        FieldShot(w, "fieldday_receiver_information_480x640.png");
        TapAsPerson(info->GetBottomButton(0));
    }));
    const std::size_t promptsBefore = CPrompt::Shown().size();
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(model, CString(g2->GetConfig()->GetActiveModel()->Name));
    EXPECT_EQ(CPrompt::Shown().size(), promptsBefore) << "a failure told for a receiver that is asked nothing";

    CString system, satellites, latitude;
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 2, L"Datum Info"); }));
    AnswerNextModal(FieldStep([&](CWnd* w) {
        auto* position = dynamic_cast<CGPSDlgDatumInfo*>(w);
        ASSERT_NE(position, nullptr);
        system = position->ValueText(CGPSDlgDatumInfo::ROW_SYSTEM);
        satellites = position->ValueText(CGPSDlgDatumInfo::ROW_SATELLITES);
        latitude = position->ValueText(CGPSDlgDatumInfo::ROW_LATITUDE);
        FieldShot(w, "fieldday_position_information_480x640.png");
        TapAsPerson(position->GetBottomButton(0));
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_GNSS_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(system, app.GetProjectCoordSys());
    EXPECT_GT(std::wcstol(satellites.GetString(), nullptr, 10), 0) << CStringA(satellites).GetString();
    EXPECT_NE(latitude, CString(CLoadStr(CGPSDlgDatumInfo::IDS_NO_POSITION)));
    EXPECT_FALSE(latitude.IsEmpty());
}

// ---- 38. The job localisation typed on its page ----------------------------------------------

// A tap on the value part of a row of the localisation page's tree.
void FieldTapLocRow(COptionTree& tree, COptionTreeItem* row)
{
    TapTreeRow(tree, row);
}

// A drop-down row of the tree: tapped open, then moved to the entry with the
// arrow keys on the list, each of which takes the entry it reaches.
void FieldChooseLocEntry(COptionTree& tree, COptionTreeItemComboBox* combo, long data)
{
    ChooseTreeEntry(tree, combo, data);
}

// An edit row of the tree: tapped open, its text replaced key by key, Enter.
void FieldTypeLocValue(COptionTree& tree, COptionTreeItemEdit* edit, const wchar_t* text)
{
    TypeTreeValue(tree, edit, text);
}

// The transformation page (Menu, Survey, Transformation): the entry with the
// action tapped; `then` answers what it opens, after which the menu is left.
void FieldOnLocalisationPage(CVeltranoApp& app, int action, const wchar_t* caption, ModalScript then)
{
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"Survey"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Transformation"); }));
    AnswerNextModal(FieldStep([action, caption](CWnd* w) { FieldTapMenuNamed(w, action, caption); }));
    AnswerNextModal(then);
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
    FieldTapNamed(app.GetMainFrame()->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << "the localisation page's steps were not all taken";
}

// The observation bar on its grid page; its northing and easting.
void FieldShowBarGrid(CVeltranoApp& app, CObservationToolbar** shown)
{
    CMainFrame* frame = app.GetMainFrame();
    CObservationToolbar* obs = TapObservationBarOpen(frame);
    ASSERT_NE(obs, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return obs->IsWindowVisible() && obs->GetInstrumentMode() == CObservationToolbar::MODE_GNSS; }, 10000))
        << "the observation bar does not show the GNSS pages";
    for (int i = 0; i <= obs->GetPageCount(); ++i) {
        int kind = 0, key = 0;
        if (obs->GetCurrentPageKey(&kind, &key) && kind == CObservationToolbar::KIND_MEASUREMENT && key == 2) {
            *shown = obs;
            return;
        }
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    }
    FAIL() << "the observation bar has no grid page";
}

bool FieldBarNorthEast(CObservationToolbar* obs, double* north, double* east)
{
    double v[2] = {0.0, 0.0};
    for (int row = 1; row <= 2; ++row) {
        const CString text = obs->GetValueText(row);
        wchar_t* end = nullptr;
        v[row - 1] = std::wcstod(text.GetString(), &end);
        if (text.IsEmpty() || end == text.GetString())
            return false;
    }
    *north = v[0];
    *east = v[1];
    return true;
}

// The GNSS rover standing still: a similarity typed on the localisation
// page (Menu, Survey, Transformation, Localisation Settings) turns the
// observation bar's grid as computed here from cs2cs's UTM zone 32 of the
// receiver's position (30 degrees clockwise and scale 1.0001 about a typed
// origin, then the typed shifts), within 1 mm. The page is saved in the
// job's localisation file and logged in the raw file. Load then takes
// another job's file (45 degrees) from the data folder, and the bar follows;
// the job's file then holds it, as opening the project reads it. Reset
// (asked first) gives the bar cs2cs's grid again.
void FieldTypedLocalisation(CVeltranoApp& app, const std::string& receiverTranscript, const std::string& folder)
{
    G2* g2 = app.GetG2();
    ASSERT_EQ(g2->IsConnected(), 1) << "the rover is not connected";
    CObservationToolbar* obs = nullptr;
    ASSERT_NO_FATAL_FAILURE(FieldShowBarGrid(app, &obs));
    double lat = 0.0, lon = 0.0, h = 0.0, east = 0.0, north = 0.0, up = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &lat, &lon, &h));
    ASSERT_TRUE(FieldCs2csUtm32(lat, lon, h, &east, &north, &up));
    const auto barShows = [&](double expectNorth, double expectEast) {
        return vl::ui::test::PumpUntil(
            [&] {
                double n = 0.0, e = 0.0;
                return FieldBarNorthEast(obs, &n, &e) && std::fabs(n - expectNorth) <= 0.001 &&
                       std::fabs(e - expectEast) <= 0.001;
            },
            10000);
    };
    const auto barText = [&] {
        return vl::enc::ToUtf8((obs->GetValueText(1) + L" " + obs->GetValueText(2)).GetString());
    };
    // The windows the steps went through, newest last.
    const auto modalTrail = [] {
        std::string trail;
        const auto& log = vl::ui::test::ModalLog();
        for (std::size_t i = log.size() > 8 ? log.size() - 8 : 0; i < log.size(); ++i)
            trail += "\n  " + vl::enc::ToUtf8(log[i].kind) + " " + std::to_string(log[i].templateId) + " \"" +
                     vl::enc::ToUtf8(log[i].caption) + "\" result " + std::to_string(log[i].result);
        for (const auto& p : CPrompt::Shown())
            trail += "\n  prompt " + vl::enc::ToUtf8(p.message.GetString());
        return trail;
    };
    ASSERT_TRUE(barShows(north, east)) << "bar " << barText() << ", cs2cs " << north << " " << east;
    // The bar, a window of its own over the map, is put away while the
    // page is up (its button on the view control bar), and shown again.
    const auto toggleBar = [&] {
        CViewControlDlg* view = app.GetMainFrame()->GetViewControlBar();
        CWnd* button = view->GetDlgItem(CViewControlDlg::IDC_OBSBAR);
        if (!button->IsWindowVisible())
            FieldTapItem(view, CViewControlDlg::IDC_PAGE);
        TapAsPerson(button);
    };
    ASSERT_NO_FATAL_FAILURE(toggleBar());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return !obs->IsWindowVisible(); }, 5000));

    // The similarity as the surveyor has it on paper.
    const double originEast = std::floor(east), originNorth = std::floor(north);
    const double shiftEast = 1000.0, shiftNorth = 2000.0, rotation = 30.0, scale = 1.0001;
    const auto localised = [&](double degrees, double* n, double* e) {
        const double pi = std::acos(-1.0), t = -degrees * pi / 180.0;
        const double dx = east - originEast, dy = north - originNorth;
        *e = scale * (dx * std::cos(t) - dy * std::sin(t)) + shiftEast;
        *n = scale * (dy * std::cos(t) + dx * std::sin(t)) + shiftNorth;
    };
    const auto typeSimilarity = [&](CWnd* w) {
        auto* page = dynamic_cast<CTransformSettingsDlg*>(w);
        ASSERT_NE(page, nullptr) << "not the localisation page";
        COptionTree& tree = page->GetTree();
        const CTransformSettingsDlg::Items& it = page->GetItems();
        ASSERT_NO_FATAL_FAILURE(FieldChooseLocEntry(tree, it.method, CTransform::METHOD_SIMILARITY));
        ASSERT_EQ(page->GetMethod(), CTransform::METHOD_SIMILARITY);
        ASSERT_NO_FATAL_FAILURE(FieldChooseLocEntry(tree, it.calculation, 0));   // typed
        ASSERT_EQ(page->GetSimilarity().Calculate, 0) << "the typed parameters were not taken";
        ASSERT_FALSE(it.rotation->IsReadOnly());
        CString text;
        text.Format(L"%.3f", originNorth);
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.originY, text));
        text.Format(L"%.3f", originEast);
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.originX, text));
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.shiftY, L"2000"));
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.shiftX, L"1000"));
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.rotation, L"30"));
        ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.scale, L"1.0001"));
        EXPECT_DOUBLE_EQ(page->GetSimilarity().Rotation, 30.0) << CStringA(it.rotation->GetEditText()).GetString();
        EXPECT_DOUBLE_EQ(page->GetSimilarity().Scale, 1.0001) << CStringA(it.scale->GetEditText()).GetString();
        FieldShot(page, "fieldday_localisation_480x640.png");
        FieldTapItem(page, IDOK);
    };
    ASSERT_NO_FATAL_FAILURE(
        FieldOnLocalisationPage(app, 0, L"Localisation Settings", FieldStep(typeSimilarity)));
    const CTransSimilarity typed = app.GetTransform()->GetSimilarity();
    ASSERT_EQ(app.GetTransform()->GetMethod(), CTransform::METHOD_SIMILARITY) << modalTrail();
    EXPECT_EQ(typed.Calculate, 0);
    EXPECT_DOUBLE_EQ(typed.Rotation, rotation);
    EXPECT_DOUBLE_EQ(typed.Scale, scale);
    EXPECT_DOUBLE_EQ(typed.OriginX, originEast);
    EXPECT_DOUBLE_EQ(typed.OriginY, originNorth);
    EXPECT_DOUBLE_EQ(typed.TransX, shiftEast);
    EXPECT_DOUBLE_EQ(typed.TransY, shiftNorth);
    double expectNorth = 0.0, expectEast = 0.0;
    localised(rotation, &expectNorth, &expectEast);
    ASSERT_NO_FATAL_FAILURE(FieldShowBarGrid(app, &obs));
    EXPECT_TRUE(barShows(expectNorth, expectEast))
        << "bar " << barText() << ", expected " << expectNorth << " " << expectEast;
    FieldShot(app.GetMainFrame(), "fieldday_localised_rover_480x640.png");
    const std::string locFile = vl::enc::ToUtf8(CTransform::JobLocFileName().GetString());
    ASSERT_FALSE(locFile.empty());
    const std::string loc = vl::test::ReadHostFile(vl::test::HostPath(std::wstring(CTransform::JobLocFileName().GetString())));
    EXPECT_NE(loc.find("Tessarine"), std::string::npos) << locFile << "\n" << loc;
    EXPECT_NE(vl::test::ReadHostFile(folder + "Field1.raw").find("Local Transformation"), std::string::npos);

    const CStringW locPath = CTransform::JobLocFileName();
    // Reset, asked first: the bar shows cs2cs's grid again and the job's
    // file holds no localisation.
    ASSERT_NO_FATAL_FAILURE(toggleBar());
    const std::size_t asked = CPrompt::Shown().size();
    CPrompt::ScriptAnswer(1);   // reset the localisation? yes
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"Survey"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Transformation"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 4, L"Reset Localisation"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
    FieldTapNamed(app.GetMainFrame()->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    ASSERT_GT(CPrompt::Shown().size(), asked);
    EXPECT_EQ(CPrompt::Shown()[asked].message, CString(CLoadStr(16579)));
    EXPECT_EQ(app.GetTransform()->GetMethod(), CTransform::METHOD_NONE);
    if (g2->IsConnected() == 1) {
        ASSERT_NO_FATAL_FAILURE(FieldShowBarGrid(app, &obs));
        EXPECT_TRUE(barShows(north, east)) << "bar " << barText();
    }
    {
        CTransform reader;
        reader.SetMethod(CTransform::METHOD_HELMERT);
        ASSERT_EQ(reader.ReadLocFile(locPath), 1);
        EXPECT_EQ(reader.GetMethod(), CTransform::METHOD_NONE);
    }

    // Load: another job's file, 45 degrees, from the data folder.
    {
        CTransform other;
        CTransSimilarity s = typed;   // the typed similarity, turned to 45 degrees
        s.Rotation = 45.0;
        other.SetSimilarity(s);
        other.SetMethod(CTransform::METHOD_SIMILARITY);
        ASSERT_EQ(other.WriteLocFile(CStringW(app.GetDataPath()) + L"Other.loc"), 1);
    }
    ASSERT_NO_FATAL_FAILURE(toggleBar());
    CPrompt::ScriptAnswer(1);   // load a localisation file? yes
    ASSERT_NO_FATAL_FAILURE(FieldOnLocalisationPage(app, 3, L"Load Localisation File", FieldStep([](CWnd* w) {
        auto* browse = dynamic_cast<CFileBrowseVL*>(w);
        CString caption;
        w->GetWindowText(caption);
        std::string prompts;
        for (const auto& p : CPrompt::Shown())
            prompts += "\n  prompt " + vl::enc::ToUtf8(p.message.GetString());
        ASSERT_NE(browse, nullptr) << "no file chooser but \"" << vl::enc::ToUtf8(caption.GetString()) << "\""
                                   << prompts;
        CListCtrl& list = browse->GetList();
        int row = -1;
        std::string listed;
        for (int r = 0; r < list.GetItemCount() && row < 0; ++r) {
            listed += " " + vl::enc::ToUtf8(list.GetItemText(r, 0).GetString());
            if (list.GetItemText(r, 0) == L"Other.loc")
                row = r;
        }
        ASSERT_GE(row, 0) << "the file is not listed in the data folder:" << listed;
        CRect rc;
        ASSERT_TRUE(list.GetItemRect(row, &rc, LVIR_LABEL));
        vl::ui::test::Tap(&list, rc.CenterPoint());
        vl::ui::test::ProcessEvents();
        FieldShot(w, "fieldday_localisation_load_480x640.png");
        FieldTapItem(w, IDOK);
    })));
    EXPECT_DOUBLE_EQ(app.GetTransform()->GetSimilarity().Rotation, 45.0);
    if (g2->IsConnected() == 1) {
        ASSERT_NO_FATAL_FAILURE(FieldShowBarGrid(app, &obs));
        localised(45.0, &expectNorth, &expectEast);
        EXPECT_TRUE(barShows(expectNorth, expectEast)) << "bar " << barText();
    }
    // What opening the project reads: the job's file holds the loaded one.
    {
        CTransform reader;
        ASSERT_EQ(reader.ReadLocFile(locPath), 1);
        EXPECT_EQ(reader.GetMethod(), CTransform::METHOD_SIMILARITY);
        EXPECT_DOUBLE_EQ(reader.GetSimilarity().Rotation, 45.0);
        EXPECT_DOUBLE_EQ(reader.GetSimilarity().Scale, scale);
    }
}

// ---- 39. GNSS control points -------------------------------------------------------------------

// An angle as a person keys it: packed degrees, minutes and seconds
// ("33.041632000N") with the hemisphere's letter.
std::wstring FieldPackedDms(double degrees, wchar_t positive, wchar_t negative)
{
    const wchar_t hemisphere = degrees < 0 ? negative : positive;
    const long long total = std::llround(std::fabs(degrees) * 3600.0 * 100000.0);   // 0.00001"
    const long long d = total / (3600LL * 100000), m = total / (60LL * 100000) % 60, s = total % (60LL * 100000);
    wchar_t text[64];
    std::swprintf(text, 64, L"%lld.%02lld%07lld%lc", d, m, s, hemisphere);
    return text;
}

// The localisation page switched to similarity parameters solved from
// control points, then Menu > Survey > Transformation > GNSS Control Points:
// one pair, its local side point 1 keyed into the point chooser bar and
// accepted, its GNSS side the receiver's position typed; OK on the list.
// With one pair the similarity is a shift: the observation bar's grid is
// point 1's while the rover stands still.
void FieldGnssControlPoints(CVeltranoApp& app, const std::string& receiverTranscript)
{
    CTransform* loc = app.GetTransform();
    ASSERT_NO_FATAL_FAILURE(FieldOnLocalisationPage(app, 0, L"Localisation Settings", FieldStep([](CWnd* w) {
        auto* page = dynamic_cast<CTransformSettingsDlg*>(w);
        ASSERT_NE(page, nullptr) << "not the localisation page";
        ASSERT_NO_FATAL_FAILURE(
            FieldChooseLocEntry(page->GetTree(), page->GetItems().method, CTransform::METHOD_SIMILARITY));
        ASSERT_NO_FATAL_FAILURE(FieldChooseLocEntry(page->GetTree(), page->GetItems().calculation, 1));
        FieldTapItem(page, IDOK);
    })));
    ASSERT_EQ(loc->GetMethod(), CTransform::METHOD_SIMILARITY);
    ASSERT_EQ(loc->GetSimilarity().Calculate, 1);
    const CgPoint* one = app.FindPoint(L"1");
    ASSERT_NE(one, nullptr);
    double lat = 0.0, lon = 0.0, h = 0.0;
    ASSERT_TRUE(LastReceiverPosition(receiverTranscript, &lat, &lon, &h));

    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"Survey"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 6, L"Transformation"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1, L"GNSS Control Points"); }));
    FieldTapNamed(app.GetMainFrame()->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return vl::ui::test::PendingModalAnswers() == 0 && CTransformWorkflows::Of(*loc).m_ControlDlg != nullptr; }, 20000))
        << "the control-point page did not open";
    CTransformControlDlg* dlg = CTransformWorkflows::Of(*loc).m_ControlDlg;
    const int pairsBefore = dlg->GetWorkingList().GetCount();
    FieldTapItem(dlg, CTransformControlDlg::IDC_ADD);
    ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_ADD);
    COptionTree& tree = dlg->GetTree();
    const CTransformControlDlg::Items& it = dlg->GetItems();
    ASSERT_NO_FATAL_FAILURE(FieldTapLocRow(tree, it.pickLocal));
    CSelectPointToolbar* chooser = app.GetMainFrame()->GetSelectPointToolbar();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return chooser->IsWindowVisible() == TRUE; }, 5000))
        << "the point chooser bar is not shown";
    TypeAsPerson(chooser, CSelectPointToolbar::IDC_ID, L"1");
    FieldTapItem(chooser, CSelectPointToolbar::IDC_ACCEPT);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() == TRUE; }, 5000))
        << "the chooser's Accept did not end the pick";
    ASSERT_EQ(dlg->GetEditedPair().ID, CString(L"1"));
    ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.latitude, FieldPackedDms(lat, L'N', L'S').c_str()));
    ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.longitude, FieldPackedDms(lon, L'E', L'W').c_str()));
    CString height;
    height.Format(L"%.3f", h);
    ASSERT_NO_FATAL_FAILURE(FieldTypeLocValue(tree, it.height, height));
    EXPECT_NEAR(dlg->GetEditedPair().Source_Y, lat, 1e-8);
    EXPECT_NEAR(dlg->GetEditedPair().Source_X, lon, 1e-8);
    FieldShot(dlg, "fieldday_control_edit_480x640.png");
    TapAsPerson(dlg->GetBottomButton(0));
    ASSERT_EQ(dlg->GetPage(), CTransformControlDlg::PAGE_LIST);
    ASSERT_EQ(dlg->GetWorkingList().GetCount(), pairsBefore + 1);
    FieldShot(dlg, "fieldday_control_list_480x640.png");
    // OK: the menu the page came from resumes and is left.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Back"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapBottom(w, L"Close"); }));
    TapAsPerson(dlg->GetBottomButton(0));
    ASSERT_TRUE(vl::ui::test::PumpUntil(
        [&] { return CTransformWorkflows::Of(*loc).m_ControlDlg == nullptr && vl::ui::test::PendingModalAnswers() == 0; }, 20000))
        << "the page did not close or the menu was not left";
    ASSERT_EQ(loc->m_Control.GetCount(), pairsBefore + 1);
    const std::string locText =
        vl::test::ReadHostFile(vl::test::HostPath(std::wstring(CTransform::JobLocFileName().GetString())));
    EXPECT_NE(locText.find("Local_X"), std::string::npos) << locText;
    if (pairsBefore == 0 && app.GetG2()->IsConnected() == 1) {
        CObservationToolbar* obs = nullptr;
        ASSERT_NO_FATAL_FAILURE(FieldShowBarGrid(app, &obs));
        double n = 0.0, e = 0.0;
        EXPECT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                return FieldBarNorthEast(obs, &n, &e) && std::fabs(n - one->getNorthing()) <= 0.001 &&
                       std::fabs(e - one->getEasting()) <= 0.001;
            },
            10000))
            << "the bar shows " << n << " " << e << ", point 1 is at " << one->getNorthing() << " "
            << one->getEasting();
    }
}

// Match points (Menu, Calculations, Rotate/translate, Control Points): two
// pairs that swap points 2 and 3, each point chosen by its id typed on the
// point chooser bar and accepted; Apply to points moves point 60 by range,
// which the fit turns half round the middle of 2 and 3; the rotate page's
// undo stores it back.
void FieldMatchPointsApplyAndUndo(CVeltranoApp& app, const std::string& folder)
{
    CgPoint* moved = app.FindPoint(CString(L"60"));
    const CgPoint* p2 = app.FindPoint(CString(L"2"));
    const CgPoint* p3 = app.FindPoint(CString(L"3"));
    ASSERT_TRUE(moved && p2 && p3);
    const double north = moved->getNorthing(), east = moved->getEasting(), elevation = moved->getElevation();
    const double swappedNorth = p2->getNorthing() + p3->getNorthing() - north;
    const double swappedEast = p2->getEasting() + p3->getEasting() - east;
    const std::size_t apBefore = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "AP,").size();
    CMainFrame* frame = app.GetMainFrame();

    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // calculations
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 4); }));   // rotate, translate and scale
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1, L"Control Points"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CTransformControlRTSDlg* dlg = CTransformControlRTSDlg::GetActive();
    ASSERT_TRUE(dlg && dlg->IsWindowVisible()) << "no match-points dialog";
    // One point of a pair: its Select row, the id typed on the bar, Accept.
    auto choose = [&](const CTransformControlRTSDlg::PointItems& items, const wchar_t* id) {
        COptionTree& tree = dlg->GetEditor();
        tree.EnsureVisible(items.pick);
        vl::ui::test::ProcessEvents();
        const CRect value = items.pick->GetAttributeRect();
        ASSERT_TRUE(vl::ui::test::DesktopTap(tree.GetListWnd(), POINT{value.left + 8, value.CenterPoint().y}));
        vl::ui::test::ProcessEvents();
        CSelectPointToolbar* bar = frame->GetSelectPointToolbar();
        ASSERT_TRUE(bar && bar->IsWindowVisible()) << "no point chooser bar";
        TypeAsPerson(bar, CSelectPointToolbar::IDC_ID, id);
        FieldTapItem(bar, CSelectPointToolbar::IDC_ACCEPT);
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return dlg->IsWindowVisible() != 0; }, 10000));
        EXPECT_EQ(items.id->GetEditText(), CString(id));
    };
    const wchar_t* pairs[2][2] = {{L"3", L"2"}, {L"2", L"3"}};   // destination, source
    for (const auto& pair : pairs) {
        FieldTapNamed(dlg, CTransformControlRTSDlg::IDC_ADD, L"Add");
        ASSERT_NO_FATAL_FAILURE(choose(dlg->GetItems().destination, pair[0]));
        ASSERT_NO_FATAL_FAILURE(choose(dlg->GetItems().source, pair[1]));
        FieldTapItem(dlg, IDOK);
        ASSERT_EQ(dlg->GetPage(), CTransformControlRTSDlg::PAGE_LIST);
    }
    ASSERT_EQ(dlg->GetGrid().GetRowCount(), 3);
    FieldShot(dlg, "fieldday_match_points_480x640.png");

    AnswerNextModal(FieldStep([](CWnd* w) {
        FieldTapItem(w, CTransformSelectDlg::IDC_RANGE_CHECK);
        TypeAsPerson(w, CTransformSelectDlg::IDC_RANGE, L"60");
        FieldTapItem(w, IDOK);
    }));
    CPrompt::ScriptAnswer(0);   // the notice of the point moved
    FieldTapNamed(dlg, CTransformControlRTSDlg::IDC_APPLY, L"Apply to points");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return CTransformControlRTSDlg::GetActive() == nullptr; }, 10000));
    vl::ui::test::ProcessEvents();
    EXPECT_NEAR(moved->getNorthing(), swappedNorth, 1e-6);
    EXPECT_NEAR(moved->getEasting(), swappedEast, 1e-6);
    EXPECT_NEAR(moved->getElevation(), elevation, 1e-6);

    ASSERT_NO_FATAL_FAILURE(FieldUndoLastTransformation(app));
    EXPECT_NEAR(moved->getNorthing(), north, 1e-9);
    EXPECT_NEAR(moved->getEasting(), east, 1e-9);
    EXPECT_NEAR(moved->getElevation(), elevation, 1e-9);
    // The move's and the undo's adjusted-point records.
    EXPECT_EQ(FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "AP,").size(), apBefore + 2);
}

TEST_F(FieldDayTest, MeasureStoreAndExportAgainstTheSimulator)
{
    // 1. The simulator, as the README starts it, in the field: set up over
    // the station, its telescope on prism 2.
    // The receiver simulator for the afternoon, as the README starts it
    // beside the program: its rover profile is in the settings before the
    // total station's makes the total station the program's instrument.
    // The NovAtel OEM4 board beside it ("gnsssim --com 5 --novatel"),
    // started first so that the NMEA receiver's profile stays the rover's.
    SimulatorProcess board;
    const std::string boardTranscript = vl::test::DeviceRoot() + "/gnsssim-oem4-transcript.txt";
    std::string boardOutput;
    ASSERT_TRUE(board.StartProgram("gnsssim",
                                   {"--com", "5", "--novatel", "--baud", "9600", "--transcript", boardTranscript},
                                   boardTranscript, boardOutput))
        << boardOutput;
    SimulatorProcess receiver;
    const std::string receiverTranscript = vl::test::DeviceRoot() + "/gnsssim-transcript.txt";
    const std::string receiverScript = vl::test::DeviceRoot() + "/gnsssim-script.txt";
    vl::test::WriteHostFile(receiverScript, "# the rover's walks of the afternoon\n");
    std::string receiverOutput;
    ASSERT_TRUE(receiver.StartProgram("gnsssim",
                                      {"--com", "4", "--baud", "115200", "--transcript", receiverTranscript, "--script",
                                       receiverScript},
                                      receiverTranscript, receiverOutput))
        << receiverOutput;
    SimulatorProcess sim;
    const std::string transcript = vl::test::DeviceRoot() + "/tssim-transcript.txt";
    const std::string scene = vl::test::DeviceRoot() + "/field-scene.txt";
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, "2"));
    std::string simOutput;
    ASSERT_TRUE(sim.Start(scene, transcript, simOutput)) << simOutput;

    // README 3-4. The program's first start: English, then New on the
    // start page, the name typed, OK; no other automap template.
    auto first = std::make_unique<CVeltranoApp>();
    CVeltranoApp& app = *first;
    AnswerNextModal(FieldStep([](CWnd* w) {
        FieldShot(w, "fieldday_language_480x640.png");
        FieldTapMenuNamed(w, dynamic_cast<CMenu1Dlg*>(w)->GetItemAction(0), L"English (Default)");
    }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgStart*>(w), nullptr);
        FieldShot(w, "fieldday_start_480x640.png");
        FieldTapNamed(w, CDlgStart::IDC_NEW_PROJECT, L"New");
    }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        TypeAsPerson(w, CNewProjNameDlg::IDC_NAME, L"Field1");
        FieldTapNamed(w, IDOK, L"OK");
    }));
    // README 5. The project opens and connects the instrument of the
    // selected profile (the simulator's); the connect asks first: the
    // button that names it.
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        CString caption;
        w->GetDlgItem(CDlgReconnect::IDC_RECONNECT)->GetWindowText(caption);
        EXPECT_NE(caption.Find(L"Simulator (GeoCOM)"), -1) << "the connect names " << CStringA(caption).GetString();
        FieldShot(w, "fieldday_connect_480x640.png");
        FieldTapItem(w, CDlgReconnect::IDC_RECONNECT);
    }));
    // README 6. With the instrument up it offers to store a point and
    // occupy it: the station, keyed in with its id, stored.
    CPrompt::ScriptAnswer(0);   // the new project has no automap template: go on without one
    CPrompt::ScriptAnswer(1);   // store a point?
    const std::wstring station[3] = {L"5000", L"1000", L"100"};
    AnswerNextModal(FieldStore(L"", L"1", L"STN", station, "fieldday_store_station_480x640.png"));
    CPrompt::ScriptAnswer(0);   // STN is no code of the library: store it as it is
    CPrompt::ScriptAnswer(1);   // occupy it?

    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return app.IsProjectOpen() == 1; }, 20000))
        << "no project after the first start";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    T2* t2 = app.GetT2();
    ASSERT_NE(t2, nullptr);
    ASSERT_EQ(t2->IsConnected(), 1) << "the simulator is not connected";
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CT2DialogBar* bar = frame->GetT2Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetButtonSet() == 2; }, 5000));

    // The instrument bar stands right of the map.
    CRect barRect, mapRect;
    bar->GetWindowRect(&barRect);
    frame->GetVeltranoView()->GetWindowRect(&mapRect);
    EXPECT_GE(barRect.left, mapRect.right) << "the instrument bar is not right of the map";

    // Still README 6: the Occupy Point dialog opens over the map on the
    // stored station. No other point is known: the station is oriented by
    // azimuth 0 (the scene's circle reads azimuths), typed, OK; the
    // backsight is prism 5, due north, measured from the bar's measure
    // button; its summary accepted, the backsight is not stored as a point.
    TraverseCtrl* traverse = app.GetTraverseCtrl();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return traverse->GetSetupDialog() != nullptr; }, 5000))
        << "no occupy dialog after the occupation offer";
    COrientateSetupDlg* occupy = traverse->GetSetupDialog();
    CString occupied;
    occupy->GetDlgItemText(COrientateSetupDlg::IDC_STATION, occupied);
    EXPECT_EQ(occupied, CString(L"1"));
    CString occupyName;
    occupy->GetWindowText(occupyName);
    EXPECT_EQ(occupyName, CString(L"Occupy Point"));
    FieldTapNamed(occupy, COrientateSetupDlg::IDC_METHOD_AZIMUTH, L"Azimuth");
    TypeAsPerson(occupy, COrientateSetupDlg::IDC_AZIMUTH, L"0");
    FieldShot(occupy, "fieldday_occupy_480x640.png");
    FieldTapNamed(occupy, IDOK, L"OK");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return bar->GetMeasureMode() == 19; }, 5000))
        << "the bar does not wait for the backsight";
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, "5"));
    ASSERT_TRUE(sim.ReadAgain());
    AnswerNextModal(FieldStep([](CWnd* w) {
        CString title;
        w->GetWindowText(title);
        EXPECT_EQ(title, CString(L"Backsight Summary"));
        FieldShot(w, "fieldday_backsight_summary_480x640.png");
        FieldTapNamed(w, IDOK, L"Accept");
    }));
    CPrompt::ScriptAnswer(0);   // store the backsight as a point? no
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    FieldExpectAsked(L"or go on without a template?", L"New Template", L"Go On");
    FieldExpectAsked(L"Store a point to occupy with the instrument?", L"Yes", L"No");
    FieldExpectAsked(L"The code STN is not in the code library.", L"Yes", L"No");
    FieldExpectAsked(L"Set up the instrument on the stored point now?", L"Yes", L"No");
    FieldExpectAsked(L"Store the backsight as a point?", L"Yes", L"No");
    EXPECT_EQ(traverse->m_State, 1) << "no station occupied";
    EXPECT_EQ(traverse->GetSetupDialog(), nullptr);
    // The bar is back in the store mode of an oriented station.
    EXPECT_EQ(bar->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    FieldShot(frame, "fieldday_connected_480x640.png");

    // The target: the bar's target button opens the target manager; the
    // round prism, picked from its target menu, is the foresight target at
    // the prisms' height 0, and OK selects it on the instrument.
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CTargetManager*>(w), nullptr);
        TypeAsPerson(w, CTargetManager::IDC_HEIGHT, L"0");
        FieldTapItem(w, CTargetManager::IDC_TARGET);
        FieldShot(w, "fieldday_targets_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* menu = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(menu, nullptr);
        for (int e = 0; e < menu->GetItemCount(); ++e)
            if (menu->GetItemText(e) == L"Leica Round Prism")
                FieldTapMenuEntry(w, menu->GetItemAction(e));
    }));
    const std::size_t targetsSent = sim.Said("17008,17008:0");
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_TARGET));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const CTarget* foresight = app.GetSettingsXML()->GetTargetCollection()->GetActiveTarget(1, 0);
    ASSERT_NE(foresight, nullptr);
    EXPECT_EQ(foresight->GetName(), CString(L"Leica Round Prism"));
    EXPECT_DOUBLE_EQ(foresight->GetHeight(), 0.0);
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return sim.Said("17008,17008:0") > targetsSent; }, 5000));

    // README 7. Three prisms measured from the bar, each stored with its
    // code: the telescope turned onto the prism, a tap on the measure button
    // (its tip names it). The store dialog
    // proposes the next free id every time and the topo bar shows it; the
    // stored point is the prism's ground point. The topo bar's straight
    // toggle, set by the new code, joins the three points into one figure.
    ASSERT_NO_FATAL_FAILURE(FieldCreateCode(app));
    CTopoToolbar1* topo = frame->GetTopoToolbar();
    // The new code joins its points with straight lines: picking it set the
    // bar's straight toggle.
    ASSERT_EQ(app.GetLineToggle(), CTopoToolbar1::LINE_STRAIGHT);
    EXPECT_EQ(static_cast<CCeButtonST*>(topo->GetDlgItem(CTopoToolbar1::IDC_STRAIGHT))->GetCheck(), BST_CHECKED);
    const wchar_t* codes[] = {L"FENCE", L"TREE", L"EDGE"};
    const wchar_t* ids[] = {L"2", L"3", L"4"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[i].id));
        ASSERT_TRUE(sim.ReadAgain());
        AnswerNextModal(FieldStore(ids[i], L"", codes[i], nullptr, i == 0 ? "fieldday_store_shot_480x640.png" : ""));
        CPrompt::ScriptAnswer(0);   // not a code of the library: store it as it is
        TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        ExpectFieldPrism(app, kFieldPrisms[i]);
    }
    EXPECT_EQ(frame->GetTopoToolbar()->GetPointId(), CString(L"5"));
    ASSERT_NO_FATAL_FAILURE(FieldFigure(app, {"2", "3", "4"}));
    for (const wchar_t* asked : {L"The code FENCE is not", L"The code TREE is not", L"The code EDGE is not"})
        FieldExpectAsked(asked, L"Yes", L"No");
    // A figure of points coded outside the library is named by their code.
    EXPECT_EQ(topo->GetFigureText(), CString(L"FENCE:1"));
    FieldShot(frame, "fieldday_figure_480x640.png");
    // A tap on the figure's first segment: the line command bar; its Info
    // button shows the segment (2 to 3) and the figure; Close. The straight
    // toggle tapped again ends the figure.
    ASSERT_NO_FATAL_FAILURE(FieldLineInfo(app));
    FieldTapItem(topo, CTopoToolbar1::IDC_STRAIGHT);
    EXPECT_EQ(app.GetLineToggle(), 0);

    // The instrument turned from the instrument menu's turning dialog: the
    // direction and zenith angle typed, then over to the other face.
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* menu = dynamic_cast<CMenu1Dlg*>(w);
        ASSERT_NE(menu, nullptr);
        std::vector<CString> entries;
        for (int e = 0; e < menu->GetItemCount(); ++e)
            entries.push_back(menu->GetItemText(e));
        for (const wchar_t* named : {L"Level", L"Joystick"})
            EXPECT_NE(std::find(entries.begin(), entries.end(), CString(named)), entries.end()) << CStringA(named).GetString();
        FieldTapMenuNamed(w, 0, L"Turn / Set Angle");
    }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        TypeAsPerson(w, CT2SetAngleDlg::IDC_HZ, L"50");
        TypeAsPerson(w, CT2SetAngleDlg::IDC_V, L"90");
        FieldTapItem(w, CT2SetAngleDlg::IDC_TURN_TO);
        FieldTapItem(w, CT2SetAngleDlg::IDC_FACE);
        FieldShot(w, "fieldday_turn_480x640.png");
        FieldTapItem(w, IDCANCEL);
    }));
    TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_INSTRUMENT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(sim.Said("%R1Q,9027,9027:0.872665,1.570796,1,0,0"), 1u) << "the turn to 50 / 90 did not go out";
    // The other face: 230 degrees, and the zenith angle mirrored to 270.
    EXPECT_EQ(sim.Said("%R1Q,9027,9027:4.01425"), 1u) << vl::test::ReadHostFile(transcript);

    // The next stored point staked with the total station, prism 3 measured
    // from the instrument bar. In robotic staking the instrument keeps on
    // the prism: the start turns it nowhere.
    const std::size_t turnsBefore = sim.Said("%R1Q,9027,9027:");
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, "3"));
    ASSERT_TRUE(sim.ReadAgain());
    ASSERT_NO_FATAL_FAILURE(FieldStakeNextPoint(
        app, 1,
        [](double* n, double* e) { return *n = kFieldPrisms[1].north, *e = kFieldPrisms[1].east, true; },
        [&] { TapAsPerson(bar->GetDlgItem(CT2DialogBar::IDC_MEASURE)); }, "fieldday_stake_ts_480x640.png"));
    EXPECT_EQ(sim.Said("%R1Q,9027,9027:"), turnsBefore) << "robotic staking turned the instrument";

    // With "Robotic staking" ticked off, the start of staking turns the
    // instrument to the next stored point: the direction is the azimuth from
    // the station to the point carried into the circle by the setup's
    // backsight (reading minus azimuth).
    ASSERT_NO_FATAL_FAILURE(FieldUntickRoboticStaking(app));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 5, L"Staking"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Stake Points"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    // The point confirmed in the stake points dialog, then the staking
    // information: the turn box ticked, OK turns.
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CStakeInfoDlg*>(w), nullptr);
        EXPECT_EQ(w->IsDlgButtonChecked(CStakeInfoDlg::IDC_TURN), BST_CHECKED);
        FieldShot(w, "fieldday_stake_info_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    ASSERT_NO_FATAL_FAILURE(FieldConfirmStakePoint(app));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(frame->GetCurrentMode(), 7) << "the stake bar did not open";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return sim.Said("%R1Q,9027,9027:") > turnsBefore; }, 10000))
        << "staking sent no turn";
    {
        const std::string said = vl::test::ReadHostFile(transcript);
        const std::size_t at = said.rfind("%R1Q,9027,9027:");
        double hz = 0.0, v = 0.0;
        ASSERT_EQ(std::sscanf(said.c_str() + at, "%%R1Q,9027,9027:%lf,%lf", &hz, &v), 2);
        const Pnt target = frame->GetStakeBar()->GetTarget();
        COrientate* setup = app.GetTraverseCtrl()->GetOrientation();
        const Pnt* station = setup->GetStationPnt();
        const double pi = std::acos(-1.0);
        double want = std::atan2(target.x - station->x, target.y - station->y) * 180.0 / pi +
                      setup->m_BacksightObs.m_HzAngle - setup->m_BacksightAzimuth;
        want = std::fmod(std::fmod(want, 360.0) + 360.0, 360.0);
        double diff = std::fabs(hz * 180.0 / pi - want);
        diff = std::min(diff, 360.0 - diff);
        EXPECT_LE(diff, 0.0001) << "turned to " << hz * 180.0 / pi << " for the point's " << want;
        EXPECT_GT(v, 0.0);
        EXPECT_LT(v, pi);
    }
    FieldTapItem(frame->GetStakeBar(), CStakeBar::IDC_CLOSE);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return frame->GetCurrentMode() != 7; }, 5000));

    // README 8. In the coordinate database (Menu, Data, Point database)
    // point 3 is edited (its code TREE becomes OAK) and point 4 deleted, by
    // taps on its rows and buttons; the database stays open after the edit.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 7, L"Data"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 0, L"Point Database"); }));
    FieldTapNamed(frame->GetTopoToolbar(), CTopoToolbar1::IDC_MENU, L"Menu");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CCgPointDBFDlg* database = frame->GetPointDBFDlg();
    ASSERT_NE(database, nullptr);
    ASSERT_TRUE(database->IsWindowVisible());
    ASSERT_EQ(database->GetGrid().GetRowCount(), 6);   // with the staked point
    FieldShot(database, "fieldday_database_480x640.png");
    FieldTapRow(database, L"3");
    AnswerNextModal(FieldStep([](CWnd* dlg) {
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"OAK");
        FieldTapNamed(dlg, IDOK, L"Store");
    }));
    CPrompt::ScriptAnswer(0);   // OAK is no code of the library: store it as it is
    FieldTapNamed(database, CCgPointDBFDlg::IDC_EDIT, L"Edit");
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(database->IsWindowVisible()) << "the coordinate database closed after the edit";
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    FieldTapRow(database, L"4");
    CPrompt::ScriptAnswer(1);   // delete the selected point?
    FieldTapNamed(database, CCgPointDBFDlg::IDC_DELETE, L"Delete");
    FieldExpectAsked(L"Delete the selected points?", L"Yes", L"No");
    EXPECT_EQ(database->GetGrid().GetRowCount(), 5);
    ASSERT_TRUE(database->IsWindowVisible());
    // The deleted point left the figure.
    ASSERT_NO_FATAL_FAILURE(FieldFigure(app, {"2", "3"}));

    // README 9. DXF and LandXML exports (Menu, Import/Export, Drawings),
    // each file named in the file dialog.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 8, L"Import / Export"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1002, L"Drawings and Templates"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 3, L"DXF Export"); }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        FieldShot(w, "fieldday_export_dxf_480x640.png");
        FieldTapNamed(w, IDOK, L"Export");                                     // its options as they are
    }));
    AnswerNextModal(FieldSaveAs(L"field.dxf"));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 8, L"Import / Export"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 1002, L"Drawings and Templates"); }));
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 4, L"LandXML Export"); }));
    AnswerNextModal(FieldSaveAs(L"field.xml"));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    EXPECT_EQ(vl::ui::test::PendingModalAnswers(), 0u);
    ASSERT_NO_FATAL_FAILURE(FieldAsciiExportAndImport(frame, app, vl::test::HostPath(kFieldJob)));

    // 6. The simulator measured: its transcript holds the measure requests.
    const std::string said = vl::test::ReadHostFile(transcript);
    EXPECT_NE(said.find("%R1Q,2108"), std::string::npos) << "no measurement reached the simulator";

    // The raw file: the station's SP and setup, three side shots with their
    // codes from the station.
    const std::string folder = vl::test::HostPath(kFieldJob);
    const std::string raw = vl::test::ReadHostFile(folder + "Field1.raw");
    const auto sideShots = FieldRawRecords(raw, "SS,");
    ASSERT_EQ(sideShots.size(), 3u) << raw;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sideShots[i].rfind("SS,OP1,FP" + std::string(CStringA(ids[i]).GetString()) + ",", 0), 0u)
            << sideShots[i];
        EXPECT_NE(sideShots[i].find("--" + std::string(CStringA(codes[i]).GetString())), std::string::npos)
            << sideShots[i];
    }
    EXPECT_FALSE(FieldRawRecords(raw, "OC,OP1").empty()) << raw;
    EXPECT_FALSE(FieldRawRecords(raw, "SP,PN1,").empty()) << raw;

    // The edit and the deletion: a stored-point record of point 3 with its
    // new code, a deleted-point record of point 4.
    const auto edited = FieldRawRecords(raw, "SP,PN3,");
    ASSERT_FALSE(edited.empty()) << raw;
    EXPECT_NE(edited.back().find("--OAK"), std::string::npos) << edited.back();
    EXPECT_EQ(FieldRawRecords(raw, "DP,PN4"), std::vector<std::string>{"DP,PN4"}) << raw;

    // The LandXML: the station, points 2 and 3 and the staked point 903, no
    // point 4.
    const std::string landxml = vl::test::ReadHostFile(folder + "field.xml");
    std::size_t xmlPoints = 0;
    for (std::size_t at = landxml.find("<CgPoint "); at != std::string::npos; at = landxml.find("<CgPoint ", at + 1))
        ++xmlPoints;
    EXPECT_EQ(xmlPoints, 4u) << landxml;
    // The figure as a chain of its points.
    EXPECT_NE(landxml.find("<Chain name=\"FENCE1\" code=\"FENCE\""), std::string::npos) << landxml;
    EXPECT_NE(landxml.find(">2 3</Chain>"), std::string::npos) << landxml;

    ASSERT_NO_FATAL_FAILURE(FieldGeoCalc(app));

    // README 10. The next morning: the program starts again and opens the project
    // from the start page (a double tap on its row); the raw file's setup
    // records, read as it opens, set the station up again, and the next
    // prism measured from the bar is stored where it lies.
    app.ExitProgram();
    vl::ui::test::ProcessEvents();
    app.ExitInstance();
    first.reset();
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    auto againOwner = std::make_unique<CVeltranoApp>();
    CVeltranoApp& again = *againOwner;
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* page = dynamic_cast<CDlgStart*>(w);
        ASSERT_NE(page, nullptr);
        auto* grid = dynamic_cast<CGridCtrl*>(page->GetDlgItem(CDlgStart::IDC_PROJECT_LIST));
        ASSERT_NE(grid, nullptr);
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(1, CDlgStart::COL_NAME, &cell));
        EXPECT_EQ(grid->GetItemText(1, CDlgStart::COL_NAME), CString(L"Field1"));
        vl::ui::test::Tap(grid, cell.CenterPoint(), true);
    }));
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
        FieldTapItem(w, CDlgReconnect::IDC_RECONNECT);
    }));
    CPrompt::ScriptAnswer(1);   // use the last station setup? yes
    ASSERT_TRUE(again.InitInstance());
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return again.IsProjectOpen() == 1; }, 20000))
        << "the project did not open at the second start";
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
    ASSERT_EQ(again.GetT2()->IsConnected(), 1) << "the simulator is not connected at the second start";
    bool askedForSetup = false;
    for (const auto& shown : CPrompt::Shown())
        askedForSetup = askedForSetup || CString(shown.message).Find(L"last station setup") >= 0;
    EXPECT_TRUE(askedForSetup) << "the program did not offer the last station setup";
    FieldExpectAsked(L"Use the last station setup?", L"Yes", L"No");
    // The figure is back with the project.
    ASSERT_NO_FATAL_FAILURE(FieldFigure(again, {"2", "3"}));
    const COrientate* replayed = again.GetTraverseCtrl()->GetOrientation();
    ASSERT_NE(replayed->GetStationPnt(), nullptr) << "the raw file's setup was not read:\n"
                                                  << vl::test::ReadHostFile(folder + "Field1.raw");
    EXPECT_EQ(replayed->GetStationPnt()->GetIdTxt(), CString(L"1"));
    CT2DialogBar* barAgain = again.GetMainFrame()->GetT2Bar();
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return barAgain->GetButtonSet() == 2; }, 5000));
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, "5"));
    ASSERT_TRUE(sim.ReadAgain());
    // The store dialog proposes the id after the project's last point, the
    // last one imported from the coordinate file; the surveyor keys in 5.
    AnswerNextModal(FieldStore(L"A104", L"5", L"BANK", nullptr, ""));
    CPrompt::ScriptAnswer(0);   // not a code of the library: store it as it is
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ExpectFieldPrism(again, kFieldPrisms[3]);
    const auto shotsAgain = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "SS,");
    ASSERT_EQ(shotsAgain.size(), 4u);
    EXPECT_EQ(shotsAgain.back().rfind("SS,OP1,FP5,", 0), 0u) << shotsAgain.back();

    // README 11. Group codes with an offset for the next shot only: the group-code
    // topo mode picked on the measuring-mode page, the offsets button of the
    // group-code bar, "Next shot" and 2 m forward typed in the dialog. The
    // first prism measured is stored 2 m beyond it along the sight, the raw
    // file holding its offset group; the second is stored where it lies.
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuNamed(w, 46, L"Group Codes Topo"); }));
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(barAgain->GetMeasureMode(), 46);
    CGroupCodeToolbar* codesBar = again.GetMainFrame()->GetGroupCodeToolbar();
    ASSERT_NE(codesBar, nullptr);
    ASSERT_TRUE(codesBar->IsWindowVisible());
    CWnd* offsetsButton = codesBar->GetDlgItem(CGroupCodeToolbar::IDC_OFFSETS);
    ASSERT_NE(offsetsButton, nullptr);
    auto caption = [offsetsButton] {
        CString text;
        offsetsButton->GetWindowText(text);
        return text;
    };
    EXPECT_EQ(caption(), CString(L"Offset\r\n- - -"));
    AnswerNextModal(FieldStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<COffsetsTSDlg*>(w), nullptr);
        FieldTapNamed(w, COffsetsDlgBase::IDC_NEXT_SHOT, L"Next shot");
        TypeAsPerson(w, COffsetsDlgBase::IDC_FIELD0, L"2");
        FieldShot(w, "fieldday_offsets_480x640.png");
        FieldTapNamed(w, IDOK, L"OK");
    }));
    TapAsPerson(offsetsButton);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(caption(), CString(L"Offset\r\nFwd - -"));
    FieldShot(again.GetMainFrame(), "fieldday_group_codes_480x640.png");
    struct OffsetShot {
        const FieldPrism* prism;
        double forward;
    };
    // Prism 2 lies 50 m from the station, 30 m north and 40 m east.
    const OffsetShot offsetShots[] = {{&kFieldPrisms[0], 2.0}, {&kFieldPrisms[1], 0.0}};
    std::size_t shotCount = shotsAgain.size();
    for (const OffsetShot& s : offsetShots) {
        SCOPED_TRACE(s.prism->id);
        ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, s.prism->id));
        ASSERT_TRUE(sim.ReadAgain());
        TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MEASURE));
        std::vector<std::string> shots;
        ASSERT_TRUE(vl::ui::test::PumpUntil(
            [&] {
                shots = FieldRawRecords(vl::test::ReadHostFile(folder + "Field1.raw"), "SS,");
                return shots.size() == shotCount + 1;
            },
            10000));
        ++shotCount;
        const std::string& record = shots.back();
        const std::size_t idAt = record.find(",FP") + 3;
        const std::string id = record.substr(idAt, record.find(',', idAt) - idAt);
        CgPoint* stored = again.FindPoint(CString(id.c_str()));
        ASSERT_NE(stored, nullptr) << record;
        const double dn = s.prism->north - 5000.0, de = s.prism->east - 1000.0;
        const double along = std::sqrt(dn * dn + de * de);
        EXPECT_NEAR(stored->getNorthing(), s.prism->north + s.forward * dn / along, 0.001);
        EXPECT_NEAR(stored->getEasting(), s.prism->east + s.forward * de / along, 0.001);
        EXPECT_NEAR(stored->getElevation(), s.prism->elevation, 0.001);
    }
    EXPECT_EQ(caption(), CString(L"Offset\r\n- - -")) << "the next-shot offset is not used up";
    const std::string rawNow = vl::test::ReadHostFile(folder + "Field1.raw");
    EXPECT_EQ(FieldRawRecords(rawNow, "OF,HD"), std::vector<std::string>{"OF,HD2.0000,--Horizontal Distance Offset"})
        << rawNow;
    EXPECT_EQ(FieldRawRecords(rawNow, "OF,AR").size(), 1u) << rawNow;
    EXPECT_EQ(FieldRawRecords(rawNow, "OF,LR").size(), 1u) << rawNow;
    EXPECT_EQ(FieldRawRecords(rawNow, "OF,VD").size(), 1u) << rawNow;
    // The offset group comes right before the shot it belongs to.
    const std::size_t offsetAt = rawNow.find("OF,VD");
    const std::size_t offsetShotAt = rawNow.find("SS,", offsetAt);
    ASSERT_NE(offsetShotAt, std::string::npos);
    EXPECT_EQ(rawNow.find("SS,", offsetShotAt + 1), rawNow.rfind("SS,")) << rawNow;

    // The offset left on for every shot, the group-code bar closed: the
    // instrument bar is back in its store mode, where no offset applies, and
    // the next prism is stored where it lies, without an offset group.
    AnswerNextModal(FieldStep([](CWnd* w) {
        FieldTapItem(w, COffsetsDlgBase::IDC_EVERY_SHOT);
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(offsetsButton);
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(caption(), CString(L"Offset\r\nFwd - -"));
    FieldTapNamed(codesBar, CKWToolbar::kCloseCommand, L"Close");
    EXPECT_FALSE(codesBar->IsWindowVisible());
    EXPECT_EQ(barAgain->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[1].id));
    ASSERT_TRUE(sim.ReadAgain());
    CString plainId;
    AnswerNextModal(FieldStep([&plainId](CWnd* dlg) {
        dlg->GetDlgItemText(CDlgEditPnts::IDC_POINT_ID, plainId);
        TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, L"ROCK");
        FieldTapItem(dlg, IDOK);
    }));
    CPrompt::ScriptAnswer(0);   // not a code of the library: store it as it is
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CgPoint* plain = again.FindPoint(plainId);
    ASSERT_NE(plain, nullptr) << CStringA(plainId).GetString();
    EXPECT_NEAR(plain->getNorthing(), kFieldPrisms[1].north, 0.001);
    EXPECT_NEAR(plain->getEasting(), kFieldPrisms[1].east, 0.001);
    const std::string rawAfter = vl::test::ReadHostFile(folder + "Field1.raw");
    EXPECT_EQ(FieldRawRecords(rawAfter, "SS,").size(), shotCount + 1) << rawAfter;
    EXPECT_EQ(FieldRawRecords(rawAfter, "OF,").size(), 4u) << rawAfter;

    // 9. The two-line intersection, picked on the measuring-mode pages: line
    // 1 through prisms 4 and 2, line 2 through prisms 3 and 5, each prism
    // measured by the bar's measure button with the page's OK between the
    // shots; Store keeps the point where the two lines of the scene cross.
    ASSERT_NO_FATAL_FAILURE(FieldLineIntersection(again, sim, scene, folder));

    // 10. The planar projection on the wall through the crossing and point
    // 2 (the line 4-2 of the scene): an angles-only sight to prism 4 meets
    // that wall at the prism itself.
    ASSERT_NO_FATAL_FAILURE(FieldPlanarProjection(again, sim, scene, folder));

    // 11. A conventional multi-set of one point, by taps: the mode button's
    // page, its multiple-sets entry and the conventional variant, from the
    // station in force. Point 20 is added in the list and read twice on
    // prism 4 (the list comes back after each reading), then reviewed,
    // stored where the prism lies, and the list closed.
    ASSERT_NO_FATAL_FAILURE(WriteFieldScene(scene, kFieldPrisms[2].id));
    ASSERT_TRUE(sim.ReadAgain());
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 1010); }));   // multiple sets
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapMenuEntry(w, 3); }));      // conventional
    CPrompt::ScriptAnswer(1);   // observe from the station in force
    AnswerNextModal(FieldStep([](CWnd* w) {
        auto* list = dynamic_cast<CMultiSetListDlg*>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetGrid()->GetRowCount(), 2);   // the backsight
        TypeAsPerson(w, CMultiSetListDlg::IDC_ID, L"20");
        FieldTapItem(w, CMultiSetListDlg::IDC_ADD);
        FieldShot(w, "fieldday_multiset_list_480x640.png");
        FieldTapItem(w, IDOK);
    }));
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MODE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    ASSERT_EQ(barAgain->GetMeasureMode(), 3) << "the bar does not measure for the multi-set";
    AnswerNextModal(FieldStep([](CWnd* w) { FieldTapItem(w, IDOK); }));   // the next reading of 20
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    AnswerNextModal(FieldStep([](CWnd* w) {
        AnswerNextModal(FieldStep([](CWnd* review) {
            FieldShot(review, "fieldday_multiset_review_480x640.png");
            FieldTapItem(review, IDOK);
        }));
        AnswerNextModal(FieldStore(L"20", L"", L"MS", nullptr, ""));
        CPrompt::ScriptAnswer(0);   // not a code of the library: store it as it is
        FieldTapItem(w, CKWDialog::IDC_THIRD_BUTTON);
        FieldTapItem(w, IDCANCEL);   // every point stored: no question
    }));
    TapAsPerson(barAgain->GetDlgItem(CT2DialogBar::IDC_MEASURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    const FieldPrism multiSetPoint = {"20", kFieldPrisms[2].north, kFieldPrisms[2].east, kFieldPrisms[2].elevation};
    ExpectFieldPrism(again, multiSetPoint);
    EXPECT_EQ(barAgain->GetMeasureMode(), CT2DialogBar::MODE_STORE);
    const std::string rawMultiSet = vl::test::ReadHostFile(folder + "Field1.raw");
    EXPECT_EQ(FieldRawRecords(rawMultiSet, "RF,OP1,FP20,").size(), 2u) << rawMultiSet;
    EXPECT_EQ(FieldRawRecords(rawMultiSet, "RB,OP1,").size(), 1u) << rawMultiSet;

    // 12. An intersection of a direction and a distance from the station and
    // prism 2, computed in the traverse and intersection bar and stored.
    ASSERT_NO_FATAL_FAILURE(FieldTraverseIntersection(again, folder));

    // 13. An invert below the bank (point 5), picked on the map by taps from
    // the offset modes' page; the new point goes to the database too.
    ASSERT_NO_FATAL_FAILURE(FieldInvert(again, folder));

    // 14. A distance offset shot on prism 4, stored by taps.
    ASSERT_NO_FATAL_FAILURE(FieldDistanceOffset(again, sim, scene, folder));

    // 15. A resection on prisms 2, 3 and 5 from the setup page: the station
    // found where the instrument stands, the setup on it in force.
    ASSERT_NO_FATAL_FAILURE(FieldResection(again, sim, scene, folder));

    // 16. The afternoon with the GNSS rover: the instrument dialog switches
    // to the receiver simulator's profile, the observation bar shows its
    // position, the position-log mode records a point, and the dialog
    // switches back to the total station.
    int recorded = 0;
    const std::size_t rawBeforeRover = vl::test::ReadHostFile(folder + "Field1.raw").size();
    ASSERT_NO_FATAL_FAILURE(
        FieldGnssRover(again, receiver, receiverTranscript, receiverScript, boardTranscript, folder, &recorded));
    ASSERT_NO_FATAL_FAILURE(FieldAsciiCstOfTheAfternoon(again, folder, rawBeforeRover));
    ASSERT_NO_FATAL_FAILURE(FieldExportFilesOfTheAfternoon(again, folder, FieldFilesRoverId(folder, rawBeforeRover)));

    // 17. A coded shot from the topo bar extends the morning's figure.
    ASSERT_NO_FATAL_FAILURE(FieldCodedShot(again, sim, scene));

    // 18. Two steps of the drawing bar, the second undone.
    ASSERT_NO_FATAL_FAILURE(FieldDrawSteps(again, folder));

    // 19. A point trilaterated from points 1 and 2.
    ASSERT_NO_FATAL_FAILURE(FieldTrilateration(again, folder));

    // 20. A tangent point stored from the tangent circle bar.
    int cogoPoints = 0;
    ASSERT_NO_FATAL_FAILURE(FieldTangentPoint(again, folder, &cogoPoints));

    // 21. An inverse of the three measured points and their area.
    ASSERT_NO_FATAL_FAILURE(FieldInverseAndArea(again, folder));

    // 22. The figure's first segment divided into two parts.
    ASSERT_NO_FATAL_FAILURE(FieldDivideFirstSegment(again));

    // 23. Group codes across a road, from the bar's editor.
    ASSERT_NO_FATAL_FAILURE(FieldGroupCodes(again, sim, scene, folder));

    // 24. A template saved from the figure.
    ASSERT_NO_FATAL_FAILURE(FieldTemplate(again));

    // 24b. The template inserted on point 9, turned.
    int templatePoints = 0, templateNodes = 0;
    ASSERT_NO_FATAL_FAILURE(FieldInsertTemplate(again, &templatePoints, &templateNodes));

    // 25. COGO calculations: a triangle, a calculator sum, a rotation undone
    // and a baseline point (point 60).
    ASSERT_NO_FATAL_FAILURE(FieldCogoCalculations(again, folder));

    // 26. A staking list of two rover points worked through with the rover.
    int listPoints = 0;
    ASSERT_NO_FATAL_FAILURE(
        FieldStakeListWithRover(again, receiver, receiverTranscript, receiverScript, folder, &listPoints));

    // 27. A parcel stored as points from an office LandXML file with parcels.
    int parcelPoints = 0;
    ASSERT_NO_FATAL_FAILURE(FieldParcelFromLandXML(again, folder, &parcelPoints));

    // 28. A road typed in and staked at a station and offset with the total
    // station.
    int roadPoints = 0;
    ASSERT_NO_FATAL_FAILURE(FieldRoadStakedAtStationAndOffset(again, sim, scene, &roadPoints));

    // 29. The road's profile and template typed in and staked by them at a
    // station.
    ASSERT_NO_FATAL_FAILURE(FieldRoadTemplateStakedAtStation(again));

    // 30. The road's geometry typed in: a spiral-curve-spiral group and a
    // station equation, written and read back.
    ASSERT_NO_FATAL_FAILURE(FieldRoadGeometryTypedIn(again));

    // 31. A figure staked at station 10 and offset 2 along it.
    ASSERT_NO_FATAL_FAILURE(FieldLineStakedAtStationAndOffset(again));

    // 32. The road staked relative to the figure as its reference line.
    int refLinePoints = 0;
    ASSERT_NO_FATAL_FAILURE(FieldReferenceLineStaking(again, sim, scene, folder, &refLinePoints));

    // 33. The graphic stake view: walking onto a point with the rover.
    int viewPoints = 0;
    ASSERT_NO_FATAL_FAILURE(
        FieldStakeViewWalkToGrid(again, receiver, receiverTranscript, receiverScript, folder, &viewPoints));

    // 34. The curve calculator from the calculations menu.
    ASSERT_NO_FATAL_FAILURE(FieldCurveCalculatorOpensFromTheMenu(again));

    // 35. The correction link's status from the GNSS task menu, with the
    // rover connected and fixed.
    ASSERT_NO_FATAL_FAILURE(FieldLinkStatusFromTaskMenu(again));
    // 36. The rover's receiver and position information from the GNSS task menu.
    ASSERT_NO_FATAL_FAILURE(FieldReceiverAndPositionInformation(again));
    // 37. The sky plot and satellite list of the simulated rover.
    ASSERT_NO_FATAL_FAILURE(FieldSkyPlotWithRover(again));
    // 38. A similarity typed on the localisation page turns the rover's grid.
    ASSERT_NO_FATAL_FAILURE(FieldTypedLocalisation(again, receiverTranscript, folder));
    // 39. GNSS control points: a pair of point 1 and the rover's position.
    ASSERT_NO_FATAL_FAILURE(FieldGnssControlPoints(again, receiverTranscript));
    // 40. Match points: two pairs, Apply to points, and the undo.
    ASSERT_NO_FATAL_FAILURE(FieldMatchPointsApplyAndUndo(again, folder));
    // 41. The project's point surface, with a point keyed in on point 3.
    int surfacePoints = 0;
    ASSERT_NO_FATAL_FAILURE(FieldPointSurface(again, &surfacePoints));
    // The point surface switched on in the surface manager from the menu.
    ASSERT_NO_FATAL_FAILURE(FieldSwitchPointSurfaceOn(again));
    // 42. A pond's outline imported from a shapefile.
    ASSERT_NO_FATAL_FAILURE(FieldShapeImport(again.GetMainFrame(), again));
    // 43. A cut sheet of the day's staking; the project as a DWG drawing.
    ASSERT_NO_FATAL_FAILURE(FieldDrawingCutSheet(again, folder, 4));
    ASSERT_NO_FATAL_FAILURE(FieldDrawingDwgExport(again, folder));

    again.ExitProgram();
    vl::ui::test::ProcessEvents();
    // The job's localisation as the day leaves it.
    const CTransform::Settings localisation = again.GetTransform()->GetSettings();
    again.ExitInstance();
    againOwner.reset();
    vl::ui::test::Reset();
    CPrompt::ResetTestHook();
    // The project opened once more, from the start page through its project
    // files (the feature list named there), without an instrument: its
    // ".loc" file brings the localisation back.
    {
        CVeltranoApp third;
        FieldShapeOpenThroughProjectFiles(folder, L"Field1");
        AnswerNextModal(FieldStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CDlgReconnect*>(w), nullptr);
            FieldTapItem(w, IDOK);   // carry on without an instrument
        }));
        ASSERT_TRUE(third.InitInstance());
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return third.IsProjectOpen() == 1; }, 20000))
            << "the project did not open at the third start";
        ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
        const CTransform::Settings reopened = third.GetTransform()->GetSettings();
        EXPECT_EQ(reopened.Method, CTransform::METHOD_SIMILARITY);
        EXPECT_EQ(reopened.Method, localisation.Method);
        EXPECT_NEAR(reopened.Similarity.Rotation, localisation.Similarity.Rotation, 1e-9);
        EXPECT_NEAR(reopened.Similarity.Scale, localisation.Similarity.Scale, 1e-12);
        // The file keeps lengths to 0.1 mm; the similarity solved from the
        // control points has more digits than that.
        EXPECT_NEAR(reopened.Similarity.TransX, localisation.Similarity.TransX, 0.00005001);
        EXPECT_NEAR(reopened.Similarity.TransY, localisation.Similarity.TransY, 0.00005001);
        EXPECT_NEAR(reopened.Similarity.OriginX, localisation.Similarity.OriginX, 0.00005001);
        EXPECT_NEAR(reopened.Similarity.OriginY, localisation.Similarity.OriginY, 0.00005001);
        // 43. An oak's and the fence's attributes, and the shapefile export.
        ASSERT_NO_FATAL_FAILURE(FieldShapeAttributesAndExport(third, folder, "Field1"));
        // 44. The fence closed from the figure list: its surface area.
        ASSERT_NO_FATAL_FAILURE(FieldClosedFigureSurfaceArea(third));
        third.ExitProgram();
        vl::ui::test::ProcessEvents();
        third.ExitInstance();
    }
    ASSERT_NO_FATAL_FAILURE(FieldImportSimaIntoSecondProject(folder));
    // The offsets went to "Settings.xml" with the rest of the settings:
    // every shot, the forward offset kept for the next time.
    const std::string settings = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Settings.xml"));
    EXPECT_NE(settings.find("<RunningState>0</RunningState>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<FwdBack>2.000000000000</FwdBack>"), std::string::npos) << settings;

    // The point database read by GDAL: the station, points 2, 3 and 5, the
    // two group-code shots, the rock, the line crossing, the wall point, the
    // multi-set point, the intersection, the invert, the distance offset
    // point, the resected station, the rover's points and the coded shot,
    // the edited code read back.
    if (!FieldHasTool("ogrinfo --version"))
        GTEST_SKIP() << "gdal-bin is not installed; the files were not read by their peers";
    bool ok = false;
    const std::string dbf = vl::test::RunCommand("ogrinfo -al -q '" + folder + "Field1.dbf'", ok);
    ASSERT_TRUE(ok) << dbf;
    std::size_t features = 0;
    for (std::size_t at = dbf.find("OGRFeature("); at != std::string::npos; at = dbf.find("OGRFeature(", at + 1))
        ++features;
    // With the line crossing, the wall point, the multi-set point, the
    // intersection, the invert, the distance offset point, the resected
    // station, the coded shot, the drawn course's end, the two staked
    // points, the trilaterated point, the division point and the baseline
    // point: 21, the four group-code shots, the tangent point and the
    // rover's recorded points. The staking list's two recorded points and
    // their two staked points (listPoints), the points inserted from the
    // template, the parcel's corners, the road's staked point (roadPoints)
    // and the points of the imported coordinate file and shapefile come on top.
    EXPECT_EQ(features, 25u + static_cast<std::size_t>(recorded + cogoPoints + listPoints + templatePoints +
                                                       parcelPoints + roadPoints + refLinePoints + viewPoints + surfacePoints +
                                                       kFieldAsciiImportedPoints + kFieldShapePondPoints))
        << dbf;
    // The staked points, keyed in as 90 and the design id, are stored
    // staked points (role 8); their design points are marked staked (role
    // 3), but for the total station's point 4, deleted since.
    std::map<std::string, std::string> roles;
    for (std::size_t at = dbf.find("  NAME (String) = "); at != std::string::npos;
         at = dbf.find("  NAME (String) = ", at + 1)) {
        const std::size_t role = dbf.find("  ROLE (Integer) = ", at);
        if (role != std::string::npos)
            roles[dbf.substr(at + 18, dbf.find('\n', at) - at - 18)] =
                dbf.substr(role + 19, dbf.find('\n', role) - role - 19);
    }
    int stakedPoints = 0;
    for (const auto& [name, role] : roles) {
        if (name.rfind("90", 0) != 0 || name.size() < 3)
            continue;
        ++stakedPoints;
        EXPECT_EQ(role, "8") << name;
        const std::string design = name.substr(2);
        if (design != "4")
            EXPECT_EQ(roles[design], "3") << design << " was staked";
    }
    EXPECT_EQ(stakedPoints, 2) << dbf;
    for (const char* code : {"STN", "FENCE", "OAK", "BANK", "MS"})
        EXPECT_NE(dbf.find(code), std::string::npos) << code << "\n" << dbf;
    for (const char* gone : {"TREE", "EDGE"})
        EXPECT_EQ(dbf.find(gone), std::string::npos) << gone << "\n" << dbf;
    // The figures table: the figure's five nodes (three, the division
    // point and point 2 again, which closed it), the drawn course's two and the trilaterated and tangent
    // points (stored while the course was the current figure), and the
    // group codes' four (E/ASPH's two, FL's and C/L's one each), and the
    // figure rebuilt from the template. The staking list's points join no figure: by then the group codes and
    // the calculations have left no figure current.
    const std::string figures = vl::test::RunCommand("ogrinfo -al -q '" + folder + "Field1_figures.dbf'", ok);
    ASSERT_TRUE(ok) << figures;
    std::size_t nodes = 0;
    for (std::size_t at = figures.find("OGRFeature("); at != std::string::npos; at = figures.find("OGRFeature(", at + 1))
        ++nodes;
    EXPECT_EQ(nodes, 12u + static_cast<std::size_t>(cogoPoints + templateNodes + kFieldShapePondNodes)) << figures;

    // The DXF audited and read by ezdxf: the three points left and the
    // staked one.
    ASSERT_TRUE(FieldHasTool("/usr/bin/python3 -c 'import ezdxf'")) << "python3-ezdxf is missing";
    const std::string dxf = vl::test::RunCommand(
        "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); a=d.audit(); "
        "print('errors', len(a.errors)); print('points', len(d.modelspace().query('POINT')))\" '" +
            folder + "field.dxf'",
        ok);
    ASSERT_TRUE(ok) << dxf;
    EXPECT_EQ(dxf, "errors 0\npoints 4\n");

    // The LandXML valid against the schema of its namespace.
    const std::string schema = vl::test::SourceDir() + "/testdata/landxml/LandXML-1.0.xsd";
    ASSERT_TRUE(fs::exists(schema)) << schema;
    const std::string xml =
        vl::test::RunCommand("xmllint --noout --schema '" + schema + "' '" + folder + "field.xml' 2>&1", ok);
    EXPECT_TRUE(ok) << xml;
}

} // namespace
