#include "StakeBar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CStakeBar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61022;
constexpr double kUnset = -99999999.0;

const CKWToolbar::BarButton kButtons[] = {
    {3921, 665, 61052},
    {3922, 594, 61053},
    {3923, 0, 61054},
    {3924, 0, 61055},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CStakeBar::CStakeBar() = default;
CStakeBar::~CStakeBar() = default;

void CStakeBar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CStakeBar::OnLayout(const CRect& client)
{
    CKWToolbar::OnLayout(client);
}

void CStakeBar::StakePoint(CgPoint* point)
{
    m_Kind = point ? STAKE_POINT : STAKE_NONE;
    m_pPoint = point;
    m_pObject = nullptr;
    SetStarted(point ? 1 : 0);
    ShowGuidance();
}

void CStakeBar::StakeObject(Object* object, int option, int, int)
{
    m_Kind = object ? STAKE_OBJECT : STAKE_NONE;
    m_pObject = object;
    m_pPoint = nullptr;
    m_Option = option;
    SetStarted(object ? 1 : 0);
    ShowGuidance();
}

void CStakeBar::StakeValue(double value)
{
    m_Kind = STAKE_VALUE;
    m_Value = value;
    m_pPoint = nullptr;
    m_pObject = nullptr;
    SetStarted(1);
    // "Stake %s" with the value as a distance in the current units.
    CString distance;
    if (value != kUnset)
        distance.Format(L"%.3f", value);
    m_Caption.Format(CString(CLoadStr(IDS_STAKE_VALUE)), static_cast<LPCTSTR>(distance));
    ShowGuidance();
}

void CStakeBar::StakeList()
{
    m_Kind = STAKE_LIST;
    m_pPoint = nullptr;
    m_pObject = nullptr;
    SetStarted(1);
    ShowGuidance();
}

int CStakeBar::StakeTarget(Object* target, CgPoint* point, int options)
{
    // Staking needs something to stake: a target object or a point.
    if (!target && !point)
        return 0;
    m_Kind = STAKE_TARGET;
    m_pObject = target;
    m_pPoint = point;
    m_Option = options;
    SetStarted(1);
    ShowGuidance();
    return 1;
}

void CStakeBar::OnShot(Shot shot)
{
    m_LastShot = shot;
    ++m_ShotCount;
    ShowGuidance();
}

void CStakeBar::UpdateObservation(Shot shot)
{
    OnShot(shot);
}

void CStakeBar::ShowGuidance()
{
    if (!GetSafeHwnd())
        return;
    if (m_Kind == STAKE_VALUE)
        SetPrompt(m_Caption);
    else if (m_Kind == STAKE_NONE)
        SetPrompt(CLoadStr(IDS_PROMPT));
}

void CStakeBar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowStakeBar(0);
    else
        CKWToolbar::OnCloseTool();
}

void CStakeBar::OnSettingsClosed(int ok)
{
    ++m_SettingsClosedCount;
    m_LastSettingsOutcome = ok;
    if (ok && GetSafeHwnd())
        ShowGuidance();
}
