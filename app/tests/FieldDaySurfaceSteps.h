// The project's point surface as a surveyor gets it: points keyed in from
// the coordinate database (Menu, Data, Point Database, Add), the surface's
// TIN and faces switched on in the surface manager, and the surface the
// library keeps for it read back: its vertices sorted by y, then x, a point
// at the x and y of an earlier one left out with its report line, and the
// mesh drawn on the map.
#pragma once

#include "CgPoint.h"
#include "CgPointDBFDlg.h"
#include "DfMessages.h"
#include "DlgEditPnts.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuTapSupport.h"
#include "Mesaform.h"
#include "PersonInput.h"
#include "StkManager.h"
#include "SurfaceManagerSteps.h"
#include "SurfaceMgrDlg.h"
#include "SurfacesVL.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One point typed into the store dialog: id, code and coordinates.
struct SurfaceKeyedPoint {
    std::wstring id, code, north, east, elevation;
};

// Menu, Data, Point Database: the coordinate database shown.
inline CCgPointDBFDlg* SurfaceOpenPointDatabase(CVeltranoApp& app)
{
    using vl::ui::test::AnswerNextModal;
    CMainFrame* frame = app.GetMainFrame();
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 7, L"Data"); }));
    AnswerNextModal(
        PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 0, L"Point Database"); }));
    TapAsPerson(frame->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    EXPECT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    CCgPointDBFDlg* database = frame->GetPointDBFDlg();
    EXPECT_TRUE(database && database->IsWindowVisible());
    return database;
}

// The database's Add: each point typed into the store dialog and stored,
// the dialog that follows them cancelled. Codes outside the library are
// stored as they are.
inline void SurfaceKeyInPoints(CCgPointDBFDlg* database, const std::vector<SurfaceKeyedPoint>& points)
{
    using vl::ui::test::AnswerNextModal;
    for (const SurfaceKeyedPoint& p : points) {
        AnswerNextModal(PersonStep([p](CWnd* w) {
            auto* dlg = dynamic_cast<CDlgEditPnts*>(w);
            ASSERT_NE(dlg, nullptr);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_POINT_ID, p.id);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_DESCRIPTION, p.code);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD0, p.north);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD1, p.east);
            TypeAsPerson(dlg, CDlgEditPnts::IDC_COORD2, p.elevation);
            TapAsPerson(dlg->GetDlgItem(IDOK));
        }));
        if (!p.code.empty())
            CPrompt::ScriptAnswer(0);   // no code of the library: store it as it is
    }
    AnswerNextModal(PersonStep([](CWnd* w) { TapAsPerson(w->GetDlgItem(IDCANCEL)); }));
    TapAsPerson(database->GetDlgItem(CCgPointDBFDlg::IDC_ADD));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
}

// The surface the library keeps for the project's points.
struct SurfaceTinRead {
    std::vector<structDFPoint> vertices;
    unsigned int triangles = 0;
};

// The point surface's TIN built again from the points stored now and read
// back from the library. In the shown surface manager its icon is tapped
// (all off) when some of its display is on, then its TIN and faces are
// switched on by their icons: the manager builds the surface and draws it.
inline void SurfaceShowPointTinInManager(CVeltranoApp& app, CSurfaceMgrDlg* manager, SurfaceTinRead& read)
{
    ASSERT_NE(manager, nullptr);
    SurfaceVL* surface = app.GetPointDBSurface();
    ASSERT_NE(surface, nullptr);
    vl::surf::clear_engine_log();
    constexpr unsigned kAll = SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE;
    if (surface->GetState() & kAll)
        ASSERT_NO_FATAL_FAILURE(TapSurfaceTree(manager, manager->FindItem(surface), SurfaceTreeSpot::Icon));
    ASSERT_EQ(surface->GetState() & kAll, 0u);
    ASSERT_NO_FATAL_FAILURE(SwitchSurfaceOptionsOn(manager, surface, SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE));
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(surface->GetState() & kAll, SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
    ASSERT_EQ(surface->IsBuilt(), 1);
    ASSERT_NE(surface->GetSegmentKey(), 0);
    EXPECT_EQ(manager->GetItemImage(manager->FindItem(surface)), CSurfaceMgrDlg::kImagePartly);
    // The map's mesh is the library's display build.
    unsigned int vertexCount = 0, listLength = 0;
    structDFPoint* vertices = nullptr;
    unsigned int* list = nullptr;
    ASSERT_EQ(dfGetPoints(&vertexCount, &vertices, &listLength, &list), 1);
    read.triangles = listLength / 3;
    ASSERT_EQ(dfMakeCurrent(surface->LibraryName().c_str()), 1);
    unsigned int n = 0;
    unsigned int* neighbours = nullptr;
    unsigned int* ends = nullptr;
    ASSERT_EQ(dfGetTIN(&n, &vertices, &neighbours, &ends), 1);
    read.vertices.assign(vertices, vertices + n);
}

// The same from the coordinate database opened from the menu: the database
// closed, the menu's data page it brings back gives Surfaces; the manager
// is closed after the read, and the menu with it.
inline void SurfaceShowPointTinFromDatabase(CVeltranoApp& app, CCgPointDBFDlg* database, SurfaceTinRead& read)
{
    using vl::ui::test::AnswerNextModal;
    ASSERT_NE(database, nullptr);
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 2, L"Surfaces"); }));
    TapAsPerson(database->GetBottomButton(1));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(database->IsWindowVisible());
    CSurfaceMgrDlg* manager = ShownSurfaceManager(app);
    ASSERT_NO_FATAL_FAILURE(SurfaceShowPointTinInManager(app, manager, read));
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(app, manager));
}

// The TIN's vertices are in y, then x order, distinct.
inline void SurfaceExpectSortedDistinct(const std::vector<structDFPoint>& v)
{
    for (std::size_t i = 1; i < v.size(); ++i) {
        const bool ordered = v[i - 1].y < v[i].y || (v[i - 1].y == v[i].y && v[i - 1].x < v[i].x);
        ASSERT_TRUE(ordered) << "vertex " << i << " out of order";
    }
}

inline std::size_t SurfaceVerticesAt(const std::vector<structDFPoint>& v, double east, double north)
{
    std::size_t n = 0;
    for (const structDFPoint& p : v)
        n += p.x == east && p.y == north ? 1 : 0;
    return n;
}

// The field day's point surface: built from the day's points in the
// surface manager (Menu, Data, Surfaces), then a point keyed in at point
// 3's northing and easting in the coordinate database and the surface built
// again; the surface keeps the same vertices with point 3 once, and reports
// the point it dropped.
inline void FieldPointSurface(CVeltranoApp& app, int* stored)
{
    SurfaceTinRead before;
    CSurfaceMgrDlg* manager = SurfaceManagerFromMenu(app);
    ASSERT_NE(manager, nullptr);
    ASSERT_NO_FATAL_FAILURE(SurfaceShowPointTinInManager(app, manager, before));
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(app, manager));
    ASSERT_GE(before.vertices.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(SurfaceExpectSortedDistinct(before.vertices));
    CgPoint* three = app.FindPoint(CString(L"3"));
    ASSERT_NE(three, nullptr);
    const double north = three->getNorthing(), east = three->getEasting();
    ASSERT_EQ(SurfaceVerticesAt(before.vertices, east, north), 1u);

    CCgPointDBFDlg* database = SurfaceOpenPointDatabase(app);
    ASSERT_NE(database, nullptr);
    CString n, e;
    n.Format(L"%.17g", north);   // every digit, so that the place is the very same
    e.Format(L"%.17g", east);
    ASSERT_NO_FATAL_FAILURE(SurfaceKeyInPoints(database, {{L"33", L"", n.GetString(), e.GetString(), L"98.5"}}));
    ++*stored;

    SurfaceTinRead after;
    ASSERT_NO_FATAL_FAILURE(SurfaceShowPointTinFromDatabase(app, database, after));
    ASSERT_NO_FATAL_FAILURE(SurfaceExpectSortedDistinct(after.vertices));
    EXPECT_EQ(after.vertices.size(), before.vertices.size()) << "the repeat of point 3 joined the surface";
    EXPECT_EQ(SurfaceVerticesAt(after.vertices, east, north), 1u);
    EXPECT_EQ(after.triangles, before.triangles);
    EXPECT_NE(vl::surf::engine_log().find("stacked point"), std::string::npos) << vl::surf::engine_log();
}

// Menu, Data, Surfaces: the point surface's icon in the surface manager.
// Partly on as the day left it (TIN and faces), one tap switches it all off
// and the next all on: built, its contours, TIN and faces shown, and the
// surface stakeout takes elevations from. Closed, the menu comes back where
// it was left, and is closed from its home page.
inline void FieldSwitchPointSurfaceOn(CVeltranoApp& app)
{
    SurfaceVL* surface = app.GetPointDBSurface();
    ASSERT_NE(surface, nullptr);
    CSurfaceMgrDlg* manager = SurfaceManagerFromMenu(app);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetItemImage(manager->FindItem(surface)), CSurfaceMgrDlg::kImagePartly);
    const auto tapIcon = [&] { TapSurfaceTree(manager, manager->FindItem(surface), SurfaceTreeSpot::Icon); };
    constexpr unsigned kAll = SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE;
    ASSERT_NO_FATAL_FAILURE(tapIcon());
    EXPECT_EQ(surface->GetState() & kAll, 0u);
    EXPECT_EQ(surface->IsBuilt(), 0);
    EXPECT_EQ(app.GetActiveSurface(), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapIcon());
    EXPECT_EQ(surface->GetState() & kAll, kAll);
    EXPECT_EQ(surface->IsBuilt(), 1);
    EXPECT_EQ(app.GetActiveSurface(), surface);
    EXPECT_EQ(app.GetStakeManager()->m_SurfaceActive, 1);
    ASSERT_EQ(MenuPagesComingBack(app), 2u) << "the menu is not left on its data page";
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(app, manager));
}
