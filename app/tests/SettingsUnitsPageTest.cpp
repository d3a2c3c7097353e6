// The default-units page of the program settings dialog (the unit lists as
// choices change, what OK stores, refused scale factors), and the settings
// path end to end: main page, settings page, program settings, OK, a new
// application reading "Tessar.ini", then the units command on the project.
#include "SettingsDlg.h"

#include "DocFrame.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "MenuApp.h"
#include "OpenProjectDoc.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "PageSettingsMisc.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "TestSupport.h"
#include "UiTestHooks.h"
#include "VeltranoApp.h"

#include "ComboTestSupport.h"
#include "LangbaseTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using vl::ui::test::AnswerNextModal;
using vl::ui::test::ModalScript;

constexpr UINT kUnitsPage = 15633;
// Rows of the page, in order.
enum Row { LEN_FAMILY, LEN_UNIT, LEN_PREC, ANG_FAMILY, ANG_FORMAT, ANG_PREC, DIRECTION, SCALE, CURVATURE, ROWS };

class SettingsUnitsPageTest : public LangbaseTest {
protected:
    void SetUp() override
    {
        LangbaseTest::SetUp();
        if (HasFatalFailure())
            return;
        setenv("VELTRANO_EXIT_WHEN_IDLE", "0", 1);
        fs::remove_all(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\Programs\\Veltrano"));
        fs::create_directories(vl::test::HostPath(L"\\VL Projects\\Job1"));
        NewApp();
    }
    void TearDown() override
    {
        DropApp();
        LangbaseTest::TearDown();
    }
    void NewApp()
    {
        m_app = std::make_unique<CVeltranoApp>();
        m_app->m_FirstLoadLanguage = 0;
        m_app->m_SaveSettingsOnExit = 0;
        m_app->CreateManagers();
        m_frame.m_pDoc = &m_doc;
        m_app->m_pMainWnd = &m_frame;
    }
    void DropApp()
    {
        if (!m_app)
            return;
        m_app->DeleteKeptDialogs();
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
    }
    // The page's rows, in order; empty when the page is not in the tree.
    std::vector<COptionTreeItem*> Rows(CSettingsDlg* dlg)
    {
        std::vector<COptionTreeItem*> rows;
        for (COptionTreeItem* root = dlg->GetTree().GetRootItem()->GetChild(); root; root = root->GetNextSibling())
            if (root->GetLabelText() == CString(CLoadStr(kUnitsPage)))
                for (COptionTreeItem* row = root->GetChild(); row; row = row->GetNextSibling())
                    rows.push_back(row);
        return rows;
    }
    static COptionTreeItemComboBox* Combo(COptionTreeItem* row) { return dynamic_cast<COptionTreeItemComboBox*>(row); }
    static long Selected(COptionTreeItem* row)
    {
        auto* c = Combo(row);
        return c->GetCurSel() < 0 ? -1 : static_cast<long>(c->GetItemData(c->GetCurSel()));
    }
    static std::vector<long> Data(COptionTreeItem* row)
    {
        std::vector<long> data;
        for (int i = 0; i < Combo(row)->GetCount(); ++i)
            data.push_back(static_cast<long>(Combo(row)->GetItemData(i)));
        return data;
    }
    // Picks the entry with that data as a person would and tells the dialog.
    static void Choose(CSettingsDlg* dlg, COptionTreeItem* row, long data)
    {
        ASSERT_GE(Combo(row)->SelectByData(data), 0);
        dlg->OnItemChanged(row, nullptr);
    }
    CSettingsDlg* Open(int page)
    {
        EXPECT_EQ(m_app->ShowSettingsDlg(page), 1);
        vl::ui::test::ProcessEvents();
        return m_app->GetSettingsDlg();
    }
    CSurveyUtility& Util() { return *m_app->GetUtil(); }
    std::string Ini() { return vl::test::ReadHostFile(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini")); }

    std::unique_ptr<CVeltranoApp> m_app;
    OpenProjectDoc m_doc;
    DocFrame m_frame;
};

const std::vector<long> kZeroToSixSettingsUnitsPage = {0, 1, 2, 3, 4, 5, 6};

// The page is in the dialog only when it opens at all pages; its lists
// follow the family and unit chosen; OK stores the working unit, the
// sixteenths precision, the corrected angle precision.
TEST_F(SettingsUnitsPageTest, ListsFollowTheChoicesAndOkStoresTheDefaults)
{
    EXPECT_TRUE(Rows(Open(1)).empty());
    Util().SetUnitLen(LEN_METERS, 1);
    Util().SetPrecLen(2, 1);
    Util().SetUnitAng(ANG_DEGREES, 1);
    Util().SetPrecAng(8, 1);
    CSettingsDlg* dlg = Open(0);
    auto rows = Rows(dlg);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ROWS));
    EXPECT_TRUE(rows[LEN_UNIT]->IsHidden()) << "metres have no unit row";
    EXPECT_EQ(Data(rows[LEN_PREC]), kZeroToSixSettingsUnitsPage);
    EXPECT_EQ(Selected(rows[LEN_PREC]), 2);
    EXPECT_EQ(Data(rows[ANG_FORMAT]), (std::vector<long>{8, 7, 6}));
    EXPECT_EQ(Selected(rows[ANG_PREC]), 8);

    Choose(dlg, rows[LEN_FAMILY], LEN_US_FEET);
    EXPECT_FALSE(rows[LEN_UNIT]->IsHidden());
    EXPECT_EQ(Data(rows[LEN_UNIT]), (std::vector<long>{4, 5}));
    EXPECT_EQ(Selected(rows[LEN_UNIT]), 4);
    EXPECT_EQ(Data(rows[LEN_PREC]), kZeroToSixSettingsUnitsPage);
    EXPECT_EQ(Selected(rows[LEN_PREC]), 2) << "the saved default precision";

    Choose(dlg, rows[LEN_UNIT], LEN_US_FEET_INCHES);
    EXPECT_EQ(Data(rows[LEN_PREC]), (std::vector<long>{16}));
    EXPECT_FALSE(Combo(rows[LEN_PREC])->IsWindowEnabled());

    // Gons hide the format row; the precision 8 of decimal degrees is
    // corrected to what gons allow.
    Choose(dlg, rows[ANG_FAMILY], ANG_GONS);
    EXPECT_TRUE(rows[ANG_FORMAT]->IsHidden());
    EXPECT_EQ(Selected(rows[ANG_PREC]), CSurveyUtilityBase::MaxPrecAng(ANG_GONS));
    Choose(dlg, rows[DIRECTION], DIR_BEARINGS);
    dynamic_cast<COptionTreeItemCheckBox*>(rows[CURVATURE])->SetCheck(TRUE);
    dynamic_cast<COptionTreeItemEdit*>(rows[SCALE])->SetWindowText(L"0.9996");

    dlg->OnOK();
    EXPECT_TRUE(dlg->GetLastInvalid().item == nullptr);
    EXPECT_EQ(Util().GetUnitLen(1), LEN_US_FEET_INCHES);
    EXPECT_EQ(Util().GetPrecLen(1), 16);
    EXPECT_EQ(Util().GetUnitAng(1), ANG_GONS);
    EXPECT_EQ(Util().GetPrecAng(1), CSurveyUtilityBase::MaxPrecAng(ANG_GONS));
    EXPECT_EQ(Util().GetDirection(1), DIR_BEARINGS);
    EXPECT_EQ(Util().GetScale(1), 0.9996);
    EXPECT_EQ(Util().GetRefractionCurvature(1), 1);
    EXPECT_NE(Ini().find("DefaultLengthUnit=5\r\n"), std::string::npos);
    EXPECT_NE(Ini().find("DefaultScale=0.9996\r\n"), std::string::npos);
}

// Scale factors of 0, below 0 or no number are refused: the dialog shows the
// text, keeps the old factor and writes no "Tessar.ini"; Cancel stores nothing.
TEST_F(SettingsUnitsPageTest, RefusesBadScaleFactorsAndCancelStoresNothing)
{
    Util().SetScale(0.9996, 1);
    for (const wchar_t* bad : {L"0", L"-1", L"x"}) {
        SCOPED_TRACE(std::wstring(bad));
        CSettingsDlg* dlg = Open(0);
        auto rows = Rows(dlg);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(ROWS));
        EXPECT_EQ(dynamic_cast<COptionTreeItemEdit*>(rows[SCALE])->GetEditText(), L"0.999600");
        dynamic_cast<COptionTreeItemEdit*>(rows[SCALE])->SetWindowText(bad);
        dlg->OnOK();
        EXPECT_EQ(dlg->GetLastInvalid().item, rows[SCALE]);
        EXPECT_EQ(dlg->GetLastInvalid().text, CString(CLoadStr(CUnitLists::IDS_BAD_SCALE)));
        EXPECT_EQ(Util().GetScale(1), 0.9996);
        EXPECT_FALSE(fs::exists(vl::test::HostPath(L"\\Programs\\Veltrano\\Tessar.ini")));
        dlg->OnCancel();
    }
    CSettingsDlg* dlg = Open(0);
    auto rows = Rows(dlg);
    Choose(dlg, rows[LEN_FAMILY], LEN_FEET);
    dlg->OnCancel();
    EXPECT_EQ(Util().GetUnitLen(1), LEN_METERS);
}

// End to end: main page -> Settings -> Program Settings; the default length
// precision, the scale bar and the point name interval changed and OK
// tapped; a new application reads them back from "Tessar.ini" (the scale
// bar has no key and lasts for the run). Then Settings -> Units switches the
// project from feet and inches to decimal feet: its ".ini" and one units
// record in the raw file.
TEST_F(SettingsUnitsPageTest, EndToEndFromTheMainPage)
{
    const int scaleBar = m_app->m_ShowScaleBar;
    // Main page: the settings entry (the second); settings page: program
    // settings (the first). The dialog then runs without a modal loop.
    AnswerNextModal(ModalScript().Run([](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(1); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(0); }));
    m_app->GetMenuApp()->GoHome();
    CSettingsDlg* dlg = m_app->GetSettingsDlg();
    ASSERT_NE(dlg, nullptr);
    vl::ui::test::ProcessEvents();
    EXPECT_EQ(m_app->GetMenuApp()->GetPages(), (std::vector<int>{0, 1}));

    auto find = [&](UINT label) -> COptionTreeItem* {
        for (COptionTreeItem* root = dlg->GetTree().GetRootItem()->GetChild(); root; root = root->GetNextSibling())
            for (COptionTreeItem* row = root->GetChild(); row; row = row->GetNextSibling())
                if (row->GetLabelText() == CString(CLoadStr(label)))
                    return row;
        return nullptr;
    };
    COptionTreeItem* prec = find(28978);
    auto* bar = dynamic_cast<COptionTreeItemCheckBox*>(find(28890));
    auto* interval = dynamic_cast<COptionTreeItemEdit*>(find(16291));
    ASSERT_TRUE(prec && bar && interval);
    Choose(dlg, prec, 5);
    bar->SetCheck(scaleBar ? FALSE : TRUE);
    interval->SetWindowText(L"-10");
    vl::ui::test::Tap(dlg->GetBottomButton(0), POINT{10, 10});
    vl::ui::test::ProcessEvents();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_TRUE(m_app->GetMenuApp()->GetPages().empty());
    EXPECT_EQ(m_app->m_ShowScaleBar, scaleBar ? 0 : 1) << "in effect at once";
    EXPECT_NE(Ini().find("DefaultLengthPrec=5\r\n"), std::string::npos);
    EXPECT_NE(Ini().find("=-10\r\n"), std::string::npos);

    DropApp();
    NewApp();
    m_app->LoadProgramSettings();
    EXPECT_EQ(Util().GetPrecLen(1), 5);
    EXPECT_EQ(m_app->m_PointIDInterval, -10);
    EXPECT_EQ(m_app->m_ShowScaleBar, scaleBar) << "the scale bar lasts for one run";
    dlg = Open(0);
    EXPECT_EQ(Selected(find(28978)), 5);
    EXPECT_EQ(dynamic_cast<COptionTreeItemEdit*>(find(16291))->GetEditText(), L"-10");
    dlg->OnCancel();

    // Settings -> Units on a project in feet and inches.
    ASSERT_EQ(m_app->GetZIRRaw()->SetFile(L"\\VL Projects\\Job1\\Job1.raw", 1), 1);
    Util().SetUnitLen(LEN_FEET_INCHES, 0);
    AnswerNextModal(ModalScript().Run([](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(1); }));
    AnswerNextModal(ModalScript().Run([](CWnd* w) { static_cast<CMenu1Dlg*>(w)->SelectItem(1); }));
    AnswerNextModal(ModalScript()
                        .Run([](CWnd* w) { vl::test::ChooseByData(w, CPageSettingsMisc::IDC_LEN_UNIT, LEN_FEET); })
                        .Press(IDOK));
    m_app->GetMenuApp()->GoHome();
    EXPECT_TRUE(m_app->GetMenuApp()->GetPages().empty()) << "OK returns to the map";
    EXPECT_EQ(Util().GetUnitLen(0), LEN_FEET);
    const std::string ini = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.ini"));
    EXPECT_NE(ini.find("LengthUnit=2\r\n"), std::string::npos);
    const std::string raw = vl::test::ReadHostFile(vl::test::HostPath(L"\\VL Projects\\Job1\\Job1.raw"));
    std::size_t count = 0;
    for (std::size_t at = raw.find("MO,"); at != std::string::npos; at = raw.find("MO,", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_NE(raw.find("MO,AD0,UN0,SF1.0000000000,EC0,EO0.0,AU0"), std::string::npos);
}

} // namespace
