#include "GroupCodeToolbar.h"

#include "G2.h"
#include "LoadStr.h"
#include "Offsets.h"
#include "OffsetsDlg.h"
#include "PointsServices.h"
#include "SettingsXML.h"
#include "T2DialogBar.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CGroupCodeToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61046;
// The instrument bar's group-code measure modes.
constexpr int kFirstGroupCodeMode = 45;
constexpr int kLastGroupCodeMode = 47;

const CKWToolbar::BarButton kButtons[] = {
    {4161, 516, 61098},
    {4162, 2653, 61054},
    {4163, 0, 61099},
    {CGroupCodeToolbar::IDC_OFFSETS, 0, 0},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CGroupCodeToolbar::CGroupCodeToolbar() = default;
CGroupCodeToolbar::~CGroupCodeToolbar() = default;

void CGroupCodeToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
    UpdateOffsetLabel();
}

void CGroupCodeToolbar::Start()
{
    SetStarted(1);
    UpdateOffsetLabel();
}

void CGroupCodeToolbar::Close()
{
    SetStarted(0);
}

void CGroupCodeToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowGroupCodeToolbar(0);
    else
        CKWToolbar::OnCloseTool();
    // The instrument bar leaves its group-code measure mode with the bar, so
    // that no standing offset applies to shots taken without it.
    CT2DialogBar* bar = PointsServices::Get().GetT2Bar();
    const int mode = bar ? bar->GetMeasureMode() : 0;
    if (mode >= kFirstGroupCodeMode && mode <= kLastGroupCodeMode)
        bar->RestoreMeasureMode();
}

BOOL CGroupCodeToolbar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0 && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_OFFSETS) {
        m_LastCommand = IDC_OFFSETS;
        EditOffsets();
        return TRUE;
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

COffsets* CGroupCodeToolbar::ProgramOffsets()
{
    CVLBaseApp* app = GetVLBaseApp();
    CSettingsXML* settings = app ? app->GetSettingsXML() : nullptr;
    return settings ? settings->GetOffsets() : nullptr;
}

int CGroupCodeToolbar::IsReceiverOnline()
{
    CVLBaseApp* app = GetVLBaseApp();
    G2* gnss = app ? app->GetG2() : nullptr;
    return gnss && gnss->IsReceiverOnline() ? 1 : 0;
}

void CGroupCodeToolbar::EditOffsets()
{
    COffsets* offsets = ProgramOffsets();
    if (!offsets)
        return;
    int result = IDCANCEL;
    if (IsReceiverOnline()) {
        COffsetsGNSSDlg dialog;
        dialog.SetOffsets(offsets);
        result = static_cast<int>(dialog.DoModal());
    } else {
        COffsetsTSDlg dialog;
        dialog.SetOffsets(offsets);
        result = static_cast<int>(dialog.DoModal());
    }
    if (result == IDOK)
        UpdateOffsetLabel();
}

void CGroupCodeToolbar::UpdateOffsetLabel()
{
    CWnd* button = GetSafeHwnd() ? GetDlgItem(IDC_OFFSETS) : nullptr;
    if (!button)
        return;
    const int gnss = IsReceiverOnline();
    const int kind = gnss ? COffsets::kKindDirection : COffsets::kKindDistance;
    const COffsets* offsets = ProgramOffsets();
    const CString summary = offsets && offsets->HasOffset(kind) ? offsets->GetOffsetSummary(kind)
                                                                : CString(gnss ? L"- -" : L"- - -");
    const CString caption = CString(L"Offset\r\n") + summary;
    CString shown;
    button->GetWindowText(shown);
    if (shown != caption) {
        button->SetWindowText(caption);
        button->Invalidate();
    }
}
