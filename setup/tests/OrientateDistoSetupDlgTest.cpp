// The laser distance meter setup: the four azimuth buttons, the checks on
// OK, the setup in force it makes with or without a laser device, the
// replace question, and its look on both screens, driven by taps and keys.
#include "SetupDlgTestSupport.h"

#include "CgPoint.h"
#include "InstrumentModelTable.h"
#include "OrientateDistoSetupDlg.h"
#include "SurveyUtility.h"
#include "T2Host.h"

#include <memory>

namespace {

using setupdlgtest::SetupDlgTest;
using DistoDlg = COrientateDistoSetupDlg;

// The application's layout mode with a laser device.
class LayoutHost : public T2Host {
public:
    int GetInstrumentMode() override { return 256; }
};

// A laser device that measures one given shot.
class MeasuringDisto : public T2 {
public:
    int Measure(Shot* shot, int kind, CProgressWnd*, int* errorOut, int) override
    {
        ++m_Measures;
        m_Kind = kind;
        if (errorOut)
            *errorOut = 0;
        *shot = m_Shot;
        return 1;
    }
    Shot m_Shot{0.0, 90.0, 4.25, 0.0};
    int m_Measures = 0;
    int m_Kind = -1;
};

class OrientateDistoSetupDlgTest : public SetupDlgTest {
protected:
    std::unique_ptr<DistoDlg> Open(const wchar_t* station)
    {
        structSetupRec record;
        record.m_Orientation.SetStationPoint(station ? P(station) : nullptr);
        auto dlg = std::make_unique<DistoDlg>();
        dlg->SetSetupRecord(record);
        dlg->ShowModeless(1);
        vl::ui::test::ProcessEvents();
        return dlg;
    }
};

// The four buttons give 0, 180, 270 and 90 degrees in the order of their
// ids 3660, 3661, 3662, 3663.
TEST_F(OrientateDistoSetupDlgTest, AzimuthButtons)
{
    auto dlg = Open(L"STN");
    const struct {
        int id;
        double azimuth;
    } rows[] = {{DistoDlg::IDC_AZIMUTH_90, 90.0}, {DistoDlg::IDC_AZIMUTH_0, 0.0}, {DistoDlg::IDC_AZIMUTH_180, 180.0},
                {DistoDlg::IDC_AZIMUTH_270, 270.0}};
    EXPECT_EQ(DistoDlg::IDC_AZIMUTH_0 + 1, DistoDlg::IDC_AZIMUTH_180);
    EXPECT_EQ(DistoDlg::IDC_AZIMUTH_180 + 1, DistoDlg::IDC_AZIMUTH_270);
    EXPECT_EQ(DistoDlg::IDC_AZIMUTH_270 + 1, DistoDlg::IDC_AZIMUTH_90);
    for (const auto& row : rows) {
        TapItem(dlg.get(), row.id);
        EXPECT_DOUBLE_EQ(dlg->GetRecord()->m_Orientation.m_BacksightAzimuth, row.azimuth) << row.id;
        EXPECT_EQ(dlg->GetRecord()->m_Orientation.m_AzimuthSet, 1);
    }
    dlg->CloseModeless();
}

// OK without an occupied point: text 16673, the dialog stays.
TEST_F(OrientateDistoSetupDlgTest, OkWithoutStation)
{
    auto dlg = Open(nullptr);
    const std::size_t prompts = PromptCount();
    TapItem(dlg.get(), IDOK);
    ASSERT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(DistoDlg::IDS_NO_STATION));
    EXPECT_TRUE(dlg->GetSafeHwnd() && dlg->IsWindowVisible());
    dlg->CloseModeless();
}

// With a total-station profile: OK makes the station, the typed azimuth and
// height the setup in force and gives the height (metres) to the driver,
// without a measurement and without a raw setup block.
TEST_F(OrientateDistoSetupDlgTest, OkWithoutLaserDevice)
{
    m_app.GetUtil()->SetUnitLen(LEN_FEET);
    m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
    auto dlg = Open(nullptr);
    TypeInto(dlg.get(), DistoDlg::IDC_STATION, L"BS");
    TypeInto(dlg.get(), DistoDlg::IDC_HEIGHT, L"5");
    TypeInto(dlg.get(), DistoDlg::IDC_AZIMUTH, L"123.5");
    TapItem(dlg.get(), DistoDlg::IDC_STATION);
    TapItem(dlg.get(), IDOK);
    COrientate* inForce = m_ctrl->GetOrientation();
    EXPECT_EQ(inForce->GetStationPoint(), P(L"BS"));
    EXPECT_NEAR(inForce->m_BacksightAzimuth, 123.5, 1e-9);
    EXPECT_NEAR(inForce->m_InstrumentHeight, 5.0, 1e-9);
    EXPECT_EQ(inForce->m_AzimuthSet, 1);
    EXPECT_EQ(inForce->m_HeightSet, 1);
    EXPECT_NEAR(Driver()->GetTargetHeight(4), 5.0 * 0.3048, 1e-9);
    EXPECT_EQ(m_ctrl->m_SetupAction, 10);
    EXPECT_TRUE(RawLinesStartingWith("OC,").empty());
}

// With a laser device active, OK measures once (angles and distance preset)
// and hands the shot to the acceptance, then closes the setup; the dialog's
// own code touches nothing of it once the controller has it.
TEST_F(OrientateDistoSetupDlgTest, OkWithLaserDeviceMeasuresOnce)
{
    LayoutHost host;
    T2Host* previous = SetT2Host(&host);
    auto* disto = new MeasuringDisto;
    InstrumentModelRecord model;
    model.ModelId = 0x1000001;
    disto->SetModelTable({model});
    disto->SelectModel(static_cast<int>(model.ModelId), 0);
    m_instruments.SetT2(disto);
    ASSERT_EQ(Driver()->IsDistoProfileActive(), 1);
    auto dlg = Open(L"STN");
    TapItem(dlg.get(), DistoDlg::IDC_AZIMUTH_90);
    TapItem(dlg.get(), IDOK);
    EXPECT_EQ(disto->m_Measures, 1);
    EXPECT_EQ(disto->PresetMeasureKind.load(), T2::kMeasureFull);
    EXPECT_EQ(m_ctrl->GetOrientation()->GetStationPoint(), P(L"STN"));
    EXPECT_NEAR(m_ctrl->GetOrientation()->m_BacksightAzimuth, 90.0, 1e-9);
    EXPECT_EQ(m_ctrl->m_SetupAction, 10);
    SetT2Host(previous);
}

// A complete setup in force asks first; declining closes the dialog and
// restores the bar's mode.
TEST_F(OrientateDistoSetupDlgTest, DecliningTheQuestionCloses)
{
    COrientate* setup = m_ctrl->GetOrientation();
    setup->SetStationPoint(P(L"STN"));
    setup->m_AzimuthSet = setup->m_HeightSet = setup->m_ObservationSet = 1;
    Bar().SetMeasureMode(2);
    Bar().SetMeasureMode(19);
    CPrompt::ScriptAnswer(0);
    auto dlg = Open(L"STN");
    EXPECT_EQ(LastPrompt(), Text(DistoDlg::IDS_REPLACE_SETUP));
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Bar().GetMeasureMode(), 2);
    dlg->CloseModeless();
}

TEST_F(OrientateDistoSetupDlgTest, LooksFinishedOnBothScreens)
{
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    for (const auto& size : {std::pair<int, int>{480, 640}, std::pair<int, int>{640, 480}}) {
        Screen(size.first, size.second);
        auto dlg = Open(L"STN");
        TypeInto(dlg.get(), DistoDlg::IDC_HEIGHT, L"1.234");
        TapItem(dlg.get(), DistoDlg::IDC_AZIMUTH_270);
        const std::string name = "disto_setup_" + std::to_string(size.first) + "x" + std::to_string(size.second);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg.get(), ShotFolder() + "/" + name + ".png"));
        dlg->CloseModeless();
    }
}

} // namespace
