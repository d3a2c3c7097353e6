/*
 * Runs a dialog that sets the target, EDM mode and height for the backsight (page 0) and the
 * foresight (page 1), plus a temporary height. OnInitDialog copies the settings' target collection
 * into m_Working and caches its two indices; the handlers change that copy and the cached members,
 * then call UpdateDisplay, which rebuilds the menus and fields from them. CheckHeights stands
 * before page changes, menus and OK, because it stores typed heights as well as testing them. OnOK
 * hands the result to the driver, the settings collection and the file, in that order.
 */
#include "TargetManager.h"

#include "Btn.h"
#include "LoadStr.h"
#include "Menu1Dlg.h"
#include "Prompt.h"
#include "SettingsXML.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "TargetHeightDefaults.h"
#include "TargetListDlg.h"
#include "TargetUnits.h"
#include "App.h"
#include "VLBaseApp.h"

using namespace vl::targets;

namespace {

constexpr int kButtonsOkCancel = 3;
constexpr int kPromptSound = 4;
constexpr int kPageIconSize = 32;
// Driver target kinds: foresight, backsight, temporary.
constexpr int kKindForesight = 1;
constexpr int kKindBacksight = 2;
constexpr int kKindTemporary = 3;
constexpr int kTypeTotalStationDemo = 3;
constexpr double kMillimetresPerMetre = 1000.0;

// Asked afresh at each use instead of cached; without a driver the generic family decides which
// targets are listed.
int Family()
{
    T2* t2 = Driver();
    return t2 ? t2->GetTargetFamily() : kFamilyGeneric;
}

// The driver's answers are compared with 1, so any other value counts as no. A mode with tape 1
// and reflectorless 0 suits tape targets only; a mode with both at 0 suits prisms only.
bool EdmSuits(T2* t2, int index, int type)
{
    const bool reflectorless = t2->IsReflectorlessEdmMode(index) == 1;
    const bool tape = t2->IsTapeOrFoilEdmMode(index) == 1;
    switch (type) {
    case kTypePrism: return !reflectorless && !tape;
    case kTypeTape: return tape;
    // Every type other than prism and tape is treated as reflectorless.
    default: return reflectorless;
    }
}

const wchar_t* HelpPage(int family)
{
    if (family == 1 || family == 5 || family == 6)
        return L"screen_target_manager_Leica.htm";
    return IsKestrinFamily(family) ? L"screen_target_manager_Kestrin.htm" : L"screen_target_manager.htm";
}

} // namespace

// Only the value 1 opens the backsight page; 0 or 2, say, both open the foresight page. The number
// is just stored here, and OnInitDialog shows the page once the controls exist.
CTargetManager::CTargetManager(CWnd* parent, int openOnBacksight)
    : CKWDialog(GetVLBaseApp() && GetVLBaseApp()->IsLandscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, parent),
      m_Page(openOnBacksight == 1 ? 0 : 1)
{
    // The position in this array is the page number, which ShowPage and OnPageButton rely on.
    m_PageButtons[0] = std::make_unique<CBtn>();
    m_PageButtons[1] = std::make_unique<CBtn>();
}

CTargetManager::~CTargetManager() = default;

BOOL CTargetManager::OnInitDialog()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    // A copy by value, so edits to m_Working stay out of the store's collection until OnOK assigns
    // it back. Without a store, m_Working keeps its initial content.
    if (CTargetCollection* targets = store ? store->GetTargetCollection() : nullptr)
        m_Working = *targets;
    T2* t2 = Driver();
    m_TempHeight = t2 ? t2->GetTargetHeight(kKindTemporary) : 0.0;
    const int family = Family();
    SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(HelpPage(family));
    SetButtonMode(kButtonsOkCancel);
    CKWDialog::OnInitDialog();

    m_PageButtons[0]->Initialize(this, IDC_BACKSIGHT, 0, CString(CLoadStr(IDS_BACKSIGHT)), 1, kPageIconSize, 0);
    m_PageButtons[1]->Initialize(this, IDC_FORESIGHT, 0, CString(CLoadStr(IDS_FORESIGHT)), 1, kPageIconSize, 0);
    SetDlgItemText(IDC_TARGET, CString(CLoadStr(IDS_TARGET_MENU)));
    SetDlgItemText(IDC_EDM, kEdmPlaceholder);
    SetDlgItemText(IDC_USE_TEMP, CString(CLoadStr(IDS_USE_TEMP)));
    SetDlgItemText(IDC_RESET_TEMP, CString(CLoadStr(IDS_RESET_TEMP)));
    SetDlgItemText(IDC_HEIGHT_DEFAULTS, CString(CLoadStr(IDS_HEIGHT_DEFAULTS)));
    for (const int id : {IDC_TYPE_COMBO, IDC_ICON_COMBO})
        if (CWnd* combo = GetDlgItem(id))
            combo->ShowWindow(SW_HIDE);

    ShowPage(m_Page);
    // The indices are checked against the current family before they are cached. From here on the
    // pages change m_Foresight and m_Backsight, and OnOK puts them back into the collection.
    m_Working.ValidateIndices(family);
    m_Foresight = m_Working.GetForesightIndex();
    m_Backsight = m_Working.GetBacksightIndex();
    if (CTarget* t = m_Working.GetAt(m_Foresight))
        t->EnsureEdmModeForType();
    if (CTarget* t = m_Working.GetAt(m_Backsight))
        t->EnsureEdmModeForType();
    // m_TempAtOpen records that the temporary kind was already on, since OnOK restores the earlier
    // kind only in that case.
    if (t2 && t2->GetTargetKind() == kKindTemporary)
        m_UseTemp = m_TempAtOpen = 1;
    // The target button is locked in this mode because UpdateDisplay chooses the target itself.
    if (t2 && t2->IsDisto3DActive())
        if (CWnd* b = GetDlgItem(IDC_TARGET))
            b->EnableWindow(FALSE);
    UpdateDisplay();
    // Pole 1 wins if both are active. With pole 1 the height field is disabled, as ShowHeights
    // takes the value from the driver; with pole 2 it stays editable.
    const int pole = t2 ? (t2->IsAutoPoleActive(1) ? 1 : t2->IsAutoPoleActive(2) ? 2 : 0) : 0;
    if (pole) {
        // The tilt pole measures foresights only, at its own height.
        if (CWnd* height = GetDlgItem(IDC_HEIGHT))
            height->EnableWindow(pole == 2);
        for (const int id : {IDC_DEFAULT_HEIGHT, IDC_USE_TEMP, IDC_TEMP, IDC_RESET_TEMP, IDC_TEMP_LABEL})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
        if (CWnd* back = GetDlgItem(IDC_BACKSIGHT))
            back->EnableWindow(FALSE);
        m_PageButtons[1]->SetCheck(1);
    }
    return TRUE;
}

// Sets the page and its buttons but does not refill any field, so callers follow it with
// UpdateDisplay. The temporary height controls belong to the foresight page, and CheckHeights
// skips the temporary field while it is hidden.
void CTargetManager::ShowPage(int page)
{
    m_Page = page;
    for (const int id : {IDC_TEMP, IDC_USE_TEMP, IDC_RESET_TEMP, IDC_TEMP_LABEL})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(page == 1 ? SW_SHOW : SW_HIDE);
    m_PageButtons[1]->SetCheck(page == 1 ? 1 : 0);
    m_PageButtons[0]->SetCheck(page == 1 ? 0 : 1);
}

// Without a target the label is shown with no value after it.
void CTargetManager::UpdateConstantLabel(const CTarget* selected)
{
    const int family = Family();
    const UINT text = family == 1 || family == 5 ? IDS_CONSTANT_PRISM
                      : IsKestrinFamily(family)  ? IDS_CONSTANT_KESTRIN
                                                 : IDS_CONSTANT_OTHER;
    CString label = CString(CLoadStr(text));
    if (selected)
        label += FormatMillimetres(selected->GetPrismConstant());
    SetDlgItemText(IDC_CONSTANT, label);
}

// A field is rewritten only while its flag is set. After a failed read the flag is 0, so a redraw
// leaves the user's text in place to be corrected.
void CTargetManager::ShowHeights()
{
    T2* t2 = Driver();
    if (m_HeightValid) {
        const CTarget* target = PageTarget();
        double metres = target ? target->GetHeight() : 0.0;
        // The driver's foresight height replaces the one stored in the target for display; the
        // target itself is not changed.
        if (t2 && t2->IsAutoPoleActive(1))
            metres = t2->GetTargetHeight(kKindForesight);
        m_HeightText = FormatHeight(metres);
        SetDlgItemText(IDC_HEIGHT, m_HeightText);
    }
    if (m_TempValid) {
        m_TempText = FormatHeight(m_TempHeight);
        SetDlgItemText(IDC_TEMP, m_TempText);
    }
}

void CTargetManager::UpdateDisplay()
{
    T2* t2 = Driver();
    const int family = Family();
    // The target menu: the family's targets and the user's own.
    m_TargetMenu.clear();
    // This list runs parallel to m_TargetMenu and must be filled in step with it. Menu entries
    // carry collection indices, not row numbers: if targets 0, 3 and 4 are listed, the second row
    // holds 3.
    m_TargetPictures.clear();
    for (int i = 0; i < m_Working.GetCount(); ++i) {
        const CTarget& t = *m_Working.GetAt(i);
        if (!IsTargetListedInFamily(t, family))
            continue;
        m_TargetMenu.emplace_back(t.GetName(), i);
        m_TargetPictures.push_back(CTargetCollection::GetIconPictures(t.GetIcon(), 0));
    }
    if (t2 && t2->IsDisto3DActive()) {
        // Starts from the first listed target, or 0 when none is listed, and prefers the first one
        // with the default reflectorless name. Both sights then use it.
        int reflectorless = m_TargetMenu.empty() ? 0 : m_TargetMenu.front().second;
        for (int i = 0; i < m_Working.GetCount(); ++i)
            if (m_Working.GetAt(i)->GetName() == kDefaultReflectorlessName) {
                reflectorless = i;
                break;
            }
        m_SelectedTarget = m_Foresight = m_Backsight = reflectorless;
    } else {
        m_SelectedTarget = PageIndex();
    }
    bool listed = false;
    for (const auto& entry : m_TargetMenu)
        listed = listed || entry.second == m_SelectedTarget;
    if (!listed && !m_TargetMenu.empty())
        m_SelectedTarget = m_TargetMenu.front().second;
    const CTarget* selected = m_Working.GetAt(m_SelectedTarget);
    SetDlgItemText(IDC_TARGET, selected ? selected->GetName() : CString(CLoadStr(IDS_TARGET_MENU)));
    if (const CTarget* back = m_Working.GetAt(m_Backsight))
        m_PageButtons[0]->SetIcon(static_cast<int>(CTargetCollection::GetIconPictures(back->GetIcon(), 0)),
                                  kPageIconSize, kPageIconSize);
    if (const CTarget* fore = m_Working.GetAt(m_Foresight))
        m_PageButtons[1]->SetIcon(static_cast<int>(CTargetCollection::GetIconPictures(fore->GetIcon(), 0)),
                                  kPageIconSize, kPageIconSize);
    UpdateConstantLabel(selected);

    // The EDM modes of the instrument model that suit the page's target.
    m_EdmMenu.clear();
    CTarget* target = PageTarget();
    // The modes are read from 0 up to the first empty name, with kTargetEdmModes as the upper
    // limit. If names 0 to 4 are filled and 5 is empty, five modes are tested.
    if (t2 && target)
        for (int i = 0; i < kTargetEdmModes && !t2->GetEdmLongName(i).IsEmpty(); ++i)
            if (EdmSuits(t2, i, target->GetType()))
                m_EdmMenu.emplace_back(t2->GetEdmLongName(i), i);
    CWnd* edm = GetDlgItem(IDC_EDM);
    // With no driver, no target or no suitable mode, one standard entry is shown and the button is
    // disabled; the target's stored mode is left alone.
    if (m_EdmMenu.empty()) {
        m_EdmMenu.emplace_back(kEdmStandard, 0);
        m_SelectedEdm = 0;
        SetDlgItemText(IDC_EDM, kEdmStandard);
        if (edm)
            edm->EnableWindow(FALSE);
    } else {
        if (edm)
            edm->EnableWindow(TRUE);
        // A filled menu implies that both t2 and target exist, so neither is tested again. The
        // mode is adjusted to the target type before it is read for display.
        target->EnsureEdmModeForType();
        m_SelectedEdm = target->GetEdmMode();
        SetDlgItemText(IDC_EDM, t2->GetEdmLongName(m_SelectedEdm));
    }

    ShowHeights();
    if (CWnd* button = GetDlgItem(IDC_DEFAULT_HEIGHT)) {
        const bool prism = !target || target->GetType() == kTypePrism;
        button->SetWindowText(CString(CLoadStr(prism ? IDS_DEFAULT_PRISM : IDS_DEFAULT_OTHER)));
    }
    CheckDlgButton(IDC_USE_TEMP, m_UseTemp ? BST_CHECKED : BST_UNCHECKED);
    for (const int id : {IDC_TEMP, IDC_RESET_TEMP})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(m_UseTemp ? TRUE : FALSE);
}

// Keeps the raw text only and always returns 1; reading the numbers is left to CheckHeights.
int CTargetManager::SaveControls()
{
    GetDlgItemText(IDC_HEIGHT, m_HeightText);
    GetDlgItemText(IDC_TEMP, m_TempText);
    return 1;
}

// Reads one height field; a text that does not read leaves the field as
// typed and clears its flag. With the reason in *error.
int CTargetManager::LeaveHeight(int temporary)
{
    CString text;
    GetDlgItemText(temporary ? IDC_TEMP : IDC_HEIGHT, text);
    double metres = 0.0;
    CString error;
    // The message stays local, so leaving a field with a bad value is silent; CheckHeights is
    // where the user gets to see it.
    if (!ParseHeight(text, &metres, &error)) {
        (temporary ? m_TempValid : m_HeightValid) = 0;
        return 0;
    }
    // The temporary height waits in m_TempHeight until OnOK, while the ordinary height goes
    // straight into the working target.
    if (temporary) {
        m_TempHeight = metres;
        m_TempValid = 1;
    } else {
        if (CTarget* target = PageTarget())
            target->SetHeight(metres);
        m_HeightValid = 1;
    }
    return 1;
}

// Stops at the first unreadable field and returns 0. A good height is already stored by then even
// if the temporary one fails afterwards.
int CTargetManager::CheckHeights()
{
    for (const int temporary : {0, 1}) {
        const int id = temporary ? IDC_TEMP : IDC_HEIGHT;
        CWnd* field = GetDlgItem(id);
        // A hidden field could not be corrected by the user, so it must not block the dialog.
        if (temporary && field && !field->IsWindowVisible())
            continue;
        CString text;
        GetDlgItemText(id, text);
        double metres = 0.0;
        CString error;
        if (ParseHeight(text, &metres, &error)) {
            LeaveHeight(temporary);
            continue;
        }
        (temporary ? m_TempValid : m_HeightValid) = 0;
        CPrompt prompt(CString(CLoadStr(temporary ? IDS_BAD_TEMP : IDS_BAD_HEIGHT)), this, kPromptSound, 0);
        prompt.ShowOk(error, CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
        if (field) {
            // Focus goes back to the bad field with all its text selected, so that typing replaces
            // it.
            field->SetFocus();
            SendDlgItemMessage(id, EM_SETSEL, 0, -1);
        }
        return 0;
    }
    return 1;
}

void CTargetManager::OnPageButton(int page)
{
    // This comes before ShowPage because it stores the typed height in the target of the page
    // being left. On failure the clicked button gets its old state back: with page 1 open, a click
    // on button 0 is unchecked again.
    if (!CheckHeights()) {
        m_PageButtons[page]->SetCheck(page == m_Page ? 1 : 0);
        return;
    }
    ShowPage(page);
    UpdateDisplay();
}

void CTargetManager::OnTargetMenu()
{
    if (!CheckHeights()) {
        m_SelectedTarget = PageIndex();
        if (const CTarget* t = PageTarget())
            SetDlgItemText(IDC_TARGET, t->GetName());
        return;
    }
    CMenu1Dlg page(this);
    page.SetTitle(CLoadStr(IDS_TARGET_MENU));
    page.SetButtonMode(kButtonsOkCancel);
    page.SetOkButton(CLoadStr(IDS_LIST_BUTTON), kPictureUser, kPictureUser + kAlternateOffset);
    page.SetCancelButton(CLoadStr(IDS_MENU_BACK));
    for (std::size_t i = 0; i < m_TargetMenu.size(); ++i)
        page.AddItem(m_TargetMenu[i].first, m_TargetMenu[i].second, static_cast<int>(m_TargetPictures[i]), 0, 1);
    // Picking an entry returns its collection index as the action. The OK button is relabelled
    // here to open the target list, so RESULT_OK does not mean a choice was made.
    const int result = page.ShowMenu(1);
    if (result == CMenu1Dlg::RESULT_PICKED && page.GetSelectedAction() >= 0) {
        m_SelectedTarget = page.GetSelectedAction();
    } else if (result == CMenu1Dlg::RESULT_OK) {
        CTargetListDlg list(this);
        // The list edits m_Working directly, so indices may point elsewhere or past the end
        // afterwards; the choice is looked up again below.
        list.SetData(&m_Working, PageIndex(), Family());
        list.DoModal();
        // The target the list ends on (a new one, a copy) is the choice.
        const CTarget* chosen = m_Working.GetAt(list.GetSelectedTarget());
        if (chosen && IsTargetListedInFamily(*chosen, Family()))
            m_SelectedTarget = list.GetSelectedTarget();
        else if (!m_Working.GetAt(m_SelectedTarget))
            m_SelectedTarget = 0;
    }
    // Covers deletions in the list: an old choice of 7 with seven targets left is out of range and
    // becomes 0.
    if (m_SelectedTarget >= m_Working.GetCount())
        m_SelectedTarget = 0;
    if (const CTarget* t = m_Working.GetAt(m_SelectedTarget))
        SetDlgItemText(IDC_TARGET, t->GetName());
    // PageIndex gives a reference, so this stores the choice as the page's foresight or backsight
    // index.
    PageIndex() = m_SelectedTarget;
    UpdateDisplay();
}

void CTargetManager::OnEdmMenu()
{
    if (!CheckHeights())
        return;
    CMenu1Dlg page(this);
    page.SetTitle(CLoadStr(IDS_TITLE));
    page.SetCancelButton(CLoadStr(IDS_MENU_BACK));
    for (const auto& entry : m_EdmMenu)
        page.AddItem(entry.first, entry.second, 0, 0, 1);
    if (page.ShowMenu(0) != CMenu1Dlg::RESULT_PICKED || page.GetSelectedAction() < 0)
        return;
    m_SelectedEdm = page.GetSelectedAction();
    for (const auto& entry : m_EdmMenu)
        if (entry.second == m_SelectedEdm)
            SetDlgItemText(IDC_EDM, entry.first);
    // The mode is kept in the target, where UpdateDisplay reads it back.
    if (CTarget* target = PageTarget())
        target->SetEdmMode(m_SelectedEdm, 0, nullptr);
    UpdateDisplay();
}

BOOL CTargetManager::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    T2* t2 = Driver();
    if (code == EN_KILLFOCUS && (id == IDC_HEIGHT || id == IDC_TEMP)) {
        // A readable height is stored and redrawn in its standard format; an unreadable one stays
        // as typed.
        if (LeaveHeight(id == IDC_TEMP))
            UpdateDisplay();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CKWDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_BACKSIGHT: OnPageButton(0); return TRUE;
    case IDC_FORESIGHT: OnPageButton(1); return TRUE;
    case IDC_TARGET: OnTargetMenu(); return TRUE;
    case IDC_EDM: OnEdmMenu(); return TRUE;
    case IDC_USE_TEMP:
        if (CheckHeights())
            m_UseTemp = m_UseTemp ? 0 : 1;
        // The box is set from m_UseTemp in either case, so a refused change also puts the tick
        // back.
        CheckDlgButton(IDC_USE_TEMP, m_UseTemp ? BST_CHECKED : BST_UNCHECKED);
        UpdateDisplay();
        return TRUE;
    case IDC_RESET_TEMP:
        m_TempHeight = t2 ? t2->GetTemporaryHeight() : 0.0;
        // Setting the flag lets ShowHeights overwrite text that could not be read, which is why no
        // height check comes first.
        m_TempValid = 1;
        UpdateDisplay();
        return TRUE;
    case IDC_DEFAULT_HEIGHT:
        if (CTarget* target = PageTarget()) {
            target->SetHeight(!t2                              ? 0.0
                              : target->GetType() != kTypePrism ? t2->GetReflectorlessHeight()
                                                                : t2->GetPrismHeight());
            m_HeightValid = 1;
        }
        UpdateDisplay();
        return TRUE;
    case IDC_HEIGHT_DEFAULTS:
        if (CheckHeights()) {
            CTargetHeightDefaults defaults(this);
            defaults.DoModal();
            UpdateDisplay();
        }
        return TRUE;
    default:
        return CKWDialog::OnCommand(wParam, lParam);
    }
}

void CTargetManager::OnOK()
{
    if (!SaveControls())
        return;
    // With no targets the dialog closes without writing to the driver, the store or the file.
    if (m_Working.GetCount() == 0) {
        CKWDialog::OnOK();
        return;
    }
    if (!CheckHeights())
        return;
    T2* t2 = Driver();
    // The indices must be in m_Working before it is assigned to the store's collection below.
    m_Working.SetForesightIndex(m_Foresight);
    m_Working.SetBacksightIndex(m_Backsight);
    if (t2) {
        t2->SetTargetHeight(m_TempHeight, kKindTemporary);
        // The earlier kind is restored only when the temporary one was on at opening and is now
        // off. If it was off both times, the driver's kind is not touched.
        if (m_UseTemp)
            t2->SetTargetKind(kKindTemporary);
        else if (m_TempAtOpen)
            t2->RestoreTargetKind();
        // Constants are held in millimetres and the driver takes metres: 17.5 becomes 0.0175.
        if (const CTarget* back = m_Working.GetAt(m_Backsight))
            t2->SetPrismOffset(back->GetPrismConstant() / kMillimetresPerMetre, kKindBacksight);
        if (const CTarget* fore = m_Working.GetAt(m_Foresight))
            t2->SetPrismOffset(fore->GetPrismConstant() / kMillimetresPerMetre, kKindForesight);
    }
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* store = app ? app->GetSettingsXML() : nullptr;
    if (CTargetCollection* targets = store ? store->GetTargetCollection() : nullptr) {
        *targets = m_Working;
        // The indices go to the profile before the file is written, so that
        // the file holds the profile's new targets.
        targets->StoreIndices(t2 ? t2->GetProfile() : nullptr,
                              app->GetInstrumentType() == kTypeTotalStationDemo ? 1 : 0);
        if (t2)
            t2->SyncProfileWithList(0);
        targets->SaveSettings(app->GetExeDir() + L"\\Settings.xml");
        // A failure here is reported, but the settings are already saved and the dialog still
        // closes.
        if (!targets->ApplyToInstrument() && t2)
            t2->ReportLastError(0, CString());
    }
    // Posted rather than sent, so OnOK does not wait for the frame to handle it. The string
    // identifies the message, so a receiver must register exactly the same spelling.
    if (CWnd* frame = AfxGetMainWnd())
        frame->PostMessage(RegisterWindowMessage(L"ZT_TaregtUpdate"), 0, 0);
    CKWDialog::OnOK();
}
