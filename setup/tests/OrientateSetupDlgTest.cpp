// The occupy point and backsight dialog: points typed and resolved, the two
// methods, the checks before going on, the target height in the project's
// unit, and both arrangements of its buttons on both screens, driven by
// taps and keys.
#include "SetupDlgTestSupport.h"

#include "CeButtonST.h"
#include "CgPoint.h"
#include "OrientateSetupDlg.h"
#include "SurveyUtility.h"

#include <memory>

namespace {

using setupdlgtest::SetupDlgTest;
using SetupDlg = COrientateSetupDlg;

class OrientateSetupDlgTest : public SetupDlgTest {
protected:
    // Opens the dialog as the controller does: the record copied in, shown
    // without a modal loop.
    std::unique_ptr<SetupDlg> Open(const wchar_t* station, const wchar_t* backsight, int method = 0)
    {
        structSetupRec record;
        record.m_Method = method;
        record.m_Orientation.SetStationPoint(station ? P(station) : nullptr);
        record.m_Orientation.SetBacksightPoint(backsight ? P(backsight) : nullptr);
        record.m_Orientation.m_InstrumentHeight = 1.5;
        record.m_Orientation.m_HeightSet = 1;
        auto dlg = std::make_unique<SetupDlg>();
        dlg->SetSetupRecord(record);
        dlg->ShowModeless(1);
        vl::ui::test::ProcessEvents();
        return dlg;
    }
};

// Method 1 clears the backsight; back in method 0 the backsight id and the
// distance are empty. A typed backsight gives the grid azimuth and the
// distance; the occupied point typed as the backsight keeps what the two
// fields showed, and going on then reports the same point.
TEST_F(OrientateSetupDlgTest, MethodsAndBacksightByTaps)
{
    m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
    auto dlg = Open(L"STN", nullptr);
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_STATION), CString(L"STN"));
    EXPECT_TRUE(dlg->IsDlgButtonChecked(SetupDlg::IDC_METHOD_POINT));

    TypeInto(dlg.get(), SetupDlg::IDC_BACKSIGHT, L"FS");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    EXPECT_EQ(dlg->GetRecord()->m_Orientation.GetBacksightPoint(), P(L"FS"));
    EXPECT_NEAR(dlg->GetRecord()->m_Orientation.m_BacksightAzimuth, 90.0, 1e-9);
    const CString azimuthText = ItemText(dlg.get(), SetupDlg::IDC_AZIMUTH);
    const CString distanceText = ItemText(dlg.get(), SetupDlg::IDC_DISTANCE);
    EXPECT_EQ(azimuthText.Left(2), CString(L"90"));
    EXPECT_EQ(distanceText.Left(7), CString(L"100.000"));

    TapItem(dlg.get(), SetupDlg::IDC_METHOD_AZIMUTH);
    EXPECT_EQ(dlg->GetRecord()->m_Method, 1);
    EXPECT_EQ(dlg->GetRecord()->m_Orientation.GetBacksightPoint(), nullptr);
    EXPECT_FALSE(Enabled(dlg.get(), SetupDlg::IDC_BACKSIGHT));
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_DISTANCE), CString());

    TapItem(dlg.get(), SetupDlg::IDC_METHOD_POINT);
    EXPECT_EQ(dlg->GetRecord()->m_Method, 0);
    EXPECT_TRUE(Enabled(dlg.get(), SetupDlg::IDC_BACKSIGHT));
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_BACKSIGHT), CString());
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_DISTANCE), CString());

    TypeInto(dlg.get(), SetupDlg::IDC_BACKSIGHT, L"BS");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    const CString bsAzimuth = ItemText(dlg.get(), SetupDlg::IDC_AZIMUTH);
    const CString bsDistance = ItemText(dlg.get(), SetupDlg::IDC_DISTANCE);
    TypeInto(dlg.get(), SetupDlg::IDC_BACKSIGHT, L"STN");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_AZIMUTH), bsAzimuth);
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_DISTANCE), bsDistance);

    const std::size_t prompts = PromptCount();
    TapItem(dlg.get(), IDOK);
    ASSERT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(SetupDlg::IDS_SAME_POINTS));
    EXPECT_TRUE(dlg->GetSafeHwnd() && dlg->IsWindowVisible()) << "the dialog stays open";
    dlg->CloseModeless();
}

// Point ids that name no stored point bring their message and keep the
// previous point; an emptied occupied field brings the current id back.
TEST_F(OrientateSetupDlgTest, UnknownIdsKeepThePreviousPoints)
{
    auto dlg = Open(L"STN", L"BS");
    const std::size_t prompts = PromptCount();
    TypeInto(dlg.get(), SetupDlg::IDC_STATION, L"NOPE");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    ASSERT_EQ(PromptCount(), prompts + 1);
    EXPECT_EQ(LastPrompt(), Text(SetupDlg::IDS_BAD_STATION));
    EXPECT_EQ(dlg->GetRecord()->m_Orientation.GetStationPoint(), P(L"STN"));

    // An unknown backsight is offered to be keyed in; declined, the previous
    // backsight stays.
    CPrompt::ScriptAnswer(2);
    TypeInto(dlg.get(), SetupDlg::IDC_BACKSIGHT, L"NOPE");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    ASSERT_EQ(PromptCount(), prompts + 2);
    CString offer;
    offer.Format(Text(SetupDlg::IDS_BAD_BACKSIGHT), L"NOPE");
    EXPECT_EQ(LastPrompt(), offer);
    EXPECT_EQ(dlg->GetRecord()->m_Orientation.GetBacksightPoint(), P(L"BS"));

    TypeInto(dlg.get(), SetupDlg::IDC_STATION, L"");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    EXPECT_EQ(PromptCount(), prompts + 2);
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_STATION), CString(L"STN"));
    dlg->CloseModeless();
}

// The checks before going on, in their order: the same reference (neither
// point set included) first, then the missing station, then the missing
// backsight of method 0; a station oriented by azimuth alone goes on.
TEST_F(OrientateSetupDlgTest, ChecksBeforeGoingOn)
{
    const struct {
        const wchar_t* station;
        const wchar_t* backsight;
        int method;
        UINT message;
    } rows[] = {
        {nullptr, nullptr, 0, SetupDlg::IDS_SAME_POINTS},
        {nullptr, nullptr, 1, SetupDlg::IDS_SAME_POINTS},
        {L"STN", L"STN", 0, SetupDlg::IDS_SAME_POINTS},
        {nullptr, L"BS", 0, SetupDlg::IDS_NO_STATION},
        {L"STN", nullptr, 0, SetupDlg::IDS_NO_BACKSIGHT},
        {L"STN", nullptr, 1, 0},
        {L"STN", L"BS", 0, 0},
    };
    for (const auto& row : rows) {
        SetupDlg dlg;
        structSetupRec record;
        record.m_Method = row.method;
        record.m_Orientation.SetStationPoint(row.station ? P(row.station) : nullptr);
        record.m_Orientation.SetBacksightPoint(row.backsight ? P(row.backsight) : nullptr);
        dlg.SetSetupRecord(record);
        EXPECT_EQ(dlg.CheckEntries(), row.message)
            << (row.station ? "station " : "") << (row.backsight ? "backsight " : "") << row.method;
    }
}

// A station and a typed azimuth go on without a backsight point: the
// window goes, no message, the controller measures the backsight, and the
// assistant is marked done when the surveyor uses it on every open.
TEST_F(OrientateSetupDlgTest, AzimuthOnlyGoesOn)
{
    m_app.GetUtil()->SetUnitAng(ANG_DEGREES);
    m_ctrl->SetUseAssistantOnOpen(1);
    auto dlg = Open(L"STN", nullptr, 1);
    TypeInto(dlg.get(), SetupDlg::IDC_AZIMUTH, L"45.5");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    EXPECT_NEAR(dlg->GetRecord()->m_Orientation.m_BacksightAzimuth, 45.5, 1e-9);
    EXPECT_EQ(dlg->GetRecord()->m_Orientation.m_AzimuthSet, 1);
    TypeInto(dlg.get(), SetupDlg::IDC_HEIGHT, L"1.625");
    Leave(dlg.get(), SetupDlg::IDC_AZIMUTH);
    EXPECT_NEAR(dlg->GetRecord()->m_Orientation.m_InstrumentHeight, 1.625, 1e-9);

    const std::size_t prompts = PromptCount();
    TapItem(dlg.get(), IDOK);
    EXPECT_EQ(PromptCount(), prompts);
    EXPECT_FALSE(dlg->GetSafeHwnd()) << "the window is destroyed";
    EXPECT_EQ(m_ctrl->m_SetupAction, 3);
    EXPECT_EQ(m_services.GetAssistantDone(), 1);
}

// Without an instrument that measures its own height there is no height
// button; the backsight target's height (metres in the driver) shows in the
// project's unit.
TEST_F(OrientateSetupDlgTest, HeightButtonAndTargetHeight)
{
    m_app.GetUtil()->SetUnitLen(LEN_FEET);
    Driver()->SetTargetHeight(0.3048, 2);
    auto dlg = Open(L"STN", L"BS");
    EXPECT_FALSE(Shown(dlg.get(), SetupDlg::IDC_MEASURE_HEIGHT));
    EXPECT_TRUE(Shown(dlg.get(), SetupDlg::IDC_TARGET));
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_TARGET_HEIGHT).Left(5), CString(L"1.000"));
    EXPECT_EQ(Driver()->GetTargetKind(), 2) << "the backsight target is current";
    dlg->CloseModeless();
}

// The backsight target height is typed in the project's unit: leaving the
// box gives the driver's backsight target that height in metres, and a tap
// on OK takes a height typed but not yet left. The buttons beside the
// heights show their icons.
TEST_F(OrientateSetupDlgTest, TypedTargetHeightAndButtonIcons)
{
    m_app.GetUtil()->SetUnitLen(LEN_FEET);
    Driver()->SetTargetHeight(0.0, 2);
    auto dlg = Open(L"STN", L"BS");
    TypeInto(dlg.get(), SetupDlg::IDC_TARGET_HEIGHT, L"5");
    Leave(dlg.get(), SetupDlg::IDC_HEIGHT);
    EXPECT_NEAR(Driver()->GetTargetHeight(2), 5 * 0.3048, 1e-9);
    EXPECT_EQ(ItemText(dlg.get(), SetupDlg::IDC_TARGET_HEIGHT).Left(5), CString(L"5.000"));
    for (int id : {SetupDlg::IDC_TARGET, SetupDlg::IDC_MEASURE_HEIGHT}) {
        auto* button = dynamic_cast<CCeButtonST*>(dlg->GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_NE(button->GetIconId(), 0) << id;
    }
    TypeInto(dlg.get(), SetupDlg::IDC_TARGET_HEIGHT, L"6");
    TapItem(dlg.get(), IDOK);
    EXPECT_NEAR(Driver()->GetTargetHeight(2), 6 * 0.3048, 1e-9);
}

// Cancel destroys the window, cancels the setup at the controller and
// returns the bar to its last primary mode.
TEST_F(OrientateSetupDlgTest, CancelHandsBack)
{
    Bar().SetMeasureMode(2);
    Bar().SetMeasureMode(19);
    auto dlg = Open(L"STN", L"BS");
    TapItem(dlg.get(), IDCANCEL);
    EXPECT_FALSE(dlg->GetSafeHwnd());
    EXPECT_EQ(m_ctrl->m_SetupAction, 8);
    EXPECT_EQ(Bar().GetMeasureMode(), 2);
}

// Both screens, in the ordinary arrangement and inside the robotic
// multi-set flow (first button cancels, second goes on, third goes back).
TEST_F(OrientateSetupDlgTest, LooksFinishedOnBothScreens)
{
    m_app.GetUtil()->SetUnitAng(ANG_DMS);
    struct Case {
        int cx, cy;
        int multiSet;
        const char* name;
    };
    for (const Case& c : {Case{480, 640, -1, "occupy_480x640"}, Case{640, 480, -1, "occupy_640x480"},
                          Case{480, 640, 0, "occupy_multiset_480x640"},
                          Case{640, 480, 0, "occupy_multiset_640x480"}}) {
        SCOPED_TRACE(c.name);
        Screen(c.cx, c.cy);
        Bar().SetMultiSetBacksight(c.multiSet);
        auto dlg = Open(L"STN", L"BS");
        // As with an instrument that measures its own height: both image
        // buttons beside the heights.
        dlg->GetDlgItem(SetupDlg::IDC_MEASURE_HEIGHT)->ShowWindow(SW_SHOW);
        EXPECT_TRUE(vl::ui::RenderToPng(dlg.get(), ShotFolder() + "/" + c.name + ".png"));
        if (c.multiSet == 0) {
            EXPECT_EQ(dlg->GetButtonLabel(0), dlg->GetStockCaption26291());
            EXPECT_EQ(dlg->GetButtonLabel(1), dlg->GetStockCaption26297());
            EXPECT_TRUE(Shown(dlg.get(), SetupDlg::IDC_THIRD_BUTTON));
        } else {
            EXPECT_FALSE(Shown(dlg.get(), SetupDlg::IDC_THIRD_BUTTON));
        }
        dlg->CloseModeless();
    }
    Bar().SetMultiSetBacksight(-1);
}

} // namespace
