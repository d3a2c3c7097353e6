// The background layer manager: settings texts, the tree of a corpus drawing
// with its check states saved and restored, taps on check icons, removal,
// extents, and the manager opened from the view control bar and rendered in
// both orientations.
#include "BackGndMgrFixture.h"
#include "BackgroundManager.h"

#include "DXFCollectionVL.h"
#include "DocView.h"
#include "LXDocVL.h"
#include "MainFrm.h"
#include "NDCModel.h"
#include "NDCView.h"
#include "Object.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "VeltranoView.h"
#include "ViewControlDlg.h"

#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(BackGndSettings, NumbersAndNamesOfSettingsTexts)
{
    struct Case {
        const wchar_t* text;
        int field;
        int number;
    };
    const Case cases[] = {
        {L"0,A,B", 0, 0}, {L"1,100", 0, 1}, {L"1,100", 1, 100}, {L"", 0, -1},
        {L"1", 1, -1},    {L"1,x", 1, -1},  {L" 40 ,0", 0, 40}, {L"0,40", 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CStringA(c.text).GetString());
        EXPECT_EQ(CBackGndMgrDlg::GetSettingsNumber(c.text, c.field), c.number);
    }
    EXPECT_TRUE(CBackGndMgrDlg::IsListed(L"0,A,B", L"B"));
    EXPECT_FALSE(CBackGndMgrDlg::IsListed(L"0,AB", L"A"));
    EXPECT_FALSE(CBackGndMgrDlg::IsListed(L"0,A,B", L"a"));   // case-sensitive
}

TEST(BackGndSettings, ButtonRowTakesQuartersUpToTheWidestButton)
{
    CRect row[4];
    CBackGndMgrDlg::ComputeButtonRow(CRect(0, 20, 480, 600), 32, 100, row);
    EXPECT_EQ(row[0], CRect(1, 599, 101, 631));
    EXPECT_EQ(row[2].left, 1 + 200 + 2);
    EXPECT_EQ(row[3].left, 304);
    EXPECT_EQ(row[3].right, 304 + (480 - 304 - 1));
    CBackGndMgrDlg::ComputeButtonRow(CRect(0, 20, 240, 300), 32, 100, row);
    EXPECT_EQ(row[0].Width(), 59);   // a quarter less one pixel
    EXPECT_EQ(row[1].left, 61);
}

TEST(BackgroundManager, DocumentsByIndexAndRemoval)
{
    CBackgroundManager manager;
    EXPECT_EQ(manager.GetDocument(0), nullptr);
    EXPECT_EQ(manager.AddDocument(std::make_unique<LXDocVL>()), 1);
    EXPECT_EQ(manager.AddDocument(std::make_unique<LXDocVL>()), 2);
    LXDocVL* second = manager.GetDocument(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager.RemoveDocumentAt(2), 0);
    EXPECT_EQ(manager.RemoveDocumentAt(-1), 0);
    LXDocVL outside;
    EXPECT_EQ(manager.RemoveDocument(&outside), 0);
    EXPECT_EQ(manager.RemoveDocument(second), 1);
    EXPECT_EQ(manager.GetDocumentCount(), 1);
    EXPECT_EQ(manager.GetNextDocumentNumber(), 3);
}

TEST_F(BackGndMgrTest, SavedStatesComeBackWithTheDrawingsLayers)
{
    // Saved with the file hidden and two layers unchecked.
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"0,FENCE,KERB");
    m_mgr->ReloadFile(L"Database", L"Database", L"", L"TREE,WALL");
    ASSERT_EQ(m_mgr->GetFileCount(), 2);
    EXPECT_EQ(m_mgr->GetLayerFile(0), CString(L"Database"));
    EXPECT_EQ(m_mgr->GetLayerSettings(0), CString(L"TREE,WALL"));   // hidden codes return
    EXPECT_EQ(m_mgr->GetLayerFile(1), CString(L"site.dxf"));         // in the project folder
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"0,FENCE,KERB"));
    RecTree* fence = Node(kNodeDrawingLayer, L"FENCE");
    RecTree* file = Node(kNodeDrawingFile, L"site.dxf");
    ASSERT_NE(fence, nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fence->checked, 0);
    ASSERT_NE(fence->entity, nullptr);
    EXPECT_EQ(file->fileVisible, 0);
    // Checking every layer and showing the file saves "1".
    for (RecTree* layer : m_mgr->Children(file))
        layer->checked = 1;
    file->fileVisible = 1;
    m_mgr->ApplyVisibility();
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"1"));
    EXPECT_EQ(m_dxf.FindLayer(L"FENCE"), reinterpret_cast<DXFObjectVL*>(fence->entity));

    // A drawing outside the project folder is saved with its full path; a
    // relative one is resolved against the project folder.
    vl::test::WriteHostFile(vl::test::HostPath(L"\\Maps\\other.dxf"), "0\nEOF\n");
    m_mgr->ReloadFile(L"\\Maps\\other.dxf", L"other.dxf", L".dxf", L"1");
    m_mgr->ReloadFile(L"Sub\\photo.jpg", L"photo.jpg", L".jpg", L"1,40");
    EXPECT_EQ(m_mgr->GetLayerFile(2), CString(L"\\Maps\\other.dxf"));
    EXPECT_EQ(Node(kNodeImage, L"photo.jpg")->path, CString(L"\\VL Projects\\Job1\\Sub\\photo.jpg"));
    EXPECT_EQ(m_mgr->GetLayerFile(3), CString(L"Sub\\photo.jpg"));
    EXPECT_EQ(m_mgr->GetLayerSettings(3), CString(L"1,40"));
    // A folder whose name only contains the project folder's is not in it.
    m_mgr->SetProjectFolder(L"\\Job1\\");
    EXPECT_EQ(m_mgr->GetLayerFile(1), CString(L"\\VL Projects\\Job1\\site.dxf"));

    m_mgr->ClearLayers();
    EXPECT_EQ(m_mgr->GetFileCount(), 0);
    EXPECT_EQ(m_mgr->GetLayerFile(0), CString());
}

TEST_F(BackGndMgrTest, ExtentsOfVisibleLayersAndOfOnePoint)
{
    m_mgr->EnsureTree();
    EXPECT_EQ(m_mgr->GetExtents().valid, 0);   // nothing visible
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"1");
    const BackgroundExtents all = m_mgr->GetExtents();
    ASSERT_EQ(all.valid, 1);
    EXPECT_LE(all.minX, 500000.0 + 1e-3);
    EXPECT_GE(all.maxX, 500040.0);
    for (RecTree* layer : m_mgr->Children(Node(kNodeDrawingFile, L"site.dxf")))
        layer->checked = 0;
    EXPECT_EQ(m_mgr->GetExtents().valid, 0);
    m_mgr->ExtendExtentsByBox(10, 20, 10, 20);
    BackgroundExtents one;
    one = m_mgr->GetExtents();
    EXPECT_EQ(one.valid, 0);
}

TEST_F(BackGndMgrTest, OpenedFromTheBarDrivenByTapsAndRendered)
{
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"1");
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\photo.jpg", L"photo.jpg", L".jpg", L"1,100");
    // The bar's layers button (on its second page on a narrow screen).
    CViewControlDlg* bar = CViewControlDlg::GetInstance();
    ASSERT_NE(bar, nullptr);
    CWnd* layers = bar->GetDlgItem(CViewControlDlg::IDC_LAYERS);
    ASSERT_NE(layers, nullptr);
    if (!layers->IsWindowVisible()) {
        vl::ui::test::Tap(bar->GetDlgItem(CViewControlDlg::IDC_PAGE), POINT{4, 4});
        vl::ui::test::ProcessEvents();
    }
    vl::ui::test::Tap(layers, POINT{4, 4});
    vl::ui::test::ProcessEvents();
    ASSERT_TRUE(m_mgr->GetSafeHwnd() && m_mgr->IsWindowVisible());
    RecTree* file = Node(kNodeDrawingFile, L"site.dxf");
    RecTree* fence = Node(kNodeDrawingLayer, L"FENCE");
    ASSERT_NE(fence, nullptr);
    m_mgr->GetTree().Expand(file->item, TVE_EXPAND);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_mgr, Shot("layer_manager_480x640.png")));

    // One layer off: the file shows partly checked; the file icon then
    // unchecks every layer, and checks them all again.
    TapIcon(fence);
    EXPECT_EQ(fence->checked, 0);
    int image = -1, selected = -1;
    m_mgr->GetTree().GetItemImage(file->item, image, selected);
    EXPECT_EQ(image, 2);
    EXPECT_EQ(file->checked, 1);
    EXPECT_EQ(m_mgr->GetLayerSettings(1), CString(L"1,FENCE"));
    TapIcon(file);
    for (RecTree* layer : m_mgr->Children(file))
        EXPECT_EQ(layer->checked, 0) << CStringA(layer->text).GetString();
    EXPECT_EQ(file->checked, 0);
    TapIcon(file);
    EXPECT_EQ(fence->checked, 1);
    // A root's icon changes nothing; a tap on an image toggles it.
    RecTree* images = Node(kNodeImagesRoot, L"Images");
    TapIcon(images);
    EXPECT_EQ(images->checked, 1);
    TapIcon(Node(kNodeImage, L"photo.jpg"));
    EXPECT_EQ(m_mgr->GetLayerSettings(2), CString(L"0,100"));

    // Add preselects the filter of the selected node.
    m_mgr->SelectNode(images);
    EXPECT_EQ(m_mgr->GetAddFilter(), 3);
    m_mgr->SelectNode(file);
    EXPECT_EQ(m_mgr->GetAddFilter(), 1);

    // Remove takes the drawing and its layers out of the tree.
    vl::ui::test::Tap(m_mgr->GetDlgItem(CBackGndMgrDlg::IDC_REMOVE), POINT{4, 4});
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(Node(kNodeDrawingFile, L"site.dxf"), nullptr);
    EXPECT_EQ(Node(kNodeDrawingLayer, L"FENCE"), nullptr);
    EXPECT_EQ(m_mgr->GetFileCount(), 2);

    m_mgr->CloseManager();
    EXPECT_FALSE(m_mgr->IsWindowVisible());
}

class BackGndMgrLandscapeTest : public BackGndMgrTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (!HasFatalFailure())
            Open(640, 480);
    }
};

TEST_F(BackGndMgrLandscapeTest, RenderedInLandscape)
{
    m_mgr->ReloadFile(L"\\VL Projects\\Job1\\site.dxf", L"site.dxf", L".dxf", L"1,KERB");
    m_mgr->ShowModeless(1);
    vl::ui::test::ProcessEvents();
    m_mgr->GetTree().Expand(Node(kNodeDrawingFile, L"site.dxf")->item, TVE_EXPAND);
    vl::ui::test::ProcessEvents();
    EXPECT_TRUE(vl::ui::RenderToPng(m_mgr, Shot("layer_manager_640x480.png")));
    CRect tree, add;
    m_mgr->GetTree().GetWindowRect(&tree);
    m_mgr->GetDlgItem(CBackGndMgrDlg::IDC_ADD)->GetWindowRect(&add);
    EXPECT_GT(tree.Width(), 600);
    EXPECT_GE(add.top, tree.bottom);
}

} // namespace
