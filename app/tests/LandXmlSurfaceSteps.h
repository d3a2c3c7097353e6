// A LandXML file's surface in the running program as a surveyor gets it:
// the layer manager from the view control bar, its LandXML entry tapped,
// Add, the file chosen from the projects folder (a file in other units read
// on), the manager closed; then the surface found among the project's
// surface sets, and in the surface manager (the view control bar's
// Surfaces) the display options given by their state bits (TIN, TIN faces)
// switched on by their icons, which builds and draws it; the manager closed.
#pragma once

#include "BackGndMgrDlg.h"
#include "BackgroundManager.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SurfaceManagerSteps.h"
#include "SurfacesVL.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The layer manager's tree: a tap on the text of a node.
inline void TapLayerNode(CBackGndMgrDlg* manager, RecTree* node)
{
    ASSERT_TRUE(node && node->item);
    CTreeCtrl& tree = manager->GetTree();
    tree.EnsureVisible(node->item);
    vl::ui::test::ProcessEvents();
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(node->item, &text, TRUE));
    vl::ui::test::Tap(&tree, text.CenterPoint());
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(manager->GetSelectedNode(), node);
}

inline void AddLandXmlSurface(CVeltranoApp& app, const wchar_t* file, const wchar_t* name, unsigned displayBits,
                              SurfaceVL*& surface, const std::function<std::string()>& log)
{
    using vl::ui::test::AnswerNextModal;
    CViewControlDlg* viewBar = CViewControlDlg::GetInstance();
    ASSERT_NE(viewBar, nullptr);
    if (!viewBar->GetDlgItem(CViewControlDlg::IDC_LAYERS)->IsWindowVisible())
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_LAYERS));
    CBackGndMgrDlg* layers = app.GetBackgroundMgrDlg();
    ASSERT_TRUE(layers && layers->GetSafeHwnd() && layers->IsWindowVisible());
    ASSERT_NO_FATAL_FAILURE(
        TapLayerNode(layers, layers->FindNode(kNodeLandXMLRoot, CString(CLoadStr(CBackGndMgrDlg::IDS_LANDXML)))));
    CPrompt::ScriptAnswer(1);   // a file in other units: read on
    AnswerNextModal(ChooseFileScript(file));
    TapAsPerson(layers->GetDlgItem(CBackGndMgrDlg::IDC_ADD));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000)) << log();
    ASSERT_NE(layers->FindNode(kNodeLandXMLFile, file), nullptr) << log();
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(app, layers)) << log();

    surface = nullptr;
    CBackgroundManager* backgrounds = app.GetProjDoc()->GetBackgroundManager();
    for (int n = 0; !surface && backgrounds->GetSurface(n); ++n)
        surface = backgrounds->GetSurface(n)->Find(name);
    ASSERT_NE(surface, nullptr) << log();
    CSurfaceMgrDlg* manager = SurfaceManagerFromViewBar(app);
    ASSERT_NE(manager, nullptr) << log();
    ASSERT_NO_FATAL_FAILURE(SwitchSurfaceOptionsOn(manager, surface, displayBits)) << log();
    ASSERT_EQ(surface->IsBuilt(), 1) << log();
    ASSERT_EQ(surface->GetState() & displayBits, displayBits) << log();
    ASSERT_NO_FATAL_FAILURE(CloseBackToNoMenu(app, manager)) << log();
}
