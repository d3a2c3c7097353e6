// The field day's shapefile import, by taps from the menu: a pond's outline
// written by GDAL's ogr2ogr as a PolygonZ shapefile in the data folder is
// imported with its NAME attribute; the pond becomes one closed figure of
// four new points coded POND.
// Then feature attributes: the project opened through its project files,
// where testdata/features/field-day.fea is named; the oak's attributes typed
// in the feature attribute dialog from the point database's edit, the
// fence's from the figure list; the shapefile export by taps, its files read
// by GDAL's ogrinfo.
#pragma once

#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "ComboTestSupport.h"
#include "DlgEditPnts.h"
#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "FeatureAttributeTaps.h"
#include "FigureListDlg.h"
#include "FieldDayAsciiSteps.h"
#include "FileBrowseScript.h"
#include "Figures.h"
#include "LoadStr.h"
#include "ImportShapeDlg.h"
#include "MainFrm.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "PointDatabaseSteps.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// The pond's points in the point database, and its nodes (the first point
// again closes it) in the figures table.
constexpr int kFieldShapePondPoints = 4;
constexpr int kFieldShapePondNodes = 5;

// Menu, Import / Export, Shapefiles and KML, Import Shapefile: the answers
// for the menu pages the next menu tap opens.
inline void ShapeImportMenuTo()
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1003, L"Shapefiles and KML");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 0, L"Import Shapefile");
    }));
}

inline void FieldShapeImport(CMainFrame* frame, CVeltranoApp& app)
{
    using vl::ui::test::AnswerNextModal;
    const std::string dataFolder = vl::test::HostPath(std::wstring(app.GetDataPath().GetString()));
    vl::test::WriteHostFile(dataFolder + "pond.csv",
                            "WKT,NAME\n\"POLYGON Z ((5000 5000 10,5010 5000 10,5010 5010 10,5000 5010 10,"
                            "5000 5000 10))\",POND\n");
    bool ok = false;
    const std::string made =
        vl::test::RunCommand("ogr2ogr -f 'ESRI Shapefile' -oo KEEP_GEOM_COLUMNS=NO -nlt POLYGON25D '" + dataFolder +
                                 "pond.shp' '" + dataFolder + "pond.csv' 2>&1",
                             ok);
    ASSERT_TRUE(ok) << made;
    const int pointsBefore = app.GetPnts()->GetPointCount();
    const int figuresBefore = app.GetFigures()->GetFigureCount();

    ShapeImportMenuTo();
    AnswerNextModal(ChooseFileScript(L"pond.shp"));
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CImportShapeDlg*>(w), nullptr);
        vl::test::ChooseByData(w, CImportShapeDlg::IDC_ATTRIBUTE, 1);   // NAME
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(1);
    const std::size_t promptsBefore = CPrompt::Shown().size();
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));
    ASSERT_GT(CPrompt::Shown().size(), promptsBefore);
    EXPECT_NE(CPrompt::Shown().back().message.Find(L"POLYGONZ"), -1) << CPrompt::Shown().back().message.GetString();

    EXPECT_EQ(app.GetPnts()->GetPointCount(), pointsBefore + kFieldShapePondPoints);
    // One figure more, coded POND. The import reads the figures again from
    // their table, where the group code E/ASPH's second node lies behind
    // FL's and C/L's records: that figure stays one figure.
    CFigures* figures = app.GetFigures();
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->GetFigureCount(), figuresBefore + 1);
    const FigInfo* pond = nullptr;
    int ponds = 0;
    for (int at = 0; at < figures->GetFigureCount(); ++at) {
        const FigInfo* f = figures->GetFigure(at);
        if (f->feature && f->feature->m_strCode == CString(L"POND")) {
            pond = f;
            ++ponds;
        }
    }
    ASSERT_EQ(ponds, 1);
    EXPECT_EQ(pond->closed, 1);
    EXPECT_EQ(pond->Count(), kFieldShapePondNodes);
    const CgPoint* corner = app.GetPnts()->FindPoint(pond->First()->point.GetIdTxt());
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->getDesc(), CString(L"POND"));
}

// The start page's answers that open the project on its first row through
// its project files, where the surveyor names the day's feature list (copied
// into the project folder first).
inline void FieldShapeOpenThroughProjectFiles(const std::string& projectFolder, const wchar_t* project)
{
    vl::test::WriteHostFile(projectFolder + "field-day.fea",
                            vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/features/field-day.fea"));
    vl::test::AnswerOpenThroughProjectFiles(project, L"field-day.fea");
}

// ogrinfo's answer for one file of the export folder.
inline std::string FieldShapeOgrinfo(const std::string& options, const std::string& file)
{
    bool ok = false;
    const std::string out = vl::test::RunCommand("ogrinfo " + options + " '" + file + "' 2>&1", ok);
    EXPECT_TRUE(ok) << out;
    return out;
}

// The oak (point 3) and the fence (the figure from point 2) get their
// attributes by taps, then Menu, Import / Export, Shapefiles and KML,
// Shapefile Export writes them out, as GDAL reads them.
inline void FieldShapeAttributesAndExport(CVeltranoApp& app, const std::string& projectFolder, const char* project)
{
    using vl::ui::test::AnswerNextModal;
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_EQ(app.GetProjDoc()->IsFeatureListLoaded(), 1) << "the feature list named in the project files";

    // The point database: point 3's row, Edit, Attributes. The feature is
    // the description's (OAK), its values still to enter.
    CCgPointDBFDlg* database = OpenPointDatabaseByTaps(frame);
    ASSERT_NE(database, nullptr);
    CGridCtrl& rows = database->GetGrid();
    for (int row = 1; row < rows.GetRowCount(); ++row) {
        if (rows.GetItemText(row, 0) != CString(L"3"))
            continue;
        CRect cell;
        ASSERT_TRUE(rows.GetCellRect(row, 0, &cell));
        vl::ui::test::Tap(&rows, cell.CenterPoint());
        vl::ui::test::ProcessEvents();
    }
    ASSERT_EQ(database->GetSelectedRowCount(), 1);
    CString oakFeature;
    AnswerNextModal(PersonStep([](CWnd* w) {
        ASSERT_NE(dynamic_cast<CDlgEditPnts*>(w), nullptr);
        TapAsPerson(w->GetDlgItem(CDlgEditPnts::IDC_ATTRIBUTES));
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
        TapAsPerson(w->GetDlgItem(IDOK));
    }));
    AnswerNextModal(PersonStep([&oakFeature](CWnd* w) {
        auto* dlg = dynamic_cast<CFeatureDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        oakFeature = dlg->GetFeatureList().GetSelectedText();
        vl::test::TypeAttribute(dlg, 0, L"Quercus robur");
        vl::test::TypeAttribute(dlg, 1, L"14.5");
        vl::test::PickAttribute(dlg, 2, L"Good");
        vl::test::TickAttribute(dlg, 3);
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    CPrompt::ScriptAnswer(0);   // OAK is no code of the library: store it as it is
    TapAsPerson(database->GetDlgItem(CCgPointDBFDlg::IDC_EDIT));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(oakFeature, CString(L"Oak"));

    // The figure list from the topo bar: the fence's row, GIS Attributes.
    CFigures* figures = app.GetFigures();
    const FigInfo* fence = nullptr;
    for (int i = 0; i < figures->GetFigureCount(); ++i)
        if (figures->GetFigure(i)->Count() > 0 && figures->GetFigure(i)->First()->point.GetIdTxt() == L"2")
            fence = figures->GetFigure(i);
    ASSERT_NE(fence, nullptr) << "the day's fence from point 2";
    CString number;
    number.Format(L"%d", fence->number);
    AnswerNextModal(PersonStep([number](CWnd* w) {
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
        TapAsPerson(list->GetBottomButton(2));   // GIS Attributes
        ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        auto* dlg = dynamic_cast<CFeatureDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetFeatureList().GetSelectedText(), CString(L"Fence"));
        // Preselected by the figure's code: every value still to enter.
        EXPECT_EQ(dlg->GetGrid().GetItemText(1, 1), CString(CLoadStr(CFeatureDlg::IDS_PLACEHOLDER)));
        vl::test::TypeAttribute(dlg, 0, L"Chestnut paling");
        vl::test::TypeAttribute(dlg, 1, L"1.35");
        TapAsPerson(dlg->GetDlgItem(IDOK));
    }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_FIGURE));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));

    // Menu, Import / Export, Shapefiles and KML, Shapefile Export.
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 8, L"Import / Export");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1003, L"Shapefiles and KML");
    }));
    AnswerNextModal(PersonStep([](CWnd* w) {
        TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 1, L"Shapefile Export");
    }));
    CPrompt::ScriptAnswer(1);   // the export's notice
    ASSERT_NO_FATAL_FAILURE(FieldAsciiRunMenu(frame));

    const std::string out = projectFolder + "Shapefile Export/";
    const CgPoint* oak = app.GetPnts()->FindPoint(L"3");
    ASSERT_NE(oak, nullptr);
    const std::string trees = FieldShapeOgrinfo("-al", out + "TREES.shp");
    EXPECT_NE(trees.find("Geometry: 3D Point"), std::string::npos) << trees;
    EXPECT_NE(trees.find("Feature Count: 1"), std::string::npos) << trees;
    EXPECT_NE(trees.find("NAME (String) = 3"), std::string::npos) << trees;
    EXPECT_NE(trees.find("SPECIES (String) = Quercus robur"), std::string::npos) << trees;
    EXPECT_NE(trees.find("HEIGHT (Real) = 14.5"), std::string::npos) << trees;
    EXPECT_NE(trees.find("CONDITION (String) = Good"), std::string::npos) << trees;
    EXPECT_NE(trees.find("PROT (String) = T"), std::string::npos) << trees;
    const std::size_t at = trees.find("POINT Z (");
    ASSERT_NE(at, std::string::npos) << trees;
    double e = 0, n = 0, z = 0;
    ASSERT_EQ(std::sscanf(trees.c_str() + at, "POINT Z (%lf %lf %lf", &e, &n, &z), 3) << trees;
    EXPECT_NEAR(e, oak->getEasting(), 0.001);
    EXPECT_NEAR(n, oak->getNorthing(), 0.001);
    EXPECT_NEAR(z, oak->getElevation(), 0.001);

    const std::string fences = FieldShapeOgrinfo("-al", out + "FENCES_figures.shp");
    EXPECT_NE(fences.find("Geometry: 3D Line String"), std::string::npos) << fences;
    EXPECT_NE(fences.find("Feature Count: 1"), std::string::npos) << fences;
    EXPECT_NE(fences.find("FIG_NUM (String) = " + std::string(CStringA(number).GetString())), std::string::npos)
        << fences;
    EXPECT_NE(fences.find("MATERIAL (String) = Chestnut paling"), std::string::npos) << fences;
    EXPECT_NE(fences.find("HEIGHT (Real) = 1.35"), std::string::npos) << fences;
    // The point database and the figures beside the feature tables.
    const std::string points = FieldShapeOgrinfo("-al -so", out + project + ".shp");
    EXPECT_NE(points.find("Geometry: 3D Point"), std::string::npos) << points;
    EXPECT_NE(points.find("Feature Count: " + std::to_string(app.GetPnts()->GetPointCount())), std::string::npos)
        << points;
    const std::string lines = FieldShapeOgrinfo("-al -so", out + project + "_figures.shp");
    EXPECT_NE(lines.find("Feature Count: " + std::to_string(figures->GetFigureCount())), std::string::npos)
        << lines;
}
