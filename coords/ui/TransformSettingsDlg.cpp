/*
 * Edits a localisation's method, similarity, Helmert and scale parameters in an option tree,
 * working on copies of the transform's settings. BuildTree creates the rows, and Bindings ties
 * each edit to a field with a format, which ShowValues and ReadValues use in opposite directions.
 * Tree notifications reach the change and click handlers, which read the rows, solve where needed
 * and refresh the page. The transform's settings are replaced in OnOK, so cancelling drops the
 * copies. RunForTransform must open the page, as it loads those copies.
 */
#include "TransformSettingsDlg.h"

#include "CgPoint.h"
#include "G2.h"
#include "G2Data.h"
#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <cwchar>

namespace {

enum : UINT {
    IDS_TITLE = 35611,
    IDS_GENERAL = 35612,
    IDS_METHOD_NONE = 35613,
    IDS_METHOD_SIMILARITY = 35614,
    IDS_METHOD_HELMERT = 35615,
    IDS_CALCULATED = 35616,
    IDS_TYPED = 35617,
    IDS_METHOD = 35618,
    IDS_PARAMETERS = 35619,
    IDS_SOLVE_SCALE = 35620,
    IDS_SOLVE_SLOPE = 35621,
    IDS_TAP_TO_RESET = 35622,
    IDS_ORIGIN_Y = 35623,
    IDS_ORIGIN_X = 35624,
    IDS_SHIFT_Y = 35625,
    IDS_SHIFT_X = 35626,
    IDS_ROTATION = 35627,
    IDS_SCALE = 35628,
    IDS_SHIFT_Z = 35629,
    IDS_SLOPE_Y = 35630,
    IDS_SLOPE_X = 35631,
    IDS_ASK_RESET_SIMILARITY = 35632,
    IDS_ASK_RESET_HELMERT = 35633,
    IDS_NO_GEODETIC = 35634,
    IDS_ASK_DISCARD = 35635,
    IDS_SIMILARITY_GROUP = 35636,
    IDS_HELMERT_GROUP = 35637,
    IDS_SCALE_MODE = 35638,
    IDS_SCALE_TYPED = 35639,
    IDS_SCALE_AT_POINT = 35640,
    IDS_SCALE_MEASURED = 35641,
    IDS_GRID_FACTOR = 35642,
    IDS_ELEVATION_FACTOR = 35643,
    IDS_COMBINED_FACTOR = 35644,
    IDS_BASE_POINT = 35645,
    IDS_TAP_TO_PICK = 35646,
    IDS_TAP_TO_MEASURE = 35647,
    IDS_SCALE_GROUP = 35648,
};
enum : int { kButtonsOkCancel = 3, kPromptSound = 4, kOkIcon = 594, kOkDisabledIcon = 628 };
enum : DWORD { kTreeOptions = OTS_SHADEMARGIN | OTS_SHADETOPLEVEL | OTS_NOTIFY };
enum : int { kMetres = 1, kDecimalDegrees = 6, kDms = 8, kLatitude = 9, kLongitude = 10 };
constexpr int kTreeMargin = 20;
constexpr int kRotationDecimals = 5;
constexpr int kFactorDecimals = 10;
constexpr int kSlopeDecimals = 5;
constexpr int kMillimetreDecimals = 1;
constexpr int kMasDecimals = 3;
constexpr int kPpbDecimals = 4;
// The model holds metres, degrees and plain ratios, while the Helmert edits show millimetres,
// milliarcseconds and parts per billion. One degree is 3600 arcseconds of 1000 mas each, hence
// 3600000.
constexpr double kMetresPerMillimetre = 0.001;
constexpr double kMasPerDegree = 3600000.0;
constexpr double kPerPpb = 1e-9;
const wchar_t kHelpPage[] = L"transformation_parameters.htm";

UINT SettingsTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CTransformSettingsDlg::IDD_LANDSCAPE : CTransformSettingsDlg::IDD_PORTRAIT;
}

CSurveyUtility* Utility()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

G2* Manager()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetG2() : nullptr;
}

// Text goes through the survey utility when there is one. The fallback formats with the C runtime,
// and ReadNumber falls back in the same way so that both directions match.
CString Fixed(double value, int decimals)
{
    if (CSurveyUtility* util = Utility())
        return util->FormatFixed(value, decimals);
    CString text;
    text.Format(L"%.*f", decimals, value);
    return text;
}

double ReadNumber(const CString& text)
{
    if (CSurveyUtility* util = Utility())
        return util->ParseNumber(text);
    // Text that does not start with a number gives 0 here.
    return std::wcstod(text.GetString(), nullptr);
}

// Without the utility the length is shown in metres with three decimals, which ReadLength's
// fallback reads back as plain metres.
CString Length(double metres)
{
    CSurveyUtility* util = Utility();
    return util ? util->FormatDistance(metres, DistanceFormat{0, kMetres, 0, -1}) : Fixed(metres, 3);
}

double ReadLength(const CString& text)
{
    CSurveyUtility* util = Utility();
    return util ? util->ParseDistanceEntry(text, 0, kMetres, 1, nullptr, 0, 0) : ReadNumber(text);
}

// The fallback ignores the style and the decimals asked for and shows decimal degrees with eight
// places.
CString Angle(double degrees, int style, int decimals)
{
    CSurveyUtility* util = Utility();
    return util ? util->FormatAngle(degrees, 0, kDecimalDegrees, style, decimals) : Fixed(degrees, 8);
}

// The utility reads the typed text in the same style that Show uses for a rotation and returns
// decimal degrees. The fallback expects decimal degrees, as Angle's fallback writes them.
double ReadRotation(const CString& text)
{
    CSurveyUtility* util = Utility();
    return util ? util->ParseDirectionEntry(text, kDms, kDecimalDegrees, 1, nullptr, 0, 0, 0) : ReadNumber(text);
}

// Returns -1 for a missing combo or an empty selection. ReadValues takes a negative result as a
// sign to keep the current value.
long SelectedData(COptionTreeItemComboBox* combo)
{
    const int index = combo ? combo->GetCurSel() : -1;
    return index < 0 ? -1 : static_cast<long>(combo->GetItemData(index));
}

void AddEntry(COptionTreeItemComboBox* combo, UINT text, long value)
{
    const int index = combo->AddString(CString(CLoadStr(text)));
    combo->SetItemData(index, static_cast<DWORD_PTR>(value));
}

// How an edit shows and reads its field.
enum class Format { Length, Rotation, Fixed, Millimetres, Mas, Ppb, Latitude, Longitude };

// Converts from the model's unit to the edit's: a shift of 0.0125 m shows as 12.5 and a scale of
// 0.0000000015 as 1.5000. Read must undo each conversion, so change the two together.
CString Show(double value, Format format, int decimals)
{
    switch (format) {
    case Format::Length: return Length(value);
    case Format::Rotation: return Angle(value, kDms, kRotationDecimals);
    case Format::Fixed: return Fixed(value, decimals);
    case Format::Millimetres: return Fixed(value / kMetresPerMillimetre, kMillimetreDecimals);
    case Format::Mas: return Fixed(value * kMasPerDegree, kMasDecimals);
    case Format::Ppb: return Fixed(value / kPerPpb, kPpbDecimals);
    case Format::Latitude: return Angle(value, kLatitude, -1);
    case Format::Longitude: return Angle(value, kLongitude, -1);
    }
    return CString();
}

// Latitude and longitude have no way back and would give 0, so ReadValues has to skip those rows.
double Read(const CString& text, Format format)
{
    switch (format) {
    case Format::Length: return ReadLength(text);
    case Format::Rotation: return ReadRotation(text);
    case Format::Fixed: return ReadNumber(text);
    case Format::Millimetres: return ReadNumber(text) * kMetresPerMillimetre;
    case Format::Mas: return ReadNumber(text) / kMasPerDegree;
    case Format::Ppb: return ReadNumber(text) * kPerPpb;
    default: return 0.0;
    }
}

// A null item is accepted because the measure row exists just when a receiver was online as the
// tree was built.
void SetHidden(COptionTreeItem* item, bool hidden)
{
    if (item)
        item->SetHidden(hidden ? TRUE : FALSE);
}

void SetReadOnly(COptionTreeItem* item, bool readOnly)
{
    if (item)
        item->SetReadOnly(readOnly ? TRUE : FALSE);
}

} // namespace

// ---- The page ---------------------------------------------------------------------------

CTransformSettingsDlg::CTransformSettingsDlg(CWnd* parent) : CKWDialog(SettingsTemplate(), parent)
{
    // These values show when the page runs without a transform. Both scale factors start at 1, so
    // the combined factor is 1 and changes no length.
    m_Similarity.Reset(CTransSimilarity::KIND_GNSS);
    m_Similarity.OriginAtCentroid = 1;
    m_Helmert.Clear();
    m_Scale.ScaleGrid = 1.0;
    m_Scale.ScaleElev = 1.0;
}

CTransformSettingsDlg::~CTransformSettingsDlg() = default;

// Copies the settings in before the dialog opens, so the tree is built from them. With a null
// transform the page shows the constructor's values, and OnOK then has nothing to write to.
INT_PTR CTransformSettingsDlg::RunForTransform(CTransform* transform)
{
    m_pTransform = transform;
    if (transform) {
        const CTransform::Settings settings = transform->GetSettings();
        m_Method = settings.Method;
        m_Similarity.CopyFrom(settings.Similarity);
        m_Helmert.CopyFrom(settings.Helmert);
        m_Scale.CopyFrom(settings.Scale);
    }
    return DoModal();
}

BOOL CTransformSettingsDlg::OnInitDialog()
{
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(kButtonsOkCancel);
    SetHelpTopic(kHelpPage);
    CKWDialog::OnInitDialog();
    // The tree is created after the base class has set up the dialog. If that fails the page
    // closes with 2, the value of IDCANCEL, so the caller sees a cancelled dialog.
    if (!CreatePageTree(this, m_Tree, IDC_TREE)) {
        EndDialog(2);
        return TRUE;
    }
    BuildTree();
    return TRUE;
}

// Works for whichever page is passed in. The tree sends its notifications to that page, which
// recognises them by this id in its OnNotify.
BOOL CTransformSettingsDlg::CreatePageTree(CKWDialog* page, COptionTree& tree, int id)
{
    CRect rc;
    page->GetClientRect(&rc);
    rc.DeflateRect(kTreeMargin, kTreeMargin);
    if (!tree.Create(WS_CHILD | WS_VISIBLE, rc, page, kTreeOptions, id))
        return FALSE;
    tree.SetNotify(TRUE, page);
    return TRUE;
}

void CTransformSettingsDlg::PlacePageTree(CKWDialog* page, COptionTree& tree)
{
    if (!tree.GetSafeHwnd())
        return;
    CRect content;
    page->GetClientRect(&content);
    page->LayoutFrame(content);
    // A content area of 240 by 300 at the origin gives a tree at 1, 1 of 238 by 297. That leaves
    // one pixel free at the left, top and right and two at the bottom.
    tree.MoveWindow(content.left + 1, content.top + 1, content.Width() - 2, content.Height() - 3);
}

void CTransformSettingsDlg::OnPaint()
{
    // The tree is moved before the base class paints, and just when a layout is pending, so
    // ordinary repaints do not move it.
    if (m_nLayoutPending)
        PlacePageTree(this, m_Tree);
    CKWDialog::OnPaint();
}

void CTransformSettingsDlg::BuildTree()
{
    m_Tree.ShowWindow(SW_HIDE);
    // Deleting the rows would leave the stored item pointers dangling, so m_Items and m_Shown,
    // which is keyed by those pointers, are cleared with them. Code that keeps an item pointer of
    // its own must not use it after this.
    m_Tree.DeleteAllItems();
    m_Items = Items();
    m_Shown.clear();
    Items& it = m_Items;
    auto group = [this](UINT label) { return m_Tree.InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(label))); };
    auto combo = [this](COptionTreeItem* parent, UINT label) {
        auto* item = static_cast<COptionTreeItemComboBox*>(
            m_Tree.InsertItem(new COptionTreeItemComboBox, parent, CString(CLoadStr(label))));
        item->CreateComboItem(0);
        return item;
    };
    auto check = [this](COptionTreeItem* parent, UINT label, int on) {
        auto* item = static_cast<COptionTreeItemCheckBox*>(
            m_Tree.InsertItem(new COptionTreeItemCheckBox, parent, CString(CLoadStr(label))));
        item->CreateCheckBoxItem(on == 1 ? TRUE : FALSE, OTI_CHECK_SHOWBOX);
        return item;
    };
    auto statik = [this](COptionTreeItem* parent, UINT label, UINT text) {
        auto* item = static_cast<COptionTreeItemStatic*>(
            m_Tree.InsertItem(new COptionTreeItemStatic, parent, CString(CLoadStr(label))));
        item->CreateStaticItem(0);
        item->SetStaticText(CString(CLoadStr(text)));
        return item;
    };
    auto edit = [this](COptionTreeItem* parent, LPCTSTR label) {
        auto* item = static_cast<COptionTreeItemEdit*>(m_Tree.InsertItem(new COptionTreeItemEdit, parent, label));
        item->CreateEditItem(0, 0, 0);
        return item;
    };
    auto editText = [&edit](COptionTreeItem* parent, UINT label) { return edit(parent, CString(CLoadStr(label))); };

    it.general = group(IDS_GENERAL);
    it.method = combo(it.general, IDS_METHOD);
    AddEntry(it.method, IDS_METHOD_NONE, CTransform::METHOD_NONE);
    AddEntry(it.method, IDS_METHOD_SIMILARITY, CTransform::METHOD_SIMILARITY);
    AddEntry(it.method, IDS_METHOD_HELMERT, CTransform::METHOD_HELMERT);
    // The entry is chosen by its stored data and not by its position, so entries can be reordered
    // without changing what a saved method means.
    it.method->SelectByData(m_Method);
    it.calculation = combo(it.general, IDS_PARAMETERS);
    AddEntry(it.calculation, IDS_CALCULATED, 1);
    AddEntry(it.calculation, IDS_TYPED, 0);
    // The entries carry the Calculate value itself: 1 for calculated, 0 for typed.
    it.calculation->SelectByData(m_Similarity.Calculate);
    it.solveScale = check(it.general, IDS_SOLVE_SCALE, m_Similarity.CalculateScale);
    it.solveSlope = check(it.general, IDS_SOLVE_SLOPE, m_Similarity.CalculateSlope);
    // The two reset rows share their texts and differ in what they reset. UpdateVisibility shows
    // at most one of them.
    it.resetSimilarity = statik(it.general, IDS_PARAMETERS, IDS_TAP_TO_RESET);
    it.resetHelmert = statik(it.general, IDS_PARAMETERS, IDS_TAP_TO_RESET);

    it.similarityGroup = group(IDS_SIMILARITY_GROUP);
    it.originY = editText(it.similarityGroup, IDS_ORIGIN_Y);
    it.originX = editText(it.similarityGroup, IDS_ORIGIN_X);
    it.shiftY = editText(it.similarityGroup, IDS_SHIFT_Y);
    it.shiftX = editText(it.similarityGroup, IDS_SHIFT_X);
    it.rotation = editText(it.similarityGroup, IDS_ROTATION);
    it.scale = editText(it.similarityGroup, IDS_SCALE);
    it.shiftZ = editText(it.similarityGroup, IDS_SHIFT_Z);
    it.slopeY = editText(it.similarityGroup, IDS_SLOPE_Y);
    it.slopeX = editText(it.similarityGroup, IDS_SLOPE_X);

    it.helmertGroup = group(IDS_HELMERT_GROUP);
    it.tx = edit(it.helmertGroup, L"Tx (mm)");
    it.ty = edit(it.helmertGroup, L"Ty (mm)");
    it.tz = edit(it.helmertGroup, L"Tz (mm)");
    it.rx = edit(it.helmertGroup, L"Rx CCW (mas)");
    it.ry = edit(it.helmertGroup, L"Ry CCW (mas)");
    it.rz = edit(it.helmertGroup, L"Rz CCW (mas)");
    it.helmertScale = edit(it.helmertGroup, L"Scale (ppb)");

    G2* g2 = Manager();
    // The receiver's state is read once here, and both the measured mode and its tap row depend on
    // it. A receiver that comes online later does not add them until the tree is built again.
    m_MeasureOffered = g2 && g2->IsReceiverOnline() == 1 ? 1 : 0;
    it.scaleGroup = group(IDS_SCALE_GROUP);
    it.scaleMode = combo(it.scaleGroup, IDS_SCALE_MODE);
    AddEntry(it.scaleMode, IDS_SCALE_TYPED, SCALE_TYPED);
    AddEntry(it.scaleMode, IDS_SCALE_AT_POINT, SCALE_AT_POINT);
    if (m_MeasureOffered)
        AddEntry(it.scaleMode, IDS_SCALE_MEASURED, SCALE_MEASURED);
    it.scaleMode->SelectByData(m_Scale.Method);
    it.gridFactor = editText(it.scaleGroup, IDS_GRID_FACTOR);
    it.elevationFactor = editText(it.scaleGroup, IDS_ELEVATION_FACTOR);
    it.combinedFactor = editText(it.scaleGroup, IDS_COMBINED_FACTOR);
    it.pickBase = statik(it.scaleGroup, IDS_BASE_POINT, IDS_TAP_TO_PICK);
    if (m_MeasureOffered)
        it.measureBase = statik(it.scaleGroup, IDS_BASE_POINT, IDS_TAP_TO_MEASURE);
    it.latitude = edit(it.scaleGroup, L"Latitude");
    it.longitude = edit(it.scaleGroup, L"Longitude");
    it.height = edit(it.scaleGroup, L"Height");
    for (COptionTreeItemEdit* always : {it.combinedFactor, it.latitude, it.longitude, it.height})
        always->SetReadOnly(TRUE);

    m_Tree.ExpandAllItems();
    // Fills the edits and hides the rows that do not apply. The rows above are all inserted first,
    // whatever the method.
    AfterStructureChange();
}

// The table is built anew on each call because the item pointers change with BuildTree. The field
// pointers lead into the dialog's own copies, so reading an edit does not touch the transform. The
// combined factor is left out because it is a product and has no field here. The decimals count
// just for the Fixed format.
std::vector<CTransformSettingsDlg::Binding> CTransformSettingsDlg::Bindings()
{
    Items& it = m_Items;
    CTransSimilarity& s = m_Similarity;
    CTransHelmert& h = m_Helmert;
    CTransScale& k = m_Scale;
    return {
        {it.originY, &s.OriginY, int(Format::Length), 0},
        {it.originX, &s.OriginX, int(Format::Length), 0},
        {it.shiftY, &s.TransY, int(Format::Length), 0},
        {it.shiftX, &s.TransX, int(Format::Length), 0},
        {it.rotation, &s.Rotation, int(Format::Rotation), 0},
        {it.scale, &s.Scale, int(Format::Fixed), kFactorDecimals},
        {it.shiftZ, &s.TransZ, int(Format::Length), 0},
        {it.slopeY, &s.SlopeY, int(Format::Fixed), kSlopeDecimals},
        {it.slopeX, &s.SlopeX, int(Format::Fixed), kSlopeDecimals},
        {it.tx, &h.Tx, int(Format::Millimetres), 0},
        {it.ty, &h.Ty, int(Format::Millimetres), 0},
        {it.tz, &h.Tz, int(Format::Millimetres), 0},
        {it.rx, &h.Rx, int(Format::Mas), 0},
        {it.ry, &h.Ry, int(Format::Mas), 0},
        {it.rz, &h.Rz, int(Format::Mas), 0},
        {it.helmertScale, &h.Scale, int(Format::Ppb), 0},
        {it.gridFactor, &k.ScaleGrid, int(Format::Fixed), kFactorDecimals},
        {it.elevationFactor, &k.ScaleElev, int(Format::Fixed), kFactorDecimals},
        {it.latitude, &k.Latitude, int(Format::Latitude), 0},
        {it.longitude, &k.Longitude, int(Format::Longitude), 0},
        {it.height, &k.Height, int(Format::Length), 0},
    };
}

void CTransformSettingsDlg::ShowValues()
{
    // Hidden rows are filled too, so a row that appears later already shows its value. The text is
    // remembered so that ReadValues can tell an edited row from an untouched one.
    for (const Binding& b : Bindings()) {
        if (!b.item)
            continue;
        const CString text = Show(*b.field, static_cast<Format>(b.format), b.decimals);
        b.item->SetWindowText(text);
        m_Shown[b.item] = text;
    }
    // With factors of 0.9996 and 0.9999 this shows 0.9995000400.
    if (m_Items.combinedFactor)
        m_Items.combinedFactor->SetWindowText(Fixed(m_Scale.ScaleElev * m_Scale.ScaleGrid, kFactorDecimals));
    m_Tree.Invalidate(FALSE);
}

// Brings the copies up to date with the tree. The handlers call it before ShowValues, which would
// otherwise overwrite text that has not been read yet.
void CTransformSettingsDlg::ReadValues()
{
    Items& it = m_Items;
    if (it.method && SelectedData(it.method) >= 0)
        m_Method = static_cast<int>(SelectedData(it.method));
    if (it.calculation && SelectedData(it.calculation) >= 0)
        m_Similarity.Calculate = static_cast<int>(SelectedData(it.calculation));
    // Goes through SetScaleMode and not straight to the field, so that a real change of mode also
    // drops the base point.
    if (it.scaleMode && SelectedData(it.scaleMode) >= 0)
        SetScaleMode(static_cast<int>(SelectedData(it.scaleMode)));
    if (it.solveScale)
        m_Similarity.CalculateScale = it.solveScale->GetCheck() ? 1 : 0;
    if (it.solveSlope)
        m_Similarity.CalculateSlope = it.solveSlope->GetCheck() ? 1 : 0;
    for (const Binding& b : Bindings()) {
        const Format format = static_cast<Format>(b.format);
        // The base position comes from a picked or measured point and its rows are read-only.
        // Reading them here would replace the latitude and longitude with the 0 that Read gives
        // for those formats.
        if (!b.item || format == Format::Latitude || format == Format::Longitude || b.item == it.height)
            continue;
        // A text left as shown keeps the value it shows unrounded.
        const CString text = b.item->GetEditText();
        // A scale of 0.99960012345678 shows as 0.9996001235. If that text is untouched the field
        // keeps all its digits, where parsing it again would store the rounded number.
        auto shown = m_Shown.find(b.item);
        if (shown != m_Shown.end() && shown->second == text)
            continue;
        *b.field = Read(text, format);
    }
}

// ReadValues calls this on each pass, even when the mode is the same, and then the base point
// stays valid. The comparison must come before the assignment.
void CTransformSettingsDlg::SetScaleMode(int mode)
{
    // Another scale mode leaves the base point the localisation computed
    // for the old one.
    if (mode != m_Scale.Method)
        m_Scale.BasePointValid = 0;
    m_Scale.Method = mode;
}

// The method picks which parameter group shows, and Calculate picks between the solve boxes and
// the reset row. Similarity with typed parameters, for example, shows its group and the reset row
// but no solve boxes. With no method both groups and their rows are hidden.
void CTransformSettingsDlg::UpdateVisibility()
{
    Items& it = m_Items;
    const bool similarity = m_Method == CTransform::METHOD_SIMILARITY;
    const bool calculated = m_Similarity.Calculate == 1;
    const bool helmert = m_Method == CTransform::METHOD_HELMERT;
    const int mode = m_Scale.Method;
    SetHidden(it.calculation, !similarity);
    SetHidden(it.similarityGroup, !similarity);
    SetHidden(it.solveScale, !(similarity && calculated));
    SetHidden(it.solveSlope, !(similarity && calculated));
    SetHidden(it.resetSimilarity, !(similarity && !calculated));
    SetHidden(it.helmertGroup, !helmert);
    SetHidden(it.resetHelmert, !helmert);
    // The scale rows follow the scale mode alone, so they stay available under each method.
    SetHidden(it.pickBase, mode != SCALE_AT_POINT);
    SetHidden(it.measureBase, mode != SCALE_MEASURED);
    const bool atBase = mode == SCALE_AT_POINT || mode == SCALE_MEASURED;
    SetHidden(it.latitude, !atBase);
    SetHidden(it.longitude, !atBase);
    SetHidden(it.height, !atBase);
}

void CTransformSettingsDlg::UpdateReadOnly()
{
    Items& it = m_Items;
    // Calculated parameters come from the solve, so their edits are locked. Under the typed choice
    // the same nine edits can be changed.
    const bool calculated = m_Similarity.Calculate == 1;
    for (COptionTreeItemEdit* edit :
         {it.originY, it.originX, it.shiftY, it.shiftX, it.rotation, it.scale, it.shiftZ, it.slopeY, it.slopeX})
        SetReadOnly(edit, calculated);
    const bool atBase = m_Scale.Method == SCALE_AT_POINT || m_Scale.Method == SCALE_MEASURED;
    // At a picked or measured point the factors are computed from the position, so typing them
    // would contradict it. The typed mode leaves both open.
    SetReadOnly(it.gridFactor, atBase);
    SetReadOnly(it.elevationFactor, atBase);
    for (COptionTreeItemEdit* always : {it.combinedFactor, it.latitude, it.longitude, it.height})
        SetReadOnly(always, true);
}

// Used when a choice changes which rows apply. The tree update is posted last, after the values,
// visibility and locks are set.
void CTransformSettingsDlg::AfterStructureChange()
{
    ShowValues();
    UpdateVisibility();
    UpdateReadOnly();
    PostOptionTreeUpdate(&m_Tree);
}

// The results go into the dialog's copies, so a solve can still be cancelled. The transform's own
// control points are the input. Without a transform there are no points, and the copies stay as
// they are.
void CTransformSettingsDlg::SolveSimilarity(int method)
{
    if (!m_pTransform)
        return;
    // A solve the model cannot make leaves the copy as the model leaves it.
    m_pTransform->ComputeParameters(method, &m_Similarity, &m_Helmert, &m_pTransform->m_Control);
}

BOOL CTransformSettingsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* note = reinterpret_cast<NMOPTIONTREE*>(lParam);
    // Notifications from other controls, and other codes from this tree, go on to the base class.
    // Returning TRUE marks the message as handled, with the handler's result in pResult.
    if (note && static_cast<UINT>(wParam) == static_cast<UINT>(IDC_TREE)) {
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            *pResult = OnTreeItemChanged(note->otiItem);
            return TRUE;
        }
        if (note->hdr.code == OTN_ITEMTAPPED) {
            *pResult = OnTreeItemClicked(note->otiItem);
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

// Rows fall into two kinds: choices that change which rows apply and need AfterStructureChange,
// and plain edits that just need their values refreshed.
LRESULT CTransformSettingsDlg::OnTreeItemChanged(COptionTreeItem* item)
{
    if (!item)
        return 0;
    Items& it = m_Items;
    if (item == it.method) {
        // The new choice is still just in the combo, so it must be read before m_Method is tested.
        // Edits in other rows are picked up in the same pass.
        ReadValues();
        // Choosing similarity with calculated parameters solves at once, so the locked edits show
        // current results. Choosing Helmert starts no solve.
        if (m_Method == CTransform::METHOD_SIMILARITY && m_Similarity.Calculate == 1)
            SolveSimilarity(CTransform::METHOD_SIMILARITY);
        AfterStructureChange();
        return 0;
    }
    if (item == it.scaleMode) {
        ReadValues();
        AfterStructureChange();
        return 0;
    }
    if (item == it.calculation || item == it.solveScale || item == it.solveSlope) {
        // Reads the boxes before the solve, so that it runs with the new scale and slope choices.
        // Switching to typed skips the solve and leaves the last parameters in the edits as a
        // starting point.
        ReadValues();
        if (m_Similarity.Calculate == 1)
            SolveSimilarity(m_Method);
        AfterStructureChange();
        return 0;
    }
    COptionTreeItem* parent = item->GetParentItem();
    if (parent && (parent == it.similarityGroup || parent == it.helmertGroup || parent == it.scaleGroup)) {
        // Reading and then showing puts the typed text into the row's format and brings the
        // combined factor up to date. No row appears or disappears, so visibility is left alone.
        ReadValues();
        ShowValues();
        PostOptionTreeUpdate(&m_Tree);
    }
    return 0;
}

// Picked and measured points both arrive here. The values are copied into the scale settings, so
// the source need not outlive the call.
void CTransformSettingsDlg::SetBasePosition(double latitude, double longitude, double height)
{
    m_Scale.Latitude = latitude;
    m_Scale.Longitude = longitude;
    m_Scale.Height = height;
    // The localisation computes its base point again for the new position.
    m_Scale.BasePointValid = 0;
    // Takes no arguments, so the new position has to be in m_Scale first. ShowValues follows to
    // put the position and the factors into their rows.
    m_Scale.ComputeFactors();
    ShowValues();
}

LRESULT CTransformSettingsDlg::OnTreeItemClicked(COptionTreeItem* item)
{
    if (!item)
        return 0;
    // Makes OnCancel ask before closing, and is handed to SaveJobFiles on OK.
    m_Changed = 1;
    Items& it = m_Items;
    if (item == it.resetSimilarity) {
        CPrompt prompt(IDS_TITLE, this, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_RESET_SIMILARITY)), 1, CString()) == 1) {
            // The edits are refreshed straight away, since ReadValues compares their text with
            // what was last shown.
            m_Similarity.ResetParameters();
            ShowValues();
        }
    } else if (item == it.resetHelmert) {
        CPrompt prompt(IDS_TITLE, this, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_RESET_HELMERT)), 1, CString()) == 1) {
            m_Helmert.Clear();
            ShowValues();
        }
    } else if (item == it.pickBase) {
        CVLBaseApp* app = GetVLBaseApp();
        CVLBaseMainFrame* frame = app ? app->FindBaseFrame() : nullptr;
        CgPoint* point = frame ? frame->PickPointFromDatabase(0) : nullptr;
        if (!point)
            return 0;
        // A point with grid coordinates alone has no latitude, longitude or height to use as a
        // base. The user is told, and the old base position stays.
        if (point->HasGeodetic() != 1) {
            CPrompt prompt(IDS_TITLE, this, kPromptSound, 0);
            prompt.ShowOk(CString(CLoadStr(IDS_NO_GEODETIC)), CString(), nullptr, kOkIcon, kOkDisabledIcon);
            return 0;
        }
        SetBasePosition(point->GetLat(), point->GetLon(), point->GetHgt());
    } else if (item == it.measureBase) {
        G2* g2 = Manager();
        // Checked again because the receiver may have gone offline since the row was created.
        if (!g2 || g2->IsReceiverOnline() != 1)
            return 0;
        if (g2->ExecuteCommand(MEASURE_POSITION_COMMAND) != 1)
            return 0;
        // The position is read after the command has returned 1. With another result the method
        // returns earlier and the old base position stays.
        const G2DataPosGeod& p = g2->m_MeasuredPosition;
        SetBasePosition(p.m_Latitude, p.m_Longitude, p.m_Height);
    }
    return 0;
}

void CTransformSettingsDlg::OnOK()
{
    // Picks up the rows as they stand at this moment, including text whose change notification has
    // not been handled.
    ReadValues();
    // Typed factors belong to no place, so the position of an earlier base point is not saved with
    // them.
    if (m_Scale.Method == SCALE_TYPED) {
        m_Scale.Latitude = 0.0;
        m_Scale.Longitude = 0.0;
        m_Scale.Height = 0.0;
    }
    // Without a transform the page still closes with OK, and the edited values are dropped.
    if (m_pTransform) {
        CTransform::Settings settings;
        settings.Method = m_Method;
        settings.Similarity.CopyFrom(m_Similarity);
        settings.Helmert.CopyFrom(m_Helmert);
        settings.Scale.CopyFrom(m_Scale);
        // A base point computed for another position or mode would scale
        // about the wrong point.
        if (!settings.Scale.SamePosition(m_pTransform->GetScale()))
            settings.Scale.BasePointValid = 0;
        // The settings are handed over after the comparison with GetScale. The other way round the
        // new scale would be compared with itself, and an outdated base point would stay valid.
        m_pTransform->SetSettings(settings);
        // A failed save is told with the file's name; the localisation stays as set.
        m_pTransform->SaveJobFiles(m_Changed);
    }
    CKWDialog::OnOK();
}

void CTransformSettingsDlg::OnCancel()
{
    // An answer other than 1 keeps the page open with its values. Nothing has to be undone on
    // leaving, because the transform has not been given the copies.
    if (m_Changed == 1) {
        CPrompt prompt(IDS_TITLE, this, kPromptSound, 0);
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_ASK_DISCARD)), 1, CString()) != 1)
            return;
    }
    CKWDialog::OnCancel();
}
