// Adding background files through the layer manager: the drawing file
// dialog run from Properties by taps and rendered, the chooser's filters,
// the project copies (replace, keep, rename), DWG drawings without a
// converter, and the paths a chosen drawing gives.
#include "BackGndDXFDlg.h"
#include "BackGndMgrFixture.h"
#include "BackgroundManager.h"

#include "ConverterStandIn.h"
#include "DwgConverter.h"
#include "FileBrowse.h"
#include "FileBrowseScript.h"
#include "LoadStr.h"
#include "ModelBase.h"
#include "Object.h"
#include "Prompt.h"

namespace {

using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

TEST(BackGndAddPaths, ProjectCopiesOfChosenFiles)
{
    struct Case {
        const wchar_t* chosen;
        const wchar_t* extension;
        const wchar_t* copy;
        const wchar_t* dxf;
    };
    const Case cases[] = {
        {L"\\Data\\Site.DWG", L".dwg", L"\\P\\Site.DWG", L"\\P\\Site.DWG.dxf"},   // ".dwg" not found: kept
        {L"\\Data\\site.dwg", L".dwg", L"\\P\\site.dwg", L"\\P\\site.dxf"},
        {L"\\Data\\plan.dgn", L".dgn", L"\\P\\plan.dgn", L"\\P\\plan.dxf"},
        {L"\\Data\\a.dwg.dgn", L".dgn", L"\\P\\a.dwg.dgn", L"\\P\\a.dgn.dxf"},     // one ".dwg" removed only
        {L"\\Data\\Map.DXF", L".dxf", L"\\P\\Map.DXF", L""},
        {L"\\Data\\road.xml", L".xml", L"\\P\\road.xml", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.chosen).GetString());
        const CBackGndMgrDlg::ProjectCopy copy = CBackGndMgrDlg::DeriveProjectCopy(c.chosen, L"\\P");
        EXPECT_EQ(copy.extension, CString(c.extension));
        EXPECT_EQ(copy.copy, CString(c.copy));
        EXPECT_EQ(copy.dxf, CString(c.dxf));
    }
}

TEST(BackGndAddPaths, ChooserFiltersByKindAndPreselection)
{
    CString patterns, types;
    int index = 0;
    CBackGndMgrDlg::GetChooserFilter(3, 2, patterns, types, index);
    EXPECT_EQ(patterns, CString(L"*.jpg,*.tif"));
    EXPECT_EQ(index, 1);
    CBackGndMgrDlg::GetChooserFilter(0, 3, patterns, types, index);
    EXPECT_EQ(patterns, CString(L"*.dwg,*.dxf,*.dgn,*.xml,*.jpg,*.tif"));
    EXPECT_EQ(index, 3);
    CBackGndMgrDlg::GetChooserFilter(7, 9, patterns, types, index);
    EXPECT_EQ(index, 1);
}

TEST(BackGndAddPaths, ConverterRefusesOtherFilesAndMissingDrawings)
{
    CDwgConverter converter;
    CString dxf = L"x", error;
    EXPECT_EQ(converter.ConvertToDxf(L"\\P\\Site.DWG", &dxf, &error), 0);
    EXPECT_EQ(dxf, CString(L"x"));
    CString missing;
    missing.Format(CString(CLoadStr(CDwgConverter::IDS_SOURCE_MISSING)), L"\\P\\Site.DWG");
    EXPECT_EQ(error, missing);
    EXPECT_EQ(converter.ConvertToDxf(L"\\P\\site.dxf", &dxf, &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(CDwgConverter::IDS_NOT_A_DRAWING)));
}

TEST(BackGndAddPaths, UnitFactorsOfProjectAndFile)
{
    EXPECT_EQ(CBackgroundManager::ProjectUnitFactor(1), 1.0);
    EXPECT_EQ(CBackgroundManager::ProjectUnitFactor(3), 0.3048);
    EXPECT_EQ(CBackgroundManager::ProjectUnitFactor(5), 0.3048006096012192);
    EXPECT_EQ(CBackgroundManager::ProjectUnitFactor(9), 0.0);
    EXPECT_EQ(CBackgroundManager::LandXMLUnitFactor(2, false), CBackgroundManager::ProjectUnitFactor(4));
    EXPECT_EQ(CBackgroundManager::LandXMLUnitFactor(0, true), 1.0);
    // No units in the file: nothing is asked.
    CPrompt::ResetTestHook();
    EXPECT_EQ(CBackgroundManager::ConfirmLandXMLUnits(nullptr, L"a.xml"), 1);
    Units none;
    EXPECT_EQ(CBackgroundManager::ConfirmLandXMLUnits(&none, L"a.xml"), 1);
    EXPECT_TRUE(CPrompt::Shown().empty());
}

class BackGndAddFileTest : public BackGndMgrTest {
protected:
    void SetUp() override
    {
        BackGndMgrTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.m_DataPath = L"\\Data\\";
        CPrompt::ResetTestHook();
        CFileBrowse::ResetTestHook();
    }
    void PutData(const wchar_t* name, const std::string& bytes)
    {
        vl::test::WriteHostFile(vl::test::HostPath(std::wstring(L"\\Data\\") + name), bytes);
    }
    std::string Project(const wchar_t* name)
    {
        return vl::test::ReadHostFile(vl::test::HostPath(std::wstring(L"\\VL Projects\\Job1\\") + name));
    }
    bool Visible(RecTree* layer) { return layer && layer->entity && (layer->entity->GetState() & 1) != 0; }
    std::string Corpus(const char* name)
    {
        return vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/dxf/" + name);
    }
};

// Properties on a drawing file runs the drawing file dialog: the check box
// hides the whole drawing on OK and Cancel leaves it; without a drawing or
// image selected a notice says what to select. Rendered at both sizes.
TEST_F(BackGndAddFileTest, DrawingFileDialogByTaps)
{
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"1");
    m_mgr->ShowModeless(1);
    vl::ui::test::ProcessEvents();
    RecTree* file = Node(kNodeDrawingFile, L"site.dxf");
    RecTree* fence = Node(kNodeDrawingLayer, L"FENCE");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(Visible(fence));
    CWnd* properties = m_mgr->GetDlgItem(CBackGndMgrDlg::IDC_PROPERTIES);
    ASSERT_NE(properties, nullptr);

    // Nothing suitable selected: the notice.
    m_mgr->SelectNode(Node(kNodeDrawingsRoot, L"Drawings"));
    vl::ui::test::Tap(properties, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CBackGndMgrDlg::IDS_NO_PROPERTIES)));

    m_mgr->SelectNode(file);
    CString shownName;
    int shownCheck = -1;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            dlg->GetDlgItemText(CBackGndDXFDlg::IDC_NAME, shownName);
                            shownCheck = static_cast<int>(dlg->IsDlgButtonChecked(CBackGndDXFDlg::IDC_VISIBLE));
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, Shot("drawing_file_dialog_480x640.png")));
                        })
                        .Check(CBackGndDXFDlg::IDC_VISIBLE, BST_UNCHECKED)
                        .Press(IDOK));
    vl::ui::test::Tap(properties, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(shownName, CString(L"site.dxf"));
    EXPECT_EQ(shownCheck, 1);
    EXPECT_EQ(file->fileVisible, 0);
    EXPECT_FALSE(Visible(fence));
    EXPECT_EQ(fence->checked, 1);   // the layer keeps its own state
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"0"));

}

class BackGndDXFDlgLandscapeTest : public BackGndMgrTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (!HasFatalFailure())
            Open(640, 480);
    }
};

// In landscape the rows take the wide screen; Cancel after ticking changes
// nothing.
TEST_F(BackGndDXFDlgLandscapeTest, StretchedAndCancelled)
{
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"0");
    RecTree* file = Node(kNodeDrawingFile, L"site.dxf");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->fileVisible, 0);
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            EXPECT_TRUE(vl::ui::RenderToPng(dlg, Shot("drawing_file_dialog_640x480.png")));
                            CRect rect;
                            dlg->GetDlgItem(CBackGndDXFDlg::IDC_VISIBLE)->GetWindowRect(&rect);
                            EXPECT_GT(rect.Width(), 500);
                        })
                        .Check(CBackGndDXFDlg::IDC_VISIBLE, BST_CHECKED)
                        .Press(IDCANCEL));
    CBackGndDXFDlg dlg;
    EXPECT_EQ(dlg.Edit(file), IDCANCEL);
    EXPECT_EQ(file->fileVisible, 0);
}

// A drawing chosen in the data folder is copied into the project folder and
// shown with its layers; choosing it again finds the copy: Cancel keeps the
// copy (already shown: notice 15018), Replace copies the chosen file over it,
// Rename copies it under the typed name, and a rename to the chosen file
// itself is refused.
TEST_F(BackGndAddFileTest, ChosenDrawingIsCopiedReplacedOrRenamed)
{
    PutData(L"plan.dxf", Corpus("every_r12.dxf"));
    m_mgr->EnsureTree();
    AnswerNextModal(ChooseFileScript(L"plan.dxf"));
    ASSERT_EQ(m_mgr->AddFile(1, 0), 1);
    ASSERT_FALSE(CFileBrowse::Shown().empty());
    const CFileBrowse::Record& chooser = CFileBrowse::Shown().back();
    EXPECT_EQ(chooser.title, CString(CLoadStr(CBackGndMgrDlg::IDS_CHOOSE_TITLE)));
    EXPECT_EQ(chooser.patterns, CString(L"*.dwg,*.dxf,*.dgn"));
    EXPECT_EQ(chooser.initialPath, CString(L"\\Data\\"));
    EXPECT_EQ(Project(L"plan.dxf"), Corpus("every_r12.dxf"));
    RecTree* file = Node(kNodeDrawingFile, L"plan.dxf");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, CString(L"\\VL Projects\\Job1\\plan.dxf"));
    EXPECT_FALSE(m_mgr->Children(file).empty());
    EXPECT_TRUE(CPrompt::Shown().empty() || CPrompt::Shown().back().message.Find(L"plan") < 0);

    // Again, with a changed file in the data folder: Cancel keeps the copy,
    // which is shown already.
    PutData(L"plan.dxf", Corpus("every_r2000.dxf"));
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);
    AnswerNextModal(ChooseFileScript(L"plan.dxf"));
    EXPECT_EQ(m_mgr->AddFile(0, 1), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].labels[0], CString(CLoadStr(CBackGndMgrDlg::IDS_REPLACE)));
    EXPECT_EQ(CPrompt::Shown()[0].labels[2], CString(CLoadStr(CBackGndMgrDlg::IDS_RENAME)));
    EXPECT_EQ(CPrompt::Shown()[1].message, CString(CLoadStr(CBackGndMgrDlg::IDS_ALREADY_LOADED)));
    EXPECT_EQ(Project(L"plan.dxf"), Corpus("every_r12.dxf"));

    // Rename: the chosen file goes in under the typed name and is shown.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(2624);
    CPrompt::ScriptAnswer(1, L"\\VL Projects\\Job1\\plan2.dxf");
    AnswerNextModal(ChooseFileScript(L"plan.dxf"));
    EXPECT_EQ(m_mgr->AddFile(1, 0), 1);
    EXPECT_EQ(Project(L"plan2.dxf"), Corpus("every_r2000.dxf"));
    EXPECT_NE(Node(kNodeDrawingFile, L"plan2.dxf"), nullptr);
    EXPECT_EQ(CPrompt::Shown()[1].input, CString(L"\\VL Projects\\Job1\\plan.dxf"));

    // Rename to the chosen file itself: refused, nothing copied.
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(2624);
    CPrompt::ScriptAnswer(1, L"\\Data\\plan.dxf");
    AnswerNextModal(ChooseFileScript(L"plan.dxf"));
    EXPECT_EQ(m_mgr->AddFile(1, 0), 0);
    ASSERT_EQ(CPrompt::Shown().size(), 3u);
    EXPECT_EQ(CPrompt::Shown()[2].message,
              CString(L"\\Data\\plan.dxf\r\n\r\n") + CString(CLoadStr(CBackGndMgrDlg::IDS_RENAME_TO_ITSELF)));

    // Replace after removing the shown copy: the chosen file is copied over.
    m_mgr->SelectNode(Node(kNodeDrawingFile, L"plan.dxf"));
    m_mgr->OnRemove();
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(1);
    AnswerNextModal(ChooseFileScript(L"plan.dxf"));
    EXPECT_EQ(m_mgr->AddFile(1, 0), 1);
    EXPECT_EQ(Project(L"plan.dxf"), Corpus("every_r2000.dxf"));
    EXPECT_NE(Node(kNodeDrawingFile, L"plan.dxf"), nullptr);

    // Cancelling the chooser adds nothing.
    const int files = m_mgr->GetFileCount();
    AnswerNextModal(IDCANCEL);
    EXPECT_EQ(m_mgr->AddFile(1, 0), 0);
    EXPECT_EQ(m_mgr->GetFileCount(), files);
}

// A LandXML file chosen under the project's own file name: the question
// names the file as the project's own, with its roads and surfaces, and
// Replace puts the chosen file whole in its place.
TEST_F(BackGndAddFileTest, ReplacingTheProjectsOwnLandXMLFileSaysSo)
{
    const std::string own = vl::test::ReadHostFile(vl::test::SourceDir() + "/testdata/landxml/corpus/road-1.0.xml");
    std::string chosen = own;
    chosen.replace(chosen.find("CL 1"), 4, "CL 9");
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1_User.xml"), own);
    PutData(L"Job1_User.xml", chosen);
    m_mgr->EnsureTree();
    CPrompt::ScriptAnswer(1);   // Replace
    AnswerNextModal(ChooseFileScript(L"Job1_User.xml"));
    EXPECT_EQ(m_mgr->AddFile(2, 0), 1);
    ASSERT_FALSE(CPrompt::Shown().empty());
    CString expected;
    expected.Format(CString(CLoadStr(CBackGndMgrDlg::IDS_REPLACE_OWN_FILE)), L"Job1_User.xml");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_NE(expected.Find(L"roads"), -1);
    EXPECT_EQ(CPrompt::Shown()[0].labels[0], CString(CLoadStr(CBackGndMgrDlg::IDS_REPLACE)));
    EXPECT_EQ(Project(L"Job1_User.xml"), chosen);

    // Another file of the same name elsewhere is asked about as a copy.
    PutData(L"plan.xml", chosen);
    vl::test::WriteHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\plan.xml"), own);
    CPrompt::ResetTestHook();
    CPrompt::ScriptAnswer(0);   // keep the project's copy
    AnswerNextModal(ChooseFileScript(L"plan.xml"));
    m_mgr->AddFile(2, 0);
    ASSERT_FALSE(CPrompt::Shown().empty());
    expected.Format(CString(CLoadStr(CBackGndMgrDlg::IDS_REPLACE_COPY)), L"plan.xml");
    EXPECT_EQ(CPrompt::Shown()[0].message, expected);
    EXPECT_EQ(Project(L"plan.xml"), own);
}

// A DWG drawing is copied and handed to the converter: without one in the
// program folder its text is shown and nothing is added; with one, the DXF
// drawing it writes into the project folder (under the next free name) is
// shown with its layers.
TEST_F(BackGndAddFileTest, DwgDrawingThroughTheConverter)
{
    PutData(L"Site.DWG", "AC1027 not a real drawing");
    m_mgr->EnsureTree();
    AnswerNextModal(ChooseFileScript(L"Site.DWG"));
    EXPECT_EQ(m_mgr->AddFile(1, 0), 1);
    EXPECT_EQ(Project(L"Site.DWG"), "AC1027 not a real drawing");
    ASSERT_EQ(CPrompt::Shown().size(), 2u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(L"DXF Converter"));
    CString notInstalled;
    notInstalled.Format(CString(CLoadStr(CDwgConverter::IDS_NO_CONVERTER)), L"DWG");
    EXPECT_EQ(CPrompt::Shown()[1].message, notInstalled);
    EXPECT_EQ(m_mgr->GetFileCount(), 1);   // the feature-code group only

    m_app.SetExeDir(L"\\Programs\\Veltrano");
    InstallConverterStandIn(L"\\Programs\\Veltrano",
                            "progress 50\ncopy " + vl::test::SourceDir() + "/testdata/dxf/every_r12.dxf\nprogress 100\n");
    CPrompt::ResetTestHook();
    AnswerNextModal(ChooseFileScript(L"Site.DWG"));
    CPrompt::ScriptAnswer(0);   // keep the copy already there
    EXPECT_EQ(m_mgr->AddFile(1, 0), 1);
    unsetenv("VL_DWGCONVERT_SCRIPT");
    EXPECT_EQ(Project(L"site-01.dxf"), Corpus("every_r12.dxf"));
    RecTree* drawing = Node(kNodeDrawingFile, L"site-01.dxf");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(m_mgr->Children(drawing).empty());
}

// A drawing that cannot be read shows the reader's text and adds no node;
// the layers of a drawing shown before keep valid objects.
TEST_F(BackGndAddFileTest, FailedReadAddsNothingAndKeepsOtherDrawings)
{
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"1");
    const auto layersBefore = m_mgr->Children(Node(kNodeDrawingFile, L"site.dxf")).size();
    ASSERT_GT(layersBefore, 0u);
    // Cut inside ENTITIES after a layer table that names site.dxf's layers.
    std::string cut = Corpus("every_r2000.dxf");
    cut.resize(cut.find("ENTITIES") + 200);
    PutData(L"cut.dxf", cut);
    AnswerNextModal(ChooseFileScript(L"cut.dxf"));
    EXPECT_EQ(m_mgr->AddFile(1, 0), 1);
    EXPECT_EQ(Node(kNodeDrawingFile, L"cut.dxf"), nullptr);
    ASSERT_FALSE(CPrompt::Shown().empty());
    for (RecTree* layer : m_mgr->Children(Node(kNodeDrawingFile, L"site.dxf"))) {
        SCOPED_TRACE(CStringA(layer->text).GetString());
        EXPECT_EQ(static_cast<Object*>(m_dxf.FindLayer(layer->text)), layer->entity);
    }
}

} // namespace
