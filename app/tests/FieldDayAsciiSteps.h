// The field day's ASCII steps, by taps from the menu: a user format made in
// the format editor (point id, north, east, elevation, code; sorted by point
// id in its Options) and the project's points exported with it; then the
// coordinate file testdata/ascii/field-day.csv (layout 1 with GNSS columns)
// imported, its points stored with their GNSS positions and raw records.
// Later the afternoon's GNSS point goes out as a CST baseline file.
#pragma once

#include "AsciiOutFormatCollection.h"
#include "AsciiOutFormatDlg.h"
#include "AsciiOutSpecDlg.h"
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DlgImportXYZ.h"
#include "FileBrowseScript.h"
#include "FileBrowseVL.h"
#include "GridComboTaps.h"
#include "GridCtrl.h"
#include "MainFrm.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "TraverseCtrl.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

// Opens the menu from the topo bar and waits until every scripted window
// answered.
inline void FieldAsciiRunMenu(CMainFrame* frame)
{
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 20000));
}

// Menu, Import / Export, File Formats, then the entry.
inline void FieldAsciiMenuTo(int action, const wchar_t* caption)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1001, L"File Formats");
    }));
    AnswerNextModal(PersonStep([action, caption](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), action, caption);
    }));
}

// The export's file named in the chooser; the count of lines written taken.
inline void FieldAsciiNameTheFile(const wchar_t* name)
{
    vl::ui::test::AnswerNextModal(PersonStep([name](CWnd* w) {
        auto* dlg = dynamic_cast<CFileBrowseVL*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeAsPerson(dlg, CFileBrowseVL::IDC_NAME, name);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // the number of lines written
}

// A row's field chosen from its list in the format editor.
inline void FieldAsciiPickField(CAsciiOutFormatDlg* editor, int row, int fieldId)
{
    ASSERT_NO_FATAL_FAILURE(TapGridComboEntry(editor->GetGrid(), row, 1, fieldId));
}

// Menu, Import / Export, File Formats, Import ASCII Coordinates: layout 1
// (no header line), the file chosen in the data folder, Import; the count
// shown at the end is taken.
inline void FieldAsciiImportByTaps(CMainFrame* frame, const wchar_t* file)
{
    using vl::ui::test::AnswerNextModal;
    FieldAsciiMenuTo(0, L"Import ASCII Coordinates");
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgImportXYZ*>(w), nullptr);
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled());   // no file yet
        vl::test::ChooseByData(w, CDlgImportXYZ::IDC_LAYOUT, 1);
        TapAsPerson(w->GetDlgItem(CDlgImportXYZ::IDC_BROWSE));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(ChooseFileScript(file));
    CPrompt::ScriptAnswer(0);   // the number of points stored
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
}

// The points the coordinate file brings into the project.
constexpr int kFieldAsciiImportedPoints = 3;

inline void FieldAsciiExportAndImport(CMainFrame* frame, CVeltranoApp& app, const std::string& folder)
{
    using vl::ui::test::AnswerNextModal;
    // The export: a new format by taps, chosen, the file named.
    FieldAsciiMenuTo(1, L"Export ASCII Coordinates");
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CAsciiOutSpecDlg*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CAsciiOutSpecDlg::IDC_NEW));
        EXPECT_TRUE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT)->IsWindowEnabled());
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* editor = dynamic_cast<CAsciiOutFormatDlg*>(w);
        ASSERT_NE(editor, nullptr);
        // The field grid under the name, one row a field.
        EXPECT_TRUE(editor->GetGrid().IsWindowVisible());
        TypeAsPerson(w, CAsciiOutFormatDlg::IDC_NAME, L"Field ids");
        const wchar_t* names[] = {L"Point", L"North", L"East", L"Elev", L"Code"};
        for (int row = 0; row < 5; ++row) {
            ASSERT_NO_FATAL_FAILURE(FieldAsciiPickField(editor, row, row + 1));
            EXPECT_EQ(editor->GetGrid().GetItemText(row, 1), CString(names[row]));
        }
        TapAsPerson(w->GetDlgItem(CAsciiOutFormatDlg::IDC_OPTIONS));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        vl::test::ChooseByData(w, CAsciiOutSortDlg::IDC_SORT, 1001);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    FieldAsciiNameTheFile(L"field-ids.csv");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    const std::string exported = vl::test::ReadHostFile(folder + "field-ids.csv");
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < exported.size()) {
        const std::size_t end = exported.find('\n', at);
        const std::string line = exported.substr(at, end - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
        std::string key = line.substr(0, line.find(','));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        keys.push_back(key);
        at = end == std::string::npos ? exported.size() : end + 1;
    }
    EXPECT_FALSE(keys.empty()) << exported;
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << exported;
    EXPECT_EQ(exported.find('\r'), std::string::npos) << "lines end in LF";

    // The import of the day's coordinate file.
    const std::string dataFolder = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    vl::test::WriteHostFile(dataFolder + "field-day.csv",
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/ascii/field-day.csv"));
    const CString nextBefore = app.GetTraverseCtrl()->GetPointId();
    const std::size_t promptsBefore = CPrompt::Shown().size();
    ASSERT_NO_FATAL_FAILURE(FieldAsciiImportByTaps(frame, L"field-day.csv"));
    ASSERT_GT(CPrompt::Shown().size(), promptsBefore);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Points stored: 3"));
    CSvPnts* points = app.GetPnts();
    ASSERT_NE(points, nullptr);
    const CgPoint* manhole = points->FindPoint(L"A101");
    ASSERT_NE(manhole, nullptr);
    EXPECT_DOUBLE_EQ(manhole->getNorthing(), 4992.0);
    EXPECT_EQ(manhole->getDesc(), CString(L"MH"));
    EXPECT_TRUE(manhole->HasGeodetic());
    const CgPoint* grate = points->FindPoint(L"A102");
    ASSERT_NE(grate, nullptr);
    EXPECT_EQ(grate->getDesc(), CString(L"CB, grate"));
    ASSERT_NE(points->FindPoint(L"A103"), nullptr);
    // The next shot's id follows the last imported point; the surveyor types
    // the id the day's numbering goes on with into the topo bar.
    EXPECT_EQ(app.GetTraverseCtrl()->GetPointId(), CString(L"A104"));
    TypeAsPerson(frame->GetTopoToolbar(), CTopoToolbar1::IDC_POINT_ID, nextBefore.GetString());
    ASSERT_TRUE(vl::ui::test::KeyboardKey(VK_TAB));
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(app.GetTraverseCtrl()->GetPointId(), nextBefore);
}

// The afternoon's GNSS point as a CST baseline, by taps: Export ASCII
// Coordinates with the format "CST" and the point id as the selection, the
// chooser on its CST file type, the file named. The file holds the header and
// the point's line; its rover position is where PROJ's cs2cs puts the
// point's WGS84 position in geocentric coordinates. The point is the first
// GNSS point the raw file records after rawBefore bytes.
inline void FieldAsciiCstOfTheAfternoon(CVeltranoApp& app, const std::string& folder, std::size_t rawBefore)
{
    using vl::ui::test::AnswerNextModal;
    const std::string rawAtStart = vl::test::ReadHostFile(folder + "Field1.raw");
    std::size_t record = std::min(rawBefore, rawAtStart.size());
    while ((record = rawAtStart.find("GS,PN", record)) != std::string::npos && record > 0 &&
           rawAtStart[record - 1] != '\n')
        ++record;
    ASSERT_NE(record, std::string::npos) << "no GNSS point after the morning";
    const std::string pointId = rawAtStart.substr(record + 5, rawAtStart.find(',', record + 5) - record - 5);
    const CgPoint* point = app.GetPnts()->FindPoint(CString(pointId.c_str()));
    ASSERT_NE(point, nullptr) << pointId;
    ASSERT_TRUE(point->HasGeodetic()) << pointId;

    FieldAsciiMenuTo(1, L"Export ASCII Coordinates");
    AnswerNextModal(PersonStep([pointId](CWnd* w) {
        ASSERT_NE(dynamic_cast<CAsciiOutSpecDlg*>(w), nullptr);
        auto* formats = static_cast<CComboBox*>(w->GetDlgItem(CAsciiOutSpecDlg::IDC_FORMAT));
        long cst = -1;
        for (int i = 0; i < formats->GetCount(); ++i) {
            CString name;
            formats->GetLBText(i, name);
            if (name == L"CST")
                cst = static_cast<long>(formats->GetItemData(i));
        }
        ASSERT_GE(cst, 0) << "no CST in the format list";
        vl::test::ChooseByData(w, CAsciiOutSpecDlg::IDC_FORMAT, cst);
        // Built-in formats are neither edited nor deleted.
        EXPECT_FALSE(w->GetDlgItem(CAsciiOutSpecDlg::IDC_EDIT)->IsWindowEnabled());
        TypeAsPerson(w, CAsciiOutSpecDlg::IDC_SELECTION, CString(pointId.c_str()).GetString());
        // With the header line.
        if (!static_cast<CButton*>(w->GetDlgItem(CAsciiOutSpecDlg::IDC_HEADER))->GetCheck())
            TapAsPerson(w->GetDlgItem(CAsciiOutSpecDlg::IDC_HEADER));
        EXPECT_TRUE(static_cast<CButton*>(w->GetDlgItem(CAsciiOutSpecDlg::IDC_HEADER))->GetCheck());
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    FieldAsciiNameTheFile(L"afternoon.cst");
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(app.GetMainFrame()));
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"Lines written: 1"));

    const std::string cst = vl::test::ReadHostFile(folder + "afternoon.cst");
    const std::size_t headerEnd = cst.find('\n');
    ASSERT_NE(headerEnd, std::string::npos) << cst;
    EXPECT_EQ(cst.compare(0, 14, "Job Name(ref),"), 0) << cst;
    std::string line = cst.substr(headerEnd + 1);
    ASSERT_FALSE(line.empty()) << cst;
    ASSERT_EQ(line.back(), '\n') << cst;
    line.pop_back();
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line for the one point: " << cst;
    std::vector<std::string> values;
    for (std::size_t at = 0;;) {
        const std::size_t comma = line.find(',', at);
        values.push_back(line.substr(at, comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    ASSERT_EQ(values.size(), 38u) << line;
    EXPECT_EQ(values[11], pointId) << line;

    char command[200];
    std::snprintf(command, sizeof command, "echo '%.10f %.10f %.4f' | cs2cs -f %%.4f EPSG:4979 EPSG:4978",
                  point->GetLat(), point->GetLon(), point->GetHgt());
    bool ok = false;
    const std::string out = vl::test::RunCommand(command, ok);
    double x = 0.0, y = 0.0, z = 0.0;
    ASSERT_TRUE(ok && std::sscanf(out.c_str(), "%lf %lf %lf", &x, &y, &z) == 3) << "cs2cs: " << out;
    EXPECT_NEAR(std::atof(values[17].c_str()), x, 0.002) << line;
    EXPECT_NEAR(std::atof(values[18].c_str()), y, 0.002) << line;
    EXPECT_NEAR(std::atof(values[19].c_str()), z, 0.002) << line;
}
