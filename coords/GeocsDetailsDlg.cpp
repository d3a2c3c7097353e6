/*
 * Shows the parameters of one coordinate system in an option tree and, on OK, builds and writes a
 * user-defined system from them. BuildTree fills three field lists from the library, and the tree
 * rows and their fields are tied through m_Item. A committed row goes through OnNotify to
 * OnItemChanged, which updates the field or, for a new projection or datum type, posts a message
 * that rebuilds that section. OnOK then runs the checks, collects the set fields section by
 * section into m_NewSystem and writes it. SetCoordSys has to run before the dialog opens, because
 * the title, the buttons and the read-only state are all settled in OnInitDialog.
 */
#include "GeocsDetailsDlg.h"

#include "EditEx.h"
#include "GeoCoordSys.h"
#include "LoadStr.h"
#include "OptionTree.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <cmath>
#include <cwchar>

namespace {

enum : int { kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
// Button modes of the dialog base: OK and Cancel; one full-width button.
enum : int { kButtonsOkCancel = 3, kButtonsSingle = 2 };
enum : DWORD { kEditBoxKind = 256, kTreeOptions = 24 };
// Angle units of the survey utility.
enum : int { kDecimalDegrees = 6, kDms = 8, kLatitude = 9, kLongitude = 10, kRadians = 11 };

// Null when there is no application object. The helpers below then fall back to plain number
// formatting and parsing.
CSurveyUtility* Utility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

CString Fixed(double value, int decimals)
{
    CString text;
    text.Format(L"%.*f", decimals, value);
    return text;
}

// Without the utility no unit conversion takes place: the number is printed in its stored unit.
// ReadAngle skips conversion in the same case, so a shown text still reads back in the stored
// unit. A negative decimals value is passed on to the utility, while the fallback replaces it with
// 8 places.
CString Angle(double value, int from, int to, int decimals)
{
    CSurveyUtility* util = Utility();
    return util ? util->FormatAngle(value, 0, from, to, decimals) : Fixed(value, decimals < 0 ? 8 : decimals);
}

// The mirror of Angle: here from is the unit of the text and to is the unit of the result, so each
// kind swaps the two units it uses for display.
double ReadAngle(const CString& text, int from, int to)
{
    CSurveyUtility* util = Utility();
    if (util)
        return util->ParseDirectionEntry(text, from, to, 1, nullptr, 0, 0, 1);
    return std::wcstod(text.GetString(), nullptr);
}

double ReadDistance(const CString& text)
{
    CSurveyUtility* util = Utility();
    if (util)
        return util->ParseDistanceEntry(text, 1, 1, 1, nullptr, 0, 0);
    return std::wcstod(text.GetString(), nullptr);
}

// The choices of a choice field's text ("label|first|second").
CStringArray Choices(const CString& text)
{
    // For "label|first|second" the bars are at 5 and 11. The first pass takes the 5 characters
    // from position 6, "first"; the second finds no further bar and takes the rest, "second". Text
    // without a bar gives an empty list, and a bar at the end adds an empty choice.
    CStringArray choices;
    int at = text.Find(L'|');
    while (at >= 0) {
        const int next = text.Find(L'|', at + 1);
        choices.Add(next < 0 ? text.Mid(at + 1) : text.Mid(at + 1, next - at - 1));
        at = next;
    }
    return choices;
}

} // namespace

// ---- CGeocsField ------------------------------------------------------------

void GetCoordSysParameterTexts(LPCTSTR key, int list, CStringArray& labels, CStringArray& values)
{
    // The same object serves as the source of the values and as the object queried. Any list other
    // than 0 or 1 is treated as the ellipsoid.
    CGeoCoordSys system;
    system.SetKeyName(key);
    CArray<int, int> ids;
    CStringArray names;
    CArray<double, double> numbers;
    CArray<int, int> kinds;
    if (list == 0)
        system.GetProjectionParameters(&system, system.GetProjectionCode(), ids, names, numbers, kinds);
    else if (list == 1)
        system.GetDatumParameters(&system, system.GetDatumType(), ids, names, numbers, kinds);
    else
        system.GetEllipsoidParameters(&system, ids, names, numbers, kinds);
    // The ids set the number of rows, and a shorter companion array is tolerated. A missing number
    // leaves the field unset, so its text is what FormatValue gives for an unset field. Both
    // outputs are appended to without being cleared first, and they grow together, one entry each
    // per field.
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        CGeocsField field;
        field.Define(ids[i], i < names.GetSize() ? names[i] : CString(), i < kinds.GetSize() ? kinds[i] : 0);
        if (i < numbers.GetSize())
            field.SetValue(numbers[i]);
        labels.Add(field.GetLabel());
        values.Add(field.FormatValue());
    }
}

// Neither pointer is owned: the row belongs to the tree and the linked field to its list, so both
// are just dropped.
CGeocsField::~CGeocsField()
{
    m_Item = nullptr;
    m_Linked = nullptr;
}

// Leaves the value and its set flag alone, so a value has to be given separately through SetValue.
void CGeocsField::Define(int id, LPCTSTR text, int kind)
{
    m_Id = id;
    m_Text = text ? text : L"";
    m_Kind = kind;
}

// The flag is separate from the number so that an entered 0 can be told from a field with no
// value, which CheckFieldsComplete rejects.
void CGeocsField::SetValue(double value)
{
    m_Value = value;
    m_Set = 1;
}

CString CGeocsField::GetLabel() const
{
    const int bar = m_Text.Find(L'|');
    return bar < 0 ? m_Text : m_Text.Left(bar);
}

CString CGeocsField::FormatValue() const
{
    if (!m_Set)
        return m_Kind == 6 ? CString(CLoadStr(IDS_NO_FLATTENING)) : CString();
    switch (m_Kind) {
    case 0: return Angle(m_Value, kRadians, kDms, 6);
    case 1: return Fixed(m_Value, 6);
    case 2: return Fixed(m_Value, 9);
    case 3: return Angle(m_Value, kRadians, kLongitude, -1);
    case 4: return Angle(m_Value, kRadians, kLatitude, -1);
    // Without choices the value is a plain whole number. With choices it is a position counted
    // from 0: for "label|first|second" the value 1 shows "second", and a value that matches no
    // position shows nothing.
    case 5: {
        if (m_Text.Find(L'|') < 0) {
            CString text;
            text.Format(L"%d", static_cast<int>(m_Value));
            return text;
        }
        const CStringArray choices = Choices(m_Text);
        for (INT_PTR i = 0; i < choices.GetSize(); ++i)
            if (static_cast<double>(i) == m_Value)
                return choices.GetAt(i);
        return CString();
    }
    // The field stores the flattening itself but shows its inverse: 0.0033528107 appears as about
    // 298.257. Values below 0.001 in magnitude show the no-flattening text, which also keeps zero
    // away from the division.
    case 6:
        if (std::fabs(m_Value) < 0.001)
            return CString(CLoadStr(IDS_NO_FLATTENING));
        return Fixed(1.0 / m_Value, 6);
    case 7: {
        CString text;
        text.Format(L"%.6f\"", m_Value);
        return text;
    }
    case 8: return Angle(m_Value, kDecimalDegrees, kLatitude, -1);
    case 9: return Angle(m_Value, kDecimalDegrees, kLongitude, -1);
    case 10: return Angle(m_Value, kDecimalDegrees, kDms, 6);
    default: return CString();
    }
}

int CGeocsField::SetValueFromText(const CString& text)
{
    // The shown text is rounded, so reading it back would lose digits. A kind 1 value of
    // 1.23456789 shows as 1.234568, and committing that text untouched keeps the full number. This
    // return also skips the update of the linked flattening.
    if (text == FormatValue())
        return 1;
    if (text.IsEmpty()) {
        m_Value = 0.0;
        m_Set = 0;
        return 1;
    }
    double value = 0.0;
    switch (m_Kind) {
    case 0: value = ReadAngle(text, kDms, kRadians); break;
    case 1: case 2: value = ReadDistance(text); break;
    case 3: value = ReadAngle(text, kLongitude, kRadians); break;
    case 4: value = ReadAngle(text, kLatitude, kRadians); break;
    // Reached for plain whole numbers; fields with choices are shown as combo boxes and get their
    // position straight from OnItemChanged.
    case 5: value = std::wcstol(text.GetString(), nullptr, 10); break;
    case 6: {
        // The user types the inverse, so 298.257 is stored as about 0.00335. An inverse of 0 is
        // stored as 0 instead of being divided by, and the field still counts as set.
        const double inverse = ReadDistance(text);
        value = inverse != 0.0 ? 1.0 / inverse : 0.0;
        break;
    }
    // Parsing stops at the first character that is not part of a number, so the trailing quote
    // mark written by FormatValue does no harm.
    case 7: value = std::wcstod(text.GetString(), nullptr); break;
    case 8: value = ReadAngle(text, kLatitude, kDecimalDegrees); break;
    case 9: value = ReadAngle(text, kLongitude, kDecimalDegrees); break;
    case 10: value = ReadAngle(text, kDms, kDecimalDegrees); break;
    default: return 0;
    }
    SetValue(value);
    // A changed axis radius recomputes the flattening field at once. Its row has to be rewritten
    // here because the tree has reported a commit for the axis row, not for the flattening row.
    if ((m_LinkRole == 1 || m_LinkRole == 2) && m_Linked && m_Linked->m_Item) {
        m_Linked->UpdateFlattening(m_LinkRole, value);
        if (m_Linked->m_Item->GetItemType() == OTIT_EDIT)
            static_cast<COptionTreeItemEdit*>(m_Linked->m_Item)->SetWindowText(m_Linked->FormatValue());
    }
    return 1;
}

// Stores a plain pointer without taking ownership. Both fields must live equally long, which holds
// for fields of one list because DeleteFields frees them together.
void CGeocsField::LinkAxis(int role, CGeocsField* flattening)
{
    m_LinkRole = role;
    m_Linked = flattening;
}

// Keeps the last known radii in the flattening field, so that either axis can change on its own.
// With radii of 6378137 and 6356752.314 the result is 21384.686 / 6378137, about 0.0033528.
// Returns 0 and changes nothing for another field id or role.
int CGeocsField::UpdateFlattening(int role, double radius)
{
    if (m_Id != 206 || (role != 1 && role != 2))
        return 0;
    // A radius this close to zero counts as not entered. It marks that radius unknown and leaves
    // the flattening unset.
    const bool zero = std::fabs(radius) < 1e-6;
    if (role == 1) {
        if (zero) {
            m_A = 0.0;
            m_AKnown = 0;
            m_Value = 0.0;
            m_Set = 0;
            return 1;
        }
        m_A = radius;
        m_AKnown = 1;
    } else {
        m_B = zero ? 0.0 : radius;
        m_BKnown = zero ? 0 : 1;
        // The flattening is relative to the equatorial radius. Until that is known, the polar
        // radius is just remembered and used when role 1 arrives.
        if (!m_AKnown) {
            m_Value = 0.0;
            m_Set = 0;
            return 1;
        }
    }
    if (m_BKnown)
        SetValue((m_A - m_B) / m_A);
    else
        m_Set = 0;
    return 1;
}

// ---- CGeocsDetailsDlg ---------------------------------------------------------

namespace {
// A free function because the result is needed for the base class constructor, before the dialog's
// own members exist. Without an application object the portrait template is used.
UINT DetailsTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CGeocsDetailsDlg::IDD_LANDSCAPE : CGeocsDetailsDlg::IDD;
}
} // namespace

CGeocsDetailsDlg::CGeocsDetailsDlg()
    : CKWDialog(DetailsTemplate(), nullptr)
    , m_Tree(std::make_unique<COptionTree>())
    , m_NameBox(std::make_unique<CEditEx>())
    , m_DescriptionBox(std::make_unique<CEditEx>())
{
}

CGeocsDetailsDlg::~CGeocsDetailsDlg()
{
    // The tree goes first, so no row outlives the field that describes it.
    m_Tree.reset();
    DeleteFields(m_ProjectionFields);
    DeleteFields(m_DatumFields);
    DeleteFields(m_EllipsoidFields);
}

// A null system changes nothing, mode and viewOnly included, and leaves the dialog set up for a
// new system with both choices at -1. Otherwise the codes and texts are copied but the pointer is
// kept and read again when sections are rebuilt and when OK builds the result, so the system must
// outlive the dialog's use.
void CGeocsDetailsDlg::SetCoordSys(CGeoCoordSys* system, int mode, int viewOnly)
{
    if (!system)
        return;
    m_Source = system;
    m_DatumType = system->GetDatumType();
    m_Projection = system->GetProjectionCode();
    m_Name = system->GetKeyName();
    m_Description = system->GetDescription();
    m_Mode = mode;
    m_ViewOnly = viewOnly;
}

// Clears the member as it hands the system over, so a second call returns null and a later
// DiscardNewSystem can't delete what the caller now owns.
CGeoCoordSys* CGeocsDetailsDlg::TakeNewCoordSys()
{
    CGeoCoordSys* system = m_NewSystem;
    m_NewSystem = nullptr;
    return system;
}

// Edit mode, which is also the default for a new system, permits changes without looking at the
// source. In view mode a source is editable if it is user-defined and viewOnly is 0.
int CGeocsDetailsDlg::CanEdit() const
{
    if (m_Mode == MODE_EDIT)
        return 1;
    return m_Source && m_Source->IsUserDefined() && !m_ViewOnly ? 1 : 0;
}

void CGeocsDetailsDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    // Both box objects are dereferenced here, so they are created in the constructor and not on
    // demand.
    DDX_Control(pDX, IDC_NAME, *m_NameBox);
    DDX_Control(pDX, IDC_DESCRIPTION, *m_DescriptionBox);
    DDX_Text(pDX, IDC_NAME, m_Name);
    DDX_Text(pDX, IDC_DESCRIPTION, m_Description);
}

BOOL CGeocsDetailsDlg::OnInitDialog()
{
    const bool view = m_Source && !CanEdit();
    SetTitle(CString(CLoadStr(!m_Source ? IDS_TITLE_NEW : view ? IDS_TITLE_VIEW : IDS_TITLE_EDIT)));
    if (view) {
        SetButtonMode(kButtonsSingle);
        SetCancelButton(GetStockCaption26296());
    } else {
        SetButtonMode(kButtonsOkCancel);
    }
    CKWDialog::OnInitDialog();
    m_NameBox->Init(kEditBoxKind, nullptr);
    m_DescriptionBox->Init(kEditBoxKind, nullptr);
    // The name is the key under which the system is stored, so it is locked when an existing
    // system is edited. It stays open for a new one.
    if (m_Source && !view)
        m_NameBox->EnableWindow(FALSE);

    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(20, 20);
    // The dialog is of no use without the tree, so it closes as cancelled. The rectangle is
    // provisional, as WindowProc places the tree later.
    if (!m_Tree->Create(WS_CHILD | WS_VISIBLE, rc, this, kTreeOptions, IDC_TREE)) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    m_Tree->SetNotify(TRUE, this);
    BuildTree();
    m_Tree->SetFocus();
    m_LayoutPending = 1;
    if (InView()) {
        m_NameBox->SetReadOnly(TRUE);
        m_DescriptionBox->SetReadOnly(TRUE);
    }
    UpdateData(FALSE);
    PostOptionTreeUpdate(m_Tree.get());
    // FALSE tells the dialog manager to keep the focus that was just given to the tree instead of
    // moving it to the first control.
    return FALSE;
}

LRESULT CGeocsDetailsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted by OnItemChanged. By the time it arrives, the notification of the combo box that
    // started it has returned, so the rebuild may delete that combo box.
    if (message == WM_REBUILD_PROJECTION) {
        RebuildProjection(static_cast<int>(wParam));
        return 0;
    }
    if (message == WM_REBUILD_DATUM) {
        RebuildDatum(static_cast<int>(wParam));
        return 0;
    }
    // Placement waits for the first paint at which both windows exist, then runs once. It needs
    // the description box's final position on screen.
    if (message == WM_PAINT && m_LayoutPending && m_Tree->GetSafeHwnd() && m_DescriptionBox->GetSafeHwnd()) {
        // The tree fills the content area below the description box.
        CRect content;
        GetClientRect(&content);
        LayoutFrame(content);
        CRect box;
        m_DescriptionBox->GetWindowRect(&box);
        ScreenToClient(&box);
        // The same gap is left above and below the tree. With a gap of 8, a box ending at 120 and
        // content ending at 400, the tree starts at 128 and is 400 - 8 - 120 - 8 = 264 high, so it
        // ends at 392.
        const int gap = COptionTree::ScaleY(8);
        const int left = content.left + COptionTree::ScaleX(10);
        m_Tree->SetWindowPos(nullptr, left, box.bottom + gap, content.right - COptionTree::ScaleX(10) - left,
                             content.bottom - gap - box.bottom - gap, SWP_NOZORDER);
        m_LayoutPending = 0;
    }
    return CKWDialog::WindowProc(message, wParam, lParam);
}

// The list owns its fields. Links made by LinkAxis and pointers obtained from the Find methods are
// dead after this.
void CGeocsDetailsDlg::DeleteFields(CArray<CGeocsField*, CGeocsField*>& fields)
{
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
        delete fields.GetAt(i);
    fields.RemoveAll();
}

void CGeocsDetailsDlg::BuildFields(CArray<CGeocsField*, CGeocsField*>& fields, const CArray<int, int>& ids,
                                   const CStringArray& labels, const CArray<double, double>& values,
                                   const CArray<int, int>& kinds)
{
    // The old fields are freed first, so a list can be refilled. Labels and kinds must be at least
    // as long as ids, since they are read without a check; values may be shorter, and the fields
    // beyond its end stay unset.
    DeleteFields(fields);
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        auto* field = new CGeocsField;
        field->Define(ids.GetAt(i), labels.GetAt(i), kinds.GetAt(i));
        if (values.GetSize() > i)
            field->SetValue(values.GetAt(i));
        fields.Add(field);
    }
}

void CGeocsDetailsDlg::AddFieldItems(COptionTreeItem* section, CArray<CGeocsField*, CGeocsField*>& fields)
{
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
        CGeocsField* field = fields.GetAt(i);
        // A bar in the text marks a field with choices, which becomes a combo box; the others
        // become edit rows. m_Item is assigned once the control has been created and otherwise
        // stays null, so code that uses it has to allow for that.
        if (field->m_Text.Find(L'|') < 0) {
            auto* edit = static_cast<COptionTreeItemEdit*>(
                m_Tree->InsertItem(new COptionTreeItemEdit, section, field->m_Text));
            if (edit->CreateEditItem(0, 0, 0)) {
                field->m_Item = edit;
                edit->SetWindowText(field->FormatValue());
                // Kind 6 is locked even while editing, so the user can't type over it.
                static_cast<COptionTreeItem*>(edit)->SetReadOnly(InView() || field->m_Kind == 6);
            }
            continue;
        }
        auto* combo = static_cast<COptionTreeItemComboBox*>(
            m_Tree->InsertItem(new COptionTreeItemComboBox, section, field->GetLabel()));
        if (combo->CreateComboItem(0)) {
            field->m_Item = combo;
            combo->ResetContent();
            const CStringArray choices = Choices(field->m_Text);
            for (INT_PTR c = 0; c < choices.GetSize(); ++c) {
                const int index = combo->AddString(choices.GetAt(c));
                // The choice's position is stored as item data, so selection and reading back
                // don't depend on the index at which the combo box placed the string.
                combo->SetItemData(index, static_cast<DWORD_PTR>(c));
            }
            combo->SelectByData(static_cast<long>(static_cast<unsigned>(field->m_Value)), TRUE);
            static_cast<COptionTreeItem*>(combo)->SetReadOnly(InView());
        }
    }
}

void CGeocsDetailsDlg::AddEllipsoidItems(COptionTreeItem* section, CArray<CGeocsField*, CGeocsField*>& fields)
{
    AddFieldItems(section, fields);
    // Nothing can be changed in view mode, so the axes need no link to the flattening.
    if (InView())
        return;
    CGeocsField* a = nullptr;
    CGeocsField* b = nullptr;
    CGeocsField* f = nullptr;
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
        CGeocsField* field = fields.GetAt(i);
        if (field->m_Id == 204)
            a = field;
        else if (field->m_Id == 205)
            b = field;
        else if (field->m_Id == 206)
            f = field;
    }
    // The link needs all three fields. If one is absent from the list, the rows still work as
    // independent values.
    if (!a || !b || !f)
        return;
    a->LinkAxis(1, f);
    b->LinkAxis(2, f);
    f->m_A = a->m_Value;
    f->m_B = b->m_Value;
    f->m_AKnown = 1;
    f->m_BKnown = 1;
}

COptionTreeItemComboBox* CGeocsDetailsDlg::AddChoiceItem(COptionTreeItem* section, UINT label,
                                                         const CArray<int, int>& codes, const CStringArray& names,
                                                         int chosen)
{
    auto* combo = static_cast<COptionTreeItemComboBox*>(
        m_Tree->InsertItem(new COptionTreeItemComboBox, section, CString(CLoadStr(label))));
    // The item is returned even if its control could not be created. It is in the tree by then,
    // but has no entries.
    if (!combo->CreateComboItem(0))
        return combo;
    combo->ResetContent();
    // A new system starts with a prompt line whose data is -1, the same value that stands for no
    // choice in m_Projection and m_DatumType. Choosing that line again therefore counts as having
    // chosen nothing.
    if (!m_Source && chosen == -1) {
        const int index = combo->AddString(CString(CLoadStr(IDS_CHOOSE)));
        combo->SetItemData(index, static_cast<DWORD_PTR>(-1));
    }
    for (INT_PTR i = 0; i < codes.GetSize(); ++i) {
        const int index = combo->AddString(names.GetAt(i));
        combo->SetItemData(index, static_cast<DWORD_PTR>(codes.GetAt(i)));
    }
    if (chosen == -1)
        combo->SetCurSel(0);
    else
        combo->SelectByData(chosen, TRUE);
    return combo;
}

void CGeocsDetailsDlg::BuildTree()
{
    m_Tree->ShowWindow(SW_HIDE);
    // This destroys the rows that the two choice pointers refer to, so they are cleared right
    // after. The section pointers are replaced as each section is inserted.
    m_Tree->DeleteAllItems();
    m_ProjectionChoice = m_DatumChoice = nullptr;
    CGeoCoordSys lists;
    m_EllipsoidSection = m_Tree->InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(IDS_ELLIPSOID)));
    CArray<int, int> ids, kinds;
    CStringArray labels;
    CArray<double, double> values;
    lists.GetEllipsoidParameters(m_Source, ids, labels, values, kinds);
    BuildFields(m_EllipsoidFields, ids, labels, values, kinds);
    AddEllipsoidItems(m_EllipsoidSection, m_EllipsoidFields);
    m_DatumSection = m_Tree->InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(IDS_DATUM)));
    // The section must exist before this call, which returns at once without one. Passing 1 leaves
    // hiding, expanding and showing the tree to BuildTree.
    RebuildDatum(1);
    m_ProjectionSection = m_Tree->InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(IDS_PROJECTION)));
    RebuildProjection(1);
    m_Tree->ExpandAllItems();
    m_Tree->ShowWindow(SW_SHOW);
}

void CGeocsDetailsDlg::RebuildProjection(int initial)
{
    if (!m_Tree->GetSafeHwnd() || !m_ProjectionSection)
        return;
    if (!initial)
        m_Tree->ShowWindow(SW_HIDE);
    // Takes the first child again on each pass, because deleting a row changes the list being
    // walked. The choice row is among those removed, which is why m_ProjectionChoice is cleared
    // next.
    while (COptionTreeItem* child = m_ProjectionSection->GetChild())
        m_Tree->DeleteItem(child);
    m_ProjectionChoice = nullptr;
    DeleteFields(m_ProjectionFields);
    CGeoCoordSys lists;
    if (InView()) {
        CString key;
        // View mode shows the projection as a read-only text. If no key name is found, the row is
        // left out and the parameters follow directly.
        if (CGeoCoordSys::GetProjectionKeyName(m_Projection, &key)) {
            auto* edit = static_cast<COptionTreeItemEdit*>(m_Tree->InsertItem(
                new COptionTreeItemEdit, m_ProjectionSection, CString(CLoadStr(IDS_PROJECTION_CHOICE))));
            if (edit->CreateEditItem(0, 0, 0)) {
                edit->SetWindowText(key);
                static_cast<COptionTreeItem*>(edit)->SetReadOnly(TRUE);
            }
        }
    } else {
        CArray<int, int> codes;
        CStringArray names;
        CGeoCoordSys::GetProjectionChoices(codes, names);
        m_ProjectionChoice = AddChoiceItem(m_ProjectionSection, IDS_PROJECTION_CHOICE, codes, names, m_Projection);
    }
    CArray<int, int> ids, kinds;
    CStringArray labels;
    CArray<double, double> values;
    // Asks with m_Projection and not with the source's own code, so the rows match the projection
    // just picked. Values typed for the previous projection are gone at this point.
    lists.GetProjectionParameters(m_Source, m_Projection, ids, labels, values, kinds);
    BuildFields(m_ProjectionFields, ids, labels, values, kinds);
    AddFieldItems(m_ProjectionSection, m_ProjectionFields);
    if (!initial) {
        m_ProjectionSection->Expand(TRUE);
        m_Tree->RefreshItems();
        m_Tree->UpdateScrollBars();
        m_Tree->ShowWindow(SW_SHOW);
    }
}

// Follows the same steps as RebuildProjection for the datum section. One difference is that view
// mode adds the type row whatever the name lookup returns.
void CGeocsDetailsDlg::RebuildDatum(int initial)
{
    if (!m_Tree->GetSafeHwnd() || !m_DatumSection)
        return;
    if (!initial)
        m_Tree->ShowWindow(SW_HIDE);
    while (COptionTreeItem* child = m_DatumSection->GetChild())
        m_Tree->DeleteItem(child);
    m_DatumChoice = nullptr;
    DeleteFields(m_DatumFields);
    CGeoCoordSys lists;
    if (InView()) {
        CString name;
        CGeoCoordSys::GetDatumTypeName(m_DatumType, &name);
        auto* edit = static_cast<COptionTreeItemEdit*>(
            m_Tree->InsertItem(new COptionTreeItemEdit, m_DatumSection, CString(CLoadStr(IDS_DATUM_CHOICE))));
        if (edit->CreateEditItem(0, 0, 0)) {
            edit->SetWindowText(name);
            static_cast<COptionTreeItem*>(edit)->SetReadOnly(TRUE);
        }
    } else {
        CArray<int, int> types;
        CStringArray names;
        CGeoCoordSys::GetDatumMethodChoices(types, names);
        m_DatumChoice = AddChoiceItem(m_DatumSection, IDS_DATUM_CHOICE, types, names, m_DatumType);
    }
    CArray<int, int> ids, kinds;
    CStringArray labels;
    CArray<double, double> values;
    lists.GetDatumParameters(m_Source, m_DatumType, ids, labels, values, kinds);
    BuildFields(m_DatumFields, ids, labels, values, kinds);
    AddFieldItems(m_DatumSection, m_DatumFields);
    if (!initial) {
        m_DatumSection->Expand(TRUE);
        m_Tree->RefreshItems();
        m_Tree->UpdateScrollBars();
        m_Tree->ShowWindow(SW_SHOW);
    }
}

// Searches projection, datum and ellipsoid in that order, so an id found in more than one list
// resolves to the earliest.
CGeocsField* CGeocsDetailsDlg::FindFieldById(int id) const
{
    for (const auto* fields : {&m_ProjectionFields, &m_DatumFields, &m_EllipsoidFields})
        for (INT_PTR i = 0; i < fields->GetSize(); ++i)
            if (fields->GetAt(i)->m_Id == id)
                return fields->GetAt(i);
    return nullptr;
}

CGeocsField* CGeocsDetailsDlg::FindFieldByItem(const COptionTreeItem* item) const
{
    // Fields whose control could not be created have a null m_Item, so without this test a null
    // argument would match one of them.
    if (!item)
        return nullptr;
    for (const auto* fields : {&m_ProjectionFields, &m_DatumFields, &m_EllipsoidFields})
        for (INT_PTR i = 0; i < fields->GetSize(); ++i)
            if (fields->GetAt(i)->m_Item == item)
                return fields->GetAt(i);
    return nullptr;
}

BOOL CGeocsDetailsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* note = reinterpret_cast<const NMOPTIONTREE*>(lParam);
    // The sender and the code are checked before otiItem is read, because other notifications
    // carry different structures behind lParam.
    if (note && static_cast<UINT>(wParam) == static_cast<UINT>(IDC_TREE) && note->hdr.code == OTN_ITEMCOMMITTED) {
        const LRESULT result = OnItemChanged(note->otiItem);
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CGeocsDetailsDlg::OnItemChanged(COptionTreeItem* item)
{
    if (!item)
        return 0;
    // Gives the code or position stored with the selected line, or -1 when nothing is selected,
    // which is the same as picking the prompt line.
    auto selected = [](COptionTreeItem* it) {
        auto* combo = static_cast<COptionTreeItemComboBox*>(it);
        const int index = combo->GetCurSel();
        return index < 0 ? -1 : static_cast<int>(combo->GetItemData(index));
    };
    if (item == m_ProjectionChoice) {
        const int code = selected(item);
        // Committing the same choice again must not rebuild the section, since that would throw
        // away the parameters typed so far.
        if (code != m_Projection) {
            m_Projection = code;
            // Posted, not called: the rebuild deletes this very combo box, which is still in the
            // middle of reporting its change.
            PostMessage(WM_REBUILD_PROJECTION, 0, 0);
        }
        return 0;
    }
    if (item == m_DatumChoice) {
        const int type = selected(item);
        if (type != m_DatumType) {
            m_DatumType = type;
            PostMessage(WM_REBUILD_DATUM, 0, 0);
        }
        return 0;
    }
    CGeocsField* field = FindFieldByItem(item);
    if (!field)
        return 0;
    if (item->GetItemType() == OTIT_COMBOBOX) {
        field->SetValue(static_cast<unsigned>(selected(item)));
        return 0;
    }
    if (item->GetItemType() == OTIT_EDIT) {
        auto* edit = static_cast<COptionTreeItemEdit*>(item);
        // Rewriting the text shows the value as it was understood: a kind 1 entry read as 12.5
        // becomes 12.500000. If the kind is unknown, the typed text is left as it is.
        if (field->SetValueFromText(edit->GetEditText()) == 1)
            edit->SetWindowText(field->FormatValue());
    }
    return 0;
}

int CGeocsDetailsDlg::CheckFieldsComplete(CString* message, int* code) const
{
    // Either output may be null. The code is a field id or one of the FIELD_ constants, and
    // SelectProblemItem accepts both.
    auto fail = [&](const CString& text, int id) {
        if (message)
            *message = text;
        if (code)
            *code = id;
        return 0;
    };
    auto firstUnset = [](const CArray<CGeocsField*, CGeocsField*>& fields) -> const CGeocsField* {
        for (INT_PTR i = 0; i < fields.GetSize(); ++i)
            if (!fields.GetAt(i)->IsSet())
                return fields.GetAt(i);
        return nullptr;
    };
    // The choice is tested before its fields because an empty field list has no unset field and
    // would pass as complete.
    if (m_Projection == -1)
        return fail(CString(CLoadStr(IDS_NO_PROJECTION)), CGeoCoordSys::FIELD_PROJECTION);
    if (const CGeocsField* f = firstUnset(m_ProjectionFields))
        return fail(CString(CLoadStr(IDS_MISSING_PROJECTION)) + f->m_Text, f->m_Id);
    if (m_DatumType == -1)
        return fail(CString(CLoadStr(IDS_NO_DATUM)), CGeoCoordSys::FIELD_DATUM_TYPE);
    if (const CGeocsField* f = firstUnset(m_DatumFields))
        return fail(CString(CLoadStr(IDS_MISSING_DATUM)) + f->m_Text, f->m_Id);
    if (const CGeocsField* f = firstUnset(m_EllipsoidFields))
        return fail(CString(CLoadStr(IDS_MISSING_ELLIPSOID)) + f->m_Text, f->m_Id);
    return 1;
}

void CGeocsDetailsDlg::CollectSetFields(COptionTreeItem* section, CArray<int, int>& ids,
                                        CArray<double, double>& values) const
{
    if (!section)
        return;
    // Walks the rows of the section, so a field without a row is not collected. The choice row
    // matches no field and is skipped. Ids and values are appended in pairs.
    for (COptionTreeItem* item = section->GetChild(); item; item = item->GetNextSibling()) {
        const CGeocsField* field = FindFieldByItem(item);
        if (field && field->IsSet()) {
            ids.Add(field->m_Id);
            values.Add(field->m_Value);
        }
    }
}

void CGeocsDetailsDlg::DiscardNewSystem()
{
    delete m_NewSystem;
    m_NewSystem = nullptr;
}

int CGeocsDetailsDlg::BuildUserCoordSys(CString* message, int* code)
{
    // Drops the result of an earlier failed or repeated OK, so at most one built system is held at
    // a time.
    DiscardNewSystem();
    m_NewSystem = new CGeoCoordSys;
    if (m_Source)
        m_NewSystem->SetDictionaryFolder(m_Source->GetDictionaryFolder());
    // The name and description are checked first, and completeness is tested only if they are
    // accepted, so the caller gets the message of the first failure. Each failure path leaves
    // m_NewSystem null.
    if (!m_NewSystem->CreateUserDefined(m_Name, m_Description, message, code) ||
        !CheckFieldsComplete(message, code)) {
        DiscardNewSystem();
        return 0;
    }
    CArray<int, int> ids;
    CArray<double, double> values;
    CollectSetFields(m_ProjectionSection, ids, values);
    m_NewSystem->SetProjectionParameters(m_Projection, ids, values);
    // CollectSetFields appends, so without clearing, the projection's parameters would be passed
    // on as datum parameters too.
    ids.RemoveAll();
    values.RemoveAll();
    CollectSetFields(m_DatumSection, ids, values);
    m_NewSystem->SetDatumParameters(m_DatumType, ids, values);
    ids.RemoveAll();
    values.RemoveAll();
    CollectSetFields(m_EllipsoidSection, ids, values);
    m_NewSystem->SetEllipsoidParameters(ids, values);
    CArray<int, int> problems;
    CStringArray messages;
    if (!m_NewSystem->CheckDefinition(problems, messages)) {
        // Just the first problem is reported, so the user works through several one OK at a time.
        // With empty lists the message is empty and the code is 0.
        if (message)
            *message = messages.GetSize() ? messages.GetAt(0) : CString();
        if (code)
            *code = problems.GetSize() ? problems.GetAt(0) : 0;
        DiscardNewSystem();
        return 0;
    }
    return 1;
}

void CGeocsDetailsDlg::SelectProblemItem(int code)
{
    if (!m_Tree->GetSafeHwnd())
        return;
    m_Tree->SetItemsSelected(m_Tree->GetRootItem(), FALSE);
    m_Tree->SetFocusedItem(nullptr);
    if (code == CGeoCoordSys::FIELD_KEY) {
        m_NameBox->SetFocus();
        return;
    }
    if (code == CGeoCoordSys::FIELD_DESCRIPTION) {
        m_DescriptionBox->SetFocus();
        return;
    }
    // target is the row that gets selected; shown, if set, is what is scrolled into view instead.
    // Problems with a whole section scroll to its heading but select its first row.
    COptionTreeItem* target = nullptr;
    COptionTreeItem* shown = nullptr;
    switch (code) {
    // The choice row is inserted before the parameters, so it is the first child of its section.
    case CGeoCoordSys::FIELD_PROJECTION: target = m_ProjectionSection->GetChild(); break;
    case CGeoCoordSys::FIELD_PROJECTION_WHOLE:
        target = m_ProjectionSection->GetChild();
        shown = m_ProjectionSection;
        break;
    case CGeoCoordSys::FIELD_DATUM_WHOLE:
        target = m_DatumSection->GetChild();
        shown = m_DatumSection;
        break;
    case CGeoCoordSys::FIELD_DATUM_TYPE: target = m_DatumSection->GetChild(); break;
    case CGeoCoordSys::FIELD_ELLIPSOID_SHAPE:
        target = m_EllipsoidSection->GetChild();
        shown = m_EllipsoidSection;
        break;
    default:
        if (CGeocsField* field = FindFieldById(code))
            target = field->m_Item;
        break;
    }
    // Nothing is selected for an unknown code or a field without a row. The old selection has been
    // cleared by then.
    if (!target)
        return;
    m_Tree->EnsureVisible(shown ? shown : target);
    m_Tree->SetItemsSelected(target, TRUE);
    m_Tree->SetFocusedItem(target);
    m_Tree->RefreshItems();
}

void CGeocsDetailsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Viewing ends with IDOK as well, but nothing is built and m_Saved stays 0, so IsSaved tells a
    // caller whether anything was stored.
    if (m_Source && !CanEdit()) {
        EndDialog(IDOK);
        return;
    }
    CString message;
    int code = 0;
    if (!BuildUserCoordSys(&message, &code)) {
        CPrompt prompt(CString(CLoadStr(IDS_PROBLEM)), this, kPromptSound, 0);
        prompt.ShowOk(message, CString(), nullptr, kOkIcon, kOkDisabledIcon);
        // The dialog stays open with the faulty entry selected, and the values typed so far remain
        // in the fields.
        SelectProblemItem(code);
        return;
    }
    CString errors;
    if (!m_NewSystem->WriteDefinitions(&errors)) {
        CPrompt prompt(CString(CLoadStr(IDS_WRITE_FAILED)), this, kPromptSound, 0);
        prompt.ShowOk(errors, CString(), nullptr, kOkIcon, kOkDisabledIcon);
        // A system that could not be written must not be handed out by GetNewCoordSys or
        // TakeNewCoordSys. The dialog stays open, and the next OK builds it afresh.
        DiscardNewSystem();
        return;
    }
    // Set once the write has succeeded. m_NewSystem is kept from here on for the caller to take.
    m_Saved = 1;
    if (m_Source) {
        CPrompt prompt(CString(CLoadStr(IDS_TITLE_EDIT)), this, kPromptSound, 0);
        prompt.ShowOk(CString(CLoadStr(IDS_EDIT_SAVED)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
    }
    EndDialog(IDOK);
}
