// A LandXML file's surface in the running program as a surveyor gets it:
// the layer manager from the view control bar, its LandXML entry selected,
// Add, the file chosen from the projects folder (a file in other units read
// on), the manager closed; then the surface found among the project's
// surface sets and its display switched on with the bits given, as the
// surface manager switches it on (a map segment for the set and the
// surface, then the build and first draw).
#pragma once

#include "BackGndMgrDlg.h"
#include "BackgroundManager.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "MainFrm.h"
#include "PersonInput.h"
#include "Prompt.h"
#include "SurfacesVL.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "ViewControlDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void AddLandXmlSurface(CVeltranoApp& app, const wchar_t* file, const wchar_t* name, unsigned displayBits,
                              SurfaceVL*& surface, const std::function<std::string()>& log)
{
    using vl::ui::test::AnswerNextModal;
    CMainFrame* frame = app.GetMainFrame();
    CViewControlDlg* viewBar = CViewControlDlg::GetInstance();
    ASSERT_NE(viewBar, nullptr);
    if (!viewBar->GetDlgItem(CViewControlDlg::IDC_LAYERS)->IsWindowVisible())
        TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_PAGE));
    TapAsPerson(viewBar->GetDlgItem(CViewControlDlg::IDC_LAYERS));
    CBackGndMgrDlg* manager = app.GetBackgroundMgrDlg();
    ASSERT_TRUE(manager && manager->GetSafeHwnd() && manager->IsWindowVisible());
    manager->SelectNode(manager->FindNode(kNodeLandXMLRoot, CString(CLoadStr(CBackGndMgrDlg::IDS_LANDXML))));
    CPrompt::ScriptAnswer(1);   // a file in other units: read on
    AnswerNextModal(ChooseFileScript(file));
    TapAsPerson(manager->GetDlgItem(CBackGndMgrDlg::IDC_ADD));
    ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return vl::ui::test::PendingModalAnswers() == 0; }, 10000)) << log();
    ASSERT_NE(manager->FindNode(kNodeLandXMLFile, file), nullptr) << log();
    manager->CloseManager();

    surface = nullptr;
    CBackgroundManager* backgrounds = app.GetProjDoc()->GetBackgroundManager();
    for (int n = 0; !surface && backgrounds->GetSurface(n); ++n)
        surface = backgrounds->GetSurface(n)->Find(name);
    ASSERT_NE(surface, nullptr) << log();
    if (auto* set = dynamic_cast<SurfacesVL*>(surface->GetOwner()); set && set->GetSegmentKey() == 0) {
        set->CreateSegment(set->GetName());
        set->setVisible(true);
    }
    if (surface->GetSegmentKey() == 0)
        surface->CreateSegment(surface->GetName());
    surface->setVisible(true);
    surface->OrFlags(displayBits);
    ASSERT_TRUE(surface->UpdateDisplay(1, frame));
    ASSERT_EQ(surface->IsBuilt(), 1);
}
