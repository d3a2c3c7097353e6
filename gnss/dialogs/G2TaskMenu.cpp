// The GNSS task menu: one page of the tasks the connected receiver model and
// the active profile allow, from receiver information and correction-link
// set-up to L-band services, RTK options, resets and outside tools, and the
// action each item runs.
#include "G2TaskMenu.h"

#include "G2.h"
#include "G2DialogHost.h"
#include "GPSDlgDatumInfo.h"
#include "GPSDlgGlonassBias.h"
#include "GPSDlgInfo.h"
#include "GPSDlgLevel.h"
#include "GPSDlgLBand.h"
#include "GPSDlgLinkInfo.h"
#include "GPSDlgNMEA.h"
#include "GPSDlgNTRIP.h"
#include "GPSDlgSeed.h"
#include "GPSProfilePages.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <initializer_list>

namespace {

enum : UINT {
    IDS_TASK_TITLE = 26430,
    IDS_TOLERANCE_ITEM = 26432,
    IDS_STATIC_INIT_ON = 26435,
    IDS_STATIC_INIT_OFF = 26436,
    IDS_SUREFIX_DONE = 26511,
    IDS_COLD_RESET_ASK = 16701,
    IDS_RATE_5HZ_NOTICE = 16553,
    IDS_RTK_QUALITY_TITLE = 26531,
};
enum : int { kIconCurrent = 594, kIconOther = 561 };
enum : int { kKindRover = 4, kKindReference = 16, kKindDemo = 32 };
constexpr wchar_t kRate10HzNotice[] =
    L"The selection of the 10 Hz position update rate will only apply to staking information. Other position "
    L"updates will occur at 1 Hz.";

// What decides which items the menu shows.
struct TaskContext {
    unsigned model = 0;
    unsigned caps = 0;
    int kind = 0;
    int rateBits = 0;
    int logging = 0;
    int linkSetUp = 0;
    int service = 0;
    int staticInit = 1;
    CString quickStart;   // the L-band quick-start state ("1", "2", ...)
    const structProfileG2* profile = nullptr;
    const GNSSModelRecord* entry = nullptr;
    G2Base* driver = nullptr;
    int controllerType = 0;
    int variant[2] = {0, 0};

    bool Cap(unsigned bits) const { return (caps & bits) != 0; }
    bool ModelIn(std::initializer_list<unsigned> models) const
    {
        return std::find(models.begin(), models.end(), model) != models.end();
    }
    bool NotReference() const { return kind != kKindReference; }
    bool OmniBasic() const { return Cap(0x20) && NotReference() && model == 0x00800008; }
    bool QuickStartKnown() const { return quickStart == L"1" || quickStart == L"2"; }
    bool NtripInReceiver() const
    {
        const int mode = profile->Correction.Mode;
        return (mode == 8 && profile->Mobile.Mode == 8 && entry->MobileMountPointMenu == 1) ||
               (mode == 0x400 && profile->Internet.Mode == 8) ||
               (mode == 0x4000 && profile->WiFi.Mode == 8 && entry->WiFiMountPointMenu == 1);
    }
};

// One row of the menu table: text id, icon, action and when it shows.
struct TaskRow {
    UINT text;
    int icon;
    int action;
    bool (*shown)(const TaskContext&);
};

// The rows in the menu's order. Items whose text or action depends on
// state (the tolerance set, static initialisation, the quick-start pair)
// are finished by BuildTaskItems.
const TaskRow kTaskRows[] = {
    {26437, 3020, 9, [](const TaskContext&) { return true; }},
    {26467, 3021, 0, [](const TaskContext&) { return true; }},
    {26431, 3023, 8,
     [](const TaskContext& c) {
         return c.driver->IsConfigurable() == 1 && (c.kind == kKindRover || (c.kind == kKindReference && c.linkSetUp == 1));
     }},
    {26469, 3022, 1, [](const TaskContext& c) { return c.driver->GetLinkInfoFields() != 0; }},
    {26470, 3024, 2, [](const TaskContext&) { return true; }},
    {IDS_TOLERANCE_ITEM, 3000, 3, [](const TaskContext& c) { return c.kind == kKindRover || c.kind == kKindDemo; }},
    {26433, 3019, 4,
     [](const TaskContext& c) { return c.logging != 0 && c.logging != 8 && c.logging != 16 && c.logging != 32; }},
    {26559, 589, 25, [](const TaskContext& c) { return c.kind == kKindRover && c.rateBits != 0; }},
    {15142, 3036, 12, [](const TaskContext& c) { return c.driver->CanResetRtk() == 1 && c.NotReference(); }},
    {16700, 3747, 30, [](const TaskContext& c) { return c.driver->CanColdReset() == 1; }},
    {26508, 3020, 23, [](const TaskContext& c) { return c.driver->HasThirdPartyRtkGlonass() == 1; }},
    {26492, 3044, 13, [](const TaskContext& c) { return c.linkSetUp == 1 && c.NtripInReceiver(); }},
    {26493, 3020, 21, [](const TaskContext& c) { return c.Cap(0x200) && c.NotReference(); }},
    {26494, 3021, 14, [](const TaskContext& c) { return c.Cap(0x200) && c.NotReference() && c.service == 1; }},
    {26495, 3025, 5, [](const TaskContext& c) { return c.Cap(0x200) && c.NotReference() && c.service == 1; }},
    {27271, 3020, 35, [](const TaskContext& c) { return c.OmniBasic(); }},
    {15618, 3021, 22, [](const TaskContext& c) { return c.OmniBasic() && c.service == 1; }},
    {26434, 3025, 5,
     [](const TaskContext& c) { return c.OmniBasic() && c.service == 1 && (c.profile->OmniSTAR.Mode & 4) != 0; }},
    {IDS_STATIC_INIT_ON, 3025, 6,
     [](const TaskContext& c) { return c.OmniBasic() && c.service == 1 && (c.profile->OmniSTAR.Mode & 4) != 0; }},
    {35566, 3020, 36, [](const TaskContext& c) { return c.Cap(0x800); }},
    {35567, 3021, 15, [](const TaskContext& c) { return c.Cap(0x800) && c.service == 1; }},
    {35564, 3025, 5,
     [](const TaskContext& c) { return c.Cap(0x800) && c.service == 1 && c.linkSetUp == 0 && !c.QuickStartKnown(); }},
    {35568, 593, 16,
     [](const TaskContext& c) { return c.Cap(0x800) && c.service == 1 && c.linkSetUp == 0 && c.QuickStartKnown(); }},
    {35569, 593, 17,
     [](const TaskContext& c) { return c.Cap(0x800) && c.service == 1 && c.linkSetUp == 0 && c.QuickStartKnown(); }},
    {35560, 3020, 37, [](const TaskContext& c) { return c.Cap(0x40) && c.NotReference(); }},
    {35560, 3020, 38, [](const TaskContext& c) { return c.Cap(0x8000 | 0x10000) && c.NotReference(); }},
    {35562, 3021, 29, [](const TaskContext& c) { return c.Cap(0x40 | 0x8000 | 0x10000) && c.NotReference(); }},
    {26493, 3020, 39, [](const TaskContext& c) { return c.Cap(0x1000) && c.NotReference(); }},
    {26494, 3021, 32, [](const TaskContext& c) { return c.Cap(0x1000) && c.NotReference(); }},
    {26494, 3021, 41,
     [](const TaskContext& c) { return c.Cap(0x40000) && c.profile->Correction.Mode == 0x40000 && c.NotReference(); }},
    {15886, 2994, 26, [](const TaskContext& c) { return c.entry->NmeaSentences != 0; }},
    {26453, 3126, 18, [](const TaskContext& c) { return c.entry->TerminalAvailable == 1; }},
    {26455, 2994, 19, [](const TaskContext& c) { return c.controllerType == 11 && c.model == 0x00200002; }},
    {26531, 2994, 33,
     [](const TaskContext& c) {
         return c.ModelIn({0x00020020, 0x02000080, 0x02001000, 0x80010010, 0x80010080, 0x81020004, 0x81040001});
     }},
    {21033, 2994, 27,
     [](const TaskContext& c) { return c.ModelIn({0x00100040, 0x00100080, 0x00100100, 0x00100800, 0x00101000, 0x00104000}); }},
    {16888, 2994, 42, [](const TaskContext& c) { return c.ModelIn({0x00100040, 0x00100800, 0x00101000, 0x00104000}); }},
    {21034, 2994, 27, [](const TaskContext& c) { return c.ModelIn({0x80010002, 0x80010008, 0x80010020, 0x80010040}); }},
    {26526, 2994, 24, [](const TaskContext& c) { return c.ModelIn({0x80010002, 0x80010008}); }},
    {16802, 2994, 31, [](const TaskContext& c) { return c.Cap(0x10000); }},
    {16831, 2858, 40, [](const TaskContext& c) { return c.kind == kKindRover && c.driver->IsTiltAvailable() == 1; }},
    {25694, 2997, 11, [](const TaskContext& c) { return c.variant[0] == 0; }},
    {15619, 2997, 20, [](const TaskContext& c) { return c.variant[0] == 1 && c.variant[1] == 1; }},
};

CString Text(UINT id)
{
    return CString(CLoadStr(id));
}

// A page of two choices with the current one marked; the picked value, or
// -1 when the user went back.
int PickMarked(UINT title, LPCTSTR first, int firstValue, LPCTSTR second, int secondValue, int current)
{
    CMenu1Dlg page;
    page.SetTitle(title ? static_cast<LPCTSTR>(Text(title)) : L"RTK Fix Mode");
    page.AddItem(first, firstValue, firstValue == current ? kIconCurrent : kIconOther, 0, 1);
    page.AddItem(second, secondValue, secondValue == current ? kIconCurrent : kIconOther, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
        return -1;
    return page.GetSelectedAction();
}

} // namespace

std::vector<CG2TaskMenu::TaskItem> CG2TaskMenu::BuildTaskItems()
{
    std::vector<TaskItem> items;
    G2Base* driver = m_Manager.GetDriver();
    if (!driver)
        return items;
    CGnssServices& services = GnssServices::Get();
    CGPSConfig& config = *m_Manager.GetConfig();
    TaskContext c;
    c.profile = config.GetActiveProfile();
    c.entry = config.GetActiveModel();
    c.model = c.profile->Model;
    c.caps = c.entry->LinkModes;
    c.kind = c.profile->Mode;
    c.rateBits = c.entry->UpdateRates;
    c.logging = c.entry->LogFormats;
    c.linkSetUp = driver->GetDataLinkSetUp();
    c.service = driver->GetLBandServiceFlag();
    c.staticInit = m_Manager.m_StaticInit;
    c.driver = driver;
    c.controllerType = services.GetControllerType();
    c.variant[0] = services.GetVariantFlag(0);
    c.variant[1] = services.GetVariantFlag(1);
    if (c.Cap(0x800) && c.linkSetUp == 0) {
        driver->QueryCorrectionServiceStatus(4);
        G2Data data;
        if (driver->GetCurrentData(data) == 1)
            c.quickStart = data.m_LBand.m_T1;
    }
    for (const TaskRow& row : kTaskRows) {
        if (!row.shown(c))
            continue;
        TaskItem item;
        item.icon = row.icon;
        item.action = row.action;
        if (row.text == IDS_TOLERANCE_ITEM) {
            item.text.Format(Text(IDS_TOLERANCE_ITEM), c.profile->GetTolerance().Description.GetString());
        } else if (row.text == IDS_STATIC_INIT_ON) {
            item.text = Text(m_Manager.m_StaticInit == 1 ? IDS_STATIC_INIT_ON : IDS_STATIC_INIT_OFF);
            item.action = m_Manager.m_StaticInit == 1 ? 6 : 7;
        } else {
            item.text = Text(row.text);
        }
        items.push_back(item);
    }
    return items;
}

std::vector<CG2TaskMenu::TaskItem> CG2TaskMenu::BuildRateItems()
{
    static const struct {
        const wchar_t* text;
        int value;
    } kRates[] = {{L"1 Hz", 1}, {L"2 Hz", 2}, {L"5 Hz", 4}, {L"10 Hz", 8}};
    std::vector<TaskItem> items;
    const int bits = m_Manager.GetConfig()->GetActiveModel()->UpdateRates;
    const int current = m_Manager.GetConfig()->GetActiveProfile()->PositionUpdateRate;
    for (const auto& r : kRates)
        if ((bits & r.value) != 0)
            items.push_back({r.text, r.value == current ? kIconCurrent : kIconOther, r.value});
    return items;
}

int CG2TaskMenu::Show()
{
    CMenu1Dlg page;
    page.SetTitle(Text(IDS_TASK_TITLE));
    const unsigned model = m_Manager.GetConfig()->GetActiveProfile()->Model;
    page.SetHelpTopic(model == 0x20000001 || model == 0x20000002 ? L"Select_GPS_TaskOrvent.htm"
                                                                 : L"select_gps_task.htm");
    for (const TaskItem& item : BuildTaskItems())
        page.AddItem(item.text, item.action, item.icon, 0, 1);
    if (page.ShowMenu(0) == CMenu1Dlg::RESULT_PICKED)
        RunTaskAction(page.GetSelectedAction());
    return 1;
}

void CG2TaskMenu::RunTaskAction(int action)
{
    CGnssServices& services = GnssServices::Get();
    CGPSConfig& config = *m_Manager.GetConfig();
    CGPSProfilePages pages(config);
    structProfileG2* profile = config.GetActiveProfile();
    const GNSSModelRecord* entry = config.GetActiveModel();
    G2Base* driver = m_Manager.GetDriver();
    if (!driver)
        return;
    auto linkInfo = [](int value, int flag) {
        CGPSDlgLinkInfo dialog;
        dialog.Run(value, flag);
    };
    auto lband = [&services](int value) {
        RunLBandDialog(nullptr, value);
        services.SaveSettings();
    };
    switch (action) {
    case 0:
        {
            CGPSDlgInfo dialog;
            dialog.DoModal();
        }
        break;
    case 1:
        linkInfo(profile->Correction.Mode, 0);
        break;
    case 2:
        {
            CGPSDlgDatumInfo dialog;
            dialog.DoModal();
        }
        break;
    case 3:
        pages.ChooseTolerance();
        break;
    case 4:
        CG2DialogHost::RunRawLoggingDialog(m_Manager);
        break;
    case 5: {
        // The precision rows only for the services that take them.
        const int precision = (entry->LinkModes & (0x200 | 0x800)) != 0 ? 0 : 1;
        CGPSDlgSeed dialog;
        if (dialog.DoModalWithTitle(precision, CString()) == IDOK) {
            CWaitCursor wait;
            driver->SetPppSeed(dialog.GetSeedPosition(), 1);
        }
        break;
    }
    case 6:
    case 7:
        m_Manager.m_StaticInit = m_Manager.m_StaticInit ? 0 : 1;
        driver->SetStaticInit(m_Manager.m_StaticInit);
        break;
    case 8:
        pages.EditCorrectionLink(1);
        m_Manager.m_BaseInfoCounter = 0;
        break;
    case 9:
        pages.ShowConfigMenu();
        break;
    case 11:
        m_Manager.Disconnect(1, 0);
        break;
    case 12:
        driver->ResetRtk();
        break;
    case 13:
        m_Manager.m_BaseInfoCounter = 0;
        if (RunNtripMountPointDialog(nullptr) == IDOK && profile->RTCMTransformation.Enable == 1) {
            driver->GetRtcmTransformationMessages()->Reset();
            linkInfo(profile->Correction.Mode, config.UsesRTCMTransformation());
        }
        break;
    case 14:
        linkInfo(512, 0);
        break;
    case 15:
        linkInfo(2048, 0);
        break;
    case 22:
        linkInfo(32, 0);
        break;
    case 29:
        linkInfo(64, 0);
        break;
    case 32:
        linkInfo(4096, 0);
        break;
    case 41:
        linkInfo(0x40000, 0);
        break;
    case 16:
    case 17:
        driver->SetPppSeed(G2DataPosGeod(), action == 16 ? 2 : 3);
        break;
    case 18:
        // A "reset" leaves the receiver restarting: the session ends.
        if (CG2DialogHost::Of(m_Manager).RunTerminalDialog() == 1)
            m_Manager.Disconnect(0, 0);
        break;
    case 19:
        // The receiver toolbox is a program of another handheld; this build
        // never offers it (no controller of that type) and starts nothing.
        break;
    case 20:
        m_Manager.Disconnect(1, 0);
        services.SwitchToTotalStation();
        break;
    case 21:
        lband(512);
        break;
    case 35:
        lband(32);
        break;
    case 36:
        lband(2048);
        break;
    case 37:
        lband(64);
        break;
    case 39:
        lband(4096);
        break;
    case 38:
        lband(profile->Correction.Mode == 0x8000 ? 0x8000 : 0x10000);
        break;
    case 23:
        {
            CGPSDlgGlonassBias dialog;
            dialog.DoModal();
        }
        break;
    case 24: {
        {
            CWaitCursor wait;
            driver->SetRtkFixModeSureFix();
        }
        CPrompt prompt(IDS_TASK_TITLE, nullptr, 4, 0);
        prompt.ShowOk(Text(IDS_SUREFIX_DONE), CString(), nullptr, 594, 628);
        break;
    }
    case 25: {
        CMenu1Dlg page;
        page.SetTitle(Text(26559));
        for (const TaskItem& item : BuildRateItems())
            page.AddItem(item.text, item.action, item.icon, 0, 1);
        if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED)
            break;
        const int pick = page.GetSelectedAction();
        if (pick == 4) {
            CPrompt prompt(IDS_TASK_TITLE, nullptr, 4, 0);
            prompt.ShowOk(Text(IDS_RATE_5HZ_NOTICE), CString(), nullptr, 594, 628);
        } else if (pick == 8) {
            CPrompt prompt(IDS_TASK_TITLE, nullptr, 4, 0);
            prompt.ShowOk(kRate10HzNotice, CString(), nullptr, 594, 628);
        }
        driver->ChangeOutputRate(pick);
        break;
    }
    case 26: {
        CGPSDlgNMEA dialog;
        dialog.DoModal();
        break;
    }
    case 27:
    case 42: {
        const bool second = action == 42;
        const bool family = profile->Model == 0x80010002 || profile->Model == 0x80010008 ||
                            profile->Model == 0x80010020 || profile->Model == 0x80010040;
        const UINT t1 = second ? 16889 : family ? 19047 : 21035;
        const UINT t2 = second ? 16888 : family ? 19048 : 19045;
        const UINT t3 = second ? 19046 : family ? 19049 : 19046;
        const int before = second ? driver->GetRtkQualityFlag() : driver->SetRtkQualityExtraSafe();
        CPrompt prompt(IDS_TASK_TITLE, nullptr, 4, 0);
        prompt.SetCheckState(before);
        prompt.ShowOk(Text(t1), Text(t2), nullptr, 594, 628);
        const int after = prompt.GetCheckState() ? 1 : 0;
        if (after != before) {
            const int set = second ? (after ? driver->GetRtkQuality() : driver->SetRtkQualityNormal())
                                   : (after ? driver->GetRtkFixMode() : driver->SetRtkFixModeNormal());
            if (set == 0) {
                CPrompt failed(IDS_TASK_TITLE, nullptr, 4, 0);
                failed.ShowOk(Text(t3), CString(), nullptr, 594, 628);
            }
        }
        break;
    }
    case 30: {
        CPrompt prompt(IDS_TASK_TITLE, nullptr, 4, 0);
        if (prompt.AskTwoChoices(Text(IDS_COLD_RESET_ASK), 0, CString()) != 1)
            break;
        {
            CWaitCursor wait;
            driver->ColdReset();
            m_Manager.Pause(7000);
        }
        m_Manager.Disconnect(1, 0);
        break;
    }
    case 31: {
        const int pick = PickMarked(0, L"SureFix", 1, L"Normal", 0, driver->GetRtkFixMode());
        if (pick >= 0) {
            CWaitCursor wait;
            if (pick == 1)
                driver->SetRtkFixModeSureFix();
            else
                driver->SetRtkFixModeNormal();
        }
        break;
    }
    case 33: {
        const int pick = PickMarked(IDS_RTK_QUALITY_TITLE, L"Extra Safe", 1, L"Normal", 0, driver->GetRtkQuality());
        if (pick >= 0) {
            CWaitCursor wait;
            if (pick == 1)
                driver->SetRtkQualityExtraSafe();
            else
                driver->SetRtkQualityNormal();
        }
        break;
    }
    case 40:
        RunTiltLevelDialog(nullptr);
        break;
    default:
        break;
    }
}
