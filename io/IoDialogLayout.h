// Layout help shared by the import and export dialogs: their templates are
// drawn for the portrait screen; on a wider screen the listed controls keep
// their left margin on both sides instead of ending short of the right edge.
#pragma once

#include "Dialog.h"

#include <initializer_list>

namespace vl::io {

inline void StretchToClient(CDialog* dlg, std::initializer_list<int> ids)
{
    CRect client;
    dlg->GetClientRect(&client);
    for (int id : ids) {
        CWnd* control = dlg->GetDlgItem(id);
        if (!control)
            continue;
        CRect rc;
        control->GetWindowRect(&rc);
        CPoint topLeft(rc.left, rc.top);
        dlg->ScreenToClient(&topLeft);
        const int width = client.Width() - 2 * topLeft.x;
        if (width > 0 && width != rc.Width())
            control->MoveWindow(topLeft.x, topLeft.y, width, rc.Height());
    }
}

} // namespace vl::io
