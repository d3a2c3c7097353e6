#include "RoadTool.h"

#include "AlignmentDlg.h"
#include "AlignmentVL.h"
#include "LoadStr.h"
#include "StkManagerBase.h"
#include "VLBaseApp.h"
#include "VLBaseMainFrame.h"
#include "ViewServices.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CRoadTool, CKWToolbar)

namespace {

enum : UINT {
    IDS_ROAD_MANAGER = 71800,
    IDS_STAKE_ROAD = 71801,
    IDS_PREV_ROAD = 71802,
    IDS_NEXT_ROAD = 71803,
    IDS_ROAD_OFFSETS = 23841,
    IDS_ROAD_OPTIONS = 71804,
    IDS_CLOSE_TOOL = 71805,
};
constexpr UINT kResumeMenuCommand = 2589;
constexpr int kRoadOptionsPage = 2;

struct ButtonSpec {
    UINT id;
    int icon;
    int disabledIcon;
    UINT text;
};
// In the order of the bar's row; the close button is the last.
constexpr ButtonSpec kSpecs[7] = {
    {CRoadTool::IDC_ROAD_MANAGER, 1971, 0, IDS_ROAD_MANAGER},
    {CRoadTool::IDC_STAKE_ROAD, 3566, 3567, IDS_STAKE_ROAD},
    {CRoadTool::IDC_PREV_ROAD, 516, 3370, IDS_PREV_ROAD},
    {CRoadTool::IDC_NEXT_ROAD, 2653, 3369, IDS_NEXT_ROAD},
    {CRoadTool::IDC_ROAD_OFFSETS, 649, 3104, IDS_ROAD_OFFSETS},
    {CRoadTool::IDC_ROAD_OPTIONS, 3049, 0, IDS_ROAD_OPTIONS},
    {CRoadTool::IDC_CLOSE, 595, 0, IDS_CLOSE_TOOL},
};

StkManagerBase* Stake()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->GetStakeManagerBase() : nullptr;
}

CVLBaseMainFrame* BaseFrame()
{
    CVLBaseApp* app = GetVLBaseApp();
    return app ? app->FindBaseFrame() : nullptr;
}

} // namespace

CRoadTool::CRoadTool()
{
    SetDefaultButton(IDC_CLOSE);
}

CRoadTool::~CRoadTool() = default;

AlignmentVL* CRoadTool::CurrentRoad()
{
    return ViewServices::Get().GetActiveAlignment();
}

void CRoadTool::MakeCurrent(AlignmentVL* road)
{
    // The document draws the road made current and removes the drawing
    // of a cleared one.
    ViewServices::Get().SetActiveAlignment(road);
}

void CRoadTool::Activate()
{
    MakeCurrent(ViewServices::Get().GetPickedRoad());
    SetUpButtons();
    SetStarted(1);
    SetActive(1);
    RequestLayout();
    UpdateButtons();
}

void CRoadTool::SetUpButtons()
{
    if (!GetSafeHwnd())
        return;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        CBtn& button = m_Buttons[i];
        if (button.GetSafeHwnd())
            continue;
        const ButtonSpec& spec = kSpecs[i];
        if (!SetupButton(button, spec.id, spec.icon, spec.text, 0, 32, CCeButtonST::ST_ALIGN_VERT))
            continue;
        if (spec.disabledIcon)
            button.SetDisabledIcon(spec.disabledIcon, 32, 32);
    }
}

void CRoadTool::UpdateButtons()
{
    if (!GetSafeHwnd())
        return;
    AlignmentVL* road = CurrentRoad();
    std::vector<AlignmentVL*> roads;
    const int at = CollectRoads(roads, road);
    const int last = static_cast<int>(roads.size()) - 1;
    auto enable = [this](UINT id, bool on) {
        if (CWnd* w = GetDlgItem(static_cast<int>(id)))
            w->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_ROAD_MANAGER, true);
    enable(IDC_STAKE_ROAD, road != nullptr);
    enable(IDC_PREV_ROAD, at >= 0);
    enable(IDC_NEXT_ROAD, at < last);
    enable(IDC_ROAD_OFFSETS, road != nullptr);
    enable(IDC_ROAD_OPTIONS, true);
    enable(IDC_CLOSE, true);
}

void CRoadTool::OnRoadManager()
{
    AlignmentVL* road = CurrentRoad();
    StkManagerBase* stake = Stake();
    if (road && stake)
        stake->ShowRoadSettings(road, 0);
}

void CRoadTool::OnStakeRoad()
{
    AlignmentVL* road = CurrentRoad();
    StkManagerBase* stake = Stake();
    if (!road || !stake)
        return;
    if (stake->CheckAlignmentLength(road))
        stake->StakeAlignment(road, 1);
}

void CRoadTool::OnPrevRoad()
{
    std::vector<AlignmentVL*> roads;
    const int at = CollectRoads(roads, CurrentRoad());
    MakeCurrent(at < 1 ? nullptr : roads[static_cast<std::size_t>(at - 1)]);
    UpdateButtons();
}

void CRoadTool::OnNextRoad()
{
    std::vector<AlignmentVL*> roads;
    const int at = CollectRoads(roads, CurrentRoad());
    MakeCurrent(at < static_cast<int>(roads.size()) - 1 ? roads[static_cast<std::size_t>(at + 1)] : nullptr);
    UpdateButtons();
}

void CRoadTool::OnRoadOffsets()
{
    AlignmentVL* road = CurrentRoad();
    CVLBaseMainFrame* frame = BaseFrame();
    if (road && frame)
        frame->ShowOffsetToolbar(1, nullptr, road, nullptr, 0, 1);
}

void CRoadTool::OnRoadOptions()
{
    ViewServices::Get().ShowSettingsDlg(kRoadOptionsPage);
}

void CRoadTool::OnClose()
{
    CVLBaseMainFrame* frame = BaseFrame();
    if (!frame)
        return;
    frame->ShowRoadTool(0);
    frame->SendMessage(WM_COMMAND, kResumeMenuCommand, 0);
}

BOOL CRoadTool::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        m_LastCommand = LOWORD(wParam);
        switch (LOWORD(wParam)) {
        case IDC_ROAD_MANAGER: OnRoadManager(); return TRUE;
        case IDC_STAKE_ROAD: OnStakeRoad(); return TRUE;
        case IDC_PREV_ROAD: OnPrevRoad(); return TRUE;
        case IDC_NEXT_ROAD: OnNextRoad(); return TRUE;
        case IDC_ROAD_OFFSETS: OnRoadOffsets(); return TRUE;
        case IDC_ROAD_OPTIONS: OnRoadOptions(); return TRUE;
        case IDC_CLOSE: OnClose(); return TRUE;
        default: break;
        }
    }
    return CKWToolbar::OnCommand(wParam, lParam);
}

void CRoadTool::OnLayout(const CRect& client)
{
    const CHiDpi dpi = Scaling();
    const int width = std::min(client.Width(), dpi.ScaleX(400));
    const int w = width / 7 - dpi.ScaleX(1);
    // The buttons take the bar's height (at least 32), so that each label
    // finds room under its icon.
    const int h = std::max(dpi.ScaleY(32), client.Height() - dpi.ScaleY(2));
    int x = client.left + dpi.ScaleX(1);
    for (std::size_t i = 0; i + 1 < m_Buttons.size(); ++i) {
        PlaceControl(kSpecs[i].id, CRect(x, client.top + dpi.ScaleY(1), x + w, client.top + dpi.ScaleY(1) + h));
        x += w + dpi.ScaleX(1);
    }
    const int right = client.left + width;
    PlaceControl(IDC_CLOSE, CRect(right - w - dpi.ScaleX(1), client.bottom - dpi.ScaleY(1) - h,
                                  right - dpi.ScaleX(1), client.bottom - dpi.ScaleY(1)));
}
