// The notices the files of points add after their "file written" prompt,
// and the reasons they give when no file was written (the shapefile export's
// among them), as a surveyor sees them on both handheld screens.
#include "VeltranoApp.h"

#include "ImportExportTexts.h"
#include "KWDialog.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SysMetrics.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FileExportNoticesTest : public LangbaseTest {
protected:
    void TearDown() override
    {
        vl::ui::SetScreenSize(480, 640);
        LangbaseTest::TearDown();
    }
    CVeltranoApp m_app;
};

TEST_F(FileExportNoticesTest, NoticesRenderAsHandheldScreens)
{
    const std::string folder = vl::test::BuildDir() + "/screenshots";
    std::filesystem::create_directories(folder);
    CString tooLarge, leftOut, replaced, failed;
    tooLarge.Format(CString(CLoadStr(vl::io::IDS_CR5_NUMBER_TOO_LARGE)), 12000000, 10000000);
    leftOut.Format(CString(CLoadStr(vl::io::IDS_CR5_LEFT_OUT)), 3);
    replaced.Format(CString(CLoadStr(vl::io::IDS_CHARACTERS_REPLACED)), 2);
    failed.Format(CString(CLoadStr(vl::io::IDS_KML_CONVERSION_FAILED)), 4,
                  L"The point lies outside the coordinate system's useful range.");
    const struct {
        const char* name;
        UINT title;
        CString message;
    } notices[] = {
        {"cr5_too_large", 16343, tooLarge},
        {"cr5_left_out", 16343, leftOut + L" " + replaced},
        {"kml_conversion_failed", 16354, failed},
        {"sima_cannot_open", 16327, CString(CLoadStr(vl::io::IDS_SIMA_CANNOT_OPEN))},
        {"report_not_written", 16377, CString(CLoadStr(vl::io::IDS_REPORT_NOT_WRITTEN))},
        {"shapefiles_not_written", 21898, CString(CLoadStr(21900))},
    };
    for (const auto& n : notices)
        ASSERT_FALSE(n.message.IsEmpty()) << n.name;
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        const std::string suffix = std::to_string(size.first) + "x" + std::to_string(size.second);
        for (const auto& n : notices) {
            SCOPED_TRACE(n.name);
            const std::string png = folder + "/notice_" + n.name + "_" + suffix + ".png";
            vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript()
                                              .Run([png](CWnd* wnd) {
                                                  vl::ui::test::ProcessEvents();
                                                  EXPECT_TRUE(vl::ui::RenderToPng(wnd, png));
                                              })
                                              .Press(IDCANCEL));
            CPrompt prompt(n.title, nullptr, 4, 0);
            prompt.ShowOk(n.message, CString(), nullptr, 594, 628);
            ASSERT_FALSE(CPrompt::Shown().empty());
            EXPECT_EQ(CPrompt::Shown().back().message, n.message);
        }
    }
}

} // namespace
