// The observation bar's grid page as a person opens it: the bar's button on
// the view control bar, then its next-page button until the page of the
// grid coordinates shows; and the values that page shows.
#pragma once

#include "MainFrm.h"
#include "ObservationToolbar.h"
#include "PersonInput.h"
#include "UiTestHooks.h"
#include "ViewControlDlg.h"

#include <cwchar>

// The bar's button on the view control bar tapped (after the page button
// when the bar's button is on the other page) unless the bar shows; the
// bar, or null when it cannot be opened.
inline CObservationToolbar* TapObservationBarOpen(CMainFrame* frame)
{
    CObservationToolbar* obs = frame ? frame->GetObservationBar() : nullptr;
    if (!obs)
        return nullptr;
    if (!obs->IsWindowVisible()) {
        CViewControlDlg* view = frame->GetViewControlBar();
        CWnd* button = view ? view->GetDlgItem(CViewControlDlg::IDC_OBSBAR) : nullptr;
        if (!button)
            return nullptr;
        if (!button->IsWindowVisible())
            TapAsPerson(view->GetDlgItem(CViewControlDlg::IDC_PAGE));
        TapAsPerson(button);
    }
    return obs;
}

// False when the bar never shows its GNSS grid page.
inline bool ShowObservationGridPage(CMainFrame* frame)
{
    CObservationToolbar* obs = TapObservationBarOpen(frame);
    if (!obs)
        return false;
    if (!vl::ui::test::PumpUntil(
            [&] { return obs->IsWindowVisible() && obs->GetInstrumentMode() == CObservationToolbar::MODE_GNSS; },
            10000))
        return false;
    for (int i = 0; i <= obs->GetPageCount(); ++i) {
        int kind = 0, key = 0;
        if (obs->GetCurrentPageKey(&kind, &key) && kind == CObservationToolbar::KIND_MEASUREMENT && key == 2)
            return true;
        TapAsPerson(obs->GetDlgItem(CObservationToolbar::IDC_NEXTPAGE));
    }
    return false;
}

// The first `count` values of the grid page (northing, easting, elevation
// in the project's unit); false while one is not a number.
inline bool ObservationGridValues(CObservationToolbar* obs, double* values, int count)
{
    for (int row = 1; row <= count; ++row) {
        const CString text = obs->GetValueText(row);
        wchar_t* end = nullptr;
        values[row - 1] = std::wcstod(text.GetString(), &end);
        if (text.IsEmpty() || end == text.GetString())
            return false;
    }
    return true;
}
