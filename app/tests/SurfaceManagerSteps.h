// The surface manager as a surveyor works it: opened from the map's view
// control bar or from Menu, Data, Surfaces; a surface's icon, one of its
// display options or its name tapped in the tree; closed by its Close
// button. A manager, layer manager or point database opened from the menu
// brings the menu back where it was left when it closes; the steps here
// close that menu again (Back down to the home page, then Close), so that
// each leaves the program with no menu page waiting.
#pragma once

#include "KWDialog.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "Menu1Dlg.h"
#include "MenuApp.h"
#include "MenuTapSupport.h"
#include "PersonInput.h"
#include "SurfaceMgrDlg.h"
#include "SurfacesVL.h"
#include "TopoToolbar1.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

// The number of menu pages the program shows again when a window opened
// from the menu closes: the page it was left on and those under it (none
// when the menu was closed or a tool holds it).
inline std::size_t MenuPagesComingBack(CVeltranoApp& app)
{
    CMenuApp* menu = app.GetMenuApp();
    return menu && menu->m_Suspend == 0 ? menu->GetPages().size() : 0;
}

// Answers the menu coming back with that many pages: Back on each page
// above the home page, Close on the home page.
inline void AnswerMenuComingBackClosed(std::size_t pages)
{
    using vl::ui::test::AnswerNextModal;
    for (std::size_t i = 1; i < pages; ++i)
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CMenu1Dlg*>(w), nullptr) << "not a menu page";
            TapAsPerson(w->GetDlgItem(IDCANCEL));
        }));
    if (pages > 0)
        AnswerNextModal(PersonStep([](CWnd* w) {
            ASSERT_NE(dynamic_cast<CMenu1Dlg*>(w), nullptr) << "not the home page";
            TapAsPerson(w->GetDlgItem(IDOK));
        }));
}

// A window opened from the menu closed by its Close button (bottom button
// 1); the menu it brings back closed as well.
inline void CloseBackToNoMenu(CVeltranoApp& app, CWnd* window)
{
    ASSERT_NE(window, nullptr);
    AnswerMenuComingBackClosed(MenuPagesComingBack(app));
    auto* dialog = dynamic_cast<CKWDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    TapAsPerson(dialog->GetBottomButton(1));
    ASSERT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    EXPECT_FALSE(window->IsWindowVisible());
}

// The shown surface manager (null, with a failure, when it does not come).
inline CSurfaceMgrDlg* ShownSurfaceManager(CVeltranoApp& app)
{
    CSurfaceMgrDlg* manager = app.GetSurfaceMgrDlg();
    EXPECT_TRUE(
        vl::ui::test::PumpUntil([&] { return manager && manager->GetSafeHwnd() && manager->IsWindowVisible(); }, 10000))
        << "the surface manager is not shown";
    return manager && manager->IsWindowVisible() ? manager : nullptr;
}

// The map's view control bar: its Surfaces button (on the bar's other page
// when not shown).
inline CSurfaceMgrDlg* SurfaceManagerFromViewBar(CVeltranoApp& app)
{
    CViewControlDlg* viewBar = CViewControlDlg::GetInstance();
    EXPECT_NE(viewBar, nullptr);
    if (!viewBar)
        return nullptr;
    if (!viewBar->GetDlgItem(CViewControlDlg::IDC_SURFACES)->IsWindowVisible())
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_SURFACES));
    return ShownSurfaceManager(app);
}

// Menu (the toolbar's button opens the home page), Data, Surfaces.
inline CSurfaceMgrDlg* SurfaceManagerFromMenu(CVeltranoApp& app)
{
    using vl::ui::test::AnswerNextModal;
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 7, L"Data"); }));
    AnswerNextModal(PersonStep([](CWnd* w) { TapMenuEntryNamed(dynamic_cast<CMenu1Dlg*>(w), 2, L"Surfaces"); }));
    TapAsPerson(app.GetMainFrame()->GetTopoToolbar()->GetDlgItem(CTopoToolbar1::IDC_MENU));
    EXPECT_TRUE(vl::ui::test::PumpUntil([] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000));
    return ShownSurfaceManager(app);
}

// Where a tree row is tapped: its on/off icon, its options' open button or
// its name.
enum class SurfaceTreeSpot { Icon, OpenButton, Name };

inline void TapSurfaceTree(CSurfaceMgrDlg* manager, HTREEITEM item, SurfaceTreeSpot spot)
{
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(item, nullptr);
    CTreeCtrl& tree = manager->GetTree();
    tree.EnsureVisible(item);
    vl::ui::test::ProcessEvents();
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(item, &text, TRUE));
    const int y = text.CenterPoint().y;
    const POINT at = spot == SurfaceTreeSpot::Icon         ? POINT{text.left - 9, y}
                     : spot == SurfaceTreeSpot::OpenButton ? POINT{text.left - 30, y}
                                                           : POINT{text.CenterPoint().x, y};
    vl::ui::test::Tap(&tree, at);
    vl::ui::test::ProcessEvents();
}

// The surface's display option read as text `option` (contours, TIN or TIN
// faces); its options opened first when they are closed. Null when the
// surface offers no such option.
inline HTREEITEM SurfaceOptionItem(CSurfaceMgrDlg* manager, const SurfaceVL* surface, UINT option)
{
    CTreeCtrl& tree = manager->GetTree();
    HTREEITEM item = manager->FindItem(surface);
    if (!item)
        return nullptr;
    if (!(tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED))
        TapSurfaceTree(manager, item, SurfaceTreeSpot::OpenButton);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == CString(CLoadStr(option)))
            return child;
    return nullptr;
}

// The icon of the surface's option tapped: that option switched.
inline void TapSurfaceOption(CSurfaceMgrDlg* manager, const SurfaceVL* surface, UINT option)
{
    HTREEITEM item = SurfaceOptionItem(manager, surface, option);
    ASSERT_NE(item, nullptr) << "the surface offers no option " << option;
    TapSurfaceTree(manager, item, SurfaceTreeSpot::Icon);
}

// The display options given by their state bits (TIN, TIN faces,
// contours) switched on one by one from the surface's option icons.
inline void SwitchSurfaceOptionsOn(CSurfaceMgrDlg* manager, const SurfaceVL* surface, unsigned bits)
{
    const std::pair<unsigned, UINT> options[] = {{SurfaceVL::STATE_TIN, CSurfaceMgrDlg::IDS_TIN},
                                                 {SurfaceVL::STATE_TINFACE, CSurfaceMgrDlg::IDS_TIN_FACES},
                                                 {SurfaceVL::STATE_CONTOUR, CSurfaceMgrDlg::IDS_CONTOURS}};
    for (const auto& [bit, text] : options)
        if ((bits & bit) && !surface->HasState(bit))
            ASSERT_NO_FATAL_FAILURE(TapSurfaceOption(manager, surface, text));
}
