// End to end: a new project made on the start page, a point stored by the
// start assistant, the project closed; the point database as GDAL reads it;
// the project opened again with the point in its set and its marker in the
// project's branch of the map at the exact coordinates.
#include "CgPointsVL.h"
#include "DlgEditPnts.h"
#include "DlgStart.h"
#include "DocFrame.h"
#include "DoublePrecisionStore.h"
#include "Encoding.h"
#include "LXDocVL.h"
#include "LangbaseTestSupport.h"
#include "NDCModel.h"
#include "NewProjEngine.h"
#include "Prompt.h"
#include "RenderHull.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

const wchar_t kProjectsProjectPoints[] = L"\\VL Projects\\";

class ProjectPointsTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\VL Projects"));
        m_app.SetExeDir(L"\\Programs\\Veltrano");
        m_app.m_DataPath = kProjectsProjectPoints;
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

TEST_F(ProjectPointsTest, AStoredPointIsInTheDatabaseAndOnTheMapAfterReopening)
{
    // The start page: "New" with the name typed in the name dialog.
    CNewProjEngine engine;
    CString error;
    ASSERT_TRUE(engine.Init(kProjectsProjectPoints, m_app.GetUtil(), m_app.GetJobInfo(), &error)) << vl::enc::ToUtf8(error.GetString());
    CDlgStart page;
    page.SetFolder(kProjectsProjectPoints);
    AnswerNextModal(ModalScript().Run([](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        AnswerNextModal(ModalScript().SetText(744, L"Site7").Press(IDOK));
        static_cast<CDlgStart*>(dlg)->OnNewProject();
    }));
    ASSERT_EQ(page.Run(&engine, 0), CDlgStart::RESULT_NEW);
    engine.SetProjectName(page.GetProjectName());
    ASSERT_TRUE(m_doc->NewProject(&engine));
    ASSERT_NE(m_doc->GetCgPoints(), nullptr);

    // The start assistant stores a point (the store dialog takes the id),
    // then the occupation is declined.
    const double east = 612345.123456, north = 5000123.654321, elev = 101.25;
    m_app.m_AssistantPnt = Pnt(L"", east, north, elev);
    AnswerNextModal(ModalScript().SetText(CDlgEditPnts::IDC_POINT_ID, L"1").SetText(CDlgEditPnts::IDC_DESCRIPTION, L"A&B <1>").Press(IDOK));
    CPrompt::ScriptAnswer(0);
    CPrompt::ScriptAnswer(0);
    m_app.StoreAndOccupyPoint(0);
    ASSERT_NE(m_doc->GetCgPoints()->FindByName(L"1"), nullptr);
    ASSERT_TRUE(m_doc->OnNewDocument());   // closes the project
    EXPECT_EQ(m_doc->GetCgPoints(), nullptr);

    const std::string dbf = vl::test::HostPath(L"\\VL Projects\\Site7\\Site7.dbf");
    bool ok = false;
    vl::test::RunCommand("ogrinfo --version >/dev/null 2>&1", ok);
    if (ok) {
        const std::string all = vl::test::RunCommand("ogrinfo -ro -al '" + dbf + "' 2>&1", ok);
        ASSERT_TRUE(ok) << all;
        for (const char* line : {"NAME (String) = 1", "NORTH (Real) = 5000123.654321", "EAST (Real) = 612345.123456",
                                 "ELEVATION (Real) = 101.250000", "DESCTEXT (String) = A&B <1>"})
            EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
        const std::size_t stamp = all.find("TIMESTAMP (String) = ");
        ASSERT_NE(stamp, std::string::npos) << all;
        const std::string value = all.substr(stamp + 21, 19);
        EXPECT_EQ(value.size(), 19u);
        EXPECT_EQ(value[10], 'T') << value;
    }

    // Opened again: the point is in the set and its marker in the project's
    // "CgPoints Collection" at the exact coordinates.
    ASSERT_TRUE(m_doc->OnOpenDocument(L"\\VL Projects\\Site7"));
    CgPointsVL* points = m_doc->GetCgPoints();
    ASSERT_NE(points, nullptr);
    CgPoint* point = points->FindByName(L"1");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getDesc(), CString(L"A&B <1>"));
    EXPECT_EQ(point->getEasting(), east);
    EXPECT_FALSE(point->getTimeStamp().IsEmpty());
    const long marker = point->GetSegmentKey();
    ASSERT_NE(marker, 0);
    const std::string path = rh::ShowSegmentPath(rh::ShowOwnerByKey(marker));
    EXPECT_NE(path.find("/lxdoc0/CgPoints Collection/Site7"), std::string::npos) << path;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(GetMarkerDoubles(marker, &x, &y, &z));
    const HPoint project = m_app.GetNDCModel()->ToProject(HPoint{x, y, z});
    EXPECT_EQ(project.x, east);
    EXPECT_EQ(project.y, north);
    EXPECT_EQ(project.z, elev);
    EXPECT_EQ(points->FindPointBySegment(marker), point);
    EXPECT_EQ(m_doc->GetLXDoc()->FindCgPoint(L"1"), point);
}

} // namespace
