// The units and scale dialog: the unit lists as a family or unit is chosen,
// the refused scale factors, the raw file's units record of every OK, the
// defaults button, Cancel, both callers' modes, a comma-decimal locale, and
// its look at both screen sizes.
#include "PageSettingsMisc.h"

#include "ComboTestSupport.h"
#include "DocFrame.h"
#include "Encoding.h"
#include "LoadStr.h"
#include "OpenProjectDoc.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "UnitLists.h"
#include "VeltranoApp.h"

#include "AppDialogTest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using vl::test::ChooseByData;
using vl::test::ListData;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

const std::vector<long> kZeroToSix = {0, 1, 2, 3, 4, 5, 6};

class PageSettingsMiscTest : public AppDialogTest {
protected:
    void SetUp() override
    {
        AppDialogTest::SetUp();
        if (HasFatalFailure())
            return;
        m_app.m_SaveSettingsOnExit = 0;
        CPrompt::ResetTestHook();
        fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        m_frame.m_pDoc = &m_doc;
        m_app.m_pMainWnd = &m_frame;
        ASSERT_NE(m_app.GetZIRRaw(), nullptr);
        ASSERT_EQ(m_app.GetZIRRaw()->SetFile(L"\\VL Projects\\Job1\\Job1.raw", 1), 1);
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        CPrompt::ResetTestHook();
        AppDialogTest::TearDown();
    }
    // The raw file's lines that are units records.
    std::vector<std::string> UnitsRecords()
    {
        std::istringstream in(vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw")));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (const auto at = line.find("MO,"); at != std::string::npos)
                lines.push_back(line.substr(at));
        }
        return lines;
    }
    CSurveyUtility& Util() { return *m_app.GetUtil(); }
    static CComboBox* Combo(CWnd* w, int id) { return static_cast<CComboBox*>(w->GetDlgItem(id)); }
    static long Selected(CWnd* w, int id)
    {
        CComboBox* c = Combo(w, id);
        const int sel = c->GetCurSel();
        return sel < 0 ? -1 : static_cast<long>(c->GetItemData(sel));
    }
    static bool Enabled(CWnd* w, int id) { return w->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static CString Text(CWnd* w, int id)
    {
        CString text;
        w->GetDlgItemText(id, text);
        return text;
    }

    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

// The length lists of a new project's set (families open): family 4 gives
// units 4 and 5 with 4 selected and precisions 0-6; unit 5 leaves the
// single "1/16" precision, disabled, and stores 16; family 1 empties and
// disables the unit list.
TEST_F(PageSettingsMiscTest, LengthListsFollowTheFamilyAndUnit)
{
    CSurveyUtility target;
    target.SetUnitLen(LEN_METERS, 0);
    target.SetPrecLen(2, 0);
    CPageSettingsMisc page;
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 0, &target);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        EXPECT_TRUE(Enabled(w, CPageSettingsMisc::IDC_LEN_FAMILY));
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_LEN_FAMILY), (std::vector<long>{1, 2, 4}));
        EXPECT_TRUE(ListData(w, CPageSettingsMisc::IDC_LEN_UNIT).empty());
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_LEN_UNIT));
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_LEN_PREC), 2);

        ChooseByData(w, CPageSettingsMisc::IDC_LEN_FAMILY, LEN_US_FEET);
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_LEN_UNIT), (std::vector<long>{4, 5}));
        EXPECT_TRUE(Enabled(w, CPageSettingsMisc::IDC_LEN_UNIT));
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_LEN_UNIT), 4);
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_LEN_PREC), kZeroToSix);
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_LEN_PREC), 3) << "the unit's starting precision";

        ChooseByData(w, CPageSettingsMisc::IDC_LEN_UNIT, LEN_US_FEET_INCHES);
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_LEN_PREC), (std::vector<long>{16}));
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_LEN_PREC));
        CString text;
        Combo(w, CPageSettingsMisc::IDC_LEN_PREC)->GetLBText(0, text);
        EXPECT_EQ(text, L"1/16");
    }).Press(IDOK));
    ASSERT_EQ(page.DoModal(), IDOK);
    page.ApplyTo(&target);
    EXPECT_EQ(target.GetUnitLen(0), LEN_US_FEET_INCHES);
    EXPECT_EQ(target.GetPrecLen(0), 16);

    // Back to metres: the unit list empties, the precision list is 0-6 again.
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 0, &target);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ChooseByData(w, CPageSettingsMisc::IDC_LEN_FAMILY, LEN_METERS);
        EXPECT_TRUE(ListData(w, CPageSettingsMisc::IDC_LEN_UNIT).empty());
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_LEN_UNIT));
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_LEN_PREC), kZeroToSix);
        EXPECT_TRUE(Enabled(w, CPageSettingsMisc::IDC_LEN_PREC));
    }).Press(IDOK));
    ASSERT_EQ(page.DoModal(), IDOK);
    page.ApplyTo(&target);
    EXPECT_EQ(target.GetUnitLen(0), LEN_METERS);
    EXPECT_EQ(target.GetPrecLen(0), 3);
}

// Angle lists: gons and radians have no format list; degrees offer the three
// formats. A precision that does not suit the unit is corrected when the
// lists are filled, and the corrected one is what OK keeps. A stored length
// precision above 6 shows as the unit's starting precision.
TEST_F(PageSettingsMiscTest, AngleListsAndCorrectedPrecisions)
{
    CSurveyUtility target;
    target.SetUnitAng(ANG_DMS, 0);
    target.SetPrecAng(7, 0);    // degrees-minutes-seconds show at most 5 decimals
    target.SetPrecLen(9, 0);
    CPageSettingsMisc page;
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 0, &target);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_ANG_FAMILY), (std::vector<long>{8, 12, 11}));
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_ANG_FORMAT), (std::vector<long>{8, 7, 6}));
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_ANG_FORMAT), 8);
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_ANG_PREC), 5);
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_LEN_PREC), 3);
        CString text;
        Combo(w, CPageSettingsMisc::IDC_ANG_FORMAT)->GetLBText(0, text);
        EXPECT_EQ(text, L"DDD\u00B0MM'SS.s\"");

        ChooseByData(w, CPageSettingsMisc::IDC_ANG_FAMILY, ANG_GONS);
        EXPECT_TRUE(ListData(w, CPageSettingsMisc::IDC_ANG_FORMAT).empty());
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_ANG_FORMAT));
        EXPECT_EQ(Selected(w, CPageSettingsMisc::IDC_ANG_PREC), 4);
        EXPECT_EQ(ListData(w, CPageSettingsMisc::IDC_ANG_PREC).size(),
                  static_cast<std::size_t>(CSurveyUtilityBase::MaxPrecAng(ANG_GONS) + 1));
    }).Press(IDOK));
    ASSERT_EQ(page.DoModal(), IDOK);
    page.ApplyTo(&target);
    EXPECT_EQ(target.GetUnitAng(0), ANG_GONS);
    EXPECT_EQ(target.GetPrecAng(0), 4);

    // Without a change the corrected values are kept.
    target.SetUnitAng(ANG_DMS, 0);
    target.SetPrecAng(7, 0);
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 0, &target);
    AnswerNextModal(IDOK);
    ASSERT_EQ(page.DoModal(), IDOK);
    page.ApplyTo(&target);
    EXPECT_EQ(target.GetPrecAng(0), 5);
    EXPECT_EQ(target.GetPrecLen(0), 3);
}

// The units command: the families are fixed; each OK applies the values,
// writes one units record and the project's ".ini"; Cancel changes nothing.
TEST_F(PageSettingsMiscTest, UnitsCommandWritesOneRecordPerOkAndCancelChangesNothing)
{
    Util().SetUnitLen(LEN_FEET_INCHES, 0);
    Util().SetUnitAng(ANG_DMS, 0);
    Util().SetScale(1.0, 0);
    Util().SetDirection(0, 0);

    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_LEN_FAMILY));
        EXPECT_FALSE(Enabled(w, CPageSettingsMisc::IDC_ANG_FAMILY));
        EXPECT_EQ(Text(w, CPageSettingsMisc::IDC_SCALE), L"1.0000000000");
        ChooseByData(w, CPageSettingsMisc::IDC_DIRECTION, DIR_SOUTH_AZIMUTH);
        ChooseByData(w, CPageSettingsMisc::IDC_LEN_UNIT, LEN_FEET);
        w->SetDlgItemText(CPageSettingsMisc::IDC_SCALE, L"0.9996");
    }).Check(CPageSettingsMisc::IDC_CURVATURE).Press(IDOK));
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(Util().GetUnitLen(0), LEN_FEET);
    EXPECT_EQ(Util().GetPrecLen(0), 3);
    EXPECT_EQ(Util().GetScale(0), 0.9996);
    EXPECT_EQ(Util().GetRefractionCurvature(0), 1);
    EXPECT_EQ(UnitsRecords(), (std::vector<std::string>{"MO,AD1,UN0,SF0.9996000000,EC1,EO0.0,AU0"}));
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"));
    EXPECT_NE(ini.find("LengthUnit=2"), std::string::npos);

    // An OK without a change writes the record again.
    AnswerNextModal(IDOK);
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(UnitsRecords().size(), 2u);

    const CSurveyUtility before = Util();
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ChooseByData(w, CPageSettingsMisc::IDC_LEN_UNIT, LEN_FEET_INCHES);
        w->SetDlgItemText(CPageSettingsMisc::IDC_SCALE, L"2");
    }).Press(CPageSettingsMisc::IDC_CURVATURE).Press(IDCANCEL));
    EXPECT_EQ(m_app.ShowUnitsDialog(), 0);
    EXPECT_EQ(Util().GetUnitLen(0), before.GetUnitLen(0));
    EXPECT_EQ(Util().GetScale(0), before.GetScale(0));
    EXPECT_EQ(Util().GetRefractionCurvature(0), 1);
    EXPECT_EQ(Util().GetUnitLen(1), before.GetUnitLen(1));
    EXPECT_EQ(UnitsRecords().size(), 2u);
    EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini")));
}

// The record's fields: direction, length family, angle family (table).
TEST_F(PageSettingsMiscTest, UnitsRecordFields)
{
    struct Row {
        int direction, unitLen, unitAng;
        double scale;
        int curvature;
        const char* record;
    };
    const Row rows[] = {
        {0, LEN_METERS, ANG_DMS, 1.0, 0, "MO,AD0,UN1,SF1.0000000000,EC0,EO0.0,AU0"},
        {2, LEN_US_FEET_INCHES, ANG_RADIANS, 1.25, 1, "MO,AD2,UN2,SF1.2500000000,EC1,EO0.0,AU2"},
        {1, LEN_FEET, ANG_GONS, 0.99960123456, 0, "MO,AD1,UN0,SF0.9996012346,EC0,EO0.0,AU1"},
    };
    std::vector<std::string> expected;
    for (const Row& r : rows) {
        Util().SetDirection(r.direction, 0);
        Util().SetUnitLen(r.unitLen, 0);
        Util().SetUnitAng(r.unitAng, 0);
        Util().SetScale(r.scale, 0);
        Util().SetRefractionCurvature(r.curvature, 0);
        CPageSettingsMisc page;
        page.Init(CPageSettingsMisc::MODE_PROJECT, 0, nullptr);
        page.Apply();
        expected.push_back(r.record);
    }
    // The new-project engine's mode never writes one.
    CPageSettingsMisc page;
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 0, nullptr);
    page.Apply();
    EXPECT_EQ(UnitsRecords(), expected);
}

// Scale factors of 0, below 0 or no number are refused with a notice, OK
// does not end the dialog, and the factor in force is shown again; leaving
// the field with such a text restores it at once.
TEST_F(PageSettingsMiscTest, RefusesScaleFactorsThatAreNotAboveZero)
{
    Util().SetScale(0.9996, 0);
    for (const wchar_t* bad : {L"0", L"-1", L"x", L"", L"0.0000000000"}) {
        SCOPED_TRACE(std::wstring(bad));
        CPrompt::ResetTestHook();
        CString shown;
        AnswerNextModal(ModalScript()
                            .SetText(CPageSettingsMisc::IDC_SCALE, bad)
                            .Press(IDOK)
                            .Run([&](CWnd* w) { shown = Text(w, CPageSettingsMisc::IDC_SCALE); })
                            .Press(IDCANCEL));
        EXPECT_EQ(m_app.ShowUnitsDialog(), 0);
        EXPECT_EQ(shown, L"0.9996000000");
        ASSERT_EQ(CPrompt::Shown().size(), 1u);
        EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CPageSettingsMisc::IDS_BAD_SCALE)));
        EXPECT_EQ(CPrompt::Shown()[0].soundKind, 4);
        EXPECT_EQ(Util().GetScale(0), 0.9996);
    }
    EXPECT_TRUE(UnitsRecords().empty());

    // Leaving the field: a bad text is replaced by the factor in force, a
    // good one is taken and shown with ten decimals.
    CString afterBad, afterGood;
    AnswerNextModal(ModalScript()
                        .SetText(CPageSettingsMisc::IDC_SCALE, L"-1")
                        .Run([&](CWnd* w) {
                            w->SendMessage(WM_COMMAND, MAKELONG(CPageSettingsMisc::IDC_SCALE, EN_KILLFOCUS), 0);
                            afterBad = Text(w, CPageSettingsMisc::IDC_SCALE);
                            w->SetDlgItemText(CPageSettingsMisc::IDC_SCALE, L"1.00025");
                            w->SendMessage(WM_COMMAND, MAKELONG(CPageSettingsMisc::IDC_SCALE, EN_KILLFOCUS), 0);
                            afterGood = Text(w, CPageSettingsMisc::IDC_SCALE);
                        })
                        .Press(IDOK));
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(afterBad, L"0.9996000000");
    EXPECT_EQ(afterGood, L"1.0002500000");
    EXPECT_EQ(Util().GetScale(0), 1.00025);
}

// The third button makes the values the program defaults, saves
// "Tessar.ini", tells the user and ends as OK, so that the project gets
// them and its units record too.
TEST_F(PageSettingsMiscTest, DefaultButtonSavesTheDefaultsAndActsAsOk)
{
    m_app.CreateManagers();
    Util().SetUnitLen(LEN_US_FEET, 0);
    Util().SetUnitLen(LEN_METERS, 1);
    Util().SetScale(1.0, 1);
    AnswerNextModal(ModalScript().Run([&](CWnd* w) {
        ChooseByData(w, CPageSettingsMisc::IDC_LEN_PREC, 4);
        w->SetDlgItemText(CPageSettingsMisc::IDC_SCALE, L"0.99975");
    }).Press(CKWDialog::IDC_THIRD_BUTTON));
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(Util().GetUnitLen(1), LEN_US_FEET);
    EXPECT_EQ(Util().GetPrecLen(1), 4);
    EXPECT_EQ(Util().GetScale(1), 0.99975);
    EXPECT_EQ(Util().GetScale(0), 0.99975);
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini"));
    EXPECT_NE(ini.find("DefaultLengthUnit=4"), std::string::npos);
    EXPECT_NE(ini.find("DefaultLengthPrec=4"), std::string::npos);
    EXPECT_NE(ini.find("DefaultScale=0.99975"), std::string::npos);
    ASSERT_EQ(CPrompt::Shown().size(), 1u);
    EXPECT_EQ(CPrompt::Shown()[0].title, CString(CLoadStr(CPageSettingsMisc::IDS_DEFAULTS_TITLE)));
    EXPECT_EQ(CPrompt::Shown()[0].message, CString(CLoadStr(CPageSettingsMisc::IDS_DEFAULTS_SAVED)));
    EXPECT_EQ(UnitsRecords(), (std::vector<std::string>{"MO,AD0,UN2,SF0.9997500000,EC0,EO0.0,AU0"}));
}

// Init from the defaults copies them into the target; the new-project mode
// leaves the application's set alone and writes no record.
TEST_F(PageSettingsMiscTest, NewProjectModeStartsFromTheDefaults)
{
    Util().SetUnitLen(LEN_FEET, 1);
    Util().SetScale(0.9996, 1);
    Util().SetUnitAng(ANG_GONS, 1);
    CSurveyUtility target;
    CPageSettingsMisc page;
    page.Init(CPageSettingsMisc::MODE_NEW_PROJECT, 1, &target);
    EXPECT_EQ(target.GetUnitLen(0), LEN_FEET);
    EXPECT_EQ(target.GetScale(0), 0.9996);
    EXPECT_EQ(target.GetUnitAng(0), ANG_GONS);
    page.ApplyTo(nullptr);
    EXPECT_TRUE(UnitsRecords().empty());
}

// Under a comma-decimal locale the scale is still read and written with a
// point.
TEST_F(PageSettingsMiscTest, ScaleUnderACommaDecimalLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    struct Restore {
        ~Restore() { std::setlocale(LC_ALL, "C"); }
    } restore;
    Util().SetScale(1.0, 0);
    Util().SetUnitLen(LEN_METERS, 0);
    CString shown;
    AnswerNextModal(ModalScript()
                        .Run([&](CWnd* w) { shown = Text(w, CPageSettingsMisc::IDC_SCALE); })
                        .SetText(CPageSettingsMisc::IDC_SCALE, L"0.9996")
                        .Press(IDOK));
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(shown, L"1.0000000000");
    EXPECT_EQ(Util().GetScale(0), 0.9996);
    EXPECT_EQ(UnitsRecords(), (std::vector<std::string>{"MO,AD0,UN1,SF0.9996000000,EC0,EO0.0,AU0"}));
}

// Both screens: the rendered page, every field inside the content area; one
// pass by real input (typing the factor, tapping OK).
TEST_F(PageSettingsMiscTest, LooksFinishedAndWorksByTouch)
{
    const std::string folder = vl::test::BuildDir() + "/shots";
    fs::create_directories(folder);
    Util().SetUnitLen(LEN_US_FEET, 0);
    Util().SetScale(1.0, 0);
    struct Shot {
        int cx, cy;
        const char* suffix;
    };
    for (const Shot& s : {Shot{480, 640, "480x640"}, Shot{640, 480, "640x480"}}) {
        Screen(s.cx, s.cy);
        CPageSettingsMisc page;
        page.Init(CPageSettingsMisc::MODE_PROJECT, 0, nullptr);
        AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
            vl::ui::test::ProcessEvents();
            EXPECT_TRUE(vl::ui::RenderToPng(dlg, folder + "/units_scale_" + s.suffix + ".png"));
            CRect client, check;
            dlg->GetClientRect(&client);
            dlg->GetDlgItem(CPageSettingsMisc::IDC_CURVATURE)->GetWindowRect(&check);
            dlg->ScreenToClient(&check);
            EXPECT_LT(check.bottom, client.bottom - 32);
        }));
        page.DoModal();
    }

    Screen(480, 640);
    AnswerNextModal(ModalScript().Run([&](CWnd* dlg) {
        vl::ui::test::ProcessEvents();
        CWnd* edit = dlg->GetDlgItem(CPageSettingsMisc::IDC_SCALE);
        CRect rc;
        edit->GetClientRect(&rc);
        vl::ui::test::Tap(edit, rc.CenterPoint());
        vl::ui::test::PressKey(edit, VK_END);
        for (int i = 0; i < 12; ++i)
            vl::ui::test::PressKey(edit, VK_BACK);
        for (const wchar_t c : std::wstring(L"0.9999"))
            vl::ui::test::PressKey(edit, c == L'.' ? 0xBE : static_cast<UINT>(c), c);
        CWnd* ok = dlg->GetDlgItem(IDOK);
        ok->GetClientRect(&rc);
        vl::ui::test::Tap(ok, rc.CenterPoint());
    }).Keep());
    EXPECT_EQ(m_app.ShowUnitsDialog(), 1);
    EXPECT_EQ(Util().GetScale(0), 0.9999);
}

} // namespace
