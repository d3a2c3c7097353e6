// The measuring, GNSS, points and multi-set pages of the program settings
// dialog. Their settings belong to the traverse controller, the GNSS
// manager, the raw-file writer, the survey utility, the application and the
// total-station driver. The points page is the one page that refuses values.
#include "G2.h"
#include "SettingsDlg.h"
#include "SettingsPages.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TDSRaw.h"
#include "TraverseCtrl.h"
#include "VeltranoApp.h"

#include <cwchar>

namespace {
enum : UINT {
    IDS_MEASURE_PAGE = 28910,
    IDS_MEASURE_MODE = 28911,
    IDS_MEASURE_MODE_2 = 28912,
    IDS_MEASURE_MODE_1 = 28913,
    IDS_QUICK_MEASURE = 28916,
    IDS_RECIPROCATE = 28917,
    IDS_LAST_SETUP = 15554,

    IDS_GNSS_PAGE = 28918,
    IDS_EP_RECORD = 28919,
    IDS_POZ_TAGGING = 29003,
    IDS_LEAP_SECONDS = 16684,
    IDS_PROMPT_RAW_LOGGING = 29010,
    IDS_SKIP_MODEM = 28874,
    IDS_REF_SETUP = 15632,
    IDS_DATA_AGE = 16822,

    IDS_POINTS_PAGE = 28923,
    IDS_COORD_ORDER = 28965,
    IDS_ORDER_1 = 28966,
    IDS_ORDER_2 = 28967,
    IDS_ORDER_3 = 28968,
    IDS_ORDER_4 = 28970,
    IDS_ORDER_5 = 28963,
    IDS_ALPHA_IDS = 28924,
    IDS_CASE_SENSITIVE = 16397,
    IDS_RANGE_MIN = 28925,
    IDS_RANGE_MAX = 28926,
    IDS_INTERVAL = 16291,
    IDS_PREFIX_CODE = 28927,
    IDS_PROMPT_DESC = 28928,
    IDS_TIME_STAMP = 28964,
    IDS_INCLUDE_NOTES = 16512,
    IDS_INTERVAL_BELOW = 16292,
    IDS_INTERVAL_ABOVE = 16293,
    IDS_INTERVAL_ZERO = 16294,

    IDS_MULTISET_PAGE = 16758,
    IDS_MULTISET_RUN = 16761,
    IDS_MULTISET_READ = 16762,
};
constexpr long kIntervalLimit = 100000;

bool AllPages(int openPage)
{
    return openPage == SETTINGS_ALL_PAGES;
}

// ---- Measuring ----------------------------------------------------------------------
class CMeasureSettingsPage : public CSettingsPage {
public:
    explicit CMeasureSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Measure, IDS_MEASURE_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        TraverseCtrl* traverse = App().GetTraverseCtrl();
        if (!traverse)
            return;
        m_pMode = AddCombo(IDS_MEASURE_MODE, {{IDS_MEASURE_MODE_2, 2}, {IDS_MEASURE_MODE_1, 1}},
                           traverse->m_DefaultMeasureMode);
        m_pQuick = AddCheck(IDS_QUICK_MEASURE, traverse->m_QuickMeasureMode);
        m_pReciprocate = AddCheck(IDS_RECIPROCATE, traverse->m_TraverseReciprocate);
        m_pLastSetup = AddCheck(IDS_LAST_SETUP, traverse->m_ShowUseLastSetup);
    }

    int Apply(SettingsInvalid&) override
    {
        TraverseCtrl* traverse = App().GetTraverseCtrl();
        if (!traverse)
            return 0;
        traverse->m_DefaultMeasureMode = static_cast<int>(Selected(m_pMode, traverse->m_DefaultMeasureMode));
        traverse->m_QuickMeasureMode = Checked(m_pQuick, traverse->m_QuickMeasureMode);
        traverse->m_TraverseReciprocate = Checked(m_pReciprocate, traverse->m_TraverseReciprocate);
        // Nothing that runs between the system page's write-back and this
        // one reads the last-setup option, so it is stored with its page.
        traverse->m_ShowUseLastSetup = Checked(m_pLastSetup, traverse->m_ShowUseLastSetup);
        return 0;
    }

private:
    COptionTreeItemComboBox* m_pMode = nullptr;
    COptionTreeItemCheckBox* m_pQuick = nullptr;
    COptionTreeItemCheckBox* m_pReciprocate = nullptr;
    COptionTreeItemCheckBox* m_pLastSetup = nullptr;
};

// ---- GNSS -------------------------------------------------------------------------------
class CGnssSettingsPage : public CSettingsPage {
public:
    explicit CGnssSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Gnss, IDS_GNSS_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        if (CTDSRaw* raw = app.GetZIRRaw())
            m_pEpRecord = AddCheck(IDS_EP_RECORD, raw->m_EPRecord);
        G2* g2 = app.GetG2();
        if (!g2)
            return;
        m_pPozTagging = AddCheck(IDS_POZ_TAGGING, g2->m_GPSOnPOZTagging);
        m_pLeapSeconds = AddIntEdit(IDS_LEAP_SECONDS, OTI_EDIT_NUMBER, g2->m_GPSLeapSecondValue);
        m_pPromptRaw = AddCheck(IDS_PROMPT_RAW_LOGGING, g2->m_GPSPromptRawLogging);
        m_pSkipModem = AddCheck(IDS_SKIP_MODEM, g2->m_GPSSkipModemSetting);
        m_pRefSetup = AddCheck(IDS_REF_SETUP, g2->m_ShowGPSRefSetup);
        m_pDataAge = AddCheck(IDS_DATA_AGE, g2->m_ShowGPSMeasureBtnDataAge);
    }

    int Apply(SettingsInvalid&) override
    {
        CVeltranoApp& app = App();
        if (CTDSRaw* raw = app.GetZIRRaw())
            raw->m_EPRecord = Checked(m_pEpRecord, raw->m_EPRecord);
        if (G2* g2 = app.GetG2()) {
            g2->m_GPSOnPOZTagging = Checked(m_pPozTagging, g2->m_GPSOnPOZTagging);
            g2->m_GPSLeapSecondValue = static_cast<int>(EditLong(m_pLeapSeconds, g2->m_GPSLeapSecondValue));
            g2->m_GPSPromptRawLogging = Checked(m_pPromptRaw, g2->m_GPSPromptRawLogging);
            g2->m_GPSSkipModemSetting = Checked(m_pSkipModem, g2->m_GPSSkipModemSetting);
            g2->m_ShowGPSRefSetup = Checked(m_pRefSetup, g2->m_ShowGPSRefSetup);
            g2->m_ShowGPSMeasureBtnDataAge = Checked(m_pDataAge, g2->m_ShowGPSMeasureBtnDataAge);
        }
        return 0;
    }

private:
    COptionTreeItemCheckBox* m_pEpRecord = nullptr;
    COptionTreeItemCheckBox* m_pPozTagging = nullptr;
    COptionTreeItemEdit* m_pLeapSeconds = nullptr;
    COptionTreeItemCheckBox* m_pPromptRaw = nullptr;
    COptionTreeItemCheckBox* m_pSkipModem = nullptr;
    COptionTreeItemCheckBox* m_pRefSetup = nullptr;
    COptionTreeItemCheckBox* m_pDataAge = nullptr;
};

// ---- Points -------------------------------------------------------------------------------
class CPointsSettingsPage : public CSettingsPage {
public:
    explicit CPointsSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::Points, IDS_POINTS_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        CVeltranoApp& app = App();
        if (CSurveyUtility* util = app.GetUtil())
            m_pOrder = AddCombo(IDS_COORD_ORDER,
                                {{IDS_ORDER_1, 1}, {IDS_ORDER_2, 2}, {IDS_ORDER_3, 3}, {IDS_ORDER_4, 4}, {IDS_ORDER_5, 5}},
                                util->GetCoordinateOrder());
        m_pAlpha = AddCheck(IDS_ALPHA_IDS, app.m_AlphaNumericIds);
        m_pCase = AddCheck(IDS_CASE_SENSITIVE, app.m_AlphaNumericCaseSensitive);
        if (!app.m_AlphaNumericIds)
            m_pCase->SetReadOnly(TRUE);
        m_pRangeMin = AddEdit(IDS_RANGE_MIN, 0, app.m_PointIDRangeMin);
        m_pRangeMax = AddEdit(IDS_RANGE_MAX, 0, app.m_PointIDRangeMax);
        m_pInterval = AddIntEdit(IDS_INTERVAL, 0, app.m_PointIDInterval);
        m_pPrefixCode = AddCheck(IDS_PREFIX_CODE, app.m_PrefixCode);
        m_pPromptDesc = AddCheck(IDS_PROMPT_DESC, app.m_PromptNewDesc);
        if (CTDSRaw* raw = app.GetZIRRaw()) {
            m_pTimeStamp = AddCheck(IDS_TIME_STAMP, raw->m_TimeStamp);
            m_pNotes = AddCheck(IDS_INCLUDE_NOTES, raw->m_IncludeNotes);
        }
    }

    int Apply(SettingsInvalid& invalid) override
    {
        CVeltranoApp& app = App();
        int notice = 0;
        if (CSurveyUtility* util = app.GetUtil()) {
            const int order = static_cast<int>(Selected(m_pOrder, util->GetCoordinateOrder()));
            notice |= order != util->GetCoordinateOrder() ? 1 : 0;
            util->SetCoordinateOrder(order);
        }
        const int alpha = Checked(m_pAlpha, app.m_AlphaNumericIds);
        notice |= alpha != app.m_AlphaNumericIds ? 1 : 0;
        app.SetAlphaNumericIds(alpha);
        const int caseSensitive = Checked(m_pCase, app.m_AlphaNumericCaseSensitive);
        notice |= caseSensitive != app.m_AlphaNumericCaseSensitive ? 1 : 0;
        app.SetAlphaNumericCaseSensitive(caseSensitive);

        if (m_pRangeMin && m_pRangeMax) {
            CString error;
            if (!app.SetPointIdRange(EditText(m_pRangeMin, app.m_PointIDRangeMin),
                                     EditText(m_pRangeMax, app.m_PointIDRangeMax), &error))
                invalid.Report(m_pRangeMin, error);
        }
        if (m_pInterval) {
            const long interval = ReadInterval(EditText(m_pInterval, CString()));
            if (interval == 0)
                invalid.Report(m_pInterval, IDS_INTERVAL_ZERO);
            else if (interval < -kIntervalLimit)
                invalid.Report(m_pInterval, IDS_INTERVAL_BELOW);
            else if (interval > kIntervalLimit)
                invalid.Report(m_pInterval, IDS_INTERVAL_ABOVE);
            else
                app.m_PointIDInterval = static_cast<int>(interval);
        }

        app.m_PromptNewDesc = Checked(m_pPromptDesc, app.m_PromptNewDesc);
        if (CTDSRaw* raw = app.GetZIRRaw()) {
            raw->m_TimeStamp = Checked(m_pTimeStamp, raw->m_TimeStamp);
            raw->m_IncludeNotes = Checked(m_pNotes, raw->m_IncludeNotes);
        }
        app.m_PrefixCode = Checked(m_pPrefixCode, app.m_PrefixCode);
        return notice;
    }

    // Case sensitivity only means something for alphanumeric names.
    bool OnItemChanged(COptionTreeItem* item) override
    {
        if (!item || item != m_pAlpha)
            return false;
        m_pCase->SetReadOnly(m_pAlpha->GetCheck() ? FALSE : TRUE);
        RepaintList();
        return true;
    }

    // The leading integer of the text (0 when there is none); values past
    // the range of long read as that limit, so they are refused as too large
    // or too small.
    static long ReadInterval(const CString& text)
    {
        return std::wcstol(text.GetString(), nullptr, 10);
    }

private:
    COptionTreeItemComboBox* m_pOrder = nullptr;
    COptionTreeItemCheckBox* m_pAlpha = nullptr;
    COptionTreeItemCheckBox* m_pCase = nullptr;
    COptionTreeItemEdit* m_pRangeMin = nullptr;
    COptionTreeItemEdit* m_pRangeMax = nullptr;
    COptionTreeItemEdit* m_pInterval = nullptr;
    COptionTreeItemCheckBox* m_pPrefixCode = nullptr;
    COptionTreeItemCheckBox* m_pPromptDesc = nullptr;
    COptionTreeItemCheckBox* m_pTimeStamp = nullptr;
    COptionTreeItemCheckBox* m_pNotes = nullptr;
};

// ---- Multi-set -----------------------------------------------------------------------------
class CMultiSetSettingsPage : public CSettingsPage {
public:
    explicit CMultiSetSettingsPage(CSettingsDlg& dlg) : CSettingsPage(dlg, SettingsPageId::MultiSet, IDS_MULTISET_PAGE) {}
    bool IsShownAt(int openPage) const override { return AllPages(openPage); }

    void AddItems() override
    {
        T2* driver = App().GetT2();
        if (!driver)
            return;
        m_pAutoRun = AddCheck(IDS_MULTISET_RUN, driver->MultiSetAutoRun);
        m_pAutoRead = AddCheck(IDS_MULTISET_READ, driver->MultiSetAutoRead);
    }

    // The driver keeps the options; "Settings.xml" gets them when the
    // settings store is next saved.
    int Apply(SettingsInvalid&) override
    {
        T2* driver = App().GetT2();
        if (!driver)
            return 0;
        if (m_pAutoRun)
            driver->SetMultiSetAutoRun(Checked(m_pAutoRun, driver->MultiSetAutoRun));
        if (m_pAutoRead)
            driver->SetMultiSetAutoRead(Checked(m_pAutoRead, driver->MultiSetAutoRead));
        return 0;
    }

private:
    COptionTreeItemCheckBox* m_pAutoRun = nullptr;
    COptionTreeItemCheckBox* m_pAutoRead = nullptr;
};
} // namespace

std::unique_ptr<CSettingsPage> MakeMeasureSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CMeasureSettingsPage>(dlg);
}

std::unique_ptr<CSettingsPage> MakeGnssSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CGnssSettingsPage>(dlg);
}

std::unique_ptr<CSettingsPage> MakePointsSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CPointsSettingsPage>(dlg);
}

std::unique_ptr<CSettingsPage> MakeMultiSetSettingsPage(CSettingsDlg& dlg)
{
    return std::make_unique<CMultiSetSettingsPage>(dlg);
}
