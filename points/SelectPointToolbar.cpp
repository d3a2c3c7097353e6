#include "SelectPointToolbar.h"

#include "CgPoint.h"
#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CSelectPointToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61025;
// Map picks reach a receiver as (kPickCode, thing, extra, kind).
constexpr int kPickCode = 2382;
constexpr int kPickPoint = 2;
constexpr int kPickFigure = 3;
constexpr int kPickObject = 10;

const CKWToolbar::BarButton kButtons[] = {
    {3951, 0, 61062},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CSelectPointToolbar::CSelectPointToolbar() = default;
CSelectPointToolbar::~CSelectPointToolbar() = default;

void CSelectPointToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CSelectPointToolbar::Setup(LPCTSTR title, LPCTSTR prompt, Object* callback, int option, int extra)
{
    m_Title = title ? title : L"";
    m_Prompt = prompt ? prompt : L"";
    m_pCallback = callback;
    m_Option = option;
    m_Extra = extra;
    m_pPoint = nullptr;
    m_Text.Empty();
    SetStarted(1);
    if (GetSafeHwnd())
        SetPrompt(m_Prompt.IsEmpty() ? CString(CLoadStr(IDS_PROMPT)) : m_Prompt);
}

int CSelectPointToolbar::Notify(int code, void* thing, void*, int kind)
{
    if (code != kPickCode || kind != kPickPoint || !thing)
        return 0;
    m_pPoint = static_cast<CgPoint*>(thing);
    m_Text = m_pPoint->getName();
    if (m_pCallback)
        m_pCallback->Notify(kPickCode, m_pPoint, nullptr, kPickPoint);
    return 1;
}

void CSelectPointToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowPointChooser(0);
    else
        CKWToolbar::OnCloseTool();
}
