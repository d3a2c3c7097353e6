#include "InstProfDlg.h"

#include "Btn.h"
#include "ComboEx.h"
#include "G2.h"
#include "GnssServices.h"
#include "LoadStr.h"
#include "MeasureUiServices.h"
#include "ProgressWnd.h"
#include "SettingsXML.h"
#include "Prompt.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <vector>

namespace {

// The demo model the total-station demo connects.
constexpr int kDemoModel = 1;
constexpr int kTwoButtons = 3;
constexpr int kProfileTextLimit = 100;
constexpr UINT IDI_CONNECT = 2998, IDI_CONNECT_DISABLED = 3127, IDI_DISCONNECT = 2997;
constexpr UINT IDI_MESSAGE = 594, IDI_MESSAGE_DISABLED = 628;

const int kTypeButtons[] = {CInstProfDlg::IDC_TOTAL_STATION, CInstProfDlg::IDC_LASER, CInstProfDlg::IDC_ROVER,
                            CInstProfDlg::IDC_REFERENCE, CInstProfDlg::IDC_DEMO, CInstProfDlg::IDC_NONE};

CVLBaseApp* App()
{
    return GetVLBaseApp();
}
T2* Driver()
{
    return App() ? App()->GetT2() : nullptr;
}
G2* Manager()
{
    return App() ? App()->GetG2() : nullptr;
}
int AppType()
{
    return App() ? App()->GetInstrumentType() : CInstProfDlg::TYPE_NONE;
}
void SetAppType(int type)
{
    if (CVLBaseApp* app = App())
        app->SetInstrumentType(type);
}
bool IsGnss(int type)
{
    return type == CInstProfDlg::TYPE_ROVER || type == CInstProfDlg::TYPE_REFERENCE ||
           type == CInstProfDlg::TYPE_ROVER_DEMO;
}
bool IsTotalStationSide(int type)
{
    return type == CInstProfDlg::TYPE_TOTAL_STATION || type == CInstProfDlg::TYPE_TS_DEMO ||
           type == CInstProfDlg::TYPE_LASER;
}
bool HasNoInstrument(int type)
{
    return type == CInstProfDlg::TYPE_NONE_OUTSIDE || type == CInstProfDlg::TYPE_NONE;
}
void DisconnectBoth()
{
    if (T2* t2 = Driver(); t2 && t2->IsConnected())
        t2->Disconnect(0);
    if (G2* g2 = Manager(); g2 && g2->IsConnected())
        g2->Disconnect(0, 0);
}
UINT TemplateOf()
{
    CVLBaseApp* app = App();
    return app && (app->IsLandscape() || MeasureUiServices::Get().IsAlternateLayout())
               ? static_cast<UINT>(CInstProfDlg::IDD_LANDSCAPE)
               : static_cast<UINT>(CInstProfDlg::IDD);
}

} // namespace

CInstProfDlg::CInstProfDlg(CWnd* parent)
    : CKWDialog(TemplateOf(), parent),
      m_btnNew(std::make_unique<CBtn>()),
      m_btnDelete(std::make_unique<CBtn>()),
      m_btnConfigure(std::make_unique<CBtn>()),
      m_btnCreate(std::make_unique<CBtn>()),
      m_Profiles(std::make_unique<CComboEx>())
{
    m_Type = AppType();
}

CInstProfDlg::~CInstProfDlg() = default;

// ---- Connecting -------------------------------------------------------------------

int CInstProfDlg::IsInstrumentConnected()
{
    switch (AppType()) {
    case TYPE_TOTAL_STATION:
    case TYPE_TS_DEMO:
    case TYPE_LASER: {
        T2* t2 = Driver();
        return t2 && t2->IsConnected() == 1 ? 1 : 0;
    }
    case TYPE_ROVER:
    case TYPE_REFERENCE:
    case TYPE_ROVER_DEMO: {
        G2* g2 = Manager();
        return g2 && g2->IsConnected() == 1 ? 1 : 0;
    }
    default:
        return 0;
    }
}

void CInstProfDlg::RefreshInstrumentBars()
{
    MeasureUiServices::Get().RefreshInstrumentBars(AppType());
}

int CInstProfDlg::ConnectInstrument(CWnd* parent, int connect)
{
    CMeasureUiServices& services = MeasureUiServices::Get();
    if (connect != 1) {
        if (T2* t2 = Driver())
            t2->Disconnect(0);
        if (G2* g2 = Manager())
            g2->Disconnect(0, 0);
        return 0;
    }
    const int type = AppType();
    // The map's instrument marker is the total station's.
    services.SetInstrumentMarker(IsTotalStationSide(type) ? 1 : 0, IsGnss(type) ? 1 : 0);
    int result = 0;
    T2* t2 = Driver();
    G2* g2 = Manager();
    auto* progress = dynamic_cast<CProgressWnd*>(parent);
    switch (type) {
    case TYPE_NONE_OUTSIDE:
    case TYPE_NONE:
        // Nothing to connect is a success.
        result = 1;
        break;
    case TYPE_TOTAL_STATION:
    case TYPE_LASER:
        result = t2 ? t2->Connect(progress, 0) : 0;
        break;
    case TYPE_TS_DEMO:
        if (t2) {
            // The demo instrument needs no progress window.
            t2->SelectModel(kDemoModel, 0);
            result = t2->Connect(nullptr, 0);
        }
        break;
    case TYPE_ROVER:
    case TYPE_REFERENCE:
    case TYPE_ROVER_DEMO:
        if (g2) {
            g2->Disconnect(1, 0);
            g2->GetConfig()->ActivateSelectedProfile(type);
            result = g2->Connect();
        }
        break;
    default:
        result = 0;
        break;
    }
    // The start assistant follows a total-station connect attempt when the
    // program asked for it.
    if (IsTotalStationSide(type))
        services.RunRequestedStartAssistant();
    RefreshInstrumentBars();
    return result;
}

// ---- Dialog -----------------------------------------------------------------------

BOOL CInstProfDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kTwoButtons);
    SetOkButton(CLoadStr(IDS_CONNECT_FIRST), IDI_CONNECT, IDI_CONNECT_DISABLED);
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(L"Select_Instrument.htm");
    m_nAuto = MeasureUiServices::Get().GetInstrumentOption();
    m_btnNew->Initialize(this, IDC_NEW, -1, CLoadStr(IDS_NEW), 0, 0, 0);
    m_btnDelete->Initialize(this, IDC_DELETE, -1, CLoadStr(IDS_DELETE), 0, 0, 0);
    m_btnConfigure->Initialize(this, IDC_CONFIGURE, -1, CLoadStr(IDS_CONFIGURE), 0, 0, 0);
    m_btnCreate->Initialize(this, IDC_CREATE, -1, CLoadStr(IDS_CREATE), 0, 0, 0);
    m_Profiles->SubclassDlgItem(IDC_PROFILES, this);
    CKWDialog::OnInitDialog();
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), static_cast<int>(IDC_NEW),
                   static_cast<int>(IDC_DELETE), static_cast<int>(IDC_CONFIGURE)})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(TRUE);
    for (int id : {static_cast<int>(IDC_CREATE), static_cast<int>(IDC_NAME)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    m_Profiles->ShowWindow(SW_SHOW);
    m_Profiles->LimitText(kProfileTextLimit);
    CheckDlgButton(IDC_AUTO, m_nAuto ? BST_CHECKED : BST_UNCHECKED);
    if (T2* t2 = Driver())
        t2->EnsureLaserProfiles();
    m_Type = AppType();
    m_DemoIsTotalStation = m_Type == TYPE_TS_DEMO ? 1 : 0;
    RefreshControls(0);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    return FALSE;
}

void CInstProfDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
}

int CInstProfDlg::TypeOfButton(int id)
{
    switch (id) {
    case IDC_TOTAL_STATION:
        return TYPE_TOTAL_STATION;
    case IDC_LASER:
        return TYPE_LASER;
    case IDC_ROVER:
        return TYPE_ROVER;
    case IDC_REFERENCE:
        return TYPE_REFERENCE;
    case IDC_DEMO:
        return TYPE_ROVER_DEMO;
    case IDC_NONE:
        return TYPE_NONE;
    default:
        return 0;
    }
}

BOOL CInstProfDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (const int type = TypeOfButton(id)) {
            SelectType(type);
            return TRUE;
        }
        switch (id) {
        case IDC_NEW:
            OnNewProfile();
            return TRUE;
        case IDC_DELETE:
            OnDeleteProfile();
            return TRUE;
        case IDC_CONFIGURE:
            OnConfigureProfile();
            return TRUE;
        case IDC_CREATE:
            OnCreateProfile();
            return TRUE;
        case IDC_AUTO:
            m_nAuto = IsDlgButtonChecked(IDC_AUTO) == BST_CHECKED ? 1 : 0;
            return TRUE;
        default:
            break;
        }
    }
    if (id == IDC_PROFILES && code == CBN_SELCHANGE) {
        OnProfileSelected();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CInstProfDlg::SelectType(int type)
{
    // The instrument in use goes before another kind is chosen.
    DisconnectBoth();
    int chosen = TYPE_NONE;
    switch (type) {
    case TYPE_TOTAL_STATION:
    case TYPE_ROVER:
    case TYPE_REFERENCE:
    case TYPE_LASER:
        chosen = type;
        break;
    case TYPE_TS_DEMO:
    case TYPE_ROVER_DEMO:
        chosen = m_DemoIsTotalStation ? TYPE_TS_DEMO : TYPE_ROVER_DEMO;
        break;
    default:
        chosen = TYPE_NONE;
        break;
    }
    SetAppType(chosen);
    m_Type = chosen;
    RefreshControls(1);
}

void CInstProfDlg::FillTotalStationList(int demo)
{
    m_Profiles->ResetContent();
    T2* t2 = Driver();
    if (demo) {
        m_Profiles->AddStringWithData(CString(CLoadStr(IDS_DEMO_GNSS)), TYPE_ROVER_DEMO);
        m_Profiles->AddStringWithData(CString(CLoadStr(IDS_DEMO_TS)), TYPE_TS_DEMO);
        m_Profiles->SelectByData(AppType() == TYPE_TS_DEMO ? TYPE_TS_DEMO : TYPE_ROVER_DEMO);
        return;
    }
    if (!t2)
        return;
    const int selected = t2->GetSelectedTsIndex();
    for (int i = 0; i < t2->GetProfileCount(); ++i) {
        CProfileT2* profile = t2->GetProfileAt(i);
        if (!profile || profile->Model == kDemoModelId)
            continue;
        const int item = m_Profiles->AddStringWithData(profile->Description, i);
        if (i == selected)
            m_Profiles->SetCurSel(item);
    }
    if (m_Profiles->GetCurSel() < 0 && m_Profiles->GetCount() > 0)
        m_Profiles->SetCurSel(0);
}

void CInstProfDlg::FillLaserList()
{
    m_Profiles->ResetContent();
    if (T2* t2 = Driver()) {
        t2->FillLaserProfileCombo(m_Profiles.get());
        if (m_Profiles->GetCurSel() < 0 && m_Profiles->GetCount() > 0)
            m_Profiles->SetCurSel(0);
    }
}

void CInstProfDlg::FillGnssList(int kind)
{
    m_Profiles->ResetContent();
    G2* g2 = Manager();
    if (!g2)
        return;
    // Profiles another program (a simulator started after this one) added
    // to the settings file are offered too.
    if (CSettingsXML* settings = App() ? App()->GetSettingsXML() : nullptr)
        settings->AdoptGnssProfilesAddedElsewhere();
    std::vector<CString> names;
    const int selected = g2->GetConfig()->FillProfileList(kind, &names);
    for (size_t i = 0; i < names.size(); ++i)
        m_Profiles->AddStringWithData(names[i], static_cast<long>(i));
    if (selected >= 0)
        m_Profiles->SetCurSel(selected);
}

void CInstProfDlg::RefreshControls(int disconnectOnChange)
{
    m_DisconnectOnChange = disconnectOnChange;
    bool handleSelection = false;
    switch (m_Type) {
    case TYPE_TOTAL_STATION:
        FillTotalStationList(0);
        handleSelection = true;
        break;
    case TYPE_TS_DEMO:
    case TYPE_ROVER_DEMO:
        FillTotalStationList(1);
        handleSelection = true;
        break;
    case TYPE_ROVER:
    case TYPE_REFERENCE:
        FillGnssList(m_Type);
        break;
    case TYPE_LASER:
        FillLaserList();
        handleSelection = true;
        break;
    default:
        m_Profiles->ResetContent();
        break;
    }
    if (handleSelection && m_Profiles->GetCount() > 0)
        OnProfileSelected();
    const bool demo = m_Type == TYPE_TS_DEMO || m_Type == TYPE_ROVER_DEMO;
    const bool none = HasNoInstrument(m_Type);
    const bool entries = m_Profiles->GetCount() > 0;
    const bool admin = MeasureUiServices::Get().IsAdminMode() == 1;
    m_btnNew->EnableWindow(!none && !demo && admin);
    m_btnDelete->EnableWindow(!none && !demo && admin && entries);
    m_btnConfigure->EnableWindow(!none && entries);
    m_Profiles->EnableWindow(!none && entries);
    UpdateConnectButton();
    m_DisconnectOnChange = 1;
    CheckTypeButton();
}

void CInstProfDlg::CheckTypeButton()
{
    int checked = IDC_NONE;
    switch (m_Type) {
    case TYPE_TOTAL_STATION:
        checked = IDC_TOTAL_STATION;
        break;
    case TYPE_LASER:
        checked = IDC_LASER;
        break;
    case TYPE_ROVER:
        checked = IDC_ROVER;
        break;
    case TYPE_REFERENCE:
        checked = IDC_REFERENCE;
        break;
    case TYPE_TS_DEMO:
    case TYPE_ROVER_DEMO:
        checked = IDC_DEMO;
        break;
    default:
        break;
    }
    for (int id : kTypeButtons)
        CheckDlgButton(id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

void CInstProfDlg::UpdateConnectButton()
{
    CWnd* ok = GetDlgItem(IDOK);
    if (!ok)
        return;
    const bool entries = m_Profiles->GetSafeHwnd() && m_Profiles->GetCount() > 0;
    bool enable = false;
    switch (m_Type) {
    case TYPE_TS_DEMO:
    case TYPE_ROVER:
    case TYPE_REFERENCE:
    case TYPE_ROVER_DEMO:
    case TYPE_NONE:
        enable = true;
        break;
    case TYPE_TOTAL_STATION:
    case TYPE_LASER:
        enable = entries;
        break;
    default:
        enable = false;
        break;
    }
    ok->EnableWindow(enable);
    if (IsInstrumentConnected() == 1) {
        SetOkButton(CLoadStr(IDS_DISCONNECT), IDI_DISCONNECT, IDI_DISCONNECT);
        m_FirstLabel = 0;
    } else {
        SetOkButton(CLoadStr(m_FirstLabel ? IDS_CONNECT_FIRST : IDS_CONNECT), IDI_CONNECT, IDI_CONNECT_DISABLED);
    }
    RefreshButtons();
}

void CInstProfDlg::OnProfileSelected()
{
    T2* t2 = Driver();
    G2* g2 = Manager();
    if (t2 && t2->IsConnected() && m_DisconnectOnChange == 1)
        t2->Disconnect(0);
    if (g2 && g2->IsConnected())
        g2->Disconnect(0, 0);
    const int item = m_Profiles->GetCurSel();
    const long data = item >= 0 ? static_cast<long>(m_Profiles->GetItemData(item)) : -1;
    if (m_Type == TYPE_TS_DEMO || m_Type == TYPE_ROVER_DEMO) {
        if (data == TYPE_TS_DEMO) {
            SetAppType(TYPE_TS_DEMO);
            m_DemoIsTotalStation = 1;
        } else {
            SetAppType(TYPE_ROVER_DEMO);
            if (g2)
                g2->GetConfig()->ActivateSelectedProfile(TYPE_ROVER_DEMO);
            m_DemoIsTotalStation = 0;
        }
        m_Type = AppType();
    }
    switch (AppType()) {
    case TYPE_TOTAL_STATION:
        if (t2 && data >= 0)
            t2->SelectProfile(static_cast<int>(data));
        break;
    case TYPE_LASER:
        if (t2 && data >= 0)
            t2->SelectLaserProfile(static_cast<int>(data));
        break;
    case TYPE_ROVER:
    case TYPE_REFERENCE:
        if (g2 && item >= 0)
            g2->GetConfig()->SelectProfileAt(AppType(), item);
        break;
    default:
        break;
    }
    UpdateConnectButton();
}

int CInstProfDlg::ProfileExists(const CString& name) const
{
    for (int i = 0; i < m_Profiles->GetCount(); ++i) {
        CString text;
        m_Profiles->GetLBText(i, text);
        if (text == name)
            return 1;
    }
    return 0;
}

void CInstProfDlg::ShowMessage(UINT text)
{
    CPrompt prompt(IDS_TITLE, this, 0, 0);
    prompt.ShowOk(CString(CLoadStr(text)), CString(), nullptr, IDI_MESSAGE, IDI_MESSAGE_DISABLED);
}

void CInstProfDlg::OnNewProfile()
{
    CString initial = CString(CLoadStr(IDS_NEW_NAME));
    for (;;) {
        CString name;
        if (m_HasPresetName) {
            name = m_PresetName;
            m_HasPresetName = 0;
        } else {
            CPrompt prompt(IDS_NEW_TITLE, this, 0, 0);
            if (prompt.AskText(CString(CLoadStr(IDS_NEW_MESSAGE)), initial, kProfileTextLimit) != 1)
                return;
            name = prompt.GetInputText();
        }
        name.Trim();
        if (!name.IsEmpty() && ProfileExists(name)) {
            ShowMessage(IDS_NAME_TAKEN);
            initial = name;
            continue;
        }
        m_strName = name;
        OnCreateProfile();
        return;
    }
}

void CInstProfDlg::OnCreateProfile()
{
    if (m_strName.IsEmpty()) {
        ShowMessage(IDS_EMPTY_NAME);
    } else {
        switch (m_Type) {
        case TYPE_TOTAL_STATION:
            if (T2* t2 = Driver())
                t2->AddProfile(m_strName);
            break;
        case TYPE_ROVER:
        case TYPE_REFERENCE:
        case TYPE_ROVER_DEMO:
            if (G2* g2 = Manager())
                g2->GetConfig()->AddProfile(m_Type, m_strName);
            break;
        case TYPE_LASER:
            if (T2* t2 = Driver())
                t2->AddLaserProfile(m_strName);
            break;
        default:
            break;
        }
    }
    SaveSettingsStore();
    m_strName.Empty();
    if (CWnd* w = GetDlgItem(IDC_CREATE))
        w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_NAME))
        w->ShowWindow(SW_HIDE);
    m_Profiles->ShowWindow(SW_SHOW);
    RefreshControls(0);
}

void CInstProfDlg::OnDeleteProfile()
{
    if (m_Profiles->GetCount() == 1) {
        ShowMessage(IDS_ONLY_PROFILE);
        return;
    }
    CPrompt prompt(IDS_TITLE, this, 0, 0);
    if (prompt.AskTwoChoices(CString(CLoadStr(IDS_DELETE_PROFILE)), 0, CString()) != 1)
        return;
    const int item = m_Profiles->GetCurSel();
    if (item < 0)
        return;
    const long data = static_cast<long>(m_Profiles->GetItemData(item));
    switch (m_Type) {
    case TYPE_TOTAL_STATION:
        if (T2* t2 = Driver())
            t2->DeleteProfile(static_cast<int>(data));
        break;
    case TYPE_ROVER:
    case TYPE_REFERENCE:
        if (G2* g2 = Manager())
            g2->GetConfig()->DeleteProfileAt(m_Type, item);
        break;
    case TYPE_LASER:
        if (T2* t2 = Driver())
            t2->DeleteLaserProfile(static_cast<int>(data));
        break;
    default:
        break;
    }
    SaveSettingsStore();
    RefreshControls(1);
}

void CInstProfDlg::OnConfigureProfile()
{
    int connected = 0;
    if (IsTotalStationSide(m_Type)) {
        if (T2* t2 = Driver()) {
            t2->ShowConfigurationSheet(this);
            connected = t2->IsConnected() == 1 ? 1 : 0;
        }
    } else if (IsGnss(m_Type)) {
        if (G2* g2 = Manager()) {
            // The receiver is let go while its profile is edited; the
            // profile editor's receiver page may connect it again.
            g2->Disconnect(0, 0);
            GnssServices::Get().ShowConfigMenu(*g2->GetConfig(), this);
            connected = g2->IsConnected();
        }
    }
    if (connected == 1) {
        // A connection made there closes the dialog, saved as Cancel saves.
        OnCancel();
        return;
    }
    RefreshControls(0);
}

void CInstProfDlg::SaveSettingsStore()
{
    MeasureUiServices::Get().SaveSettingsStore();
}

void CInstProfDlg::OnOK()
{
    CMeasureUiServices& services = MeasureUiServices::Get();
    services.SetInstrumentOption(m_nAuto);
    static int running = 0;
    if (running)
        return;
    running = 1;
    services.SaveProgramSettings();
    if (IsInstrumentConnected() == 1) {
        // Connected: the button disconnects, and the dialog stays open.
        DisconnectBoth();
        RefreshControls(1);
    } else if (ConnectInstrument(this, 1) == 1) {
        services.LogInstrumentSelected();
        EndDialog(IDOK);
    } else {
        UpdateConnectButton();
    }
    services.OnLinkStateChanged();
    services.NoteInstrumentDialogEnded(1);
    running = 0;
}

void CInstProfDlg::OnCancel()
{
    CMeasureUiServices& services = MeasureUiServices::Get();
    services.SetInstrumentOption(m_nAuto);
    services.SaveSettingsStore();
    services.SaveProgramSettings();
    RefreshInstrumentBars();
    services.LogInstrumentSelected();
    EndDialog(IDCANCEL);
    services.NoteInstrumentDialogEnded(0);
}

int CInstProfDlg::GetProfileCount() const
{
    return m_Profiles->GetSafeHwnd() ? m_Profiles->GetCount() : 0;
}

CString CInstProfDlg::GetProfileText(int index) const
{
    CString text;
    if (m_Profiles->GetSafeHwnd() && index >= 0 && index < m_Profiles->GetCount())
        m_Profiles->GetLBText(index, text);
    return text;
}

int CInstProfDlg::GetProfileSelection() const
{
    return m_Profiles->GetSafeHwnd() ? m_Profiles->GetCurSel() : -1;
}

CString CInstProfDlg::GetConnectLabel() const
{
    return GetButtonLabel(0);
}
