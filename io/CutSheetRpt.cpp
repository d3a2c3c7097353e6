#include "CutSheetRpt.h"

#include "CSVViewerDlg.h"
#include "FileBrowse.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "Prompt.h"
#include "TDSRaw.h"
#include "VLBaseApp.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kCutSheetHelpPage = L"cut_sheet_reports.htm";
// The export commands' chooser: save, overwriting after a question.
constexpr UINT kCutSheetChooserMode = 0x14;
constexpr UINT kCutSheetOpenMode = 2;

// The radio buttons in the order they are shown, with the kind each writes.
constexpr struct {
    int id;
    int kind;
} kCutSheetKinds[] = {{CCutSheetRpt::IDC_POINTS, 1},       {CCutSheetRpt::IDC_STATION_OFFSET, 2},
              {CCutSheetRpt::IDC_COMBINED, 3},     {CCutSheetRpt::IDC_LINES, 12},
              {CCutSheetRpt::IDC_DELTAS, 16},      {CCutSheetRpt::IDC_AS_BUILT, 18},
              {CCutSheetRpt::IDC_DAILY, 20},       {CCutSheetRpt::IDC_REF_LINE, 24}};

CString CutSheetFolder()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetProjectFolder() : CString();
}

} // namespace

CCutSheetRpt::CCutSheetRpt(CWnd* parent) : CKWDialog(IDD, parent) {}

BOOL CCutSheetRpt::OnInitDialog()
{
    SetTitle(CString(CLoadStr(IDS_TITLE)));
    SetButtonMode(4);
    SetOkButton(CString(CLoadStr(IDS_WRITE)), 0);
    SetThirdButton(CString(CLoadStr(IDS_VIEW)));
    SetCancelButton(GetStockCaption26296());
    SetHelpTopic(kCutSheetHelpPage);
    CKWDialog::OnInitDialog();
    UpdateData(FALSE);
    CheckRadioButton(IDC_POINTS, IDC_DAILY, IDC_POINTS);
    OnMoveOrSize();
    return TRUE;
}

BOOL CCutSheetRpt::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_VIEW_FILE) {
        OnViewFile();
        return TRUE;
    }
    for (const auto& k : kCutSheetKinds)
        if (k.id == id && HIWORD(wParam) == BN_CLICKED) {
            m_nKind = k.kind;
            return TRUE;
        }
    return CKWDialog::OnCommand(wParam, lParam);
}

void CCutSheetRpt::ShowInViewer(const CString& path)
{
    CCSVViewerDlg viewer(nullptr);
    viewer.SetFile(path, L',', 1, -1);
    viewer.DoModal();
}

void CCutSheetRpt::OnOK()
{
    CFileBrowse browse;
    browse.SetTitle(CString(CLoadStr(IDS_WRITE_CHOOSER)));
    browse.SetMode(kCutSheetChooserMode);
    browse.SetInitialPath(CutSheetFolder());
    browse.SetFilter(L"*.csv", L"Cut Sheet (*.csv)|*.csv||");
    if (browse.DoModal() != IDOK)
        return;
    const CString path = browse.GetPathName();
    CVLBaseApp* app = GetVLBaseApp();
    CTDSRaw* raw = app ? app->GetZIRRaw() : nullptr;
    if (raw && raw->ProcessFile(PROCESS_CUT_SHEET, path, m_nKind)) {
        ShowInViewer(path);
        return;
    }
    CPrompt prompt(GetTitle(), nullptr, 4, 0);
    prompt.ShowOk(CString(CLoadStr(IDS_FAILED)), CString(), nullptr, IDI_OK, IDI_OK_DISABLED);
}

void CCutSheetRpt::OnViewFile()
{
    CFileBrowse browse;
    browse.SetTitle(CString(CLoadStr(IDS_VIEW_CHOOSER)));
    browse.SetMode(kCutSheetOpenMode);
    browse.SetInitialPath(CutSheetFolder());
    if (browse.DoModal() == IDOK)
        ShowInViewer(browse.GetPathName());
}

// One column of radio buttons on the portrait screen, two side by side on
// the landscape one.
void CCutSheetRpt::OnPaint()
{
    const bool pending = m_nLayoutPending != 0 && GetSafeHwnd();
    CKWDialog::OnPaint();
    if (!pending)
        return;
    const CHiDpi dpi = AppScaling();
    const CRect content = GetContentRect(dpi);
    const int margin = dpi.ScaleX(12);
    const int count = static_cast<int>(sizeof kCutSheetKinds / sizeof kCutSheetKinds[0]);
    const int columns = content.Width() > content.Height() ? 2 : 1;
    const int rows = (count + columns - 1) / columns;
    const int rowHeight = std::min(dpi.ScaleY(48), (content.Height() - dpi.ScaleY(16)) / rows);
    const int columnWidth = (content.Width() - margin) / columns;
    for (int i = 0; i < count; ++i) {
        CWnd* radio = GetDlgItem(kCutSheetKinds[i].id);
        if (!radio)
            continue;
        const int column = i / rows, row = i % rows;
        radio->MoveWindow(content.left + margin + column * columnWidth, content.top + dpi.ScaleY(8) + row * rowHeight,
                          columnWidth - margin, rowHeight - dpi.ScaleY(4));
    }
}
