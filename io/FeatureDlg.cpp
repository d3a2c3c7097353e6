#include "FeatureDlg.h"

#include "Btn.h"
#include "FeatureDB.h"
#include "Gdi.h"
#include "GridCtrlCells.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "SurveyUtility.h"
#include "VLBaseApp.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

constexpr int kPromptSound = 4;

// The row icons' strip, and the strip drawn at twice the size for programs
// that use the legacy high-density bitmaps; its cells by the attribute's kind.
constexpr UINT kRowIcons = 1437;
constexpr UINT kRowIconsLegacyHiDpi = 3172;
constexpr int kIconFixed = 2;
constexpr int kIconNumber = 5;
constexpr int kIconText = 6;
constexpr int kIconList = 7;
constexpr int kIconYesNo = 8;

int Landscape()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->IsLandscape() : 0;
}

CString FormatNumber(double value, int decimals)
{
    CString text;
    text.Format(L"%.*f", std::clamp(decimals, 0, 15), value);
    return text;
}

// The cell's number; false when the text does not read as one.
bool ReadNumber(const CString& text, double& value)
{
    const wchar_t* start = text.GetString();
    wchar_t* end = nullptr;
    const double v = std::wcstod(start, &end);
    if (end == start)
        return false;
    while (*end == L' ')
        ++end;
    if (*end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CFeatureDlg, CKWDialog)
    ON_CBN_SELCHANGE(CFeatureDlg::IDC_FEATURE, &CFeatureDlg::OnFeatureSelChange)
    ON_BN_CLICKED(CFeatureDlg::IDC_RESET_DEFAULTS, &CFeatureDlg::OnResetDefaults)
    ON_BN_CLICKED(CFeatureDlg::IDC_SHOW_HELD, &CFeatureDlg::OnShowHeldValues)
END_MESSAGE_MAP()

CFeatureDlg::CFeatureDlg(CFeatureDB* db, int forPoints, const CString& title, FeatureDef* preset, int foundFlag)
    : CKWDialog(Landscape() ? IDD_LANDSCAPE : IDD_PORTRAIT, nullptr), m_pDB(db), m_ForPoints(forPoints),
      m_pShown(preset), m_Title(title)
{
    if (preset) {
        m_PresetName = preset->name;
        if (foundFlag == 1)
            m_FoundName = preset->name;
    }
    SetTitle(title);
    SetContentFill(0);
}

CFeatureDlg::~CFeatureDlg() = default;

void CFeatureDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEATURE, m_cbFeatures);
}

BOOL CFeatureDlg::OnInitDialog()
{
    m_Grid.SubclassDlgItem(IDC_GRID, this);
    CKWDialog::OnInitDialog();
    if (!m_Title.IsEmpty())
        SetWindowText(m_Title);
    PlaceDialog();
    if (m_pDB)
        m_pDB->FillFeatureList(m_cbFeatures, m_ForPoints, m_pShown);
    else
        m_cbFeatures.AddStringWithData(CLoadStr(21897), -1);
    m_Grid.ShowWindow(SW_SHOW);
    m_Grid.SetRowCount(0);
    m_Grid.SetFixedRowCount(0);
    m_Grid.SetColumnCount(2);
    m_Grid.SetFixedColumnCount(1);
    m_Grid.SetListMode(FALSE);
    m_Grid.SetEditable(TRUE);
    if (CVLBaseApp* app = GetVLBaseApp()) {
        const int size = AppScaling().ScaleX(16);
        m_pImages = std::make_unique<CImageList>();
        HBITMAP strip = nullptr;
        if (m_pImages->Create(size, size, ILC_COLOR24 | ILC_MASK, 9, 1) &&
            (strip = app->LoadResBitmap(app->UsesLegacyBitmaps() ? kRowIconsLegacyHiDpi : kRowIcons)) != nullptr) {
            CBitmap bitmap;
            bitmap.Attach(strip);
            m_pImages->Add(&bitmap, RGB(255, 255, 255));
            m_Grid.SetImageList(m_pImages.get());
        } else {
            m_pImages.reset();
        }
    }
    m_btnReset = std::make_unique<CBtn>();
    m_btnShowHeld = std::make_unique<CBtn>();
    if (GetDlgItem(IDC_RESET_DEFAULTS))
        m_btnReset->Initialize(this, IDC_RESET_DEFAULTS, 0, CLoadStr(IDS_RESET_DEFAULTS), 0, 0, 0);
    if (GetDlgItem(IDC_SHOW_HELD))
        m_btnShowHeld->Initialize(this, IDC_SHOW_HELD, 0, CLoadStr(IDS_SHOW_HELD), 0, 0, 0);
    for (UINT id : {IDC_RESET_DEFAULTS, IDC_SHOW_HELD})
        if (CWnd* button = GetDlgItem(id))
            button->ShowWindow(SW_HIDE);
    FillAttributeGrid();
    LayoutControls();
    return FALSE;
}

void CFeatureDlg::LayoutControls()
{
    if (!m_Grid.GetSafeHwnd())
        return;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int band = dpi.ScaleY(27);
    if (m_cbFeatures.GetSafeHwnd())
        m_cbFeatures.MoveWithDropHeight(nullptr, content.left + 1, content.top + dpi.ScaleY(2),
                                        content.Width() * 9 / 10 - 1, dpi.ScaleY(200), SWP_NOZORDER);
    m_Grid.MoveWindow(content.left + 1, content.top + band, content.Width() - 2, content.Height() - band);
    FitColumns();
}

void CFeatureDlg::FitColumns()
{
    // Names take a little under half the width, values the rest, so that
    // no row scrolls sideways.
    CRect client;
    m_Grid.GetClientRect(&client);
    const int names = client.Width() * 9 / 20;
    m_Grid.SetColumnWidth(0, names);
    m_Grid.SetColumnWidth(1, std::max(1, client.Width() - names - 1));
}

void CFeatureDlg::OnSize(UINT type, int cx, int cy)
{
    CKWDialog::OnSize(type, cx, cy);
    LayoutControls();
}

void CFeatureDlg::OnPaint()
{
    CKWDialog::OnPaint();
    if (!m_FirstPaintDone) {
        m_FirstPaintDone = 1;
        LayoutControls();
        m_cbFeatures.SetFocus();
    }
}

void CFeatureDlg::FillAttributeGrid()
{
    m_Grid.SetRowCount(0);
    m_pShown = m_pDB ? m_pDB->GetFeature(static_cast<int>(m_cbFeatures.GetSelectedData()), m_ForPoints) : nullptr;
    if (m_pShown && m_pShown->attributes) {
        const std::vector<FeatureAttr>& attrs = *m_pShown->attributes;
        const bool showHeld = (!m_FoundName.IsEmpty() && m_FoundName.CompareNoCase(m_pShown->name) == 0) ||
                              (!m_PresetName.IsEmpty() && m_PresetName.CompareNoCase(m_pShown->name) == 0);
        const CString placeholder = CLoadStr(IDS_PLACEHOLDER);
        m_Grid.SetRowCount(static_cast<int>(attrs.size()));
        for (std::size_t i = 0; i < attrs.size(); ++i) {
            const FeatureAttr& attr = attrs[i];
            const int row = static_cast<int>(i);
            const bool fixed = attr.mode == AttrFixed;
            m_Grid.SetItemText(row, 0, attr.name);
            const int icon = fixed                       ? kIconFixed
                             : attr.kind == AttrNumber ? kIconNumber
                             : attr.kind == AttrText   ? kIconText
                             : attr.kind == AttrList   ? kIconList
                                                       : kIconYesNo;
            if (m_pImages)
                m_Grid.SetItemImage(row, 0, icon);
            switch (attr.kind) {
            case AttrNumber:
                m_Grid.SetItemText(row, 1, showHeld || fixed ? FormatNumber(attr.number->held, attr.number->decimals)
                                                             : placeholder);
                break;
            case AttrText: m_Grid.SetItemText(row, 1, showHeld || fixed ? attr.text->held : placeholder); break;
            case AttrList: {
                m_Grid.SetCellType(row, 1, RUNTIME_CLASS(CGridCellCombo));
                auto* cell = static_cast<CGridCellCombo*>(m_Grid.GetCell(row, 1));
                CString shown;
                if (!showHeld && !fixed) {
                    cell->AddOption(placeholder);
                    shown = placeholder;
                }
                for (const ListAttrChoice& c : *attr.choices) {
                    cell->AddOption(c.value);
                    if ((fixed && c.isDefault) || (!fixed && showHeld && c.selected))
                        shown = c.value;
                }
                m_Grid.SetItemText(row, 1, shown);
                break;
            }
            default: {
                m_Grid.SetCellType(row, 1, RUNTIME_CLASS(CGridCellCheck));
                static_cast<CGridCellCheck*>(m_Grid.GetCell(row, 1))->SetCheck(attr.flag->held == 1);
                break;
            }
            }
            // A fixed value cannot be changed; a yes/no is changed by its
            // box alone, so it stays open to taps unless it is fixed.
            if (fixed)
                m_Grid.SetItemState(row, 1, m_Grid.GetItemState(row, 1) | GVIS_READONLY);
        }
    }
    FitColumns();
    m_Grid.Invalidate();
}

void CFeatureDlg::OnFeatureSelChange()
{
    FillAttributeGrid();
    OnResetDefaults();
}

void CFeatureDlg::OnResetDefaults()
{
    if (m_pShown) {
        CFeatureDB::ResetToDefaults(m_pShown);
        m_PresetName = m_pShown->name;
    } else {
        m_PresetName.Empty();
    }
    FillAttributeGrid();
}

void CFeatureDlg::OnShowHeldValues()
{
    m_PresetName = m_pShown ? m_pShown->name : CString();
    FillAttributeGrid();
}

BOOL CFeatureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_GRID) && header->code == NM_CLICK) {
        const auto* grid = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        OnGridClick(grid->iRow, grid->iColumn);
        return TRUE;
    }
    return CKWDialog::OnNotify(wParam, lParam, pResult);
}

void CFeatureDlg::OnGridClick(int row, int column)
{
    if (row < 0 || row >= m_Grid.GetRowCount())
        return;
    if (column == 0) {
        // A tap on a name gives the row and its neighbours, when a long
        // value made them taller, the grid's own row height back.
        bool changed = false;
        for (int r = std::max(0, row - 1); r <= std::min(m_Grid.GetRowCount() - 1, row + 1); ++r) {
            if (m_Grid.GetRowHeight(r) > m_Grid.GetDefCellHeight()) {
                m_Grid.SetRowHeight(r, m_Grid.GetDefCellHeight());
                changed = true;
            }
        }
        if (changed)
            m_Grid.Invalidate();
        return;
    }
    if (column != 1)
        return;
    // A tap on a value starts its editing, a second one ends it; a check
    // box toggles by the tap itself.
    if (m_Grid.IsEditing())
        m_Grid.EndEditing(TRUE);
    else if (!m_Grid.GetCell(row, 1)->IsKindOf(RUNTIME_CLASS(CGridCellCheck)))
        m_Grid.EditCell(row, 1);
}

void CFeatureDlg::Refuse(int row, const CString& attribute, const CString& message)
{
    CPrompt prompt(attribute, this, kPromptSound, 0);
    prompt.ShowOk(message, CString(), nullptr, CSurveyUtility::IDI_PROMPT_OK, CSurveyUtility::IDI_PROMPT_OK_DISABLED);
    m_Grid.SetFocusCell(row, 1);
    m_Grid.EnsureVisible(row, 1);
    m_Grid.SetSelectedRange(row, 1, row, 1, TRUE);
}

void CFeatureDlg::OnOK()
{
    if (m_Grid.IsEditing())
        m_Grid.EndEditing(TRUE);
    const CString placeholder = CLoadStr(IDS_PLACEHOLDER);
    if (m_pShown && m_pShown->attributes) {
        std::vector<FeatureAttr>& attrs = *m_pShown->attributes;
        for (std::size_t i = 0; i < attrs.size() && static_cast<int>(i) < m_Grid.GetRowCount(); ++i) {
            FeatureAttr& attr = attrs[i];
            const int row = static_cast<int>(i);
            const CString cell = m_Grid.GetItemText(row, 1);
            const bool missing = cell == placeholder || (cell.IsEmpty() && attr.mode == AttrRequired);
            CString message;
            switch (attr.kind) {
            case AttrNumber: {
                NumberAttrSpec copy = *attr.number;
                ReadNumber(cell, copy.held);
                if (missing)
                    message = CLoadStr(IDS_MISSING);
                else if (!cell.IsEmpty() && copy.held < copy.minimum)
                    message.Format(CString(CLoadStr(IDS_BELOW_MIN)), copy.decimals, copy.minimum);
                else if (!cell.IsEmpty() && copy.held > copy.maximum)
                    message.Format(CString(CLoadStr(IDS_ABOVE_MAX)), copy.decimals, copy.maximum);
                else
                    *attr.number = copy;
                break;
            }
            case AttrText:
                if (missing)
                    message = CLoadStr(IDS_MISSING);
                else if (cell.GetLength() > attr.text->maxLength)
                    message.Format(CString(CLoadStr(IDS_TOO_LONG)), attr.text->maxLength);
                else
                    attr.text->held = cell;
                break;
            case AttrList:
                for (ListAttrChoice& c : *attr.choices)
                    c.selected = c.value == cell ? 1 : 0;
                if (missing)
                    message = CLoadStr(IDS_MISSING);
                break;
            default:
                if (attr.mode == AttrFixed)
                    attr.flag->held = attr.flag->defaultValue;
                else if (auto* check = dynamic_cast<CGridCellCheck*>(m_Grid.GetCell(row, 1)))
                    attr.flag->held = check->GetCheck() ? 1 : 0;
                break;
            }
            if (!message.IsEmpty()) {
                Refuse(row, attr.name, message);
                return;
            }
        }
    }
    if (m_pDB)
        m_pDB->SetChosenFeature(static_cast<int>(m_cbFeatures.GetSelectedData()));
    CKWDialog::OnOK();
}

void CFeatureDlg::OnCancel()
{
    if (m_pDB)
        m_pDB->SetChosenFeature(-2);
    CKWDialog::OnCancel();
}
