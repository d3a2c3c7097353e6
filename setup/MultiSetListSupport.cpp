/*
 * Free functions that work only on the dialog, grid or lookup passed to them and keep no state
 * between calls. Grid rows count from 1 under the header and point indices from 0, and the
 * conversion for taps is made here.
 */
#include "MultiSetListSupport.h"

#include <algorithm>

#include "Gdi.h"
#include "GridCtrl.h"
#include "HiDpi.h"
#include "KWDialog.h"
#include "PntNames.h"
#include "TraverseCtrl.h"
#include "TraverseCtrlSupport.h"

namespace multiset {

namespace {
constexpr UINT kIconStrip = 430;
constexpr UINT kLegacyHighDensityStrip = 3173;
} // namespace

void MakeGridIcons(CGridCtrl& grid, std::unique_ptr<CImageList>& icons)
{
    CVLBaseApp* app = travctl::App();
    icons = std::make_unique<CImageList>();
    const int size = CKWDialog::AppScaling().ScaleX(16);
    if (!icons->Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 1))
        return;
    const UINT strip = app && app->UsesLegacyBitmaps() ? kLegacyHighDensityStrip : kIconStrip;
    if (HBITMAP hbm = app ? app->LoadResBitmap(strip) : nullptr) {
        CBitmap bitmap;
        // Attach hands the bitmap to this object, which deletes it at the end of the block; the
        // image list keeps its own copy, with white as the transparent colour.
        bitmap.Attach(hbm);
        icons->Add(&bitmap, RGB(255, 255, 255));
    }
    // The grid gets a bare pointer, so the caller must keep icons alive as long as the grid draws
    // with it.
    grid.SetImageList(icons.get());
}

int IsEnterInField(CWnd* dialog, const MSG* msg, int fieldId)
{
    if (!msg || msg->message != WM_KEYDOWN || msg->wParam != VK_RETURN)
        return 0;
    CWnd* edit = dialog->GetDlgItem(fieldId);
    CWnd* focus = dialog->GetFocus();
    return edit && (msg->hwnd == edit->GetSafeHwnd() || (focus && focus->GetSafeHwnd() == edit->GetSafeHwnd())) ? 1
                                                                                                              : 0;
}

CString NextFreeId(int interval, const std::function<bool(const CString&)>& listed)
{
    TraverseCtrl* ctrl = TraverseCtrl::GetInstance();
    CString id = ctrl ? ctrl->GetPointId() : CString(L"1");
    if (id.IsEmpty())
        id = L"1";
    // Bounded: a range of ids that are all taken ends the search.
    for (int tries = 0; tries < 100000 && (travctl::FindPoint(id) || listed(id)); ++tries)
        if (!CPntNames::IncrementName(id, interval))
            break;
    return id;
}

CString StoreIdFor(const CString& name, int interval, const std::function<bool(const CString&)>& listed)
{
    // An empty name stays empty, and the list is not asked about the name itself, since the point
    // being stored may be on it.
    if (name.IsEmpty() || !travctl::FindPoint(name))
        return name;
    return NextFreeId(interval, listed);
}

void SelectGridRow(CGridCtrl& grid, int row, int lastColumn)
{
    if (!grid.GetSafeHwnd() || row <= 0 || row >= grid.GetRowCount())
        return;
    grid.SetSelectedRange(row, 0, row, std::min(lastColumn, grid.GetColumnCount() - 1), TRUE);
    grid.SetFocusCell(row, 0);
    grid.EnsureVisible(row, 0);
}

int TappedGridPoint(LPARAM lParam, int gridId, int count, bool* doubleTap)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(gridId) || (hdr->code != NM_CLICK && hdr->code != NM_DBLCLK))
        return -2;
    *doubleTap = hdr->code == NM_DBLCLK;
    const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lParam);
    // With 3 points, row 1 gives 0, row 3 gives 2, and rows 0 and 4 give -1.
    return nm->iRow > 0 && nm->iRow <= count ? nm->iRow - 1 : -1;
}

void ReadIdAndTurning(CWnd* dialog, int idField, int turningBox, CString& id, int& turning)
{
    // Without a window both values keep what was read last.
    if (!dialog->GetSafeHwnd())
        return;
    dialog->GetDlgItemText(idField, id);
    id.Trim();
    turning = dialog->IsDlgButtonChecked(turningBox) == BST_CHECKED ? 1 : 0;
}

} // namespace multiset
