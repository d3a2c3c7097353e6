// The correction-link information with a profile that applies the RTCM
// transformation messages: the message held so far shows in its row of the
// transformation group (datum system, datum message, the two residual grids,
// projection), a message not received shows the empty mark, and the link
// rows show the driver's correction record; rendered at both screen sizes.
#include "../../coords/tests/RTCMTestFrames.h"
#include "../../points/tests/PointsTestSupport.h"
#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "GPSConfig.h"
#include "GPSDlgLinkInfo.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class LinkInfoDlgTest : public pointstest::PointsTest {
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_g2 = m_app.GetG2();
        m_driver.SetConfig(m_g2->GetConfig());
        m_g2->SetDriver(&m_driver);
    }
    void TearDown() override
    {
        if (m_g2)
            m_g2->SetDriver(nullptr);
        vl::ui::SetScreenSize(480, 640);
        PointsTest::TearDown();
    }
    // The value beside a label; empty when no row has the label.
    static CString ValueOf(CGridCtrl& grid, UINT label)
    {
        for (int r = 0; r < grid.GetRowCount(); ++r)
            if (grid.GetItemText(r, 0) == CString(CLoadStr(label)))
                return grid.GetItemText(r, 1);
        return CString(L"(no row)");
    }
    G2Base m_driver;
    G2* m_g2 = nullptr;
};

TEST_F(LinkInfoDlgTest, ShowsTheHeldTransformationMessages)
{
    using namespace rtcmtest;
    CRTCMTransformaitonMessages* messages = m_driver.GetRtcmTransformationMessages();
    const double angle = 1.1e-8;
    const Raw tm = {0, 1, Scaled(0.0, angle), Scaled(9.0, angle), Scaled(999600.0, 0.00001, 993000.0),
                    Scaled(500000.0, 0.001), Scaled(0.0, 0.001)};
    // The longest datum name: a ten-parameter Molodensky-Badekas 1022.
    Feed(*messages, Message(1022, DatumMessage(true, 0, 3, 1), "ETRF89", "LOCAL BESSEL"));
    Feed(*messages, Message(1025, tm));
    ASSERT_EQ(messages->GetPresence() & 0x12, 0x12u);
    m_g2->GetConfig()->GetActiveProfile()->RTCMTransformation.Enable = 1;
    G2DataCorrection& correction = m_driver.GetWorkingData().m_Correction;
    correction.m_Format = L"RTCM 3.2";
    correction.m_Age = 1.5;
    correction.m_LinkStatus = L"Connected";
    correction.m_StationId = L"1021";
    m_driver.CommitPosition(1, 0);

    const std::string shots = vl::test::BuildDir() + "/shots";
    std::filesystem::create_directories(shots);
    for (const auto& size : {std::pair{480, 640}, std::pair{640, 480}}) {
        SCOPED_TRACE(size.first);
        vl::ui::SetScreenSize(size.first, size.second);
        m_app.SetScreenSize(size.first, size.second);
        CPrompt::ScriptAnswer(0);   // the messages are cleared: OK
        CGPSDlgLinkInfo dialog;
        vl::ui::test::AnswerNextModal(vl::ui::test::ModalScript().Run([&](CWnd* w) {
            auto* shown = dynamic_cast<CGPSDlgLinkInfo*>(w);
            ASSERT_NE(shown, nullptr);
            CGridCtrl& grid = shown->Grid();
            ASSERT_TRUE(vl::ui::test::PumpUntil([&] { return grid.GetRowCount() > 0; }, 5000));
            EXPECT_EQ(ValueOf(grid, 16177), CString(L"LOCAL BESSEL"));
            EXPECT_EQ(ValueOf(grid, 16648), CString(messages->GetDatumText().c_str()));
            EXPECT_NE(ValueOf(grid, 16648).Find(L"(1022)"), -1);
            EXPECT_NE(ValueOf(grid, 16651).Find(L"(1025)"), -1);
            const CString horizontal(messages->GetHorizontalResidualText().c_str());
            EXPECT_EQ(ValueOf(grid, 16649), horizontal.IsEmpty() ? CString(CLoadStr(26745)) : horizontal);
            EXPECT_EQ(ValueOf(grid, 26735), CString(L"RTCM 3.2"));
            EXPECT_EQ(ValueOf(grid, 26737), CString(L"1.5 s"));
            EXPECT_EQ(ValueOf(grid, 26741), CString(L"1021"));
            EXPECT_EQ(ValueOf(grid, 26738), CString(CLoadStr(26745)));
            EXPECT_TRUE(vl::ui::RenderToPng(w, shots + "/linkinfo_rtcm_" + std::to_string(size.first) + "x" +
                                                   std::to_string(size.second) + ".png"));
            CWnd* ok = shown->GetBottomButton(0);
            ASSERT_NE(ok, nullptr);
            CRect rc;
            ok->GetClientRect(&rc);
            vl::ui::test::Tap(ok, rc.CenterPoint());
            vl::ui::test::ProcessEvents();
        }));
        EXPECT_EQ(dialog.Run(0x400, 1), IDOK);
        ASSERT_FALSE(CPrompt::Shown().empty());
        EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(CGPSDlgLinkInfo::IDS_RTCM_CLEARED)));
    }
}

} // namespace
