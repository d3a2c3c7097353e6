// The field day's drawings and cut sheet, by taps from the menu: the cut
// sheet of the day's staking written from Import / Export and shown in the
// CSV viewer; the project exported as a DWG drawing from Drawings and
// Templates, written as DXF first (audited by ezdxf) and handed to the
// drawing converter of the program folder, here a stand-in that writes the
// DWG file as told.
#pragma once

#include "CSVViewerDlg.h"
#include "ConverterStandIn.h"
#include "CutSheetRpt.h"
#include "DlgExportDXF.h"
#include "FieldDayAsciiSteps.h"
#include "FileBrowseScript.h"
#include "MainFrm.h"
#include "MenuTapSupport.h"
#include "OptionTreeItems.h"
#include "OptionTreeTaps.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Menu, Import / Export, Cut Sheet Report: Write with the first kind, the
// file named, the viewer's rows taken, Close; the menu's page that shows
// again is left by Back and Close.
inline void FieldDrawingCutSheet(CVeltranoApp& app, const std::string& projectFolder, int stakedPoints)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1005, L"Cut Sheet Report");
    }));
    AnswerNextModal(vl::ui::test::ModalScript()
                        .Run([](CWnd* w) {
                            ASSERT_NE(dynamic_cast<CCutSheetRpt*>(w), nullptr);
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(vl::ui::RenderToPng(
                                w, vl::test::BuildDir() + "/screenshots/fieldday_cut_sheet_480x640.png"));
                            TapAsPerson(w->GetDlgItem(IDOK));
                            EXPECT_TRUE(w->IsWindowVisible());
                        })
                        .Press(IDCANCEL));
    AnswerNextModal(ChooseFileScript(L"day.csv"));
    int rows = 0;
    CString first;
    AnswerNextModal(vl::ui::test::ModalScript()
                        .Run([&rows, &first](CWnd* w) {
                            auto* viewer = dynamic_cast<CCSVViewerDlg*>(w);
                            ASSERT_NE(viewer, nullptr);
                            rows = viewer->GetRowCount();
                            first = viewer->GetGrid().GetItemText(0, 0);
                            EXPECT_TRUE(vl::ui::RenderToPng(
                                w, vl::test::BuildDir() + "/screenshots/fieldday_cut_sheet_viewer_480x640.png"));
                        })
                        .Press(IDCANCEL));
    // The menu's page again after the dialog closed: Back, then Close on
    // the main page.
    AnswerNextModal(IDCANCEL);
    AnswerNextModal(IDOK);
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(app.GetMainFrame()));
    EXPECT_EQ(first, CString(L"DESIGN"));
    // The header and at least one line for each staked point.
    EXPECT_GE(rows, 1 + stakedPoints);
    const std::string sheet = vl::test::ReadHostFile(projectFolder + "/day.csv");
    EXPECT_EQ(sheet.rfind("DESIGN,STAKED,", 0), 0u) << sheet;
    // Point 4 staked with the total station and stored as 904.
    EXPECT_NE(sheet.find("\n4,904,"), std::string::npos) << sheet;
}

// Menu, Import / Export, Drawings and Templates, DXF Export: point ids on,
// DWG on, Export, the file named; the converter of the program folder (the
// stand-in) gets the DXF written beside it and writes the DWG.
inline void FieldDrawingDwgExport(CVeltranoApp& app, const std::string& projectFolder)
{
    using vl::ui::test::AnswerNextModal;
    const std::string drawing = projectFolder + "/converted.bin";
    vl::test::WriteHostFile(drawing, "AC1032 stand-in drawing");
    InstallConverterStandIn(std::wstring(app.GetExeDir().GetString()),
                            "progress 50\ncopy " + drawing + "\nprogress 100\n");

    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1002, L"Drawings and Templates");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 3, L"DXF Export");
    }));
    AnswerNextModal(vl::ui::test::ModalScript()
                        .Run([](CWnd* w) {
                            auto* dlg = dynamic_cast<CDlgExportDXF*>(w);
                            ASSERT_NE(dlg, nullptr);
                            vl::ui::test::ProcessEvents();
                            COptionTree& tree = *dlg->GetTree();
                            for (COptionTreeItemCheckBox* box : {dlg->GetItems().points, dlg->GetItems().ids,
                                                                 dlg->GetItems().dwg}) {
                                if (box->GetCheck())
                                    continue;
                                ASSERT_NO_FATAL_FAILURE(TapSettingsCheckBox(tree, box));
                                ASSERT_TRUE(box->GetCheck()) << CStringA(box->GetLabelText()).GetString();
                            }
                            EXPECT_TRUE(vl::ui::RenderToPng(
                                w, vl::test::BuildDir() + "/screenshots/fieldday_dwg_export_480x640.png"));
                            TapAsPerson(w->GetDlgItem(IDOK));
                        })
                        .Keep());
    AnswerNextModal(ChooseFileScript(L"day.dwg"));
    const std::size_t promptsBefore = CPrompt::Shown().size();
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(app.GetMainFrame()));
    unsetenv("VL_DWGCONVERT_SCRIPT");

    EXPECT_EQ(vl::test::ReadHostFile(projectFolder + "/day.dwg"), "AC1032 stand-in drawing");
    ASSERT_TRUE(std::filesystem::exists(projectFolder + "/day.dxf"));
    ASSERT_GT(CPrompt::Shown().size(), promptsBefore);
    EXPECT_EQ(CPrompt::Shown()[promptsBefore].title, CString(L"DWG Converter"));
    EXPECT_EQ(app.m_DXFExportID, 1);
    bool ok = false;
    vl::test::RunCommand("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null", ok);
    if (!ok)
        return;   // python3-ezdxf is not installed: the drawing is not audited
    const std::string audit =
        vl::test::RunCommand("/usr/bin/python3 -m ezdxf audit '" + projectFolder + "/day.dxf' 2>&1", ok);
    EXPECT_NE(audit.find("No errors found"), std::string::npos) << audit;
}
