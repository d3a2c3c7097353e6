// The surface manager on a project of its own: a LandXML surface set, surface
// files written by the surface library, and a point-database surface made by
// hand. The tree, taps on its icons (as the stylus lands on them), the
// buttons' refusals, saving, opening and removing files, the project
// settings file's entries and the combo boxes other dialogs fill.
#include "SurfaceMgrDlg.h"
#include "SurfaceSelectDlg.h"
#include "SurfaceServices.h"
#include "SurfaceSettingDlg.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "BackgroundManager.h"
#include "Controls.h"
#include "DfSettings.h"
#include "FileBrowseScript.h"
#include "LXDocVL.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Mesaform.h"
#include "ModelCollections.h"
#include "SurfacesVL.h"
#include "ViewServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const wchar_t* const kFolder = L"\\VL Projects\\Surf\\";

class SurfTestApp : public CFoundationTestApp {
public:
    int IsProjectOpen() override { return 1; }
    CString GetProjectFolder() override { return kFolder; }
};

// The open project's documents and the program's answers, as the
// application gives them.
class Services : public CViewServices, public CSurfaceServices {
public:
    LXDocVL doc;
    CBackgroundManager background;
    SurfaceVL* active = nullptr;
    int useSurface = 0, iniWrites = 0;

    LXDocVL* GetProjectLXDoc() override { return &doc; }
    CBackgroundManager* GetBackgroundManager() override { return &background; }
    SurfaceVL* GetActiveSurface() override { return active; }
    void SetActiveSurface(SurfaceVL* surface) override { active = surface; }
    int WriteProjectIni() override { return ++iniWrites; }
    bool GetDataPath(CString& path) override
    {
        path = kFolder;
        return true;
    }
    void SetUseSurface(int on) override { useSurface = on; }
    int GetUseSurface() override { return useSurface; }
    SurfacesCollectionVL* GetProjectSurfaces() override { return doc.GetSurfaces(); }
    CSurfaceMgrDlg* GetSurfaceMgrDlg() override { return SurfaceServicesDlg; }
    CSurfaceMgrDlg* SurfaceServicesDlg = nullptr;
    int colours = 1, saves = 0;
    int GetSurfaceColours() override { return colours; }
    void SetSurfaceColours(int on) override { colours = on; }
    void SaveProgramSettings() override { ++saves; }
};

std::string Host(const std::wstring& name) { return vl::test::HostPath(kFolder + name); }

// A surface file of one surface on three points.
void WriteSurfaceFile(const std::wstring& file, const char* surface, double z = 10)
{
    const structDFPoint pts[4] = {{0, 0, z}, {10, 0, z + 1}, {0, 10, z + 2}, {10, 10, z + 3}};
    ASSERT_EQ(dfSetPoints(surface, 4, pts), 1);
    ASSERT_EQ(dfWriteDFBfile(surface, Host(file).c_str(), surface), 1) << dfGetLastError();
    dfClearManager();
}

class SurfaceMgrDlgTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        std::filesystem::create_directories(Host(L""));
        dfClearManager();
        m_View = std::make_unique<ScopedServices<CViewServices>>(&m_S);
        m_Surf = std::make_unique<ScopedServices<CSurfaceServices>>(&m_S);
        // The project's own set: a LandXML surface without a TIN and the
        // point-database surface.
        auto* set = new SurfacesVL;
        set->SetName(L"Surfaces");
        m_Project = m_S.doc.AdoptSurfaces(L"Surfaces", set);
        auto* design = new SurfaceVL(m_Project);
        design->SetName(L"Design");
        m_Design = m_Project->Adopt(design);
        auto* points = new SurfaceVL(m_Project);
        points->SetName(L"Point Database");
        points->SetSourceKind(SurfaceVL::SOURCE_POINT_DATABASE);
        m_Points = m_Project->Adopt(points);
    }
    void TearDown() override
    {
        m_Dlg.ClearTree();
        m_Surf.reset();
        m_View.reset();
        dfClearManager();
        LangbaseTest::TearDown();
    }
    void Open()
    {
        m_Dlg.ShowModeless(1);
        m_Dlg.RefreshTree();
        vl::ui::test::ProcessEvents();
    }
    // A tap of the stylus on a tree item's icon, as the tree window gets it.
    void TapIcon(HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        CTreeCtrl& tree = m_Dlg.GetTree();
        tree.EnsureVisible(item);
        CRect text;
        ASSERT_TRUE(tree.GetItemRect(item, &text, TRUE));
        // The icon sits just left of the label.
        const CPoint at(text.left - 9, text.CenterPoint().y);
        UINT flags = 0;
        ASSERT_EQ(tree.HitTest(at, &flags), item);
        ASSERT_TRUE(flags & TVHT_ONITEMICON) << flags;
        vl::ui::test::Tap(&tree, POINT{at.x, at.y});
        vl::ui::test::ProcessEvents();
    }
    HTREEITEM Option(SurfaceVL* surface, int index)
    {
        HTREEITEM item = m_Dlg.GetTree().GetChildItem(m_Dlg.FindItem(surface));
        for (int i = 0; i < index && item; ++i)
            item = m_Dlg.GetTree().GetNextSiblingItem(item);
        return item;
    }
    std::vector<CString> Children(HTREEITEM item)
    {
        std::vector<CString> out;
        for (HTREEITEM c = m_Dlg.GetTree().GetChildItem(item); c; c = m_Dlg.GetTree().GetNextSiblingItem(c))
            out.push_back(m_Dlg.GetTree().GetItemText(c));
        return out;
    }
    SurfacesVL* LoadFile(const std::wstring& file, const wchar_t* conf = L"")
    {
        m_Dlg.LoadSurfaceFile((kFolder + file).c_str(), file.c_str(), L".dfb", conf);
        return m_S.doc.GetSurfaces()->GetMap().Find(file.c_str());
    }
    static CString Text(UINT id) { return CString(CLoadStr(id)); }
    static CString LastPrompt() { return CPrompt::Shown().empty() ? CString() : CPrompt::Shown().back().message; }

    SurfTestApp m_App;
    Services m_S;
    std::unique_ptr<ScopedServices<CViewServices>> m_View;
    std::unique_ptr<ScopedServices<CSurfaceServices>> m_Surf;
    CSurfaceMgrDlg m_Dlg;
    SurfacesVL* m_Project = nullptr;
    SurfaceVL* m_Design = nullptr;
    SurfaceVL* m_Points = nullptr;
};

} // namespace

TEST_F(SurfaceMgrDlgTest, TreeShowsSetsSurfacesAndTheirOptions)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"GROUND.dfb", "GROUND"));
    // A file that names no surface gives a set without children.
    ASSERT_NO_FATAL_FAILURE(vl::test::WriteHostFile(Host(L"EMPTY.dfb"), std::string("DFB1\1\0\0\0\0\0\0\0\0\0\0\0", 16)));
    ASSERT_NE(LoadFile(L"GROUND.dfb"), nullptr);
    SurfacesVL* emptySet = LoadFile(L"EMPTY.dfb");
    ASSERT_NE(emptySet, nullptr);
    Open();

    CTreeCtrl& tree = m_Dlg.GetTree();
    std::vector<CString> roots;
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) {
        roots.push_back(tree.GetItemText(r));
        EXPECT_EQ(m_Dlg.GetItemImage(r), CSurfaceMgrDlg::kImageSet);
    }
    EXPECT_EQ(roots, (std::vector<CString>{L"Surfaces", L"GROUND.dfb", L"EMPTY.dfb"}));
    EXPECT_EQ(Children(m_Dlg.FindItem(m_Project)), (std::vector<CString>{L"Design", L"Point Database"}));
    // A LandXML surface has two options, the others three.
    EXPECT_EQ(Children(m_Dlg.FindItem(m_Design)), (std::vector<CString>{Text(28787), Text(28788)}));
    EXPECT_EQ(Children(m_Dlg.FindItem(m_Points)), (std::vector<CString>{Text(28786), Text(28787), Text(28788)}));
    EXPECT_TRUE(Children(m_Dlg.FindItem(emptySet)).empty());
    EXPECT_EQ(m_Dlg.GetItemImage(m_Dlg.FindItem(m_Design)), CSurfaceMgrDlg::kImageOff);

    // A set's icon changes nothing, also a set without surfaces.
    TapIcon(m_Dlg.FindItem(emptySet));
    TapIcon(m_Dlg.FindItem(m_Project));
    EXPECT_EQ(m_Dlg.GetCurrentSurface(), nullptr);
    EXPECT_EQ(m_S.active, nullptr);

    // A set added after the tree was filled shows on the next refresh; a
    // surface added to a set already shown does not.
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"LATER.dfb", "LATER"));
    ASSERT_NE(LoadFile(L"LATER.dfb"), nullptr);
    auto* extra = new SurfaceVL(m_Project);
    extra->SetName(L"Extra");
    m_Project->Adopt(extra);
    m_Dlg.RefreshTree();
    EXPECT_NE(m_Dlg.FindItem(m_S.doc.GetSurfaces()->GetMap().Find(L"LATER.dfb")), nullptr);
    EXPECT_EQ(m_Dlg.FindItem(extra), nullptr);
}

TEST_F(SurfaceMgrDlgTest, TappingASurfaceIconSwitchesItOnOrAllOff)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"GROUND.dfb", "GROUND"));
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"SITE.dfb", "SITE"));
    SurfaceVL* ground = LoadFile(L"GROUND.dfb")->Find(L"GROUND");
    SurfaceVL* site = LoadFile(L"SITE.dfb")->Find(L"SITE");
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(site, nullptr);
    Open();
    constexpr unsigned kAll = SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE;

    // Off: all three on, the active surface for stakeout, built from its file.
    TapIcon(m_Dlg.FindItem(ground));
    EXPECT_EQ(ground->GetState() & kAll, kAll);
    EXPECT_EQ(m_S.active, ground);
    EXPECT_EQ(m_S.useSurface, 1);
    EXPECT_EQ(ground->IsBuilt(), 1);
    EXPECT_EQ(dfSurfaceExists("GROUND"), 1);
    EXPECT_EQ(m_Dlg.GetItemImage(m_Dlg.FindItem(ground)), CSurfaceMgrDlg::kImageOn);
    EXPECT_EQ(m_Dlg.GetItemImage(Option(ground, 0)), CSurfaceMgrDlg::kImageOn);

    // An option's icon toggles that option: partly on.
    TapIcon(Option(ground, 0));
    EXPECT_EQ(ground->GetState() & kAll, kAll & ~SurfaceVL::STATE_CONTOUR);
    EXPECT_EQ(m_Dlg.GetItemImage(m_Dlg.FindItem(ground)), CSurfaceMgrDlg::kImagePartly);
    EXPECT_EQ(m_Dlg.GetItemImage(Option(ground, 0)), CSurfaceMgrDlg::kImageOff);

    // Partly on goes all off, with no active surface.
    TapIcon(m_Dlg.FindItem(ground));
    EXPECT_EQ(ground->GetState() & kAll, 0u);
    EXPECT_EQ(m_S.active, nullptr);
    EXPECT_EQ(m_S.useSurface, 0);
    EXPECT_EQ(m_Dlg.GetItemImage(m_Dlg.FindItem(ground)), CSurfaceMgrDlg::kImageOff);

    // On again, then another surface: the library lets go of the former
    // surface before the new one is read.
    TapIcon(m_Dlg.FindItem(ground));
    ASSERT_EQ(dfSurfaceExists("GROUND"), 1);
    TapIcon(m_Dlg.FindItem(site));
    EXPECT_EQ(dfSurfaceExists("GROUND"), 0);
    EXPECT_EQ(dfSurfaceExists("SITE"), 1);
    EXPECT_EQ(m_S.active, site);
    EXPECT_EQ(m_Dlg.GetCurrentSurface(), site);

    // A LandXML surface takes TIN and faces, never contours; one that
    // cannot be built says so.
    TapIcon(m_Dlg.FindItem(m_Design));
    EXPECT_EQ(m_Design->GetState() & kAll, SurfaceVL::STATE_TIN | SurfaceVL::STATE_TINFACE);
    EXPECT_EQ(LastPrompt(), Text(28790));
    EXPECT_EQ(m_Dlg.GetItemImage(m_Dlg.FindItem(m_Design)), CSurfaceMgrDlg::kImageOn);
}

TEST_F(SurfaceMgrDlgTest, RemoveDropsExactlyTheSelectedFileSet)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"FIRST.dfb", "FIRST"));
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"SECOND.dfb", "SECOND"));
    SurfacesVL* first = LoadFile(L"FIRST.dfb", L"Contour=on,TIN=on,TINFace=on");
    SurfacesVL* second = LoadFile(L"SECOND.dfb", L"Contour=on,TIN=on,TINFace=on");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Open();
    CWnd* remove = m_Dlg.GetDlgItem(CSurfaceMgrDlg::IDC_REMOVE);

    // Nothing selected: the prompt, nothing removed; a surface or the
    // project's own set cannot be removed.
    m_Dlg.OnRemoveSurfaceFile();
    EXPECT_EQ(LastPrompt(), Text(28845));
    m_Dlg.GetTree().SelectItem(m_Dlg.FindItem(m_Project));
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(remove->IsWindowEnabled());

    // The second set (not the collection's first) goes, with its surface.
    m_Dlg.GetTree().SelectItem(m_Dlg.FindItem(second));
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(remove->IsWindowEnabled());
    m_Dlg.OnRemoveSurfaceFile();
    SurfacesCollectionVL& sets = *m_S.doc.GetSurfaces();
    EXPECT_EQ(sets.GetMap().Find(L"SECOND.dfb"), nullptr);
    EXPECT_EQ(sets.GetMap().Find(L"FIRST.dfb"), first);
    EXPECT_EQ(m_Dlg.FindItem(first) != nullptr, true);
    EXPECT_EQ(m_Dlg.GetTree().GetCount(), 8u + 5u);   // the project set and FIRST.dfb, each with its items
    EXPECT_EQ(dfGetStats("SECOND", nullptr, nullptr, nullptr, nullptr, 0, nullptr), 0);   // its data gone
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(0), CString(L"FIRST.dfb"));
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(1), CString());
}

TEST_F(SurfaceMgrDlgTest, SaveWritesThePointSurfaceAndRefusesTheRest)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"GROUND.dfb", "GROUND"));
    SurfaceVL* ground = LoadFile(L"GROUND.dfb", L"TIN=on")->Find(L"GROUND");
    Open();
    CTreeCtrl& tree = m_Dlg.GetTree();

    // Nothing selected, a set, a surface not built.
    m_Dlg.OnSaveSurface();
    EXPECT_EQ(LastPrompt(), Text(28792));
    tree.SelectItem(m_Dlg.FindItem(m_Project));
    m_Dlg.OnSaveSurface();
    EXPECT_EQ(LastPrompt(), Text(28792));
    tree.SelectItem(m_Dlg.FindItem(m_Points));
    m_Dlg.OnSaveSurface();
    EXPECT_EQ(LastPrompt(), Text(28791));
    // A LandXML surface and a surface of a file.
    m_Design->SetBuilt(1);
    tree.SelectItem(Option(m_Design, 1));   // an option stands for its surface
    m_Dlg.OnSaveSurface();
    EXPECT_EQ(LastPrompt(), CString(L"LandXML surfaces cannot be saved to a surface file."));
    ASSERT_EQ(ground->IsBuilt(), 1);
    tree.SelectItem(m_Dlg.FindItem(ground));
    m_Dlg.OnSaveSurface();
    EXPECT_EQ(LastPrompt(), CString(L"This surface already exists as a surface file."));
    EXPECT_TRUE(CFileBrowse::Shown().empty());

    // The point-database surface: a blank, a hyphen and a title too long
    // for the file are refused and the chooser opens again; then the file
    // is written and reported.
    const structDFPoint pts[3] = {{0, 0, 1}, {5, 0, 2}, {0, 5, 3}};
    ASSERT_EQ(dfSetPoints(m_Points->LibraryName().c_str(), 3, pts), 1);
    m_Points->SetBuilt(1);
    tree.SelectItem(m_Dlg.FindItem(m_Points));
    const std::wstring longName = std::wstring(64, L'a') + L".dfb";
    CPrompt::ResetTestHook();
    for (const std::wstring& name : {std::wstring(L"my site.dfb"), std::wstring(L"my-site.dfb"), longName,
                                     std::wstring(L"Site1.dfb")}) {
        vl::ui::test::AnswerNextModal(ChooseFileScript(name));
        CPrompt::ScriptAnswer(1);   // the refusal, or at last the report
    }
    m_Dlg.OnSaveSurface();
    std::string told;
    for (const auto& p : CPrompt::Shown())
        told += vl::enc::ToUtf8(p.message.GetString()) + "\n";
    ASSERT_EQ(CFileBrowse::Shown().size(), 4u) << told;
    EXPECT_EQ(CFileBrowse::Shown()[0].mode, 20u);
    EXPECT_EQ(CFileBrowse::Shown()[0].title, Text(22003));
    EXPECT_EQ(CFileBrowse::Shown()[0].fileTypes, CString(L"Dunefold Binary (*.dfb)|*.dfb||"));
    EXPECT_EQ(CFileBrowse::Shown()[0].initialPath, CString(kFolder));
    ASSERT_EQ(CPrompt::Shown().size(), 4u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(26561));
    EXPECT_EQ(CPrompt::Shown()[1].message, Text(26561));
    EXPECT_EQ(CPrompt::Shown()[2].message, Text(77701));
    EXPECT_NE(CPrompt::Shown()[3].message.Find(L"Site1.dfb"), -1) << vl::enc::ToUtf8(CPrompt::Shown()[3].message.GetString());
    // The file holds the surface under the file's title.
    dfClearManager();
    ASSERT_EQ(dfReadDfb(vl::enc::FromUtf8(Host(L"Site1.dfb")).c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(dfSurfaceExists("SITE1"), 1);

    // The library cannot write (the surface is gone from it): no report,
    // the failure told.
    CPrompt::ResetTestHook();
    vl::ui::test::AnswerNextModal(ChooseFileScript(L"Site2.dfb"));
    m_Dlg.OnSaveSurface();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(77700));
    EXPECT_FALSE(std::filesystem::exists(Host(L"Site2.dfb")));
}

TEST_F(SurfaceMgrDlgTest, OpenAddsAFileAsASetAndRefusesBlanks)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"NORTH.dfb", "NORTH"));
    std::filesystem::copy_file(Host(L"NORTH.dfb"), Host(L"north side.dfb"),
                               std::filesystem::copy_options::overwrite_existing);
    Open();
    vl::ui::test::AnswerNextModal(ChooseFileScript(L"north side.dfb"));
    m_Dlg.OnOpenSurfaceFile();
    EXPECT_EQ(CPrompt::Shown().back().title, Text(22004));
    EXPECT_EQ(LastPrompt(), Text(26560));
    EXPECT_EQ(m_S.doc.GetSurfaces()->GetMap().GetCount(), 1);

    vl::ui::test::AnswerNextModal(ChooseFileScript(L"NORTH.dfb"));
    m_Dlg.OnOpenSurfaceFile();
    SurfacesVL* set = m_S.doc.GetSurfaces()->GetMap().Find(L"NORTH.dfb");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Children(m_Dlg.FindItem(set)), std::vector<CString>{L"NORTH"});
    EXPECT_EQ(set->Find(L"NORTH")->GetState() & SurfaceVL::STATE_TIN, 0u);   // loaded switched off
}

TEST_F(SurfaceMgrDlgTest, SettingsFileEntriesAndTheirDisplayFlags)
{
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"NEAR.dfb", "NEAR"));
    std::filesystem::create_directories(vl::test::HostPath(L"\\Maps"));
    const structDFPoint pts[3] = {{0, 0, 1}, {5, 0, 2}, {0, 5, 3}};
    ASSERT_EQ(dfSetPoints("FAR", 3, pts), 1);
    ASSERT_EQ(dfWriteDFBfile("FAR", vl::test::HostPath(L"\\Maps\\FAR.dfb").c_str(), "FAR"), 1);
    dfClearManager();

    SurfacesVL* near = LoadFile(L"NEAR.dfb", L"Contour=on,TIN=off,TINFace=on");
    m_Dlg.LoadSurfaceFile(L"\\Maps\\FAR.dfb", L"FAR.dfb", L".dfb", L"Contour=off,TIN=on,TINFace=off");
    ASSERT_NE(near, nullptr);
    SurfaceVL* nearSurface = near->Find(L"NEAR");
    EXPECT_TRUE(nearSurface->HasState(SurfaceVL::STATE_CONTOUR | SurfaceVL::STATE_TINFACE));
    EXPECT_FALSE(nearSurface->HasState(SurfaceVL::STATE_TIN));
    EXPECT_EQ(nearSurface->IsBuilt(), 1);   // flags on: built at once

    // In the project folder: the bare name; elsewhere: the whole path.
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(0), CString(L"NEAR.dfb"));
    EXPECT_EQ(m_Dlg.GetSurfaceFileConf(0), CString(L"Contour=on,TIN=off,TINFace=on"));
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(1), CString(L"\\Maps\\FAR.dfb"));
    EXPECT_EQ(m_Dlg.GetSurfaceFileConf(1), CString(L"Contour=off,TIN=on,TINFace=off"));
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(2), CString());
    EXPECT_EQ(m_Dlg.GetSurfaceFileEntry(-1), CString());

    // A stored path that would leave the device root reads nothing.
    m_Dlg.LoadSurfaceFile(L"\\..\\..\\etc\\x.dfb", L"x.dfb", L".dfb", L"TIN=on");
    EXPECT_EQ(m_S.doc.GetSurfaces()->GetMap().Find(L"x.dfb"), nullptr);

    // Closing writes the project settings file.
    Open();
    m_Dlg.OnCancel();
    EXPECT_EQ(m_S.iniWrites, 1);
}

TEST_F(SurfaceMgrDlgTest, CombosListTheBuiltSurfaces)
{
    Open();
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &m_Dlg, 4000));
    // None built: empty and disabled.
    CSurfaceMgrDlg::FillSurfaceCombo(&combo);
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_FALSE(combo.IsWindowEnabled());
    EXPECT_EQ(CSurfaceMgrDlg::FillSurfaceComboExcept(&combo, nullptr, nullptr), nullptr);

    m_Design->SetBuilt(1);
    m_Points->SetBuilt(1);
    m_S.active = m_Points;
    CSurfaceMgrDlg::FillSurfaceCombo(&combo);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_TRUE(combo.IsWindowEnabled());
    EXPECT_EQ(combo.GetItemDataPtr(combo.GetCurSel()), m_Points);
    m_S.active = nullptr;
    CSurfaceMgrDlg::FillSurfaceCombo(&combo);
    EXPECT_EQ(combo.GetCurSel(), 0);

    // The excluded surface is left out; the selected one chosen, else the first.
    EXPECT_EQ(CSurfaceMgrDlg::FillSurfaceComboExcept(&combo, m_Points, nullptr), m_Points);
    EXPECT_EQ(CSurfaceMgrDlg::FillSurfaceComboExcept(&combo, m_Points, m_Points), m_Design);
    EXPECT_EQ(combo.GetCount(), 1);
    m_Design->SetBuilt(0);
    EXPECT_EQ(CSurfaceMgrDlg::FillSurfaceComboExcept(&combo, nullptr, m_Points), nullptr);
    EXPECT_FALSE(combo.IsWindowEnabled());

    // The opener's combo is filled again when the manager closes.
    m_Design->SetBuilt(1);
    m_Dlg.SetComboToRefill(&combo);
    m_Dlg.OnCancel();
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(m_Dlg.GetComboToRefill(), nullptr);
}

TEST_F(SurfaceMgrDlgTest, SurfaceChoiceNeedsABuiltSurfaceAndOpensTheManager)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    ASSERT_NO_FATAL_FAILURE(WriteSurfaceFile(L"PAD.dfb", "PAD"));
    SurfaceVL* pad = LoadFile(L"PAD.dfb")->Find(L"PAD");
    ASSERT_NE(pad, nullptr);

    // No built surface: an empty, disabled list; OK is refused and the
    // dialog stays; Cancel leaves the active surface alone.
    bool disabled = false;
    std::size_t promptsAfterOk = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(CSurfaceSelectDlg::IDC_SURFACES));
                            disabled = combo && combo->GetCount() == 0 && !combo->IsWindowEnabled();
                        })
                        .Press(IDOK)
                        .Run([&](CWnd*) { promptsAfterOk = CPrompt::Shown().size(); })
                        .Press(IDCANCEL));
    {
        CSurfaceSelectDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(disabled);
    ASSERT_EQ(promptsAfterOk, 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, Text(28784));
    EXPECT_EQ(CPrompt::Shown()[0].title, Text(28781));
    EXPECT_EQ(m_S.active, nullptr);

    // The third button opens the manager; the surface switched on there is
    // in the list, selected, once the manager closes; OK stakes it.
    int listed = 0;
    void* selected = nullptr;
    AnswerNextModal(ModalScript()
                        .Press(CKWDialog::IDC_THIRD_BUTTON)
                        .Run([&](CWnd* dlg) {
                            ASSERT_TRUE(m_Dlg.IsWindowVisible());
                            TapIcon(m_Dlg.FindItem(pad));
                            m_Dlg.OnCancel();
                            auto* combo = dynamic_cast<CComboBox*>(dlg->GetDlgItem(CSurfaceSelectDlg::IDC_SURFACES));
                            listed = combo->GetCount();
                            selected = combo->GetItemDataPtr(combo->GetCurSel());
                        })
                        .Press(IDOK));
    CSurfaceSelectDlg dlg;
    m_S.SurfaceServicesDlg = &m_Dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(selected, pad);
    EXPECT_EQ(m_S.active, pad);
}

TEST_F(SurfaceMgrDlgTest, SettingsGoToTheLibraryAndTheColoursToTheProgramSettings)
{
    using vl::ui::test::AnswerNextModal;
    using vl::ui::test::ModalScript;
    dfSetContourInterval(2);
    dfSetMinElev(0);
    dfSetMaxElev(1000);
    dfSetFilterElev(0);
    dfSetGridSize(0);
    dfSetMaxside(0);
    dfSetTinOrTgrid(0);

    // TIN mode: the grid size, the side and the bounds start disabled; the
    // boxes enable them at once. With the side limit left off, OK sends no
    // limit whatever the edit holds; the bounds go with the filter off.
    std::vector<bool> enabled;
    const auto record = [&](CWnd* dlg) {
        for (UINT id : {CSurfaceSettingDlg::IDC_GRID_SIZE, CSurfaceSettingDlg::IDC_MAX_SIDE,
                        CSurfaceSettingDlg::IDC_MIN_ELEV})
            enabled.push_back(dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE);
    };
    AnswerNextModal(ModalScript()
                        .Run(record)
                        .Check(CSurfaceSettingDlg::IDC_TGRID)
                        .Run(record)
                        .SetText(CSurfaceSettingDlg::IDC_CONTOUR_INTERVAL, L"0.5")
                        .SetText(CSurfaceSettingDlg::IDC_MIN_ELEV, L"95")
                        .SetText(CSurfaceSettingDlg::IDC_MAX_ELEV, L"120")
                        .SetText(CSurfaceSettingDlg::IDC_GRID_SIZE, L"-2.5")
                        .SetText(CSurfaceSettingDlg::IDC_MAX_SIDE, L"30")
                        .Check(CSurfaceSettingDlg::IDC_COLOURS, BST_UNCHECKED)
                        .Press(IDOK));
    {
        CSurfaceSettingDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_DOUBLE_EQ(dfGetContourInterval(), 0.5);
    EXPECT_DOUBLE_EQ(dfGetMinElev(), 95);
    EXPECT_DOUBLE_EQ(dfGetMaxElev(), 120);
    EXPECT_EQ(dfGetFilterElev(), 0);
    EXPECT_DOUBLE_EQ(dfGetGridSize(), 2.5);
    EXPECT_EQ(dfGetMaxside(), 0.0);
    EXPECT_EQ(dfGetTinOrTgrid(), 1);
    EXPECT_EQ(m_S.colours, 0);
    EXPECT_EQ(m_S.saves, 1);

    // Opened again it shows what the library holds; the limit on sends the
    // side; Cancel applies nothing.
    CString shownInterval;
    int shownTgrid = 0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            dlg->GetDlgItemText(CSurfaceSettingDlg::IDC_CONTOUR_INTERVAL, shownInterval);
                            shownTgrid = dlg->IsDlgButtonChecked(CSurfaceSettingDlg::IDC_TGRID);
                        })
                        .Check(CSurfaceSettingDlg::IDC_SIDE_LIMIT)
                        .SetText(CSurfaceSettingDlg::IDC_MAX_SIDE, L"30")
                        .Press(IDOK));
    {
        CSurfaceSettingDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(shownInterval.Left(3), CString(L"0.5"));
    EXPECT_EQ(shownTgrid, 1);
    EXPECT_DOUBLE_EQ(dfGetMaxside(), 30);
    AnswerNextModal(ModalScript().SetText(CSurfaceSettingDlg::IDC_CONTOUR_INTERVAL, L"7").Press(IDCANCEL));
    {
        CSurfaceSettingDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_DOUBLE_EQ(dfGetContourInterval(), 0.5);
    EXPECT_EQ(m_S.saves, 2);
    dfSetContourInterval(2);
    dfSetMaxElev(1000);
    dfSetMinElev(0);
    dfSetGridSize(0);
    dfSetMaxside(0);
    dfSetTinOrTgrid(0);
}
