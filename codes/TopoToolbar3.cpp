#include "TopoToolbar3.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTopoToolbar3, CKWToolbar)

namespace {

struct Shortcut {
    UINT id;
    int icon;
};
// Menu, drawing, staking, inverse, offsets, patterns.
constexpr Shortcut kShortcuts[6] = {{49, 2922}, {50, 2941}, {1995, 2915}, {2683, 2923}, {2684, 2927}, {2685, 2942}};

} // namespace

CTopoToolbar3::CTopoToolbar3() = default;
CTopoToolbar3::~CTopoToolbar3() = default;

void CTopoToolbar3::OnBarCreated()
{
    for (int i = 0; i < 6; ++i)
        SetupButton(m_btn[i], kShortcuts[i].id, kShortcuts[i].icon, 0, 0, 28);
}

void CTopoToolbar3::Init()
{
    m_Initialised = 1;
    RequestLayout();
}

void CTopoToolbar3::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    CRect row = client;
    row.DeflateRect(dpi.ScaleX(1), dpi.ScaleY(1));
    row.right = std::min(row.right, row.left + dpi.ScaleX(400));
    UINT ids[6];
    for (int i = 0; i < 6; ++i)
        ids[i] = kShortcuts[i].id;
    LayoutRow(row, ids, 6, dpi.ScaleX(1));
}
