#include "InverseToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CInverseToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61033;
constexpr double kUnset = -99999999.0;

const CKWToolbar::BarButton kButtons[] = {
    {4031, 2923, 61074},
    {4032, 0, 61075},
    {4033, 0, 61076},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CInverseToolbar::CInverseToolbar() = default;
CInverseToolbar::~CInverseToolbar() = default;

void CInverseToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CInverseToolbar::Start()
{
    m_Text1.Empty();
    m_Text2.Empty();
    m_Value1 = m_Value2 = kUnset;
    SetStarted(1);
}

void CInverseToolbar::SetValue(int which, double value, LPCTSTR text)
{
    if (which == 2) {
        m_Value2 = value;
        m_Text2 = text ? text : L"";
    } else {
        m_Value1 = value;
        m_Text1 = text ? text : L"";
    }
}

void CInverseToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowInverseToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
