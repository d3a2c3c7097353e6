// The basic measuring screen: the holder's five texts from the last
// observations, the circle reading refused before it reaches the instrument,
// a disconnected instrument, the unsigned distances of the laser device, and
// the screen on both layouts.
#include "BasicMeasure.h"
#include "BasicMeasureDlg.h"

#include "../../foundation/tests/FoundationTestApp.h"
#include "InstrumentModel.h"
#include "LangbaseTestSupport.h"
#include "LoadStr.h"
#include "ProfileT2.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TestSupport.h"
#include "UiTestHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

namespace {

// A driver whose link is up or down as the test says and that counts the
// circle readings that reach the instrument.
class BasicMeasureDriver : public T2 {
public:
    ~BasicMeasureDriver() override { LinkUp = 0; }
    void SetLinked(int up) { LinkUp = up; }
    int SetHzAngle(double angle, CProgressWnd*) override
    {
        ++setAngleCalls;
        lastAngle = angle;
        return 1;
    }
    int setAngleCalls = 0;
    double lastAngle = 0.0;
};

Shot MakeShot(double hz, double v, double slope)
{
    Shot shot;
    shot.m_HzAngle = hz;
    shot.m_VAngle = v;
    shot.m_SlopeDist = slope;
    return shot;
}

// The base resource library, the foundation's test application (survey
// utility, screen size) and a portrait screen (480x640) around each test.
class BasicMeasureTest : public ScreenDialogTest<CFoundationTestApp> {
protected:
    CString Distance(double value, int decimals = -1)
    {
        DistanceFormat format;
        format.decimals = decimals;
        return m_app.GetUtil()->FormatDistance(value, format);
    }
    BasicMeasureDriver m_driver;
};

TEST_F(BasicMeasureTest, TextsOfTheLastObservations)
{
    CBasicMeasure holder(&m_driver);
    CString hz, v, hd, vd, sd;
    EXPECT_EQ(holder.GetTexts(&hz, &v, &hd, &vd, &sd), 0);

    // Angles only: the angles update, the distances stay empty.
    holder.Update(MakeShot(45.5, 91.0, kUnsetValue), MakeShot(0.0, 0.0, kUnsetValue));
    ASSERT_EQ(holder.GetTexts(&hz, &v, &hd, &vd, &sd), 1);
    EXPECT_FALSE(hz.IsEmpty());
    EXPECT_FALSE(v.IsEmpty());
    EXPECT_NE(hz, v);
    EXPECT_TRUE(hd.IsEmpty());
    EXPECT_TRUE(vd.IsEmpty());
    EXPECT_TRUE(sd.IsEmpty());

    // A measured distance at zenith 60: horizontal and vertical parts.
    holder.Update(MakeShot(45.5, 91.0, kUnsetValue), MakeShot(45.5, 60.0, 20.0));
    ASSERT_EQ(holder.GetTexts(&hz, &v, &hd, &vd, &sd), 1);
    EXPECT_EQ(hd, Distance(20.0 * std::sqrt(3.0) / 2.0));
    EXPECT_EQ(vd, Distance(10.0));
    EXPECT_EQ(sd, Distance(20.0));
    // Any output may be left out.
    EXPECT_EQ(holder.GetTexts(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(BasicMeasureTest, LaserDeviceShowsMagnitudesWithFourDecimals)
{
    m_driver.GetProfile()->Model = 0x100008;
    ASSERT_EQ(m_driver.GetModelId(), 0x100008u);
    CBasicMeasure holder(&m_driver);
    // Below the horizon the vertical distance is negative.
    holder.Update(MakeShot(10.0, 120.0, 8.0), MakeShot(10.0, 120.0, 8.0));
    CString hd, vd, sd;
    ASSERT_EQ(holder.GetTexts(nullptr, nullptr, &hd, &vd, &sd), 1);
    EXPECT_EQ(vd, Distance(4.0, 4));
    EXPECT_EQ(vd.Find(L'-'), -1);
    EXPECT_EQ(hd, Distance(8.0 * std::sqrt(3.0) / 2.0, 4));
    EXPECT_EQ(sd, Distance(8.0, 4));
    EXPECT_NE(sd, Distance(8.0));
}

TEST_F(BasicMeasureTest, DisconnectedInstrumentRefusesTheAngle)
{
    CBasicMeasure holder(&m_driver);
    CString error;
    EXPECT_EQ(holder.SetHorizontalAngle(12.0, &error), 0);
    EXPECT_EQ(error, CString(CLoadStr(24888)));
    EXPECT_EQ(m_driver.setAngleCalls, 0);
    EXPECT_EQ(holder.HasLaserPointer(), 0);
    EXPECT_EQ(holder.CanSetAngle(), 0);

    // The screen shows the same text under its own title.
    const std::size_t before = CPrompt::Shown().size();
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            dlg->SetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, L"12");
                            static_cast<CBasicMeasureDlg*>(dlg)->OnSetAngle();
                        })
                        .End(IDOK));
    CBasicMeasureDlg dialog(&holder);
    dialog.DoModal();
    ASSERT_EQ(CPrompt::Shown().size(), before + 1);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"Plate Angle Error"));
    EXPECT_EQ(CPrompt::Shown().back().message, CString(CLoadStr(24888)));
}

// An entry the parser refuses is reported and never sent; a good one is
// sent once and kept as the last set angle.
TEST_F(BasicMeasureTest, PlateAngleReachesTheInstrumentOnlyWhenItParses)
{
    m_driver.SetLinked(1);
    CBasicMeasure holder(&m_driver);
    const std::size_t before = CPrompt::Shown().size();
    int callsAfterBad = -1;
    double lastSet = -1.0;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            auto* basic = static_cast<CBasicMeasureDlg*>(dlg);
                            dlg->SetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, L"12x;q");
                            basic->OnSetAngle();
                            callsAfterBad = m_driver.setAngleCalls;
                            dlg->SetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, L"");
                            basic->OnSetAngle();
                            // Degrees, minutes and seconds, the project's angle unit.
                            dlg->SetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, L"123.3000");
                            basic->OnSetAngle();
                            lastSet = basic->GetLastSetAngle();
                        })
                        .End(IDOK));
    CBasicMeasureDlg dialog(&holder);
    dialog.DoModal();
    EXPECT_EQ(callsAfterBad, 0);
    ASSERT_EQ(CPrompt::Shown().size(), before + 2);
    EXPECT_EQ(CPrompt::Shown().back().title, CString(L"Plate Angle Error"));
    EXPECT_EQ(m_driver.setAngleCalls, 1);
    EXPECT_NEAR(m_driver.lastAngle, 123.5, 1e-9);
    EXPECT_NEAR(lastSet, 123.5, 1e-9);
}

// A new observation fills the value fields but leaves a half-typed entry.
TEST_F(BasicMeasureTest, NewObservationsKeepTheTypedEntry)
{
    m_driver.SetLinked(1);
    CBasicMeasure holder(&m_driver);
    CString typed, hdText, hzText;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* dlg) {
                            vl::ui::test::ProcessEvents();
                            dlg->SetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, L"12.3");
                            holder.Update(MakeShot(30.0, 90.0, kUnsetValue), MakeShot(30.0, 90.0, 15.0));
                            static_cast<CBasicMeasureDlg*>(dlg)->OnMeasureNotify();
                            dlg->GetDlgItemText(CBasicMeasureDlg::IDC_ANGLE, typed);
                            dlg->GetDlgItemText(CBasicMeasureDlg::IDC_HD, hdText);
                            dlg->GetDlgItemText(CBasicMeasureDlg::IDC_HZ, hzText);
                        })
                        .End(IDOK));
    CBasicMeasureDlg dialog(&holder);
    dialog.DoModal();
    EXPECT_EQ(typed, CString(L"12.3"));
    EXPECT_EQ(hdText, Distance(15.0));
    EXPECT_FALSE(hzText.IsEmpty());
}

TEST_F(BasicMeasureTest, LooksFinishedOnBothScreens)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    m_driver.SetLinked(1);
    CBasicMeasure holder(&m_driver);
    holder.Update(MakeShot(123.4567, 88.1234, 52.345), MakeShot(123.4567, 88.1234, 52.345));
    struct Screenshot {
        int cx, cy;
        UINT templateId;
        const char* suffix;
    };
    for (const Screenshot& s : {Screenshot{480, 640, CBasicMeasureDlg::IDD_PORTRAIT, "480x640"},
                                Screenshot{640, 480, CBasicMeasureDlg::IDD_LANDSCAPE, "640x480"}}) {
        Screen(s.cx, s.cy);
        vl::ui::test::ClearModalLog();
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/basic_measure_" + s.suffix + ".png"));
        }).End(IDOK));
        CBasicMeasureDlg dialog(&holder);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_FALSE(vl::ui::test::ModalLog().empty());
        EXPECT_EQ(vl::ui::test::ModalLog().back().templateId, s.templateId);
    }
}

} // namespace
