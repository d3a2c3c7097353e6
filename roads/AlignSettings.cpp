/*
 * Runs the settings dialog of one road: it lists the road's profiles, template sets and cross
 * sections and the available surfaces, lets the user pick the design source, and starts staking.
 * SetAlignment hands the road in, and Refresh then loads the start dialog, refills the lists and
 * brings the controls up to date. Choices are written into the road object itself, with the
 * dialog's option members beside them until OnStake copies those over. The dialog hides before an
 * editor, the start dialog, line picking or staking takes the screen, and OnAlignEditorClosed and
 * SetRefLine show it again. OK rebuilds the stationing and saves the road's document.
 */
#include "AlignSettings.h"

#include "AlignEditor.h"
#include "AlignStartDlg.h"
#include "AlignmentVL.h"
#include "Btn.h"
#include "ControlsButton.h"
#include "ControlsList.h"
#include "DXFObject.h"
#include "ProfileEditor.h"
#include "TemplateTool.h"
#include "GradeModelVL.h"
#include "LXDocVL.h"
#include "LoadStr.h"
#include "Menu.h"
#include "ProfileVL.h"
#include "Prompt.h"
#include "ResourceLibrary.h"
#include "StkManagerBase.h"
#include "SurfaceMgrDlg.h"
#include "SurfaceServices.h"
#include "SurfacesVL.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <vector>

IMPLEMENT_DYNCREATE(CAlignSettings, CKWDialog)

namespace {

constexpr const wchar_t* kSettingsHelp = L"road_settings.htm";
constexpr int kSettingsButtonMode = 4;
constexpr int kSideButtonIconSize = 32;
// Posted to itself once the alignment editor is on screen: the editor is then
// handed the road.
constexpr UINT kHandOverMessage = WM_APP + 0x2B1;
// A picked line of this source is accepted by SetRefLine even when its number is 0.
constexpr int kKindDrawingLine = 6;

CVLBaseApp* SettingsApp() { return GetVLBaseApp(); }

// Gives null without an application object, so callers test the result before using it.
StkManagerBase* SettingsStake()
{
    CVLBaseApp* app = SettingsApp();
    return app ? app->GetStakeManagerBase() : nullptr;
}

CVLBaseMainFrame* SettingsFrame()
{
    CVLBaseApp* app = SettingsApp();
    return app ? app->FindBaseFrame() : nullptr;
}

// Without an application object the answer is false and the constructor takes the IDD template.
bool SettingsLandscape()
{
    CVLBaseApp* app = SettingsApp();
    return app && app->IsLandscape();
}

// Uses the application's distance format when the utility object is there, else three plain
// decimals, so 12.5 becomes 12.500. Refresh passes station 1 for the start station and 0 for a
// length.
CString FormatLength(double value, int station)
{
    CVLBaseApp* app = SettingsApp();
    if (CSurveyUtility* util = app ? app->GetUtil() : nullptr) {
        DistanceFormat format;
        format.station = station;
        return util->FormatDistance(value, format);
    }
    CString text;
    text.Format(L"%.3f", value);
    return text;
}

// A drop-down menu of the language library (the current library first).
const vl::res::Menu* LibraryMenu(UINT id)
{
    // A menu that the current library lacks is taken from the base library. When neither has it
    // the result is null, and ShowMenu then shows nothing.
    if (const vl::res::ResourceLibrary* current = vl::res::Current())
        if (const vl::res::Menu* menu = current->GetMenu(id))
            return menu;
    const vl::res::ResourceLibrary* base = vl::res::Base();
    return base ? base->GetMenu(id) : nullptr;
}

// Every template set of the document that names the road.
template <class Visit>
void ForEachTemplateSet(LXDocVL* document, const CString& roadName, Visit visit)
{
    // Sets and roads are linked by name alone: the set's alignment reference must equal the road
    // name exactly, including case. Null models and null sets are passed over. The callback runs
    // while the map is being walked, so it must not add or remove sets.
    GradeModelCollectionVL* models = document ? document->GetGradeModels() : nullptr;
    if (!models)
        return;
    for (GradeModelVL* model : models->GetList()) {
        if (!model || !model->GetGradeSurfaces())
            continue;
        for (auto& entry : model->GetGradeSurfaces()->GetMap())
            if (GradeSurfaceVL* set = entry.second; set && set->hasValue_AlignmentRef() && set->getAlignmentRef() == roadName)
                visit(model, set);
    }
}

} // namespace

// The start dialog is made here because Refresh and OnEditStart use it without testing for null.
// It gets this dialog's pointer, so OnEditStart needs to pass no owner.
CAlignSettings::CAlignSettings()
    : CKWDialog(SettingsLandscape() ? IDD_LANDSCAPE : IDD), m_RefLineText(CLoadStr(IDS_NO_REFLINE))
{
    m_pStartDlg = std::make_unique<CAlignSettings_StartDlg>(this);
}

// Defaulted in this file, where the included headers make the classes held by unique_ptr complete,
// as deleting them requires.
CAlignSettings::~CAlignSettings() = default;

// The window may be created with or without a road. The title and the three lists that belong to
// the road depend on that, while the surface list is filled either way from the project's
// document.
BOOL CAlignSettings::OnInitDialog()
{
    if (m_Alignment)
        SetTitle(CString(CLoadStr(IDS_TITLE_ROAD)) + m_Alignment->getName());
    else
        SetTitle(CLoadStr(IDS_TITLE));
    SetHelpTopic(kSettingsHelp);
    SetButtonMode(kSettingsButtonMode);
    SetThirdButton(CLoadStr(IDS_STAKE), IDI_STAKE, IDI_STAKE_DISABLED);
    CKWDialog::OnInitDialog();
    // The two arrays run in parallel, and m_MenuButtons uses the same index: entry i of the labels
    // belongs to entry i of the ids. A further button needs an entry in both and a higher loop
    // bound.
    const UINT menuButtons[5] = {IDC_MENU_PROFILE, IDC_MENU_TEMPLATE, IDC_MENU_SURFACE, IDC_MENU_OPTIONS,
                                 IDC_MENU_ALIGNMENT};
    const UINT menuLabels[5] = {IDS_MENU_PROFILE, IDS_MENU_TEMPLATE, IDS_MENU_SURFACE, IDS_MENU_OPTIONS,
                                IDS_MENU_ALIGNMENT};
    for (int i = 0; i < 5; ++i) {
        // The button is stored only when Initialize succeeds. Otherwise it is freed at the end of
        // this pass and the slot stays as it was, which is why OnDestroy tests for empty slots.
        auto button = std::make_unique<CBtn>();
        if (button->Initialize(this, menuButtons[i], IDI_MENU, CLoadStr(menuLabels[i]), 0, MENU_ICON_SIZE, 0)) {
            button->SetAlign(CCeButtonST::ST_ALIGN_HORIZ_RIGHT, FALSE);
            button->SetFlat(FALSE, FALSE);
            m_MenuButtons[i] = std::move(button);
        }
    }
    auto start = std::make_unique<CBtn>();
    if (start->Initialize(this, IDC_EDIT_START, 0, CLoadStr(IDS_START), 0, kSideButtonIconSize, 0)) {
        start->SetFlat(FALSE, FALSE);
        m_StartButton = std::move(start);
    }
    auto refLine = std::make_unique<CBtn>();
    if (refLine->Initialize(this, IDC_PICK_REFLINE, 0, m_RefLineText, 0, kSideButtonIconSize, 0)) {
        refLine->SetFlat(FALSE, FALSE);
        m_RefLineButton = std::move(refLine);
    }
    if (m_Alignment) {
        FillProfiles();
        FillTemplateSets();
        FillSections();
    }
    FillSurfaces();
    // Must follow the filling of the lists: it enables controls by the flags that FillTemplateSets
    // and FillSections set and by the number of entries in the profile list.
    UpdateControls();
    FillControls();
    return TRUE;
}

// The buttons are cleared before the base call, while their windows still exist and can be matched
// by control id.
void CAlignSettings::OnDestroy()
{
    for (UINT id : {IDC_MENU_PROFILE, IDC_MENU_TEMPLATE, IDC_MENU_ALIGNMENT})
        for (auto& button : m_MenuButtons)
            if (button && button->GetDlgCtrlID() == static_cast<int>(id))
                button->Clear();
    CKWDialog::OnDestroy();
}

// Null while the dialog has no window, and also when the control is not attached to a CComboBox
// object. The Fill methods accept null and still settle the road's current items.
CComboBox* CAlignSettings::List(UINT id) { return GetSafeHwnd() ? dynamic_cast<CComboBox*>(GetDlgItem(id)) : nullptr; }

// Null without a road, or when the road's parent is not an LXDocVL. A result that is not null
// therefore also proves that m_Alignment is set, which SaveRoad relies on.
LXDocVL* CAlignSettings::RoadDocument() const
{
    return m_Alignment ? dynamic_cast<LXDocVL*>(m_Alignment->GetLXDocParent()) : nullptr;
}

// ---- The road ----------------------------------------------------------------------------

void CAlignSettings::SetAlignment(AlignmentVL* road, int returnToList)
{
    m_ReturnToList = returnToList;
    CViewServices& view = ViewServices::Get();
    // Remembered before the new road becomes active, because OnCancel puts this one back. After
    // the call below it would be lost.
    m_PrevCurrentRoad = view.GetActiveAlignment();
    if (road)
        view.SetActiveAlignment(road);
    // Opening the same road again keeps its options and reference line. Another road starts with
    // none of them, so that a line picked for road A is not staked with road B.
    if (road != m_LastRoad) {
        SetOptions(0, 0, 0, 0);
        m_RefLine = nullptr;
        m_RefLineText = CLoadStr(IDS_NO_REFLINE);
    }
    m_Alignment = road;
    m_LastRoad = road;
    m_ProfileText = road ? road->m_CurrentProfileName : CString();
    m_TemplateText = road ? road->m_TemplateName : CString();
    m_SectionText = road ? road->m_CurrentCrossSectSurfName : CString();
    // FillTemplateSets and FillSections raise these flags but do not lower them, so they are
    // cleared here. Otherwise a road without templates would inherit an enabled template option
    // from the road before it.
    m_HasTemplateSets = 0;
    m_HasCrossSections = 0;
    if (road)
        SetTitle(CString(CLoadStr(IDS_TITLE_ROAD)) + road->getName());
    else
        SetTitle(CLoadStr(IDS_TITLE));
    // Refresh returns at once for a null road, so FillControls has to follow here to show the
    // reset options and texts.
    Refresh(0, 0);
    FillControls();
}

// Compares pointers without reading the road. Each kept pointer is dropped on its own, since the
// road may be the previous one without being the one shown.
void CAlignSettings::ForgetRoad(const AlignmentVL* road)
{
    if (!road)
        return;
    if (m_PrevCurrentRoad == road)
        m_PrevCurrentRoad = nullptr;
    // A new road allocated at the freed address would otherwise pass for the old one in
    // SetAlignment and take over its options and reference line.
    if (m_LastRoad == road)
        m_LastRoad = nullptr;
    if (m_Alignment == road) {
        m_Alignment = nullptr;
        // A hand-over message may still be in the queue; with the flag down it does nothing when
        // it arrives.
        m_HandOverPending = 0;
        if (m_pStartDlg && m_pStartDlg->GetAlignment() == road)
            m_pStartDlg->LoadAlignment(nullptr);
    }
}

// Drops the pointers, the reference line and the options without comparing, whereas ForgetRoad
// lets go of a single road. The road active in the view is not touched.
void CAlignSettings::Reset()
{
    m_Alignment = nullptr;
    m_PrevCurrentRoad = nullptr;
    m_LastRoad = nullptr;
    m_RefLine = nullptr;
    m_HandOverPending = 0;
    m_RefLineText = CLoadStr(IDS_NO_REFLINE);
    SetOptions(0, 0, 0, 0);
    if (m_pStartDlg)
        m_pStartDlg->LoadAlignment(nullptr);
}

// With save set the document is written, and the options stay unless preferTemplate asks for the
// template mode. Without save the mode is chosen only when exactly one of the two names is set: a
// template name and no section name gives template mode, while two names or none leave the options
// as they are.
void CAlignSettings::Refresh(int save, int preferTemplate)
{
    if (!m_Alignment)
        return;
    // 1. The start dialog takes the road (giving it a start when it has
    //    none) and answers its length.
    m_Length = m_pStartDlg->LoadAlignment(m_Alignment);
    // 2. The start station; the template sets follow the road's stations.
    const double start = m_Alignment->hasValue_StaStart() ? m_Alignment->getStaStart() : 0.0;
    m_StartText = FormatLength(start, 1);
    const double length = m_Alignment->GetLength();
    ForEachTemplateSet(RoadDocument(), m_Alignment->getName(),
                       [&](GradeModelVL*, GradeSurfaceVL* set) { set->SetStationRange(start, length); });
    UpdateControls();
    // 3. The length of the geometry.
    m_LengthText = FormatLength(length, 0);
    // 4. The lists.
    FillProfiles();
    // FillTemplateSets and FillSections also settle m_TemplateText and m_SectionText, which the
    // choice of the design source in step 5 tests, so the lists have to be filled before it.
    FillTemplateSets();
    FillSections();
    FillSurfaces();
    // 5. Saving, and the design source the lists suggest.
    if (save) {
        SaveRoad();
        if (preferTemplate && !m_TemplateText.IsEmpty())
            ChooseTemplateMode();
    } else if (m_TemplateText.IsEmpty() && !m_SectionText.IsEmpty()) {
        ChooseSectionMode();
    } else if (!m_TemplateText.IsEmpty() && m_SectionText.IsEmpty()) {
        ChooseTemplateMode();
    }
    // 6. The texts.
    m_LengthText = FormatLength(m_Length, 0);
    // An empty name in the road leaves the dialog's text as it stands.
    if (!m_Alignment->m_CurrentProfileName.IsEmpty())
        m_ProfileText = m_Alignment->m_CurrentProfileName;
    if (!m_Alignment->m_TemplateName.IsEmpty())
        m_TemplateText = m_Alignment->m_TemplateName;
    if (!m_Alignment->m_CurrentCrossSectSurfName.IsEmpty())
        m_SectionText = m_Alignment->m_CurrentCrossSectSurfName;
    // 7. The controls (and the road on the map of the small device).
    UpdateControls();
    FillControls();
    if (CVLBaseApp* app = SettingsApp(); app && app->IsDevice1947())
        m_Alignment->UpdateGraphics();
}

// Keeps the dialog's option and the road's flags in step. The road must not be null, which Refresh
// has checked. The road's surface and reference line flags are not changed here; OnStake writes
// all four.
void CAlignSettings::ChooseSectionMode()
{
    SetOptions(1, 0, 0, 0);
    m_Alignment->m_UseCrossSections = 1;
    m_Alignment->m_UseTemplate = 0;
}

void CAlignSettings::ChooseTemplateMode()
{
    SetOptions(0, 1, 0, 0);
    m_Alignment->m_UseCrossSections = 0;
    m_Alignment->m_UseTemplate = 1;
}

// The callers pass at most one value that is not zero, which is what makes the options exclude
// each other. The controls are not touched, so UpdateControls has to follow for the change to be
// seen.
void CAlignSettings::SetOptions(int sections, int templateSet, int surface, int refLine)
{
    m_OptCrossSections = sections;
    m_OptTemplate = templateSet;
    m_OptSurface = surface;
    m_OptRefLine = refLine;
}

// Each output pointer may be null. The result packs the options as bits, sections lowest: template
// alone gives 2, surface alone 4, reference line alone 8. This needs each option to be exactly 0
// or 1.
int CAlignSettings::GetOptions(int* sections, int* templateSet, int* surface, int* refLine) const
{
    if (sections)
        *sections = m_OptCrossSections;
    if (templateSet)
        *templateSet = m_OptTemplate;
    if (surface)
        *surface = m_OptSurface;
    if (refLine)
        *refLine = m_OptRefLine;
    return m_OptCrossSections | (m_OptTemplate << 1) | (m_OptSurface << 2) | (m_OptRefLine << 3);
}

// ---- The lists ---------------------------------------------------------------------------

void CAlignSettings::FillProfiles()
{
    // Without a window the list is null, but the loop still runs, because it also gives the road a
    // current profile when it has none.
    CComboBox* list = List(IDC_PROFILES);
    if (list)
        list->ResetContent();
    if (!m_Alignment)
        return;
    ProfileCollection* profiles = m_Alignment->GetProfiles();
    // count numbers the entries in the order they are added and is later used as the list index,
    // which holds for a combo box that does not sort.
    int selected = -1, count = 0;
    for (auto& entry : profiles->GetMap()) {
        Profile* profile = entry.second;
        if (!profile || !profile->ProfAlign())
            continue;
        for (auto& vertical : profile->ProfAlign()->GetMap()) {
            ProfAlignVL* alignment = vertical.second;
            if (!alignment)
                continue;
            // The name falls back in steps: the vertical alignment's own, then that of its
            // profile, then a general text. An unnamed alignment in profile P2 is listed as P2.
            CString name = alignment->getName();
            if (name.IsEmpty())
                name = profile->getName();
            if (name.IsEmpty())
                name = CLoadStr(IDS_UNNAMED_PROFILE);
            // The first alignment found becomes current when the road has none. The name stored is
            // the one after the fallback, so the road and the list show the same text.
            if (!m_Alignment->m_pCurrentProfile) {
                m_Alignment->m_pCurrentProfile = alignment;
                m_Alignment->m_CurrentProfileName = name;
            }
            if (list) {
                const int index = list->AddString(name);
                // OnProfileSelected casts this pointer back to ProfAlignVL, so exactly that type
                // must be stored here. The list does not own the object.
                list->SetItemDataPtr(index, alignment);
            }
            if (alignment == m_Alignment->m_pCurrentProfile)
                selected = count;
            ++count;
        }
    }
    if (list && selected >= 0)
        list->SetCurSel(selected);
}

void CAlignSettings::FillTemplateSets()
{
    CComboBox* list = List(IDC_TEMPLATES);
    if (list)
        list->ResetContent();
    if (!m_Alignment)
        return;
    int selected = -1, count = 0;
    ForEachTemplateSet(RoadDocument(), m_Alignment->getName(), [&](GradeModelVL* model, GradeSurfaceVL* set) {
        CString name = set->getName();
        if (name.IsEmpty())
            name = model->getName();
        if (name.IsEmpty())
            name = CLoadStr(IDS_UNNAMED_TEMPLATE);
        // The fallback name is written into the set itself, so filling this list can change the
        // document's data. FillProfiles leaves its objects' names alone.
        set->setName(name);
        // Pointer and name are set together. The first set that refers to the road becomes current
        // when none was chosen.
        if (!m_Alignment->m_TemplateSet) {
            m_Alignment->m_TemplateSet = set;
            m_Alignment->m_TemplateName = name;
        }
        m_HasTemplateSets = 1;
        if (list) {
            const int index = list->AddString(name);
            list->SetItemDataPtr(index, set);
        }
        if (set == m_Alignment->m_TemplateSet)
            selected = count;
        ++count;
    });
    // Taken from the road after the loop, so that a set chosen just now as the first one is
    // included.
    m_TemplateText = m_Alignment->m_TemplateName;
    if (list && selected >= 0)
        list->SetCurSel(selected);
}

void CAlignSettings::FillSections()
{
    CComboBox* list = List(IDC_SECTIONS);
    if (list)
        list->ResetContent();
    if (!m_Alignment)
        return;
    CStringArray names;
    m_Alignment->CollectSurfaceNames(names);
    if (names.GetSize() > 0) {
        m_HasCrossSections = 1;
        // The first name becomes the current one when the road has none, which gives the section
        // option something to stake as soon as it is ticked.
        if (m_Alignment->m_CurrentCrossSectSurfName.IsEmpty())
            m_Alignment->m_CurrentCrossSectSurfName = names[0];
    }
    m_SectionText = m_Alignment->m_CurrentCrossSectSurfName;
    if (!list)
        return;
    for (int i = 0; i < static_cast<int>(names.GetSize()); ++i) {
        const int index = list->AddString(names[i]);
        // Sections are known by name here, not by object, so the selection compares texts. A
        // current name that is not among the names leaves the list without a selection, while
        // m_SectionText keeps it.
        if (names[i] == m_SectionText)
            list->SetCurSel(index);
    }
}

void CAlignSettings::FillSurfaces()
{
    // The project's surfaces (those of the project's document and, when the
    // road lies in another document, that one's), the active one selected.
    CComboBox* list = List(IDC_SURFACES);
    if (!list)
        return;
    list->ResetContent();
    CViewServices& view = ViewServices::Get();
    SurfaceVL* active = view.GetActiveSurface();
    // The surface active in the view comes first; the road's own is a fallback for when there is
    // none.
    if (!active && m_Alignment)
        active = m_Alignment->m_Surface;
    // The project's document may be null, which the loop tests. The road's document is added only
    // when it is a different one, as its surfaces would otherwise be listed twice.
    std::vector<LXDocVL*> documents{view.GetProjectLXDoc()};
    if (LXDocVL* own = RoadDocument(); own && own != documents.front())
        documents.push_back(own);
    for (LXDocVL* document : documents) {
        SurfacesCollectionVL* sets = document ? document->GetSurfaces() : nullptr;
        if (!sets)
            continue;
        for (auto& entry : sets->GetMap()) {
            if (!entry.second)
                continue;
            for (auto& surface : entry.second->GetMap()) {
                if (!surface.second)
                    continue;
                const int index = list->AddString(surface.second->GetName());
                // OnStake reads this pointer back as a SurfaceVL, so the entry must carry the
                // surface and not just its name.
                list->SetItemDataPtr(index, surface.second);
                if (surface.second == active)
                    list->SetCurSel(index);
            }
        }
    }
}

// ---- Controls ----------------------------------------------------------------------------

int CAlignSettings::StakeAllowed() const
{
    // Written as not greater than zero, so that a length that is not a number is refused as well;
    // a test for less than or equal would let it through.
    if (!m_Alignment || !(m_Alignment->GetLength() > 0.0))
        return 0;
    if (m_OptTemplate || m_OptSurface)
        return 1;
    // Sections are the one source with a further condition, a current section name. With the
    // reference line or no option at all, a road with a length may be staked.
    if (m_OptCrossSections)
        return m_Alignment->m_CurrentCrossSectSurfName.IsEmpty() ? 0 : 1;
    return 1;
}

void CAlignSettings::UpdateControls()
{
    if (!GetSafeHwnd())
        return;
    // A control that the loaded template does not contain is skipped.
    auto enable = [this](UINT id, bool on) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_MENU_ALIGNMENT, m_Alignment && m_Alignment->HasValidStart());
    enable(IDC_OPT_TEMPLATE, m_HasTemplateSets != 0);
    enable(IDC_OPT_SECTIONS, m_HasCrossSections != 0);
    enable(IDC_OPT_SURFACE, true);
    enable(IDC_OPT_REFLINE, true);
    CheckDlgButton(IDC_OPT_SECTIONS, m_OptCrossSections ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_TEMPLATE, m_OptTemplate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_SURFACE, m_OptSurface ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_REFLINE, m_OptRefLine ? BST_CHECKED : BST_UNCHECKED);
    CComboBox* profiles = List(IDC_PROFILES);
    // Profiles are offered with a template, a reference line or no option, but not when sections
    // or a surface are the design source. An empty list stays disabled, so FillProfiles has to run
    // before this.
    enable(IDC_PROFILES, !m_OptCrossSections && !m_OptSurface && profiles && profiles->GetCount() > 0);
    enable(IDC_TEMPLATES, m_HasTemplateSets && m_OptTemplate);
    enable(IDC_SECTIONS, m_HasCrossSections && m_OptCrossSections);
    enable(IDC_SURFACES, m_OptSurface != 0);
    // StakeAllowed looks at the option members, not at the check boxes, so ReadControls must have
    // run after a click.
    enable(IDC_STAKE, StakeAllowed() != 0);
}

// Copies members to the controls, the opposite way of ReadControls. The combo boxes are left out,
// because the Fill methods make their selections.
void CAlignSettings::FillControls()
{
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_START, m_StartText);
    SetDlgItemText(IDC_LENGTH, m_LengthText);
    SetDlgItemText(IDC_PICK_REFLINE, m_RefLineText);
    CheckDlgButton(IDC_OPT_SECTIONS, m_OptCrossSections ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_TEMPLATE, m_OptTemplate ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_SURFACE, m_OptSurface ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_OPT_REFLINE, m_OptRefLine ? BST_CHECKED : BST_UNCHECKED);
    if (GetSafeHwnd())
        Invalidate();
}

// Brings the members up to what is on screen. Without a window they keep their values.
void CAlignSettings::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    m_OptCrossSections = IsDlgButtonChecked(IDC_OPT_SECTIONS) == BST_CHECKED ? 1 : 0;
    m_OptTemplate = IsDlgButtonChecked(IDC_OPT_TEMPLATE) == BST_CHECKED ? 1 : 0;
    m_OptSurface = IsDlgButtonChecked(IDC_OPT_SURFACE) == BST_CHECKED ? 1 : 0;
    m_OptRefLine = IsDlgButtonChecked(IDC_OPT_REFLINE) == BST_CHECKED ? 1 : 0;
    // A list without a selection leaves its text as it was instead of emptying it.
    auto text = [this](UINT id, CString& out) {
        if (CComboBox* list = List(id); list && list->GetCurSel() >= 0)
            list->GetLBText(list->GetCurSel(), out);
    };
    text(IDC_PROFILES, m_ProfileText);
    text(IDC_TEMPLATES, m_TemplateText);
    text(IDC_SECTIONS, m_SectionText);
    text(IDC_SURFACES, m_SurfaceText);
}

// ---- Selections and options --------------------------------------------------------------

void CAlignSettings::OnProfileSelected()
{
    CComboBox* list = List(IDC_PROFILES);
    const int at = list ? list->GetCurSel() : -1;
    // With a null list the index is -1, so past this test the list can be used without another
    // check.
    if (!m_Alignment || at < 0)
        return;
    list->GetLBText(at, m_ProfileText);
    // Name and pointer change together: the texts are built from the name, and OnEditProfile opens
    // the pointer.
    m_Alignment->m_CurrentProfileName = m_ProfileText;
    m_Alignment->m_pCurrentProfile = static_cast<ProfAlignVL*>(list->GetItemDataPtr(at));
}

void CAlignSettings::OnSectionSelected()
{
    CComboBox* list = List(IDC_SECTIONS);
    const int at = list ? list->GetCurSel() : -1;
    if (!m_Alignment || at < 0)
        return;
    list->GetLBText(at, m_SectionText);
    m_Alignment->m_CurrentCrossSectSurfName = m_SectionText;
    // Marks the road only. The dialog's option members stay as they are, and OnStake writes the
    // road's flags from them.
    m_Alignment->m_UseCrossSections = 1;
}

void CAlignSettings::OnTemplateSelected()
{
    CComboBox* list = List(IDC_TEMPLATES);
    const int at = list ? list->GetCurSel() : -1;
    if (!m_Alignment || at < 0)
        return;
    list->GetLBText(at, m_TemplateText);
    m_Alignment->m_TemplateName = m_TemplateText;
    // The cast matches the GradeSurfaceVL pointer that FillTemplateSets stored with the entry.
    m_Alignment->m_TemplateSet = static_cast<GradeSurfaceVL*>(list->GetItemDataPtr(at));
    m_Alignment->m_UseTemplate = 1;
}

void CAlignSettings::OnOptCrossSections()
{
    // Takes the state after the click, then drops the other options. If sections and template both
    // read 1, SetOptions leaves 1, 0, 0, 0 and UpdateControls unticks the template. Setting the
    // options before reading would bring the old ticks back.
    ReadControls();
    SetOptions(m_OptCrossSections, 0, 0, 0);
    // Applies the entry already selected in the list, since the user may accept it without
    // touching the list.
    OnSectionSelected();
    UpdateControls();
    FillControls();
}

void CAlignSettings::OnOptTemplate()
{
    ReadControls();
    SetOptions(0, m_OptTemplate, 0, 0);
    OnTemplateSelected();
    UpdateControls();
    FillControls();
}

void CAlignSettings::OnOptSurface()
{
    ReadControls();
    // The surface itself is not stored in the road here; OnStake takes it from the list.
    SetOptions(0, 0, m_OptSurface, 0);
    UpdateControls();
    FillControls();
}

void CAlignSettings::OnOptRefLine()
{
    ReadControls();
    // The option may be ticked before a line has been picked. OnStake clears it again when
    // m_RefLine is null.
    SetOptions(0, 0, 0, m_OptRefLine);
    UpdateControls();
    FillControls();
}

// ---- Commands ----------------------------------------------------------------------------

void CAlignSettings::ShowMenu(UINT buttonId, UINT menuId)
{
    const vl::res::Menu* source = LibraryMenu(menuId);
    CWnd* button = GetDlgItem(buttonId);
    if (!source || !button)
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // Only the top level is copied: entries that open a submenu are left out, and of the item
    // flags just the grayed and disabled bits are passed on.
    for (const vl::res::MenuItem& item : source->items) {
        if (item.IsSeparator())
            menu.AppendMenu(MF_SEPARATOR);
        else if (!item.IsPopup())
            menu.AppendMenu(MF_STRING | (item.flags & (MF_GRAYED | MF_DISABLED)), item.id, item.text.c_str());
    }
    CRect rc;
    button->GetWindowRect(&rc);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND, so the
    // command is dispatched by hand. It returns 0 when the menu is dismissed.
    const int command = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, rc.left, rc.bottom, this);
    if (command > 0)
        OnMenuCommand(static_cast<UINT>(command));
}

void CAlignSettings::OnMenuCommand(UINT command)
{
    // Shared by ShowMenu and OnCommand. A new command needs a case here and also in the id list of
    // OnCommand if it is to work when it arrives as WM_COMMAND.
    switch (command) {
    case ID_EDIT_GEOMETRY:
        OnEditGeometry();
        break;
    case ID_EDIT_PROFILE:
        OnEditProfile();
        break;
    case ID_NEW_PROFILE:
        OnNewProfile();
        break;
    case ID_EDIT_TEMPLATE:
        OnEditTemplate();
        break;
    case ID_NEW_TEMPLATE:
        OnNewTemplateSet();
        break;
    case ID_SURFACE_MANAGER:
        OnSurfaceManager();
        break;
    case ID_ROAD_OPTIONS:
        OnRoadOptions();
        break;
    default:
        break;
    }
}

BOOL CAlignSettings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
        if (id == IDC_PROFILES) {
            OnProfileSelected();
            return TRUE;
        }
        if (id == IDC_TEMPLATES) {
            OnTemplateSelected();
            return TRUE;
        }
        if (id == IDC_SECTIONS) {
            OnSectionSelected();
            return TRUE;
        }
        // Nothing is stored when the surface changes, because OnStake reads the selection from the
        // list.
        if (id == IDC_SURFACES)
            return TRUE;
    }
    // BN_CLICKED is 0, the same code a menu command carries. lParam tells them apart: it holds the
    // control's window handle for a button and is 0 for a menu.
    if (code == BN_CLICKED && lParam) {
        switch (id) {
        case IDC_OPT_SECTIONS:
            OnOptCrossSections();
            return TRUE;
        case IDC_OPT_TEMPLATE:
            OnOptTemplate();
            return TRUE;
        case IDC_OPT_SURFACE:
            OnOptSurface();
            return TRUE;
        case IDC_OPT_REFLINE:
            OnOptRefLine();
            return TRUE;
        case IDC_EDIT_START:
            OnEditStart();
            return TRUE;
        case IDC_PICK_REFLINE:
            OnPickRefLine();
            return TRUE;
        case IDC_MENU_PROFILE:
            ShowMenu(id, IDM_PROFILE);
            return TRUE;
        case IDC_MENU_TEMPLATE:
            ShowMenu(id, IDM_TEMPLATE);
            return TRUE;
        case IDC_MENU_SURFACE:
            ShowMenu(id, IDM_SURFACE);
            return TRUE;
        case IDC_MENU_OPTIONS:
            ShowMenu(id, IDM_OPTIONS);
            return TRUE;
        case IDC_MENU_ALIGNMENT:
            ShowMenu(id, IDM_ALIGNMENT);
            return TRUE;
        case IDC_STAKE:
            OnStake();
            return TRUE;
        default:
            break;
        }
    }
    if (code == 0 && !lParam) {
        // A menu command (the drop-down menus send theirs this way too).
        switch (id) {
        case ID_EDIT_GEOMETRY:
        case ID_EDIT_PROFILE:
        case ID_NEW_PROFILE:
        case ID_EDIT_TEMPLATE:
        case ID_NEW_TEMPLATE:
        case ID_SURFACE_MANAGER:
        case ID_ROAD_OPTIONS:
            OnMenuCommand(id);
            return TRUE;
        default:
            break;
        }
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

LRESULT CAlignSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message is private to this window and fully handled here, so it is not passed on to the
    // base class.
    if (message == kHandOverMessage) {
        HandOverToAlignEditor();
        return 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

// ---- Stake, OK, Cancel -------------------------------------------------------------------

void CAlignSettings::OnStake()
{
    if (!m_Alignment)
        return;
    // Reads the screen first, so that the checks and the road's flags below work on what the user
    // sees.
    ReadControls();
    if (m_OptSurface) {
        CComboBox* list = List(IDC_SURFACES);
        const int at = list ? list->GetCurSel() : -1;
        if (at >= 0) {
            auto* surface = static_cast<SurfaceVL*>(list->GetItemDataPtr(at));
            ViewServices::Get().SetActiveSurface(surface);
            m_Alignment->m_Surface = surface;
        } else {
            // Without a selected surface the option is dropped and staking goes on without it.
            m_OptSurface = 0;
        }
    }
    if (!m_RefLine)
        m_OptRefLine = 0;
    // Written after the two corrections above, so the road is not marked for a surface or a
    // reference line that is not there. The flags stay set even if the length check below refuses
    // and the dialog remains open.
    m_Alignment->m_UseCrossSections = m_OptCrossSections;
    m_Alignment->m_UseTemplate = m_OptTemplate;
    m_Alignment->m_UseSurface = m_OptSurface;
    m_Alignment->m_UseRefLine = m_OptRefLine;
    UpdateControls();
    StkManagerBase* stake = SettingsStake();
    if (!stake || !stake->CheckAlignmentLength(m_Alignment))
        return;
    HideModeless();
    if (m_OptRefLine && m_RefLine)
        stake->StakeAlignmentByRefLine(m_Alignment, m_RefLine);
    else
        stake->StakeAlignment(m_Alignment, 1);
}

void CAlignSettings::OnOK()
{
    if (m_Alignment) {
        // Stationing and elements are brought up to date before SaveRoad, so that the save comes
        // after the rebuild and not before it.
        m_Alignment->RebuildStationing(1);
        m_Alignment->RefreshElements();
        SaveRoad();
    }
    // Reached even when saving failed; SaveRoad has then already shown its message.
    CloseDialog();
}

void CAlignSettings::OnCancel()
{
    // Puts back the active road, which may be null. Choices already written into the road object,
    // such as the current profile, are not undone here.
    ViewServices::Get().SetActiveAlignment(m_PrevCurrentRoad);
    CloseDialog();
}

void CAlignSettings::CloseDialog()
{
    // The base class version closes the window for both OK and Cancel. Calling this class's own
    // OnCancel would lead back here without end.
    CKWDialog::OnCancel();
    if (m_ReturnToList) {
        if (StkManagerBase* stake = SettingsStake())
            stake->ShowAlignmentManager();
    } else if (CVLBaseMainFrame* frame = SettingsFrame()) {
        frame->RecalcBars(1);
    }
}

void CAlignSettings::SaveRoad()
{
    LXDocVL* document = RoadDocument();
    if (!document)
        return;
    // A result other than zero means the file was written. On failure the user gets one message
    // naming the road.
    if (document->WriteLandXMLFile(document->GetLXDocFileName(), 1, 0, 0, 1, 1, 1))
        return;
    CString text;
    text.Format(CString(CLoadStr(IDS_SAVE_FAILED)), m_Alignment->getName().GetString());
    CPrompt prompt(GetTitle(), nullptr, 4, 0);
    prompt.ShowSingleButton(text, CString(), nullptr, 594, 628);
}

// ---- Editors -----------------------------------------------------------------------------

CAlignEditor* CAlignSettings::GetAlignEditorDlg() { return GetAlignEditor(); }

void CAlignSettings::OnEditGeometry()
{
    if (!m_Alignment)
        return;
    HideModeless();
    CAlignEditor* editor = GetAlignEditorDlg();
    editor->ShowModeless(1);
    // The editor is handed the road once it is on screen.
    m_HandOverPending = 1;
    // Posting returns at once, and the message is handled after this method has finished. It goes
    // to this window, which is hidden but still has to exist to receive it.
    PostMessage(kHandOverMessage, 0, 0);
}

void CAlignSettings::HandOverToAlignEditor()
{
    // Does nothing if the road was forgotten or the dialog reset since the message was posted, or
    // if an earlier message has already done the hand-over.
    if (!m_HandOverPending)
        return;
    m_HandOverPending = 0;
    if (!m_Alignment)
        return;
    // Passing this dialog as the owner is what makes the editor call OnAlignEditorClosed.
    GetAlignEditorDlg()->EditAlignment(m_Alignment, this);
}

void CAlignSettings::OnAlignEditorClosed(int changed)
{
    if (GetSafeHwnd())
        ShowModeless(1);
    // A change saves the document and leaves the chosen options alone. After Cancel nothing is
    // written, but Refresh may still pick the design source from the names.
    Refresh(changed ? 1 : 0, 0);
}

void CAlignSettings::OnEditProfile()
{
    if (!m_Alignment || !m_Alignment->m_pCurrentProfile)
        return;
    HideModeless();
    // Made on first use and then kept for later calls, as is the template tool.
    if (!m_pProfileEditor)
        m_pProfileEditor = std::make_unique<CProfileEditor>();
    m_pProfileEditor->ShowModeless(1);
    // The cast yields null when the road's current profile is not a ProfAlignVL.
    m_pProfileEditor->Open(m_Alignment, dynamic_cast<ProfAlignVL*>(m_Alignment->m_pCurrentProfile), this);
}

void CAlignSettings::OnEditTemplate()
{
    if (!m_Alignment || !m_Alignment->m_TemplateSet)
        return;
    HideModeless();
    if (!m_pTemplateTool)
        m_pTemplateTool = std::make_unique<CTemplateTool>();
    m_pTemplateTool->ShowModeless(1);
    m_pTemplateTool->Open(m_Alignment, this);
}

void CAlignSettings::OnEditStart()
{
    if (!m_Alignment)
        return;
    HideModeless();
    m_pStartDlg->LoadAlignment(m_Alignment);
    m_pStartDlg->ShowModeless(1);
}

void CAlignSettings::OnSurfaceManager()
{
    // The manager fills the surface list again when it closes.
    CSurfaceMgrDlg* manager = SurfaceServices::Get().GetSurfaceMgrDlg();
    if (!manager)
        return;
    // The manager receives this dialog's own combo box, and the dialog is not hidden meanwhile.
    // The pointer is null if the list is not available.
    manager->SetComboToRefill(List(IDC_SURFACES));
    manager->ShowModeless(1);
    manager->RefreshTree();
}

void CAlignSettings::OnRoadOptions()
{
    if (StkManagerBase* stake = SettingsStake())
        stake->ShowStakingSettings();
}

// ---- New profile and new template set ----------------------------------------------------

void CAlignSettings::OnNewProfile()
{
    if (!m_Alignment)
        return;
    CComboBox* list = List(IDC_PROFILES);
    CString proposal;
    // The proposal counts on from the list: with two profiles listed it offers number 3. It is not
    // checked against the existing names.
    proposal.Format(CString(CLoadStr(IDS_NEW_PROFILE_NAME)), (list ? list->GetCount() : 0) + 1);
    CPrompt prompt(CString(CLoadStr(IDS_NEW_PROFILE_TITLE)), nullptr, 0, 0);
    if (prompt.AskText(CString(CLoadStr(IDS_NEW_PROFILE_LABEL)), proposal, 0) != 1)
        return;
    CString name = prompt.GetInputText();
    // A name of blanks becomes empty here and ends the command without a change.
    name.Trim();
    if (name.IsEmpty())
        return;
    ProfileCollection* profiles = m_Alignment->GetProfiles();
    // A profile that already has this name is reused as the container; otherwise a new one is
    // entered in the map under the name.
    Profile* profile = profiles->GetMap().Find(name);
    if (!profile) {
        profile = new Profile(profiles);
        profile->setName(name);
        profiles->GetMap().SetAt(name, profile);
    }
    auto* vertical = new ProfAlignVL(profile->ProfAlign());
    vertical->setName(name);
    // A profile of the same name is replaced by the new one (and freed: the
    // map owned it, and nothing else keeps it once the road names the new).
    ProfAlignVL* replaced = profile->ProfAlign()->GetMap().Find(name);
    // SetAt overwrites the entry, so the old pointer had to be fetched before this line. The
    // delete waits until the road names the new alignment, so the road is not left pointing at
    // freed memory.
    profile->ProfAlign()->GetMap().SetAt(name, vertical);
    m_Alignment->m_pCurrentProfile = vertical;
    m_Alignment->m_CurrentProfileName = name;
    delete replaced;
    // Needed straight after the delete, because the list's item data may still hold the freed
    // pointer.
    FillProfiles();
    UpdateControls();
    // Opens the alignment just made, since it is now the road's current profile.
    OnEditProfile();
    FillControls();
}

void CAlignSettings::OnNewTemplateSet()
{
    LXDocVL* document = RoadDocument();
    if (!m_Alignment || !document || !document->GetGradeModels())
        return;
    GradeModelCollectionVL* models = document->GetGradeModels();
    GradeModelVL* model = models->GetList().empty() ? nullptr : models->GetList().front();
    // Looks in the first model only, the one that receives the set. Without a model no name is
    // taken. The map is shared, so a set that refers to another road also blocks its name.
    auto taken = [model](const CString& name) {
        return model && model->GetGradeSurfaces() && model->GetGradeSurfaces()->GetMap().Find(name);
    };
    CString proposal;
    // Finds the lowest free number: with the names for 1 and 2 taken it proposes 3.
    for (int n = 1;; ++n) {
        proposal.Format(CString(CLoadStr(IDS_NEW_TEMPLATE_NAME)), n);
        if (!taken(proposal))
            break;
    }
    CPrompt prompt(CString(CLoadStr(IDS_NEW_TEMPLATE_TITLE)), nullptr, 0, 0);
    if (prompt.AskText(CString(CLoadStr(IDS_NEW_TEMPLATE_LABEL)), proposal, 0) != 1)
        return;
    CString name = prompt.GetInputText();
    name.Trim();
    if (name.IsEmpty())
        return;
    // The user may have changed the proposal, so the name is tested again. A taken name is refused
    // here, whereas OnNewProfile replaces the alignment of that name.
    if (taken(name)) {
        CString text;
        text.Format(L"%s %s.", CString(CLoadStr(IDS_TEMPLATE_EXISTS)).GetString(), name.GetString());
        CPrompt refused(CString(CLoadStr(IDS_TEMPLATE_EXISTS_TITLE)), nullptr, 4, 0);
        refused.ShowSingleButton(text, CString(), nullptr, 594, 628);
        return;
    }
    // The document's first grade model holds the set; a document without one
    // gets one now.
    if (!model) {
        model = new GradeModelVL(models);
        model->CreateNDCSegment(nullptr);
        models->AddTail(model);
    }
    auto* set = new GradeSurfaceVL(model->GetGradeSurfaces());
    set->setName(name);
    // ForEachTemplateSet finds sets by this reference; without it the new set would not be listed
    // for the road.
    set->setAlignmentRef(m_Alignment->getName());
    model->GetGradeSurfaces()->GetMap().SetAt(name, set);
    // A new set starts with two zone groups, left before right, so that both sides exist when the
    // template tool opens it.
    auto* left = new ZonesVL(set->GetZones());
    left->setSide(ZonesVL::kSideLeft);
    set->GetZones()->AddTail(left);
    auto* right = new ZonesVL(set->GetZones());
    right->setSide(ZonesVL::kSideRight);
    set->GetZones()->AddTail(right);
    m_Alignment->m_TemplateName = name;
    // Must be set before OnEditTemplate, which returns without opening anything when the road has
    // no template set.
    m_Alignment->m_TemplateSet = set;
    m_HasTemplateSets = 1;
    FillTemplateSets();
    UpdateControls();
    OnEditTemplate();
    FillControls();
}

// ---- The reference line ------------------------------------------------------------------

void CAlignSettings::OnPickRefLine()
{
    ReadControls();
    HideModeless();
    // Stays 1 until SetRefLine is called with the result.
    m_PickingRefLine = 1;
    if (CVLBaseMainFrame* frame = SettingsFrame())
        frame->ShowSelectLineToolbar(1, this, 0);
}

void CAlignSettings::SetRefLine(FigInfo* line)
{
    m_PickingRefLine = 0;
    // The pointer itself is kept and OnStake uses it later, so the line must live until then.
    // Reset or a change to another road drops it.
    m_RefLine = line;
    // A line counts when it comes from the drawing or has a number. Null, or number 0 from another
    // source, is treated as no line and clears the earlier choice.
    if (line && (line->source == kKindDrawingLine || line->number != 0)) {
        // The reference-line calculator is not built yet; the line is kept
        // here and handed to reference-line staking by the stake button.
        m_OptRefLine = 1;
        if (!line->name.IsEmpty())
            m_RefLineText = line->name;
        else
            m_RefLineText.Format(L"%d", static_cast<int>(line->number));
    } else {
        m_OptRefLine = 0;
        m_RefLine = nullptr;
        m_RefLineText = CLoadStr(IDS_NO_REFLINE);
    }
    // The other sources are cleared in both cases, so a pick that brings no line leaves the dialog
    // without a design source.
    m_OptCrossSections = m_OptTemplate = m_OptSurface = 0;
    UpdateControls();
    FillControls();
    if (GetSafeHwnd())
        ShowModeless(1);
}
