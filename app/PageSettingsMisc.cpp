/*
 * Edits one set of units, precisions, direction type, scale and curvature correction in member
 * values that stand between the controls and a survey utility. Init loads the values, FillLists
 * shows them, and OnCommand takes a changed choice into them and refills the dependent lists.
 * Leaving the scale field, ticking the box and both ways of ending with OK go through
 * ReadControls, which refuses a bad scale. Nothing reaches the project until the caller runs Apply
 * or ApplyTo after the dialog has ended; SaveAsDefault alone writes the default set from inside
 * it.
 */
#include "PageSettingsMisc.h"

#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "TDSRaw.h"
#include "UnitLists.h"
#include "VeltranoApp.h"
#include "VeltranoDoc.h"

namespace {

// Sets of the survey utility: the open project's and the program defaults.
constexpr int kCurrentSet = 0;
constexpr int kDefaultSet = 1;
// Sound kind of the dialog's notices.
constexpr int kNoticeSound = 4;
// Edit kind of the scale field: free text (the number parser reads it).
constexpr UINT kScaleEditKind = 256;
constexpr const wchar_t* kHelpPage = L"units_scale.htm";
constexpr const wchar_t* kDefaultsHelpPage = L"save_as_default_settings.htm";

// A free function because its result is needed for the base class constructor, before the page
// exists. Without an application object the portrait template is taken.
UINT TemplateForScreen()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app && app->IsLandscape() ? CPageSettingsMisc::IDD_LANDSCAPE : CPageSettingsMisc::IDD;
}

CSurveyUtility* AppUtility()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? app->GetUtil() : nullptr;
}

void ShowNotice(UINT title, UINT text, LPCTSTR help)
{
    CPrompt prompt(title, nullptr, kNoticeSound, 0);
    if (help)
        prompt.SetHelpTopic(help);
    prompt.ShowOk(CString(CLoadStr(text)), CString(), nullptr, CKWDialog::IDI_OK, CKWDialog::IDI_OK_DISABLED);
}

} // namespace

CPageSettingsMisc::CPageSettingsMisc(CWnd* parent)
    : CKWDialog(TemplateForScreen(), parent)
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
}

CPageSettingsMisc::~CPageSettingsMisc() = default;

// Must name the same seven values as WriteSet: a value added to one of them alone would be lost
// between loading and applying.
void CPageSettingsMisc::ReadSet(const CSurveyUtility& utility, int which)
{
    m_UnitLen = utility.GetUnitLen(which);
    m_PrecLen = utility.GetPrecLen(which);
    m_UnitAng = utility.GetUnitAng(which);
    m_PrecAng = utility.GetPrecAng(which);
    m_Direction = utility.GetDirection(which);
    m_RefractionCurvature = utility.GetRefractionCurvature(which);
    m_Scale = utility.GetScale(which);
}

void CPageSettingsMisc::WriteSet(CSurveyUtility& utility, int which) const
{
    utility.SetUnitLen(m_UnitLen, which);
    utility.SetPrecLen(m_PrecLen, which);
    utility.SetUnitAng(m_UnitAng, which);
    utility.SetPrecAng(m_PrecAng, which);
    utility.SetDirection(m_Direction, which);
    utility.SetRefractionCurvature(m_RefractionCurvature, which);
    utility.SetScale(m_Scale, which);
}

// With fromDefaults 1 the target is written at once, so it holds the defaults even when the user
// then cancels. Without an application utility the values already in the members are used, for
// example scale 1.0 on a fresh page.
void CPageSettingsMisc::Init(int mode, int fromDefaults, CSurveyUtility* target)
{
    m_nMode = mode;
    CSurveyUtility* appUtil = AppUtility();
    if (target && fromDefaults == 1) {
        if (appUtil)
            ReadSet(*appUtil, kDefaultSet);
        WriteSet(*target, kCurrentSet);
    } else if (target) {
        ReadSet(*target, kCurrentSet);
    } else if (appUtil) {
        ReadSet(*appUtil, kCurrentSet);
    }
}

void CPageSettingsMisc::ApplyTo(CSurveyUtility* target) const
{
    if (target)
        WriteSet(*target, kCurrentSet);
}

// Writes set 0 alone; the defaults in set 1 change through SaveAsDefault. The utility is updated
// before the units record is written.
void CPageSettingsMisc::Apply()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (!app)
        return;
    if (CSurveyUtility* util = app->GetUtil())
        WriteSet(*util, kCurrentSet);
    // The raw file records the project's units on every OK of the units
    // command, so that a replay of the file uses the units in force.
    if (m_nMode == MODE_PROJECT)
        if (CTDSRaw* raw = app->GetZIRRaw())
            raw->WriteMode(m_Direction, m_UnitLen, m_UnitAng, m_Scale, m_RefractionCurvature);
}

void CPageSettingsMisc::SaveAsDefault()
{
    CVeltranoApp* app = GetVeltranoApp();
    if (app) {
        if (CSurveyUtility* util = app->GetUtil())
            WriteSet(*util, kDefaultSet);
        app->SaveProgramSettings();
    }
    // The base OnOK is called, not the page's own, because OnCommand has already read and accepted
    // the controls before it calls this method.
    ShowNotice(IDS_DEFAULTS_TITLE, IDS_DEFAULTS_SAVED, kDefaultsHelpPage);
    // The caller applies the same values to its own set, as after OK.
    CKWDialog::OnOK();
}

BOOL CPageSettingsMisc::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(4);
    SetThirdButton(CLoadStr(IDS_SAVE_DEFAULTS));
    SetHelpTopic(kHelpPage);
    // The base call runs the first data exchange, in which DDX_Control attaches the controls.
    // Calls on m_ScaleEdit and the combos must therefore come after it.
    CKWDialog::OnInitDialog();
    m_ScaleEdit.Init(kScaleEditKind, nullptr);
    // A project's unit family is fixed once it holds data; only the unit or
    // format within the family may change.
    if (m_nMode == MODE_PROJECT) {
        m_LenFamily.EnableWindow(FALSE);
        m_AngFamily.EnableWindow(FALSE);
    }
    SetDlgItemText(IDC_LABEL, CLoadStr(m_nMode == MODE_PROJECT ? IDS_LABEL_PROJECT : IDS_LABEL_NEW_PROJECT));
    FillLists(1);
    return TRUE;
}

void CPageSettingsMisc::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEN_FAMILY, m_LenFamily);
    DDX_Control(pDX, IDC_LEN_UNIT, m_LenUnit);
    DDX_Control(pDX, IDC_LEN_PREC, m_LenPrec);
    DDX_Control(pDX, IDC_ANG_FAMILY, m_AngFamily);
    DDX_Control(pDX, IDC_ANG_FORMAT, m_AngFormat);
    DDX_Control(pDX, IDC_ANG_PREC, m_AngPrec);
    DDX_Control(pDX, IDC_DIRECTION, m_DirectionCombo);
    DDX_Control(pDX, IDC_SCALE, m_ScaleEdit);
    // The check box and the scale text move both ways here. The combo choices do not: OnCommand
    // takes them over as they change.
    DDX_Check(pDX, IDC_CURVATURE, m_RefractionCurvature);
    DDX_Text(pDX, IDC_SCALE, m_strScale);
    if (!pDX->m_bSaveAndValidate)
        return;
    // A factor of 0, a negative one or text that is no number would reach
    // every reduced distance and the raw file: it is refused and the factor
    // in force stays.
    CSurveyUtility parser;
    // The local parser stands in when there is no application utility, so the text can still be
    // read.
    CSurveyUtility* util = AppUtility();
    double scale = m_Scale;
    if (!CUnitLists::ReadScale(util ? *util : parser, m_strScale, &scale)) {
        ShowNotice(IDS_TITLE, IDS_BAD_SCALE, nullptr);
        // Fail leaves the exchange by an exception, which makes UpdateData return FALSE. The
        // assignment below is then skipped and m_Scale keeps the old factor.
        pDX->Fail();
    }
    m_Scale = scale;
}

BOOL CPageSettingsMisc::ReadControls()
{
    if (UpdateData(TRUE))
        return TRUE;
    // Show the factor still in force again.
    m_strScale = CUnitLists::FormatScale(m_Scale);
    // Without this the refused text would stay in the field and be refused again at the next
    // reading.
    SetDlgItemText(IDC_SCALE, m_strScale);
    return FALSE;
}

void CPageSettingsMisc::FillLists(int first)
{
    // OnCommand ignores selection changes and the scale field's loss of focus while this is not 0,
    // so the decrement at the end must be reached on every path.
    ++m_nFilling;
    if (first) {
        CUnitLists::Fill(m_LenFamily, CUnitLists::LengthFamilies());
        m_LenFamily.SelectByData(CSurveyUtilityBase::GetUnitLenBase(m_UnitLen));
    }

    // The family is derived from the unit held, not stored. A family without a list of units gives
    // an empty, disabled list.
    const UnitList units = CUnitLists::LengthUnits(CSurveyUtilityBase::GetUnitLenBase(m_UnitLen));
    CUnitLists::Fill(m_LenUnit, units);
    m_LenUnit.EnableWindow(units.empty() ? FALSE : TRUE);
    m_LenUnit.SelectByData(m_UnitLen);

    if (CUnitLists::IsSixteenths(m_UnitLen)) {
        // Feet and inches are shown to the sixteenth of an inch only; the
        // value held is what the list shows.
        m_PrecLen = static_cast<int>(CUnitLists::kSixteenths);
        m_LenPrec.EnableWindow(FALSE);
    } else {
        m_LenPrec.EnableWindow(TRUE);
        // Corrects a precision that the list cannot show: 9 or -1 is replaced by the unit's own
        // default, 4 stays. This has to come before the selection below.
        if (m_PrecLen > 6 || m_PrecLen < 0)
            m_PrecLen = CSurveyUtilityBase::GetPrecLenTest(m_UnitLen);
    }
    CUnitLists::Fill(m_LenPrec, CUnitLists::LengthPrecisions(m_UnitLen));
    m_LenPrec.SelectByData(m_PrecLen);

    if (first) {
        CUnitLists::Fill(m_AngFamily, CUnitLists::AngleFamilies());
        m_AngFamily.SelectByData(CUnitLists::AngleFamilyOf(m_UnitAng));
    }
    const UnitList formats = CUnitLists::AngleFormats(CUnitLists::AngleFamilyOf(m_UnitAng));
    CUnitLists::Fill(m_AngFormat, formats);
    m_AngFormat.EnableWindow(formats.empty() ? FALSE : TRUE);
    m_AngFormat.SelectByData(m_UnitAng);

    CUnitLists::Fill(m_AngPrec, CUnitLists::AnglePrecisions(m_UnitAng));
    m_PrecAng = CSurveyUtilityBase::MakePrecAngValid(m_UnitAng, m_PrecAng);
    m_AngPrec.SelectByData(m_PrecAng);

    if (first) {
        CUnitLists::Fill(m_DirectionCombo, CUnitLists::Directions());
        m_DirectionCombo.SelectByData(m_Direction);
    }

    // UpdateData(FALSE) overwrites the scale field and the check box from the members. Callers
    // that react to the user must therefore run ReadControls first, or an edit not yet read would
    // be lost.
    m_strScale = CUnitLists::FormatScale(m_Scale);
    UpdateData(FALSE);
    --m_nFilling;
}

BOOL CPageSettingsMisc::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    const int id = static_cast<int>(LOWORD(wParam));
    if (code == CBN_SELCHANGE && !m_nFilling) {
        CComboEx* combo = nullptr;
        switch (id) {
        case IDC_LEN_FAMILY: combo = &m_LenFamily; break;
        case IDC_LEN_UNIT: combo = &m_LenUnit; break;
        case IDC_LEN_PREC: combo = &m_LenPrec; break;
        case IDC_ANG_FAMILY: combo = &m_AngFamily; break;
        case IDC_ANG_FORMAT: combo = &m_AngFormat; break;
        case IDC_ANG_PREC: combo = &m_AngPrec; break;
        case IDC_DIRECTION: combo = &m_DirectionCombo; break;
        default: break;
        }
        if (combo) {
            const long data = combo->GetSelectedData();
            // A refused scale also drops the new combo choice: the values stay and the refill
            // below puts the old selection back.
            if (ReadControls() && data != CB_ERR) {
                switch (id) {
                case IDC_LEN_FAMILY:
                case IDC_LEN_UNIT:
                    // The item data of a family is itself a unit number, so a family choice and a
                    // unit choice are stored alike. The precision restarts at the default of the
                    // new unit.
                    m_UnitLen = static_cast<int>(data);
                    m_PrecLen = CSurveyUtilityBase::GetPrecLenTest(m_UnitLen);
                    break;
                case IDC_LEN_PREC: m_PrecLen = static_cast<int>(data); break;
                case IDC_ANG_FAMILY:
                case IDC_ANG_FORMAT:
                    m_UnitAng = static_cast<int>(data);
                    m_PrecAng = CSurveyUtilityBase::GetPrecAngTest(m_UnitAng);
                    break;
                case IDC_ANG_PREC: m_PrecAng = static_cast<int>(data); break;
                // Only the seven combos get this far, so what remains here is the direction.
                default: m_Direction = static_cast<int>(data); break;
                }
            }
            // Refilled in every case, so that the lists show the values held.
            if (id == IDC_LEN_FAMILY || id == IDC_ANG_FAMILY || id == IDC_DIRECTION) {
                // FillLists(0) leaves these three lists alone, so their selection is set back
                // here.
                m_LenFamily.SelectByData(CSurveyUtilityBase::GetUnitLenBase(m_UnitLen));
                m_AngFamily.SelectByData(CUnitLists::AngleFamilyOf(m_UnitAng));
                m_DirectionCombo.SelectByData(m_Direction);
            }
            FillLists(0);
            return TRUE;
        }
    } else if (code == EN_KILLFOCUS && id == IDC_SCALE && !m_nFilling) {
        if (ReadControls())
            FillLists(0);
    } else if (code == BN_CLICKED && id == IDC_CURVATURE) {
        if (ReadControls())
            FillLists(0);
        return TRUE;
    } else if (code == BN_CLICKED && id == static_cast<int>(IDC_THIRD_BUTTON)) {
        if (ReadControls())
            SaveAsDefault();
        return TRUE;
    }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CPageSettingsMisc::OnOK()
{
    if (ReadControls())
        CKWDialog::OnOK();
}

// ---- The units command ---------------------------------------------------------------

int CVeltranoApp::ShowUnitsDialog()
{
    CPageSettingsMisc page(nullptr);
    page.Init(CPageSettingsMisc::MODE_PROJECT, 0, nullptr);
    if (page.DoModal() != IDOK)
        return 0;
    // Saving as default also ends with IDOK, so the project takes the same values and the raw file
    // gets its units record then too.
    page.Apply();
    if (CVeltranoDoc* doc = GetProjDoc())
        doc->WriteProjectIni();
    return 1;
}
