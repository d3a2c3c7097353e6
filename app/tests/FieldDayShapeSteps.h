// The field day's shapefile import, by taps from the menu: a pond's outline
// written by GDAL's ogr2ogr as a PolygonZ shapefile in the data folder is
// imported with its NAME attribute; the pond becomes one closed figure of
// four new points coded POND.
#pragma once

#include "CgPoint.h"
#include "ComboTestSupport.h"
#include "DXFObject.h"
#include "EdFcfDocBase.h"
#include "FieldDayAsciiSteps.h"
#include "FileBrowseScript.h"
#include "Figures.h"
#include "ImportShapeDlg.h"
#include "MainFrm.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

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
