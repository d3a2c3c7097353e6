// Raw-data logging inside the receiver (see GPSDlgLogCtrl.h).
#include "GPSDlgLogCtrl.h"

#include "App.h"
#include "Btn.h"
#include "G2.h"
#include "G2Base.h"
#include "G2DataStatus.h"
#include "GNSSModels.h"
#include "GNSSProfile.h"
#include "GPSConfig.h"
#include "GPSDlgLogView.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SysMetrics.h"

#include <cstdlib>

namespace {

enum : int { kPromptSound = 4, kIconOk = 594, kIconOkDisabled = 628 };
enum : int { kFormatOperation = 7 };
const wchar_t kAppendQuestion[] = L"The file name already exists. Would you like to append the data?";
const wchar_t kNoCard[] = L"NO SD-CARD";
// What the Orvent driver hands out while its drive is listed and no file
// is being written (the receiver names its files).
const wchar_t kOrventAutoName[] = L"<auto-name>";
const wchar_t kNoFlash[] = L"NO FLASH";
const int kLastIntervalBit = 10;   // 0x400, 60 s

CString LogText(UINT id)
{
    return CString(CLoadStr(id));
}

bool LandscapeScreen()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

bool AllowedNameCharacter(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'-' || c == L'_';
}

// The bytes of a name for the profile (low byte of each character, cut to
// the field).
template <std::size_t N> void CopyName(char (&field)[N], const CString& name)
{
    std::size_t n = 0;
    for (; n + 1 < N && n < static_cast<std::size_t>(name.GetLength()); ++n)
        field[n] = static_cast<char>(name[static_cast<int>(n)] & 0xFF);
    for (std::size_t i = n; i < N; ++i)
        field[i] = 0;
}

} // namespace

CGPSDlgLogCtrl::CGPSDlgLogCtrl(CWnd* parent)
    : CKWDialog(LandscapeScreen() ? IDD_LANDSCAPE : IDD, parent), m_pG2(G2::GetActive()),
      m_pConfig(m_pG2 ? m_pG2->GetConfig() : nullptr)
{
    SetButtonMode(2);
}

CGPSDlgLogCtrl::~CGPSDlgLogCtrl() = default;

const GNSSModelRecord& CGPSDlgLogCtrl::Model() const
{
    return *m_pConfig->GetActiveModel();
}

structProfileG2& CGPSDlgLogCtrl::Profile() const
{
    return *m_pConfig->GetActiveProfile();
}

bool CGPSDlgLogCtrl::Is(unsigned model) const
{
    return Profile().Model == model;
}

CString CGPSDlgLogCtrl::FormatMemory(long long kilobytes)
{
    const double v = static_cast<double>(kilobytes);
    CString text;
    if (v < 1000.0)
        text.Format(L"%.1f kB", v);
    else if (v / 1024.0 < 1000.0)
        text.Format(L"%.1f MB", v / 1024.0);
    else
        text.Format(L"%.1f GB", v / 1048576.0);
    return text;
}

INT_PTR CGPSDlgLogCtrl::DoModal()
{
    if (!m_pConfig || !m_pG2 || !m_pG2->GetDriver())
        return IDCANCEL;
    if (GetReceiverMake(Profile().Model) == kTaskMake) {
        G2Base* driver = m_pG2->GetDriver();
        const int recording = driver->IsReceiverRecording();
        CPrompt prompt(LogText(IDS_TITLE), GetParent(), kPromptSound, 0);
        prompt.ShowSingleButton(LogText(IDS_TASK_RECEIVER), CString(), LogText(IDS_TASK_RECEIVER_BUTTON), kIconOk,
                                kIconOkDisabled);
        driver->SetReceiverRecording(recording);
        return 0;
    }
    return CKWDialog::DoModal();
}

BOOL CGPSDlgLogCtrl::OnInitDialog()
{
    SetTitle(LogText(IDS_TITLE));
    SetButtonMode(2);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"GPS_Raw_Data_Logging.htm");
    m_Initialised = 0;
    CKWDialog::OnInitDialog();
    SetCancelButton(GetStockCaption26296());
    RefreshButtons();
    const GNSSModelRecord& model = Model();

    const int ids[3] = {IDC_START_STOP, IDC_FILES, IDC_FORMAT_MEMORY};
    for (int i = 0; i < 3; ++i) {
        CString label;
        GetDlgItemText(ids[i], label);
        m_Buttons[i] = std::make_unique<CBtn>();
        if (m_Buttons[i]->Initialize(this, static_cast<UINT>(ids[i]), 0, label, 0, 0, 0))
            m_Buttons[i]->SetFlat(FALSE, FALSE);
        else
            m_Buttons[i].reset();
    }
    ShowControl(IDC_FILES, model.LogFileList == 1);
    ShowControl(IDC_FORMAT_MEMORY, model.LogFormatMemory == 1);

    if (m_Name.SubclassDlgItem(IDC_FILE_NAME, this)) {
        m_Name.Init(EDK_TEXT);
        m_Name.LimitText(model.LogFileNameLength);
    }
    m_Interval.SubclassDlgItem(IDC_INTERVAL, this);
    m_Formats.SubclassDlgItem(IDC_FORMAT, this);

    // Intervals the model offers, the one nearest the profile's selected.
    m_Interval.ResetContent();
    for (int bit = 0; bit <= kLastIntervalBit; ++bit)
        if ((model.LogIntervals & (1 << bit)) != 0)
            m_Interval.AddStringWithData(LogText(IDS_INTERVAL_FIRST + static_cast<UINT>(bit)), 1L << bit);
    m_Interval.SelectByData(Profile().RawLogging.Rate, FALSE);

    if (model.LogFormats == 1) {
        ShowControl(IDC_FORMAT, false);
        ShowControl(IDC_FORMAT_CAPTION, false);
    } else {
        m_Formats.ResetContent();
        if (model.LogFormats & 1)
            m_Formats.AddStringWithData(model.NativeFormatName, 1);
        if (model.LogFormats & 2)
            m_Formats.AddStringWithData(L"RINEX2", 2);
        if (model.LogFormats & 4)
            m_Formats.AddStringWithData(L"RINEX3", 4);
        m_Formats.SelectByData(m_Format, TRUE);
    }

    m_TotalText = m_FreeText = LogText(IDS_MEMORY_UNKNOWN);
    for (int id : {IDC_TOTAL, IDC_TOTAL_CAPTION, IDC_FREE, IDC_FREE_CAPTION})
        ShowControl(id, false);

    bool autoStart = false;
    if (model.LogAutoStart == 1) {
        CString text;
        autoStart = m_pG2->GetDriver()->GetLogAutoStart(m_AutoStart, text) != 0;
    }
    ShowControl(IDC_AUTO_START, autoStart);
    CheckDlgButton(IDC_AUTO_START, m_AutoStart ? BST_CHECKED : BST_UNCHECKED);

    RefreshState(0);
    m_Initialised = 1;
    SetTimer(kMemoryTimer, 1000, nullptr);
    return TRUE;
}

void CGPSDlgLogCtrl::ShowControl(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CGPSDlgLogCtrl::Enable(int id, bool on)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(on ? TRUE : FALSE);
}

void CGPSDlgLogCtrl::RefreshState(int pause)
{
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver)
        return;
    const GNSSModelRecord& model = Model();
    structProfileG2& profile = Profile();
    CWaitCursor wait;
    // Disabling the focused name field takes its focus away; what it shows
    // then is the old text, not the surveyor's.
    m_Refreshing = 1;
    int flags = 0;
    if (model.LogStatusFromReceiver == 1) {
        if (pause)
            m_pG2->Pause(1000);
        CString name;
        if (driver->GetLoggingStatus(name, flags) == 1) {
            m_Recording = name.IsEmpty() ? 0 : 1;
            m_FileName = name;
        } else {
            flags = 0;
            if ((Is(kOrventModels[0]) || Is(kOrventModels[1])) && name == kOrventAutoName) {
                // The drive was listed and no file is being written: the
                // receiver names the next one, so logging can start.
                m_Recording = 0;
                m_FileName = name;
            } else if (Is(kOrventModels[0]) || Is(kOrventModels[1]) || Is(kMediumModel)) {
                m_FileName.Empty();
            }
        }
    } else {
        m_Recording = profile.RawLogging.Active;
        m_FileName = m_Recording ? CString(profile.RawLogging.Filename) : CString();
    }
    if (CBtn* button = m_Buttons[0].get())
        button->SetWindowText(LogText(m_Recording ? IDS_STOP : IDS_START));
    const bool noCard = (flags & 1) != 0;
    if (noCard)
        m_FileName = kNoCard;
    Enable(IDC_START_STOP, !noCard);
    Enable(IDC_FILES, !noCard);
    Enable(IDC_FILE_NAME, !noCard && model.LogFileNameLength > 0 && !m_Recording);
    Enable(IDC_INTERVAL, !noCard && !m_Recording);
    Enable(IDC_FORMAT, !m_Recording);
    Enable(IDC_FORMAT_MEMORY, !noCard);

    if (Is(kMediumModel)) {
        CString lower = m_FileName;
        lower.MakeLower();
        const bool flash = lower.Find(L"flash") >= 0;
        const bool card = !flash && lower.Find(L"sd-card") >= 0;
        if (flash || card) {
            m_FileName = flash ? kNoFlash : kNoCard;
            for (int id : {IDC_START_STOP, IDC_FILES, IDC_FILE_NAME, IDC_INTERVAL, IDC_FORMAT_MEMORY})
                Enable(id, false);
        } else {
            Enable(IDC_FORMAT_MEMORY, false);
        }
    } else if (Is(kOrventModels[0]) || Is(kOrventModels[1])) {
        Enable(IDC_FILE_NAME, false);
        if (m_FileName.IsEmpty()) {
            m_FileName = kNoCard;
            for (int id : {IDC_START_STOP, IDC_FILES, IDC_INTERVAL, IDC_FORMAT_MEMORY})
                Enable(id, false);
        } else {
            Enable(IDC_FORMAT_MEMORY, !m_Recording);
        }
    } else {
        for (unsigned kestrin : kKestrinModels) {
            if (!Is(kestrin))
                continue;
            if (m_Format == 4) {
                m_FileName = L"RINEX";
                Enable(IDC_FILE_NAME, false);
            } else {
                Enable(IDC_FILE_NAME, !m_Recording);
            }
        }
    }
    WriteTexts();
    m_Refreshing = 0;
}

void CGPSDlgLogCtrl::WriteTexts()
{
    SetDlgItemText(IDC_FILE_NAME, m_FileName);
    SetDlgItemText(IDC_FREE, m_FreeText);
    SetDlgItemText(IDC_TOTAL, m_TotalText);
}

void CGPSDlgLogCtrl::RefreshMemory()
{
    SetTimer(kMemoryTimer, 30000, nullptr);
    m_TotalText = m_FreeText = LogText(IDS_MEMORY_UNKNOWN);
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver || driver->GetMemoryInfo() == 0)
        return;
    G2DataFileList& files = driver->GetFileList();
    long long total = 0, free = 0;
    const bool haveTotal = files.GetTotalSpace(total) == 1;
    const bool haveFree = files.GetFreeSpace(free) == 1;
    if (haveTotal)
        m_TotalText = FormatMemory(total);
    if (haveFree)
        m_FreeText = FormatMemory(free);
    ShowControl(IDC_TOTAL, haveTotal);
    ShowControl(IDC_TOTAL_CAPTION, haveTotal);
    ShowControl(IDC_FREE, haveFree);
    ShowControl(IDC_FREE_CAPTION, haveFree);
    SetDlgItemText(IDC_FREE, m_FreeText);
    SetDlgItemText(IDC_TOTAL, m_TotalText);
}

void CGPSDlgLogCtrl::OnTimer(UINT_PTR id)
{
    if (id == kMemoryTimer)
        RefreshMemory();
    CKWDialog::OnTimer(id);
}

BOOL CGPSDlgLogCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_INTERVAL:
        if (code == CBN_SELCHANGE) {
            const long rate = m_Interval.GetSelectedData();
            if (rate > 0)
                Profile().RawLogging.Rate = static_cast<int>(rate);
            return TRUE;
        }
        break;
    case IDC_FORMAT:
        if (code == CBN_SELCHANGE) {
            const long format = m_Formats.GetSelectedData();
            if (format > 0)
                m_Format = static_cast<int>(format);
            m_FileName.Empty();
            RefreshState(0);
            return TRUE;
        }
        break;
    case IDC_FILE_NAME:
        if (code == EN_KILLFOCUS) {
            if (!m_Refreshing)
                GetDlgItemText(IDC_FILE_NAME, m_FileName);
            return TRUE;
        }
        break;
    case IDC_AUTO_START:
        if (code == BN_CLICKED) {
            m_AutoStart = IsDlgButtonChecked(IDC_AUTO_START) == BST_CHECKED ? 1 : 0;
            if (G2Base* driver = m_pG2->GetDriver())
                driver->SetLogAutoStart(m_AutoStart, L"");
            return TRUE;
        }
        break;
    case IDC_START_STOP:
        if (code == BN_CLICKED) {
            OnStartStop();
            return TRUE;
        }
        break;
    case IDC_FILES:
        if (code == BN_CLICKED) {
            OnFiles();
            return TRUE;
        }
        break;
    case IDC_FORMAT_MEMORY:
        if (code == BN_CLICKED) {
            OnFormatMemory();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CGPSDlgLogCtrl::Report(UINT text)
{
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    prompt.ShowSingleButton(LogText(text), CString(), nullptr, kIconOk, kIconOkDisabled);
}

int CGPSDlgLogCtrl::CheckFileName(const CString& name, UINT* failure, int* badIndex)
{
    *failure = 0;
    *badIndex = -1;
    const GNSSModelRecord& model = Model();
    if (model.LogFileNameLength < 1)
        return 1;
    if (name.IsEmpty()) {
        *failure = IDS_NO_NAME;
        return 0;
    }
    if (name.GetLength() > model.LogFileNameLength) {
        *failure = IDS_NAME_TOO_LONG;
        return 0;
    }
    for (int i = 0; i < name.GetLength(); ++i) {
        if (!AllowedNameCharacter(name[i])) {
            *failure = IDS_BAD_CHARACTER;
            *badIndex = i;
            return 0;
        }
    }
    if (model.LogFileList == 1) {
        G2Base* driver = m_pG2->GetDriver();
        bool exists = false;
        {
            CWaitCursor wait;
            driver->ListFiles();
            G2DataFileList& files = driver->GetFileList();
            for (int i = 0; i < files.GetCount() && !exists; ++i) {
                const G2DataFile* file = files.GetAt(i);
                if (!file)
                    continue;
                CString stem = file->m_Name;
                const int dot = stem.Find(L'.');
                if (dot >= 0)
                    stem = stem.Left(dot);
                exists = stem.CompareNoCase(name) == 0;
            }
        }
        if (exists) {
            if (model.LogAppend == 1) {
                CPrompt prompt(GetTitle(), this, kPromptSound, 0);
                if (prompt.AskTwoChoices(kAppendQuestion, 1, CString()) == 1)
                    return 1;
                return 0;
            }
            *failure = IDS_NAME_EXISTS;
            return 0;
        }
    }
    return 1;
}

void CGPSDlgLogCtrl::OnStartStop()
{
    G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
    if (!driver)
        return;
    const GNSSModelRecord& model = Model();
    structProfileG2& profile = Profile();
    if (m_Recording) {
        int result = 0;
        {
            CWaitCursor wait;
            result = driver->StopRawLoggingAndNote(m_FileName);
        }
        if (result != 1)
            return;
        m_FileName.Empty();
        m_Recording = 0;
        if (model.LogStatusFromReceiver == 0) {
            profile.RawLogging.Active = 0;
            profile.RawLogging.Filename[0] = 0;
        }
        RefreshState(1);
        SetTimer(kMemoryTimer, 1000, nullptr);
        return;
    }
    const long selected = m_Interval.GetSelectedData();
    const int interval = selected > 0 ? static_cast<int>(selected) : profile.RawLogging.Rate;
    if (m_pG2->m_GPSOnPOZTagging == 1 && G2Base::RateCodeToMilliseconds(interval) > 1000) {
        CPrompt prompt(GetTitle(), this, kPromptSound, 0);
        if (prompt.AskTwoChoices(LogText(IDS_TAGGING_INTERVAL), 1, CString()) == 1)
            return;
    }
    CWnd* edit = GetDlgItem(IDC_FILE_NAME);
    if (edit && edit->IsWindowEnabled()) {
        GetDlgItemText(IDC_FILE_NAME, m_FileName);
        UINT failure = 0;
        int bad = -1;
        if (CheckFileName(m_FileName, &failure, &bad) == 0) {
            if (failure != 0)
                Report(failure);
            edit->SetFocus();
            if (bad >= 0)
                m_Name.SetSel(bad, bad + 1);
            return;
        }
    }
    int result = 0;
    {
        CWaitCursor wait;
        result = driver->StartRawLoggingAndNote(m_FileName, interval, m_Format);
    }
    if (result == 1) {
        if (model.LogStatusFromReceiver == 0) {
            profile.RawLogging.Active = 1;
            CopyName(profile.RawLogging.Filename, m_FileName);
        }
    } else {
        Report(IDS_START_FAILED);
    }
    RefreshState(1);
    SetTimer(kMemoryTimer, 1000, nullptr);
}

void CGPSDlgLogCtrl::OnFiles()
{
    KillTimer(kMemoryTimer);
    CGPSDlgLogView files(this);
    files.DoModal();
    SetTimer(kMemoryTimer, 1000, nullptr);
}

void CGPSDlgLogCtrl::OnFormatMemory()
{
    KillTimer(kMemoryTimer);
    CPrompt prompt(GetTitle(), this, kPromptSound, 0);
    const UINT question = Is(kInternalMemoryModel) ? IDS_FORMAT_INTERNAL : IDS_FORMAT_CARD;
    if (prompt.AskTwoChoices(LogText(question), 1, CString()) == 1) {
        G2Base* driver = m_pG2 ? m_pG2->GetDriver() : nullptr;
        if (driver && driver->RunOperation(kFormatOperation, GetTitle()) == 1)
            Report(IDS_FORMATTED);
    }
    SetTimer(kMemoryTimer, 1000, nullptr);
}

void CGPSDlgLogCtrl::Close()
{
    GnssServices::Get().SaveSettings();
    KillTimer(kMemoryTimer);
}

void CGPSDlgLogCtrl::OnOK()
{
    Close();
    CKWDialog::OnOK();
}

void CGPSDlgLogCtrl::OnCancel()
{
    Close();
    CKWDialog::OnCancel();
}
