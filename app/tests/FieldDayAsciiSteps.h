// The field day's ASCII steps, by taps from the menu: a user format made in
// the format editor (point id, north, east, elevation, code; sorted by point
// id in its Options) and the project's points exported with it; then the
// coordinate file testdata/ascii/field-day.csv (layout 1 with GNSS columns)
// imported, its points stored with their GNSS positions and raw records.
#pragma once

#include "AsciiOutFormatCollection.h"
#include "AsciiOutFormatDlg.h"
#include "AsciiOutSpecDlg.h"
#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DlgImportXYZ.h"
#include "FileBrowseScript.h"
#include "FileBrowseVL.h"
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

// A row of the format editor tapped, then the field taken from its list.
inline void FieldAsciiPickField(CAsciiOutFormatDlg* editor, int row, int fieldId)
{
    CGridCtrl& grid = editor->GetGrid();
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(row, 1, &cell)) << "row " << row;
    vl::ui::test::Tap(&grid, cell.CenterPoint());
    vl::ui::test::ProcessEvents();
    editor->ChooseField(row, fieldId);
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
        TypeAsPerson(w, CAsciiOutFormatDlg::IDC_NAME, L"Field ids");
        for (int row = 0; row < 5; ++row)
            FieldAsciiPickField(editor, row, row + 1);
        TapAsPerson(w->GetDlgItem(CAsciiOutFormatDlg::IDC_OPTIONS));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        vl::test::ChooseByData(w, CAsciiOutSortDlg::IDC_SORT, 1001);
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* dlg = dynamic_cast<CFileBrowseVL*>(w);
        ASSERT_NE(dlg, nullptr);
        TypeAsPerson(dlg, CFileBrowseVL::IDC_NAME, L"field-ids.csv");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // the number of lines written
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

    // The import: layout 1 (no header line), the file chosen in the data
    // folder, Import.
    const std::string dataFolder = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    vl::test::WriteHostFile(dataFolder + "field-day.csv",
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/ascii/field-day.csv"));
    const CString nextBefore = app.GetTraverseCtrl()->GetPointId();
    FieldAsciiMenuTo(0, L"Import ASCII Coordinates");
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgImportXYZ*>(w), nullptr);
        EXPECT_FALSE(w->GetDlgItem(IDOK)->IsWindowEnabled());   // no file yet
        vl::test::ChooseByData(w, CDlgImportXYZ::IDC_LAYOUT, 1);
        TapAsPerson(w->GetDlgItem(CDlgImportXYZ::IDC_BROWSE));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(ChooseFileScript(L"field-day.csv"));
    CPrompt::ScriptAnswer(0);   // the number of points stored
    const std::size_t promptsBefore = CPrompt::Shown().size();
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    ASSERT_GT(CPrompt::Shown().size(), promptsBefore);
    EXPECT_EQ(CPrompt::Shown().back().message, CString(L"3 points were stored."));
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
