#include "T2SettingDlg.h"

#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "SurveyUtility.h"
#include "T2.h"
#include "VLBaseApp.h"

#include <cmath>

namespace {

constexpr int kButtonModeCancelOnly = 2;
constexpr int kTreeInset = 20;
constexpr DWORD kSettingTreeOptions = 0x18;
constexpr DWORD kDisabledStyle = 0x8000000;
constexpr UINT kOff = 15310;
constexpr UINT kOn = 15309;
// The instrument's own choice, and no correction: texts of their own, since
// the numbers the other option pages give them (15210, 28944) already carry
// other subsystems' wording in the language library.
constexpr UINT kInstrumentDefault = 64711;
constexpr UINT kNoCorrection = 64712;

using Field = CT2SettingDlg::Field;
using Kind = CT2SettingDlg::Kind;
using Choice = CT2SettingDlg::Choice;

UINT SettingMessage()
{
    static const UINT message = RegisterWindowMessage(L"T2_Message");
    return message;
}

UINT SettingTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CT2SettingDlg::IDD_LANDSCAPE : CT2SettingDlg::IDD;
}

CSurveyUtility* SettingUtility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

// value: text numbers first..first+count-1 for the values from..from+count-1.
std::vector<Choice> Numbered(long from, UINT first, int count)
{
    std::vector<Choice> choices;
    for (int i = 0; i < count; ++i)
        choices.push_back({from + i, first + static_cast<UINT>(i), nullptr});
    return choices;
}

std::vector<Choice> WithOff(std::vector<Choice> rest)
{
    rest.insert(rest.begin(), Choice{0, kOff, nullptr});
    return rest;
}

const std::vector<Choice> kTemperatureUnits = {{0, 15244, nullptr}, {1, 15339, nullptr}};
const std::vector<Choice> kPressureUnits = {{0, 15364, nullptr}, {1, 15365, nullptr}, {2, 15366, nullptr}};

CT2SettingDlg::ItemSpec Edit(UINT label, Field what, bool digits, bool disabled = false)
{
    return {label, what, Kind::Edit, digits, disabled, {}};
}

CT2SettingDlg::ItemSpec Combo(UINT label, Field what, std::vector<Choice> choices)
{
    return {label, what, Kind::Combo, false, false, std::move(choices)};
}

bool IsAtmosphere(Field what)
{
    return what == Field::Temperature || what == Field::Pressure || what == Field::Ppm;
}

} // namespace

CT2SettingDlg::CT2SettingDlg(T2* driver, CWnd* parent) : CKWDialog(SettingTemplate(), parent), m_driver(driver) {}

CT2SettingDlg::~CT2SettingDlg() = default;

int CT2SettingDlg::FamilyOf(unsigned modelId)
{
    switch (modelId) {
    case 0x100002: return 1;
    case 0x100004: case 0x100008: case 0x4000001: case 0x4000008: case 0x40000002: case 0x80010002:
    case 0x80020002:
        return 2;
    case 0x10000004: return 3;
    default: return 0;
    }
}

std::vector<CT2SettingDlg::GroupSpec> CT2SettingDlg::BuildSpec(int family)
{
    std::vector<GroupSpec> groups;
    switch (family) {
    case 1:
        groups.push_back({IDS_GROUP_ATMOSPHERE,
                          {Combo(15000, Field::CorrectionMode,
                                 {{0, kNoCorrection, nullptr}, {1, 15240, nullptr}, {2, 15241, nullptr}, {3, kInstrumentDefault, nullptr}}),
                           Edit(15242, Field::Temperature, true), Combo(15243, Field::TemperatureUnit, kTemperatureUnits),
                           Edit(15362, Field::Pressure, true), Combo(15363, Field::PressureUnit, kPressureUnits),
                           Edit(15241, Field::Ppm, true),
                           Combo(15367, Field::RefractionChoice,
                                 {{2, kOff, nullptr}, {0, 0, L"0.14"}, {1, 0, L"0.20"}})}});
        groups.push_back({IDS_GROUP_INSTRUMENT,
                          {Combo(15369, Field::OptionB, WithOff(Numbered(1, 15370, 10))),
                           Combo(15380, Field::Compensator,
                                 {{0, 15381, nullptr}, {1, 15382, nullptr}, {2, 15383, nullptr}, {3, kInstrumentDefault, nullptr}})}});
        break;
    case 2:
        groups.push_back({IDS_GROUP_ATMOSPHERE,
                          {Edit(15242, Field::Temperature, true), Combo(15243, Field::TemperatureUnit, kTemperatureUnits),
                           Edit(15362, Field::Pressure, true), Combo(15363, Field::PressureUnit, kPressureUnits),
                           Edit(15241, Field::Ppm, true, true),
                           Combo(15367, Field::RefractionChoice,
                                 {{0, kOff, nullptr}, {1, 0, L"0.14"}, {2, 0, L"0.20"}})}});
        groups.push_back({IDS_GROUP_INSTRUMENT,
                          {Edit(15384, Field::OptionA, true),
                           Combo(15380, Field::Compensator, {{0, 15385, nullptr}, {1, 15386, nullptr}, {2, kInstrumentDefault, nullptr}}),
                           Combo(15387, Field::Illumination, WithOff(Numbered(1, 15370, 5))),
                           Combo(15369, Field::OptionB, WithOff(Numbered(1, 15370, 3))),
                           Combo(15388, Field::OptionC, WithOff(Numbered(1, 15370, 9)))}});
        break;
    case 3:
        groups.push_back({IDS_GROUP_ATMOSPHERE,
                          {Edit(15242, Field::Temperature, true), Combo(15243, Field::TemperatureUnit, kTemperatureUnits),
                           Edit(15362, Field::Pressure, true), Combo(15363, Field::PressureUnit, kPressureUnits),
                           Edit(15241, Field::Ppm, false), Edit(15073, Field::Refraction, false)}});
        groups.push_back({IDS_GROUP_INSTRUMENT,
                          {Combo(15380, Field::Compensator, {{0, kInstrumentDefault, nullptr}, {1, 15383, nullptr}, {2, 15382, nullptr}}),
                           Combo(15074, Field::HzCorrection, {{0, kOff, nullptr}, {1, kOn, nullptr}}),
                           Combo(15387, Field::Illumination,
                                 {{1, 0, L"20%"}, {2, 0, L"40%"}, {3, 0, L"60%"}, {4, 0, L"80%"}, {5, 0, L"100%"}})}});
        break;
    default:
        break;
    }
    return groups;
}

BOOL CT2SettingDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(kButtonModeCancelOnly);
    SetCancelButton(GetStockCaption26296(), 595, 3153);
    CKWDialog::OnInitDialog();
    m_tree = std::make_unique<COptionTree>();
    m_items.clear();
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kTreeInset, kTreeInset);
    if (!m_tree->Create(WS_CHILD | WS_VISIBLE, rc, this, kSettingTreeOptions, IDC_TREE)) {
        EndDialog(kEndNoTree);
        return FALSE;
    }
    m_tree->SetNotify(TRUE, this);
    Refresh(1);
    if (m_firstBuild) {
        m_tree->ExpandAllItems();
        m_firstBuild = false;
    }
    m_layoutPending = true;
    PostOptionTreeUpdate(m_tree.get());
    return TRUE;
}

LRESULT CT2SettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == SettingMessage()) {
        Apply(wParam == 1 ? 1 : 0);
        Refresh(lParam == 1 ? 1 : 0);
        return 0;
    }
    if (message == WM_PAINT && m_layoutPending && m_tree && m_tree->GetSafeHwnd()) {
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        m_tree->SetWindowPos(nullptr, content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3,
                             SWP_NOZORDER);
        m_layoutPending = false;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CT2SettingDlg::Refresh(int read)
{
    if (read && m_driver) {
        BeginWaitCursor();
        m_driver->ReadInstrumentSettings(&m_settings);
        EndWaitCursor();
    }
    if (!m_tree || !m_tree->GetSafeHwnd())
        return;
    m_tree->ShowWindow(SW_HIDE);
    Build();
    m_tree->ShowWindow(SW_SHOW);
}

void CT2SettingDlg::RebuildTree()
{
    if (!m_tree || !m_tree->GetSafeHwnd())
        return;
    m_tree->DeleteAllItems();
    m_items.clear();
    m_spec.clear();
    Build();
}

void CT2SettingDlg::Build()
{
    const int family = FamilyOf(m_driver ? m_driver->GetModelId() : 0);
    if (family != m_family || m_spec.empty()) {
        // The tree items point into the option table of the family: another
        // family's table starts them afresh.
        if (!m_items.empty())
            m_tree->DeleteAllItems();
        m_items.clear();
        m_family = family;
        m_spec = BuildSpec(family);
    }
    if (m_items.empty()) {
        for (const GroupSpec& group : m_spec) {
            COptionTreeItem* root = m_tree->InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(group.Label)));
            for (const ItemSpec& spec : group.Items) {
                COptionTreeItem* item = spec.Type == Kind::Combo
                                            ? static_cast<COptionTreeItem*>(new COptionTreeItemComboBox)
                                            : static_cast<COptionTreeItem*>(new COptionTreeItemEdit);
                m_items.push_back({&spec, m_tree->InsertItem(item, root, CString(CLoadStr(spec.Label))), false});
            }
        }
    }
    for (Made& made : m_items)
        FillItem(made);
    m_tree->RefreshItems();
    m_tree->UpdateScrollBars();
}

double CT2SettingDlg::ShownValue(Field what) const
{
    CSurveyUtility* util = SettingUtility();
    const InstrumentSettings& s = m_settings;
    switch (what) {
    case Field::Temperature: return util ? util->ConvertTemperature(s.Temperature, 0, m_temperatureUnit) : s.Temperature;
    case Field::Pressure: return util ? util->ConvertPressure(s.Pressure, 0, m_pressureUnit) : s.Pressure;
    case Field::Ppm: return s.Ppm;
    case Field::Refraction: return s.RefractionCoefficient;
    case Field::TemperatureUnit: return m_temperatureUnit;
    case Field::PressureUnit: return m_pressureUnit;
    case Field::RefractionChoice: return s.OptionDo6;
    case Field::CorrectionMode: return s.Reserved1;
    case Field::OptionA: return s.OptionDo3;
    case Field::OptionB: return s.LaserPlummet;
    case Field::OptionC: return s.OptionDn0;
    case Field::Illumination: return s.DisplayIllumination;
    case Field::HzCorrection: return s.HzCorrection;
    case Field::Compensator: return s.Compensator;
    }
    return 0.0;
}

void CT2SettingDlg::FillItem(Made& made)
{
    const ItemSpec& spec = *made.Spec;
    const double value = ShownValue(spec.What);
    const int mode = m_settings.Reserved1;
    if (spec.Type == Kind::Combo) {
        auto* combo = static_cast<COptionTreeItemComboBox*>(made.Item);
        if (combo->CreateComboItem(0)) {
            for (const Choice& choice : spec.Choices) {
                const CString text = choice.Text ? CString(CLoadStr(choice.Text)) : CString(choice.Literal);
                const int index = combo->AddString(text);
                combo->SetItemData(index, static_cast<DWORD_PTR>(choice.Value));
            }
            made.Created = true;
        }
        combo->SelectByData(static_cast<long>(value), TRUE);
        if (m_family == 1 && (spec.What == Field::TemperatureUnit || spec.What == Field::PressureUnit))
            static_cast<COptionTreeItem*>(combo)->SetReadOnly(mode == 2 || mode == 3);
        return;
    }
    auto* edit = static_cast<COptionTreeItemEdit*>(made.Item);
    bool disabled = spec.Disabled;
    bool readOnly = false;
    if (m_family == 1 && IsAtmosphere(spec.What)) {
        // The correction mode decides what the surveyor may type.
        const bool ppm = spec.What == Field::Ppm;
        disabled = mode == 0 || (ppm && mode == 1);
        readOnly = ppm ? mode == 3 : (mode == 2 || mode == 3);
    }
    if (edit->CreateEditItem(spec.Digits ? OTI_EDIT_NUMBER : 0, disabled ? kDisabledStyle : 0, 0))
        made.Created = true;
    edit->EnableWindow(disabled ? FALSE : TRUE);
    static_cast<COptionTreeItem*>(edit)->SetReadOnly(readOnly ? TRUE : FALSE);
    CString text;
    if (spec.What == Field::OptionA)
        text.Format(L"%d", static_cast<int>(value));
    else if (m_family == 3 && spec.What == Field::Ppm)
        text.Format(L"%.4f", value);
    else if (spec.What == Field::Refraction)
        text.Format(L"%.6f", value);
    else
        text.Format(L"%.0f", value);
    edit->SetWindowText(text);
}

COptionTreeItem* CT2SettingDlg::FindItem(Field what) const
{
    for (const Made& made : m_items)
        if (made.Spec->What == what)
            return made.Item;
    return nullptr;
}

void CT2SettingDlg::ReadItem(const Made& made, int temperatureUnit, int pressureUnit)
{
    InstrumentSettings& s = m_settings;
    const ItemSpec& spec = *made.Spec;
    CSurveyUtility* util = SettingUtility();
    if (spec.Type == Kind::Combo) {
        auto* combo = static_cast<COptionTreeItemComboBox*>(made.Item);
        if (!combo->GetSafeHwnd() || combo->GetCurSel() < 0)
            return;
        const int v = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
        switch (spec.What) {
        case Field::TemperatureUnit: m_temperatureUnit = v; break;
        case Field::PressureUnit: m_pressureUnit = v; break;
        case Field::RefractionChoice: s.OptionDo6 = v; break;
        case Field::CorrectionMode: s.Reserved1 = v; break;
        case Field::OptionB: s.LaserPlummet = v; break;
        case Field::OptionC: s.OptionDn0 = v; break;
        case Field::Illumination: s.DisplayIllumination = v; break;
        case Field::HzCorrection: s.HzCorrection = v; break;
        case Field::Compensator: s.Compensator = v; break;
        default: break;
        }
        return;
    }
    auto* edit = static_cast<COptionTreeItemEdit*>(made.Item);
    if (!edit->GetSafeHwnd())
        return;
    // Integers drop typed decimals, except family 3's ppm and refraction.
    const bool asDouble = m_family == 3 && (spec.What == Field::Ppm || spec.What == Field::Refraction);
    const double value = asDouble ? edit->GetEditDouble() : static_cast<double>(edit->GetEditLong());
    switch (spec.What) {
    case Field::Temperature: s.Temperature = util ? util->ConvertTemperature(value, temperatureUnit, 0) : value; break;
    case Field::Pressure: s.Pressure = util ? util->ConvertPressure(value, pressureUnit, 0) : value; break;
    case Field::Ppm: s.Ppm = value; break;
    case Field::Refraction: s.RefractionCoefficient = value; break;
    case Field::OptionA: s.OptionDo3 = static_cast<int>(value); break;
    default: break;
    }
}

void CT2SettingDlg::Apply(int send)
{
    // Temperature and pressure are read in the units they were shown in,
    // before this pass reads the unit lists.
    const int temperatureUnit = m_temperatureUnit;
    const int pressureUnit = m_pressureUnit;
    for (const Made& made : m_items)
        ReadItem(made, temperatureUnit, pressureUnit);
    if (send && m_driver) {
        BeginWaitCursor();
        m_driver->ApplyInstrumentSettings(m_settings);
        EndWaitCursor();
    }
}

void CT2SettingDlg::OnItemChanged(COptionTreeItem* item)
{
    const Made* made = nullptr;
    for (const Made& m : m_items)
        if (m.Item == item)
            made = &m;
    if (!made)
        return;
    const Field what = made->Spec->What;
    int w = -1, l = -1;
    if (what == Field::TemperatureUnit || what == Field::PressureUnit) {
        w = l = 0;
    } else if (m_family == 1) {
        if (what == Field::CorrectionMode || ((what == Field::Temperature || what == Field::Pressure)
                                              && m_settings.Reserved1 == 1))
            w = l = 1;
    } else if (m_family == 2) {
        if (what == Field::Temperature || what == Field::Pressure || what == Field::Illumination
            || what == Field::OptionB || what == Field::OptionC)
            w = l = 1;
    } else if (m_family == 3) {
        if (what == Field::Temperature || what == Field::Pressure || what == Field::Illumination)
            w = l = 1;
    }
    if (w >= 0)
        PostMessage(SettingMessage(), static_cast<WPARAM>(w), static_cast<LPARAM>(l));
}

BOOL CT2SettingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    if (note && static_cast<UINT>(wParam) == static_cast<UINT>(IDC_TREE)) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            OnItemChanged(note->otiItem);
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (note->hdr.code == OTN_ITEMTAPPED && !note->otiItem) {
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CT2SettingDlg::OnCancel()
{
    // The only button: the changes not sent yet go to the instrument, and
    // the dialog ends as OK does.
    Apply(1);
    CKWDialog::OnOK();
}
