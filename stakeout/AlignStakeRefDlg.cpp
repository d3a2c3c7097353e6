/*
 * Runs the reference-line staking dialog as a thin layer over the calculator set by SetLogic.
 * Typed text travels from the controls through ApplyFields to the calculator, which accepts or
 * refuses it; the results come back as member texts and reach the screen in LoadFlags. The step
 * buttons and the stake button therefore apply the fields first, and stop with a prompt at the
 * offending control when a value is refused. Staking ends in OnOK, which hides the dialog and
 * hands the computed design point to the stake bar.
 */
#include "AlignStakeRefDlg.h"

#include "AlignStakeRefLogic.h"
#include "AlignmentVL.h"
#include "AlignSettings.h"
#include "AlignmentDlg.h"
#include "ComboEx.h"
#include "EditEx.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "StakeServices.h"
#include "StkManager.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

namespace {

constexpr const wchar_t* kHelpPage = L"StakeRefAlign.htm";
constexpr int kButtonsOkCancel = 3;
constexpr int kStakeIcon = 637;
constexpr int kStakeIconDisabled = 3103;
constexpr UINT kEditOptions = 256;
constexpr UINT kPromptIcon = 594;
constexpr UINT kPromptIconDisabled = 628;
constexpr int kRoadSettingsCommand = 8;

// A free function because the constructor needs the answer for its base class, before the dialog
// object exists.
bool RefLandscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape();
}

StkManager* RefManager()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetStakeManager() : nullptr;
}

} // namespace

CAlignStakeRefDlg::CAlignStakeRefDlg(StkManager* manager, CWnd* parent)
    : CKWDialog(RefLandscape() ? IDD_LANDSCAPE : IDD, parent),
      m_pManager(manager),
      m_StationEdit(std::make_unique<CEditEx>()),
      m_StationIntervalEdit(std::make_unique<CEditEx>()),
      m_OffsetEdit(std::make_unique<CEditEx>()),
      m_OffsetIntervalEdit(std::make_unique<CEditEx>()),
      m_VerticalOffsetEdit(std::make_unique<CEditEx>()),
      m_DirectionCombo(std::make_unique<CComboEx>())
{
}

CAlignStakeRefDlg::~CAlignStakeRefDlg() = default;

// The application is asked at each call and nothing is stored, so a manager that appears after the
// dialog was built is still found.
StkManager* CAlignStakeRefDlg::Manager() const { return m_pManager ? m_pManager : RefManager(); }

// Copies the calculator's texts only; the check boxes and the direction follow in LoadFlags.
// Passing null detaches the calculator and leaves the shown texts as they are.
void CAlignStakeRefDlg::SetLogic(CAlignStakeRefLogic* logic)
{
    m_pLogic = logic;
    if (!m_pLogic)
        return;
    m_pLogic->GetStationText(m_StationText);
    m_pLogic->GetStationIntervalText(m_StationIntervalText);
    m_pLogic->GetOffsetText(m_OffsetText);
    m_pLogic->GetOffsetIntervalText(m_OffsetIntervalText);
    m_pLogic->GetVerticalOffsetText(m_VerticalOffsetText);
    if (GetSafeHwnd())
        UpdateData(FALSE);
}

int CAlignStakeRefDlg::ShowModeless(int show)
{
    const int result = CKWDialog::ShowModeless(show);
    // OnInitDialog runs once per window, so a dialog that was merely hidden needs its flags read
    // afresh at each showing.
    LoadFlags();
    return result;
}

void CAlignStakeRefDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATION, *m_StationEdit);
    DDX_Control(pDX, IDC_STATION_INTERVAL, *m_StationIntervalEdit);
    DDX_Control(pDX, IDC_OFFSET, *m_OffsetEdit);
    DDX_Control(pDX, IDC_OFFSET_INTERVAL, *m_OffsetIntervalEdit);
    DDX_Control(pDX, IDC_VERTICAL_OFFSET, *m_VerticalOffsetEdit);
    // The combo is attached here but its selection is not exchanged: LoadFlags and ApplyFields
    // move the index by hand.
    DDX_Control(pDX, IDC_DIRECTION, *m_DirectionCombo);
    DDX_Text(pDX, IDC_STATION, m_StationText);
    DDX_Text(pDX, IDC_STATION_INTERVAL, m_StationIntervalText);
    DDX_Text(pDX, IDC_OFFSET, m_OffsetText);
    DDX_Text(pDX, IDC_OFFSET_INTERVAL, m_OffsetIntervalText);
    DDX_Text(pDX, IDC_VERTICAL_OFFSET, m_VerticalOffsetText);
    DDX_Check(pDX, IDC_AUTO_ADVANCE, m_AutoAdvanceCheck);
    DDX_Check(pDX, IDC_KEY_STATIONS, m_KeyStationsCheck);
}

BOOL CAlignStakeRefDlg::OnInitDialog()
{
    CString title = CLoadStr(IDS_TITLE);
    if (m_pLogic && m_pLogic->GetAlignment())
        title += m_pLogic->GetAlignment()->getName();
    SetTitle(title);
    SetButtonMode(kButtonsOkCancel);
    SetOkButton(CLoadStr(IDS_STAKE), kStakeIcon, kStakeIconDisabled);
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    // The edits and the combo are set up after the base call, whose data exchange attaches them to
    // their windows.
    for (CEditEx* edit : {m_StationEdit.get(), m_StationIntervalEdit.get(), m_OffsetEdit.get(),
                          m_OffsetIntervalEdit.get(), m_VerticalOffsetEdit.get()})
        if (edit->GetSafeHwnd())
            edit->Init(kEditOptions);
    // The order of the strings is the direction code: index 0 steps to the next station, index 1
    // to the previous one. The calculator treats 0 as forward, so the two must not be swapped.
    if (m_DirectionCombo->GetSafeHwnd()) {
        m_DirectionCombo->ResetContent();
        m_DirectionCombo->AddString(CLoadStr(IDS_STEP_NEXT));
        m_DirectionCombo->AddString(CLoadStr(IDS_STEP_PREVIOUS));
    }
    LoadFlags();
    return TRUE;
}

// Ends by writing all member texts to the controls, over whatever is typed there. Callers that
// changed a value must fetch its text into the member first.
void CAlignStakeRefDlg::LoadFlags()
{
    if (m_pLogic) {
        m_AutoAdvanceCheck = m_pLogic->GetAutoAdvance();
        m_KeyStationsCheck = m_pLogic->GetStopAtKeyStations();
        m_DirectionIndex = m_pLogic->GetDirection();
    }
    if (!GetSafeHwnd())
        return;
    if (m_DirectionCombo->GetSafeHwnd())
        m_DirectionCombo->SetCurSel(m_DirectionIndex);
    UpdateData(FALSE);
}

int CAlignStakeRefDlg::ApplyFields(CString* mainMessage, CString* stationIntervalMessage,
                                   CString* offsetIntervalMessage, int* offendingControl)
{
    if (!m_pLogic || !GetSafeHwnd())
        return 0;
    // Kept because UpdateData overwrites the members. Only a text that differs from its earlier
    // one is handed on, so an untouched offset of 1.23456 shown as 1.235 keeps its exact value.
    const CString station = m_StationText, stationInterval = m_StationIntervalText, offset = m_OffsetText,
                  offsetInterval = m_OffsetIntervalText, vertical = m_VerticalOffsetText;
    if (!UpdateData(TRUE))
        return 0;
    // With nothing selected the earlier direction stays in force.
    const int selection = m_DirectionCombo->GetSafeHwnd() ? m_DirectionCombo->GetCurSel() : CB_ERR;
    if (selection != CB_ERR)
        m_DirectionIndex = selection;
    // The flags and the direction are handed over before the texts are tested, so a refused text
    // further down does not hold them back.
    m_pLogic->SetAutoAdvance(m_AutoAdvanceCheck);
    m_pLogic->SetStopAtKeyStations(m_KeyStationsCheck);
    m_pLogic->SetDirection(m_DirectionIndex);
    auto refuse = [&](int control) {
        if (offendingControl)
            *offendingControl = control;
        return 0;
    };
    if (mainMessage) {
        if (m_StationText != station && !m_pLogic->SetStationText(m_StationText, mainMessage))
            return refuse(IDC_STATION);
        if (m_OffsetText != offset && !m_pLogic->SetOffsetText(m_OffsetText, mainMessage))
            return refuse(IDC_OFFSET);
        if (m_VerticalOffsetText != vertical && !m_pLogic->SetVerticalOffsetText(m_VerticalOffsetText, mainMessage))
            return refuse(IDC_VERTICAL_OFFSET);
    }
    // The setter runs before the message pointer is looked at. Without a message a refused
    // interval is passed over and the calculator keeps the one it had.
    if (m_StationIntervalText != stationInterval &&
        !m_pLogic->SetStationIntervalText(m_StationIntervalText, stationIntervalMessage) && stationIntervalMessage)
        return refuse(IDC_STATION_INTERVAL);
    if (m_OffsetIntervalText != offsetInterval &&
        !m_pLogic->SetOffsetIntervalText(m_OffsetIntervalText, offsetIntervalMessage) && offsetIntervalMessage)
        return refuse(IDC_OFFSET_INTERVAL);
    return 1;
}

void CAlignStakeRefDlg::Refuse(const CString& message, int control)
{
    CPrompt prompt(IDS_PROMPT_TITLE, this, 4, 0);
    prompt.ShowSingleButton(message, CString(), nullptr, kPromptIcon, kPromptIconDisabled);
    // After the prompt closes, the focus returns to the refused field with its whole text
    // selected, so typing replaces it.
    if (CWnd* edit = GetDlgItem(control)) {
        edit->SetFocus();
        if (auto* e = dynamic_cast<CEdit*>(edit))
            e->SetSel(0, -1);
    }
}

// With no messages given, the flags and changed intervals are taken over and a bad interval raises
// no prompt.
void CAlignStakeRefDlg::OnSettingChanged()
{
    if (ApplyFields(nullptr, nullptr, nullptr, nullptr) == 1)
        LoadFlags();
}

// The typed station, offsets and station interval must be accepted first, because the step starts
// from the calculator's station and uses its interval.
void CAlignStakeRefDlg::OnStationStep(int up)
{
    CString message, intervalMessage;
    int control = IDC_STATION;
    if (!ApplyFields(&message, &intervalMessage, nullptr, &control)) {
        Refuse(message.IsEmpty() ? intervalMessage : message, control);
        return;
    }
    if (up)
        m_pLogic->NextStation();
    else
        m_pLogic->PreviousStation();
    // Fetched before LoadFlags, which writes the member to the control; in the other order the old
    // station would stay on the screen.
    m_pLogic->GetStationText(m_StationText);
    LoadFlags();
}

void CAlignStakeRefDlg::OnOffsetStep(int up)
{
    CString intervalMessage;
    int control = IDC_OFFSET_INTERVAL;
    // Only the offset interval can be refused here, as the main message is null.
    if (!ApplyFields(nullptr, nullptr, &intervalMessage, &control)) {
        Refuse(intervalMessage, control);
        return;
    }
    // The step starts from the calculator's offset, not from typed text.
    if (up)
        m_pLogic->OffsetUp();
    else
        m_pLogic->OffsetDown();
    m_pLogic->GetOffsetText(m_OffsetText);
    LoadFlags();
}

// Checks the fields, clears the map view bar and the alignment list out of the way, then stakes if
// the manager is ready. The dialog is hidden, not closed through the base class, since it is used
// again.
void CAlignStakeRefDlg::OnOK()
{
    CString message;
    int control = IDC_STATION;
    if (!ApplyFields(&message, nullptr, nullptr, &control)) {
        Refuse(message, control);
        return;
    }
    CVLBaseApp* app = GetVLBaseApp();
    if (CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr)
        frame->ShowMapViewBar(0);
    StkManager* manager = Manager();
    if (manager && manager->HasAlignmentDlg())
        if (CAlignmentDlg* list = manager->GetAlignmentDlg(); list && list->GetSafeHwnd())
            list->HideModeless();
    if (manager && manager->EnsureReadyToStake() == 1) {
        HideModeless();
        Pnt design;
        double station = 0.0, offset = 0.0;
        CString failure;
        // m_pLogic needs no test here: ApplyFields returns 1 only when a calculator is set.
        if (m_pLogic->ComputeDesignPoint(design, &station, &offset, &failure)) {
            StakeServices::Get().ShowRefLineStakeBar(m_pLogic->GetAlignment(), design, station, offset, m_pLogic);
        } else {
            CPrompt prompt(L"", this, 0, 0);
            prompt.ShowSingleButton(failure, CString(), nullptr, kPromptIcon, kPromptIconDisabled);
        }
        return;
    }
    // Not ready to stake: an open road settings dialog gets a command. It is posted, not sent, so
    // it is handled after this function has returned and this dialog is hidden.
    if (manager && manager->HasAlignmentDlg())
        if (CAlignSettings* settings = manager->GetRoadSettingsDlg(); settings && settings->GetSafeHwnd())
            settings->PostMessage(WM_COMMAND, kRoadSettingsCommand, 0);
    HideModeless();
}

// A notification handled here returns TRUE; the same controls with other codes, and all other
// controls, go on to the base class.
BOOL CAlignStakeRefDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_AUTO_ADVANCE:
    case IDC_KEY_STATIONS:
        if (code == BN_CLICKED) {
            OnSettingChanged();
            return TRUE;
        }
        break;
    case IDC_DIRECTION:
        if (code == CBN_SELCHANGE) {
            OnSettingChanged();
            return TRUE;
        }
        break;
    case IDC_STATION_DOWN:
    case IDC_STATION_UP:
        if (code == BN_CLICKED) {
            OnStationStep(id == IDC_STATION_UP);
            return TRUE;
        }
        break;
    case IDC_OFFSET_DOWN:
    case IDC_OFFSET_UP:
        if (code == BN_CLICKED) {
            OnOffsetStep(id == IDC_OFFSET_UP);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}
