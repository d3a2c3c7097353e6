// The project's figures with the document: a new project gets its figures
// table beside the point database, figures built in it are written through,
// closing the project empties the model (and the application hands out no
// figures without a project), opening it again brings the figures back.
#include "DlgStart.h"
#include "DocFrame.h"
#include "Figures.h"
#include "LangbaseTestSupport.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "SvPnts.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"
#include "WinFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const wchar_t kProjectsFiguresDoc[] = L"\\VL Projects\\";

class ProjectFiguresTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        std::filesystem::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        std::filesystem::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjectsFiguresDoc;
        m_app.GetNDCModel()->Init();
        m_doc = std::make_unique<CVeltranoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        m_frame.m_pDoc = m_doc.get();
        m_app.m_pMainWnd = &m_frame;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        m_doc.reset();
        LangbaseTest::TearDown();
    }

    CVeltranoApp m_app;
    DocFrame m_frame;
    std::unique_ptr<CVeltranoDoc> m_doc;
};

TEST_F(ProjectFiguresTest, FiguresLiveWithTheirProject)
{
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(kProjectsFiguresDoc, m_app.GetUtil(), m_app.GetJobInfo(), &error));
    engine.SetProjectName(L"Lines");
    ASSERT_TRUE(m_doc->NewProject(&engine));
    EXPECT_TRUE(vl::file::Exists(L"\\VL Projects\\Lines\\Lines_figures.dbf"));

    CFigures* figures = m_app.GetFigures();
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures, m_doc->GetFigures());
    EXPECT_EQ(figures->GetKind(), 62);
    CSvPnts* store = m_app.GetPnts();
    FigInfo* figure = nullptr;
    for (const Pnt& p : {Pnt(L"1", 100, 200, 10), Pnt(L"2", 110, 200, 10), Pnt(L"3", 110, 210, 10)}) {
        ASSERT_EQ(store->StorePoint(p, 0, 1, 6, -1, 0, 1, 0, 2332, 1, 0, L""), 1);
        figure = figures->AddPointToFigure(p, 2332, nullptr, figure);
    }
    ASSERT_NE(figure, nullptr);
    const int number = figure->number;
    figures->SetCurrentFigure(number);

    ASSERT_TRUE(m_doc->OnNewDocument());   // closes the project
    EXPECT_EQ(m_app.GetFigures(), nullptr);
    EXPECT_EQ(m_doc->GetFigures()->GetFigureCount(), 0);
    EXPECT_EQ(m_doc->GetFigures()->GetCurrentFigure(), nullptr);

    ASSERT_TRUE(m_doc->OnOpenDocument(L"\\VL Projects\\Lines"));
    figures = m_app.GetFigures();
    ASSERT_NE(figures, nullptr);
    ASSERT_EQ(figures->GetFigureCount(), 1);
    const FigInfo* again = figures->FindFigure(number);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Count(), 3);
    EXPECT_EQ(again->Last()->point.GetIdTxt(), CString(L"3"));
    EXPECT_DOUBLE_EQ(again->Last()->point.y, 210.0);
}

} // namespace
