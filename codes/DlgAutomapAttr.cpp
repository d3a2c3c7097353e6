/*
 * Edits a copy of one feature code's values in a dialog that switches between an attribute page
 * and a shared picture list. EditEntry copies the values in and runs the dialog, and the caller
 * then passes the entry to Apply to write them back. In between, SaveFields moves the controls
 * into the members and LoadFields moves them out again. Showing the attribute page reloads its
 * controls from the members, so fields must be saved before that page is left or redrawn. The
 * current page decides what a click in the list or the OK button does.
 */
#include "DlgAutomapAttr.h"

#include "AutomapCollectionVL.h"
#include "AutomapFile.h"
#include "AutomapImages.h"
#include "AutomapServices.h"
#include "FrameKitRuntime.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

enum : UINT {
    IDS_TITLE = 20940,
    IDS_SYMBOL = 20942,
    IDS_MARKER_COLOUR = 20943,
    IDS_LINE_COLOUR = 20944,
    IDS_CANCEL = 24735,
    IDS_SIZE_INVALID = 16230,
    IDS_SYMBOL_INVALID = 16231,
    IDS_MARKER_COLOUR_INVALID = 70400,
    IDS_LINE_COLOUR_INVALID = 70401,
    IDS_FAULT_TITLE = 70402,
    IDS_DESCRIPTION_INVALID = 70403,
    IDS_LAYER_INVALID = 70404,
    IDS_DESCRIPTION = 70409,
    IDS_LAYER = 70410,
    IDS_CONNECT = 70411,
    IDS_DTM_EXCLUDE = 70412,
    IDS_MARKER_SIZE = 70413,
};
enum : UINT { IDI_PROMPT_OK = 594, IDI_PROMPT_OK_DISABLED = 628 };
constexpr int kPromptSound = 4;
constexpr int kButtonsOkCancel = 3;
// A typed 9.99 converts to this same float, so it passes the "greater than" test in Validate.
constexpr float kMaxMarkerSize = 9.99f;

// Controls of the attribute page.
constexpr int kAttributeControls[] = {
    CDlgAutomapAttr::IDC_MARKER_SIZE,       CDlgAutomapAttr::IDC_DESCRIPTION,      CDlgAutomapAttr::IDC_LAYER,
    CDlgAutomapAttr::IDC_CONNECT,           CDlgAutomapAttr::IDC_DTM_EXCLUDE,      CDlgAutomapAttr::IDC_SYMBOL,
    CDlgAutomapAttr::IDC_MARKER_COLOUR,     CDlgAutomapAttr::IDC_LINE_COLOUR,      CDlgAutomapAttr::IDC_DESCRIPTION_LABEL,
    CDlgAutomapAttr::IDC_LAYER_LABEL,       CDlgAutomapAttr::IDC_SIZE_LABEL,       CDlgAutomapAttr::IDC_SYMBOL_LABEL,
    CDlgAutomapAttr::IDC_MARKER_COLOUR_LABEL, CDlgAutomapAttr::IDC_LINE_COLOUR_LABEL,
};
// The three picker buttons, the page each opens and its caption.
constexpr int kPickerButtons[3] = {CDlgAutomapAttr::IDC_SYMBOL, CDlgAutomapAttr::IDC_MARKER_COLOUR,
                                   CDlgAutomapAttr::IDC_LINE_COLOUR};
// The three picker arrays run in parallel: button i opens page PAGE_SYMBOL + i under caption i,
// and its icon is kept at index i too. A new picker must be added at the same position everywhere.
constexpr UINT kPickerCaptions[3] = {IDS_SYMBOL, IDS_MARKER_COLOUR, IDS_LINE_COLOUR};

CHiDpi Dpi()
{
    return CKWDialog::AppScaling();
}

} // namespace

CDlgAutomapAttr::CDlgAutomapAttr(CWnd* parent) : CKWDialog(TemplateId(), parent) {}

CDlgAutomapAttr::~CDlgAutomapAttr()
{
    ReleaseIcons();
}

// Asked once, in the constructor, so a dialog object keeps the template of the orientation it was
// made in. Without an application object it is the IDD template.
UINT CDlgAutomapAttr::TemplateId()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? IDD_LANDSCAPE : IDD;
}

// ImageList_GetIcon hands out icons that the caller must destroy. Clearing each handle through the
// reference lets this run again, from SetButtonIcons and from the destructor, without destroying
// an icon twice.
void CDlgAutomapAttr::ReleaseIcons()
{
    for (HICON& icon : m_hIcons) {
        if (icon)
            DestroyIcon(icon);
        icon = nullptr;
    }
}

// Gives 0 both for Cancel and for an entry without a feature, in which case no dialog opens. The
// entry pointer is kept, because FillLayers reaches the collection through it, so the entry must
// live as long as the dialog runs.
int CDlgAutomapAttr::EditEntry(AutomapObjectVL* entry)
{
    m_pEntry = entry;
    m_pFeature = entry ? entry->GetFeature() : nullptr;
    if (!m_pFeature)
        return 0;
    const FeatureControl& f = *m_pFeature;
    m_strName = entry->getName();
    m_fMarkerSize = f.m_fMarkerSize;
    m_strDescription = f.m_strDescription;
    // The check boxes work with 0 and 1, so 'y' or 'Y' becomes 1 and so does a non-zero exclusion
    // value.
    m_nConnect = f.IsConnected() ? 1 : 0;
    m_nDtmExclude = f.m_nDtmExclude ? 1 : 0;
    m_nMarkerSymbol = f.m_nMarkerSymbol;
    m_nMarkerColour = f.m_nMarkerColour;
    m_nLineColour = f.m_nLineColour;
    m_strLayer = f.m_strLineLayer;
    m_nPage = PAGE_ATTRIBUTES;
    return DoModal() == IDOK ? 1 : 0;
}

// Uses the entry passed in, not the one remembered by EditEntry, and does no range check of its
// own: call it with values that Validate has accepted, as they are after OK.
int CDlgAutomapAttr::Apply(AutomapObjectVL* entry)
{
    FeatureControl* feature = entry ? entry->GetFeature() : nullptr;
    if (!feature)
        return 0;
    AutomapCollectionVL* collection = entry->GetCollection();
    // Every change asks for a write; the file is written once, at the end.
    if (collection)
        collection->BeginChanges();
    entry->EditDescription(m_strDescription);
    entry->EditMarkerSize(m_fMarkerSize);
    entry->EditLineLayer(m_strLayer);
    feature->m_cConnect = m_nConnect ? L'Y' : L'N';
    entry->EditConnect(m_nConnect != 0);
    // Must be worked out before the next line overwrites the old flag. Both sides are compared as
    // yes or no, so a stored 2 against a 1 from the check box counts as unchanged.
    const bool exclusionChanged = (feature->m_nDtmExclude != 0) != (m_nDtmExclude != 0);
    feature->m_nDtmExclude = m_nDtmExclude;
    entry->EditDtmExclude(m_nDtmExclude != 0);
    entry->EditMarkerSymbol(m_nMarkerSymbol);
    entry->EditMarkerColour(m_nMarkerColour);
    entry->EditLineColour(m_nLineColour);
    if (collection)
        collection->EndChanges();
    if (exclusionChanged)
        AutomapServices::Get().RefreshPointDBSurface();
    return 1;
}

// The tests form one chain, so only the first fault is reported, in the order size, symbol, marker
// colour, line colour, description, layer.
int CDlgAutomapAttr::Validate(CString* message) const
{
    UINT fault = 0;
    // The finiteness test is needed for NaN, which compares false with both limits and would
    // otherwise pass as a size.
    if (!std::isfinite(m_fMarkerSize) || m_fMarkerSize < 0.0f || m_fMarkerSize > kMaxMarkerSize)
        fault = IDS_SIZE_INVALID;
    else if (m_nMarkerSymbol < 0 || m_nMarkerSymbol > 26)
        fault = IDS_SYMBOL_INVALID;
    else if (m_nMarkerColour < 0 || m_nMarkerColour > 255)
        fault = IDS_MARKER_COLOUR_INVALID;
    else if (m_nLineColour < 0 || m_nLineColour > 255)
        fault = IDS_LINE_COLOUR_INVALID;
    // A double quote or a line break would break the code's line of the
    // file, and so would a comma in the layer.
    else if (!AutomapObjectVL::IsValidDescription(m_strDescription))
        fault = IDS_DESCRIPTION_INVALID;
    else if (!AutomapObjectVL::IsValidLayer(m_strLayer))
        fault = IDS_LAYER_INVALID;
    // On success the message is emptied, so a text from an earlier check does not linger in the
    // caller's string.
    if (message)
        *message = fault ? CString(CLoadStr(fault)) : CString();
    return fault ? 0 : 1;
}

// The marker size is exchanged as plain text, so a half-typed number does not make the exchange
// fail; SaveFields turns it into a number afterwards.
void CDlgAutomapAttr::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LAYER, m_Layer);
    DDX_Control(pDX, IDC_PICKER, m_Picker);
    DDX_Check(pDX, IDC_DTM_EXCLUDE, m_nDtmExclude);
    DDX_Check(pDX, IDC_CONNECT, m_nConnect);
    DDX_Text(pDX, IDC_MARKER_SIZE, m_strMarkerSize);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_CBString(pDX, IDC_LAYER, m_strLayer);
}

int CDlgAutomapAttr::SaveFields()
{
    if (!UpdateData(TRUE))
        return 0;
    // A trimmed copy is converted and the member keeps the text as typed. Empty or blank text
    // becomes -1, which Validate refuses as below zero.
    CString size = m_strMarkerSize;
    size.Trim();
    // Not a number: a value the validation refuses.
    m_fMarkerSize = size.IsEmpty() ? -1.0f : static_cast<float>(tatof(size));
    return 1;
}

// Overwrites what the controls hold, so input not yet saved is lost. The size is shown with two
// decimals: a stored 0.333 appears as "0.33", and the next SaveFields reads it back as 0.33.
void CDlgAutomapAttr::LoadFields()
{
    m_strMarkerSize.Format(L"%.2f", m_fMarkerSize);
    UpdateData(FALSE);
}

BOOL CDlgAutomapAttr::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)) + m_strName);
    SetButtonMode(kButtonsOkCancel);
    SetCancelButton(CLoadStr(IDS_CANCEL));
    CKWDialog::OnInitDialog();

    const struct {
        int id;
        UINT text;
    } labels[] = {{IDC_DESCRIPTION_LABEL, IDS_DESCRIPTION}, {IDC_LAYER_LABEL, IDS_LAYER},
                  {IDC_SIZE_LABEL, IDS_MARKER_SIZE},        {IDC_SYMBOL_LABEL, IDS_SYMBOL},
                  {IDC_MARKER_COLOUR_LABEL, IDS_MARKER_COLOUR}, {IDC_LINE_COLOUR_LABEL, IDS_LINE_COLOUR},
                  {IDC_CONNECT, IDS_CONNECT},               {IDC_DTM_EXCLUDE, IDS_DTM_EXCLUDE}};
    for (const auto& label : labels)
        SetDlgItemText(label.id, CLoadStr(label.text));
    // These buttons show their choice as an icon, so they carry no text.
    for (int id : kPickerButtons)
        SetDlgItemText(id, L"");
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_DESCRIPTION)))
        edit->SetLimitText(kMaxText);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_MARKER_SIZE)))
        edit->SetLimitText(kMaxText);

    // Both image lists must exist before ShowPage, which cuts the button icons out of them; a list
    // that is still null is skipped there and its button stays without a picture.
    const int size = Dpi().ScaleY(16);
    m_pSymbols = std::make_unique<CImageList>();
    automap::MakeSymbolImages(*m_pSymbols, size);
    m_pSwatches = std::make_unique<CImageList>();
    automap::MakeSwatchImages(*m_pSwatches, size);
    ShowPage(PAGE_ATTRIBUTES);
    // Set again for each run, so that a dialog object used a second time lays out its new window
    // as well.
    m_bFirstPaint = true;
    return TRUE;
}

void CDlgAutomapAttr::OnPaint()
{
    if (m_bFirstPaint && m_Picker.GetSafeHwnd()) {
        // Cleared before the controls are moved, so a repaint caused by the moves does not repeat
        // the layout.
        m_bFirstPaint = false;
        CRect area;
        GetClientRect(&area);
        LayoutFrame(area);
        const CRect content = GetContentRect(Dpi());
        // The caption takes a strip of 15 scaled pixels and the list gets the rest: with a content
        // height of 200 and no scaling that is 185. The minimum of 1 keeps the height positive in
        // a very small window.
        const int label = Dpi().ScaleY(15);
        if (CWnd* caption = GetDlgItem(IDC_PICKER_LABEL))
            caption->MoveWindow(content.left + 1, content.top, content.Width() - 2, label);
        m_Picker.MoveWindow(content.left + 1, content.top + label, content.Width() - 2,
                            std::max(static_cast<int>(content.Height()) - label, 1));
    }
    CKWDialog::OnPaint();
}

// Offers each line layer used in the project once. The comparison is exact, so "Road" and "ROAD"
// are both listed, and an empty layer name counts as one too. Without a collection the list stays
// empty.
void CDlgAutomapAttr::FillLayers()
{
    m_Layer.ResetContent();
    std::set<std::wstring> seen;
    AutomapCollectionVL* collection = m_pEntry ? m_pEntry->GetCollection() : nullptr;
    if (!collection)
        return;
    for (const auto& [code, entry] : collection->GetMap()) {
        const FeatureControl* feature = entry->GetFeature();
        if (feature && seen.insert(feature->m_strLineLayer.wstr()).second)
            m_Layer.AddString(feature->m_strLineLayer);
    }
}

// Reports the index recorded by SetButtonIcons; -1 means that the id is not a picker button or
// that no icons have been set yet.
int CDlgAutomapAttr::GetButtonImage(int buttonId) const
{
    for (int i = 0; i < 3; ++i)
        if (kPickerButtons[i] == buttonId)
            return m_nIconImages[i];
    return -1;
}

void CDlgAutomapAttr::SetButtonIcons()
{
    ReleaseIcons();
    // Only the picture is brought into range; the value itself stays. A marker colour of 255 shows
    // swatch 0 but is still 255 when applied, unless the user picks another.
    m_nIconImages[0] = automap::SymbolImage(m_nMarkerSymbol);
    m_nIconImages[1] = automap::SwatchIndex(m_nMarkerColour);
    m_nIconImages[2] = automap::SwatchIndex(m_nLineColour);
    CImageList* lists[3] = {m_pSymbols.get(), m_pSwatches.get(), m_pSwatches.get()};
    for (int i = 0; i < 3; ++i) {
        if (!lists[i])
            continue;
        m_hIcons[i] = ImageList_GetIcon(lists[i]->GetSafeHandle(), m_nIconImages[i], 0);
        if (auto* button = static_cast<CButton*>(GetDlgItem(kPickerButtons[i])))
            button->SetIcon(m_hIcons[i]);
    }
}

// Does not save the fields itself, so a caller leaving the attribute page has to run SaveFields
// first. The attribute controls and the list take turns in the same window.
void CDlgAutomapAttr::ShowPage(int page)
{
    m_nPage = page;
    const bool attributes = page == PAGE_ATTRIBUTES;
    for (int id : kAttributeControls)
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(attributes ? SW_SHOW : SW_HIDE);
    if (CWnd* caption = GetDlgItem(IDC_PICKER_LABEL))
        caption->ShowWindow(attributes ? SW_HIDE : SW_SHOW);
    if (m_Picker.GetSafeHwnd())
        m_Picker.ShowWindow(attributes ? SW_HIDE : SW_SHOW);
    if (attributes) {
        SetCancelButton(GetStockCaption26291());
        RefreshButtons();
        SetButtonIcons();
        // The layers are filled in before the values are loaded, because resetting a combo box
        // also clears its edit text; the other way round the layer would appear empty.
        FillLayers();
        LoadFields();
        return;
    }
    // Turns the page number into an index of the parallel arrays: page 1 (symbols) gives 0, page 3
    // (line colour) gives 2.
    const int picker = page - PAGE_SYMBOL;
    const bool symbols = page == PAGE_SYMBOL;
    const CHiDpi dpi = Dpi();
    // The three picker pages share one list control, so the image list is switched and the former
    // items are removed. Item i shows image i, which lets OnPicked store the item index directly
    // as symbol or colour number.
    m_Picker.SetImageList(symbols ? m_pSymbols.get() : m_pSwatches.get(), LVSIL_NORMAL);
    m_Picker.DeleteAllItems();
    const int spacing = symbols ? 40 : 30;
    m_Picker.SetIconSpacing(dpi.ScaleX(spacing), dpi.ScaleY(spacing));
    const int count = symbols ? automap::kSymbolImages : automap::kSwatchImages;
    for (int i = 0; i < count; ++i)
        m_Picker.InsertItem(i, L"", i);
    SetDlgItemText(IDC_PICKER_LABEL, CLoadStr(kPickerCaptions[picker]));
}

// A negative index means that no item is marked, and the page stays open. A pick goes into the
// member of the current page, and the return to the attribute page then refreshes the button icon
// from it.
void CDlgAutomapAttr::OnPicked(int index)
{
    if (index < 0)
        return;
    switch (m_nPage) {
    case PAGE_SYMBOL:
        m_nMarkerSymbol = index;
        break;
    case PAGE_MARKER_COLOUR:
        m_nMarkerColour = index;
        break;
    case PAGE_LINE_COLOUR:
        m_nLineColour = index;
        break;
    default:
        return;
    }
    ShowPage(PAGE_ATTRIBUTES);
}

BOOL CDlgAutomapAttr::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (int i = 0; i < 3; ++i) {
        if (id == kPickerButtons[i] && code == BN_CLICKED) {
            // If the fields cannot be saved the page does not change, since returning from the
            // picker would reload older values over the input. The click counts as handled either
            // way.
            if (SaveFields())
                ShowPage(PAGE_SYMBOL + i);
            return TRUE;
        }
    }
    // Redrawing the page after saving also puts the size into its standard form, so a typed "1.5"
    // becomes "1.50".
    if ((id == IDC_CONNECT || id == IDC_DTM_EXCLUDE) && code == BN_CLICKED) {
        SaveFields();
        ShowPage(PAGE_ATTRIBUTES);
        return TRUE;
    }
    // Unlike the clicks above, losing the focus only saves the fields, and the message still goes
    // on to the base class.
    if ((id == IDC_MARKER_SIZE || id == IDC_DESCRIPTION) && code == EN_KILLFOCUS)
        SaveFields();
    if (id == IDC_LAYER && code == CBN_KILLFOCUS)
        SaveFields();
    return CKWDialog::OnCommand(wParam, lParam);
}

BOOL CDlgAutomapAttr::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A single click is enough to choose; the marked item is the one taken over.
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_PICKER) && header->code == NM_CLICK) {
        OnPicked(m_Picker.GetSelectionMark());
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CDlgAutomapAttr::OnOK()
{
    // On a picker page OK only goes back, leaving the symbol or colour as it was; the dialog
    // closes from the attribute page alone.
    if (m_nPage != PAGE_ATTRIBUTES) {
        ShowPage(PAGE_ATTRIBUTES);
        return;
    }
    // Saved here as well because pressing Enter can trigger OK while an edit field still has the
    // focus, before any focus-loss message has stored its text.
    if (!SaveFields())
        return;
    ShowPage(PAGE_ATTRIBUTES);
    CString fault;
    if (Validate(&fault)) {
        CKWDialog::OnOK();
        return;
    }
    // The base OnOK is not called on this path, so the dialog stays open with the values entered
    // and the user can correct them.
    CPrompt prompt(IDS_FAULT_TITLE, nullptr, kPromptSound, 0);
    prompt.ShowSingleButton(fault, CString(), nullptr, IDI_PROMPT_OK, IDI_PROMPT_OK_DISABLED);
}
