/*
 * Shows a borrowed similarity in an option tree on a modal page and writes the tree back into it.
 * BuildTree makes the items, ShowValues formats the similarity into them and ReadValues parses
 * them back, so the last two depend on the tree having been built. Tree notifications arrive in
 * OnNotify: a tap marks the page modified, and a commit of the scale check box runs ReadValues,
 * Solve and ShowValues in that order. No working copy is kept, so whatever ReadValues or Solve
 * writes lands in the caller's object at once.
 */
#include "TransformSettingsRTSDlg.h"

#include "LoadStr.h"
#include "OptionTreeItems.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "Transform.h"
#include "TransformSettingsDlg.h"
#include "VLBaseApp.h"

#include <cwchar>

namespace {

enum : UINT {
    IDS_RTSPAGE_TITLE = 35611,
    IDS_RTSPAGE_SOLVE_SCALE = 35620,
    IDS_RTSPAGE_SHIFT_Y = 35625,
    IDS_RTSPAGE_SHIFT_X = 35626,
    IDS_RTSPAGE_ROTATION = 35627,
    IDS_RTSPAGE_SCALE = 35628,
    IDS_RTSPAGE_SHIFT_Z = 35629,
    IDS_RTSPAGE_ASK_DISCARD = 35635,
    IDS_RTSPAGE_GROUP = 35636,
};
enum : int { kRtsPageButtons = 1, kRtsPageMetres = 1, kRtsPageDegrees = 6, kRtsPageDms = 8 };
enum : int { kRtsPageRotationDecimals = 5, kRtsPageScaleDecimals = 10 };
const wchar_t kRtsPageHelp[] = L"transformation_parameters.htm";
// The value items in their order and their labels.
enum : int { VALUE_TRANS_Y, VALUE_TRANS_X, VALUE_TRANS_Z, VALUE_ROTATION, VALUE_SCALE };
// Indexed by the VALUE_ constants, so both orders must stay the same: index 3 is VALUE_ROTATION
// and takes the rotation label. Items::values follows this order too.
constexpr UINT kRtsPageLabels[5] = {IDS_RTSPAGE_SHIFT_Y, IDS_RTSPAGE_SHIFT_X, IDS_RTSPAGE_SHIFT_Z,
                                    IDS_RTSPAGE_ROTATION, IDS_RTSPAGE_SCALE};

// Runs while the constructor's base is being initialised, so the orientation is fixed when the
// page object is made. Without an application object the portrait template is used.
UINT RtsPageTemplate()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app && app->IsLandscape() ? CTransformSettingsRTSDlg::IDD_LANDSCAPE
                                     : CTransformSettingsRTSDlg::IDD_PORTRAIT;
}

CSurveyUtility* RtsPageUtil()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetUtil() : nullptr;
}

} // namespace

CTransformSettingsRTSDlg::CTransformSettingsRTSDlg(CWnd* parent) : CKWDialog(RtsPageTemplate(), parent) {}

CTransformSettingsRTSDlg::~CTransformSettingsRTSDlg()
{
    // The tree goes before the dialog base.
    if (m_Tree.GetSafeHwnd())
        m_Tree.DestroyWindow();
}

INT_PTR CTransformSettingsRTSDlg::RunForSimilarity(CTransSimilarity* similarity, CTransControl* list)
{
    // 3 differs from IDOK (1) and IDCANCEL (2), so a caller can tell a page that never ran from
    // one that was closed.
    if (!similarity || !list)
        return 3;
    // Both pointers are borrowed and used until DoModal returns, so the caller must keep the
    // objects alive that long.
    m_Similarity = similarity;
    m_List = list;
    return DoModal();
}

BOOL CTransformSettingsRTSDlg::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_RTSPAGE_TITLE)));
    SetButtonMode(kRtsPageButtons);
    SetHelpTopic(kRtsPageHelp);
    CKWDialog::OnInitDialog();
    // The localisation parameter page's tree and layout.
    if (!CTransformSettingsDlg::CreatePageTree(this, m_Tree, IDC_TREE)) {
        // Without a tree there is nothing to show, so the page ends as cancelled before BuildTree
        // can touch the missing window.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    BuildTree();
    return TRUE;
}

void CTransformSettingsRTSDlg::OnPaint()
{
    // The tree is placed before the base class paints, and only while a layout is pending, so
    // ordinary repaints do not move it.
    if (m_nLayoutPending)
        CTransformSettingsDlg::PlacePageTree(this, m_Tree);
    CKWDialog::OnPaint();
}

void CTransformSettingsRTSDlg::BuildTree()
{
    m_Tree.ShowWindow(SW_HIDE);
    m_Tree.DeleteAllItems();
    // The old item pointers go stale with DeleteAllItems, so they are cleared before the new items
    // are stored.
    m_Items = Items();
    m_Items.root = m_Tree.InsertItem(new COptionTreeItem, nullptr, CString(CLoadStr(IDS_RTSPAGE_GROUP)));
    m_Items.solveScale = static_cast<COptionTreeItemCheckBox*>(
        m_Tree.InsertItem(new COptionTreeItemCheckBox, m_Items.root, CString(CLoadStr(IDS_RTSPAGE_SOLVE_SCALE))));
    // Only the value 1 ticks the box; any other value, or a missing similarity, leaves it clear.
    m_Items.solveScale->CreateCheckBoxItem(m_Similarity && m_Similarity->CalculateScale == 1, OTI_CHECK_SHOWBOX);
    for (int i = 0; i < 5; ++i) {
        auto* edit = static_cast<COptionTreeItemEdit*>(
            m_Tree.InsertItem(new COptionTreeItemEdit, m_Items.root, CString(CLoadStr(kRtsPageLabels[i]))));
        // The five values are results of the fit, so their edits are read-only and change through
        // ShowValues.
        edit->CreateEditItem(OTI_EDIT_READONLY, 0, 0);
        m_Items.values[i] = edit;
    }
    m_Tree.ExpandAllItems();
    ShowValues();
    PostOptionTreeUpdate(&m_Tree);
}

void CTransformSettingsRTSDlg::ShowValues()
{
    // BuildTree stores the root before the other items and calls here after the last one, so a
    // root stands for a complete set of items.
    if (!m_Similarity || !m_Items.root)
        return;
    CSurveyUtility* util = RtsPageUtil();
    // Without the utility object, lengths fall back to plain metres with three decimals: 12.3456
    // is shown as 12.346.
    auto length = [util](double metres) {
        if (util)
            return util->FormatDistance(metres, DistanceFormat{0, kRtsPageMetres, 0, -1});
        CString text;
        text.Format(L"%.3f", metres);
        return text;
    };
    const CTransSimilarity& s = *m_Similarity;
    // The first three texts are filled by position, which matches VALUE_TRANS_Y, VALUE_TRANS_X and
    // VALUE_TRANS_Z (0, 1, 2); rotation and scale are filled by index below.
    CString texts[5] = {length(s.TransY), length(s.TransX), length(s.TransZ)};
    if (util) {
        texts[VALUE_ROTATION] = util->FormatAngle(s.Rotation, 0, kRtsPageDegrees, kRtsPageDms, kRtsPageRotationDecimals);
        texts[VALUE_SCALE] = util->FormatFixed(s.Scale, kRtsPageScaleDecimals);
    } else {
        texts[VALUE_ROTATION].Format(L"%.8f", s.Rotation);
        // Ten decimals keep small scale differences visible: 1.00012345678 is shown as
        // 1.0001234568.
        texts[VALUE_SCALE].Format(L"%.10f", s.Scale);
    }
    for (int i = 0; i < 5; ++i)
        m_Items.values[i]->SetWindowText(texts[i]);
    if (m_Items.solveScale)
        m_Items.solveScale->SetCheck(s.CalculateScale == 1);
    m_Tree.Invalidate(FALSE);
}

void CTransformSettingsRTSDlg::ReadValues()
{
    if (!m_Similarity || !m_Items.root)
        return;
    CTransSimilarity& s = *m_Similarity;
    // The switch is stored before the utility is looked up, so it is taken over even when the five
    // values cannot be parsed and keep their old contents.
    s.CalculateScale = m_Items.solveScale->GetCheck() ? 1 : 0;
    CSurveyUtility* util = RtsPageUtil();
    if (!util)
        return;
    auto text = [this](int i) { return m_Items.values[i]->GetEditText(); };
    // The units and formats here must match those in ShowValues, or a value would come back
    // changed although nobody edited it.
    s.TransY = util->ParseDistanceEntry(text(VALUE_TRANS_Y), 0, kRtsPageMetres, 1, nullptr, 0, 0);
    s.TransX = util->ParseDistanceEntry(text(VALUE_TRANS_X), 0, kRtsPageMetres, 1, nullptr, 0, 0);
    s.TransZ = util->ParseDistanceEntry(text(VALUE_TRANS_Z), 0, kRtsPageMetres, 1, nullptr, 0, 0);
    s.Rotation = util->ParseDirectionEntry(text(VALUE_ROTATION), kRtsPageDms, kRtsPageDegrees, 1, nullptr, 0, 0, 0);
    s.Scale = util->ParseNumber(text(VALUE_SCALE));
}

BOOL CTransformSettingsRTSDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* note = reinterpret_cast<NMOPTIONTREE*>(lParam);
    // The control id is compared before the structure is read, because lParam has this layout only
    // for notifications from the tree. Everything else goes to the base class.
    if (note && static_cast<UINT>(wParam) == static_cast<UINT>(IDC_TREE)) {
        if (note->hdr.code == OTN_ITEMTAPPED) {
            *pResult = OnTreeItemTapped(note->otiItem);
            return TRUE;
        }
        if (note->hdr.code == OTN_ITEMCOMMITTED) {
            *pResult = OnTreeItemCommitted(note->otiItem);
            return TRUE;
        }
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CTransformSettingsRTSDlg::OnTreeItemTapped(COptionTreeItem* item)
{
    if (!item)
        return 0;
    // A tap on any item counts as a change, so Cancel asks afterwards even if no value differs.
    m_Modified = 1;
    return 0;
}

LRESULT CTransformSettingsRTSDlg::OnTreeItemCommitted(COptionTreeItem* item)
{
    if (!item || item != m_Items.solveScale || !m_Similarity)
        return 0;
    // Reading first puts the new state of the check box into CalculateScale, which Solve needs;
    // the shown values are then replaced by those of the new fit.
    ReadValues();
    m_Similarity->Solve(m_List);
    ShowValues();
    PostOptionTreeUpdate(&m_Tree);
    return 0;
}

LRESULT CTransformSettingsRTSDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The receiver's messages have nothing to change on this page.
    static const UINT g2Message = ::RegisterWindowMessage(L"G2_Message");
    // The message is answered here with 0 and does not reach the base class.
    if (message == g2Message)
        return 0;
    return CKWDialog::WindowProc(message, wParam, lParam);
}

void CTransformSettingsRTSDlg::OnOK()
{
    // The items are read while the page is still open; the base class then closes it.
    ReadValues();
    CKWDialog::OnOK();
}

void CTransformSettingsRTSDlg::OnCancel()
{
    if (m_Modified == 1) {
        CPrompt prompt(IDS_RTSPAGE_TITLE, this, CSurveyUtility::kPromptSound, 0);
        // Any answer but 1 returns without calling the base class, which leaves the page open with
        // its state unchanged.
        if (prompt.AskTwoChoices(CString(CLoadStr(IDS_RTSPAGE_ASK_DISCARD)), 1, CString()) != 1)
            return;
    }
    CKWDialog::OnCancel();
}
