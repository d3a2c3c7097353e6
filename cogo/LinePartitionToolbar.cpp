#include "LinePartitionToolbar.h"

#include "LoadStr.h"
#include "VLBaseMainFrame.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CLinePartitionToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61042;

const CKWToolbar::BarButton kButtons[] = {
    {4121, 0, 61091},
    {4122, 594, 61053},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CLinePartitionToolbar::CLinePartitionToolbar() = default;
CLinePartitionToolbar::~CLinePartitionToolbar() = default;

void CLinePartitionToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CLinePartitionToolbar::Start(Object* object)
{
    m_pObject = object;
    SetStarted(1);
}

void CLinePartitionToolbar::Close(int, Object* object)
{
    // The frame hands back the object it opened the bar with; the bar lets go
    // of it only when it is that object (or none was held).
    if (!m_pObject || object == m_pObject)
        m_pObject = nullptr;
    SetStarted(0);
}

void CLinePartitionToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowLinePartitionToolbar(0, m_pObject);
    else
        CKWToolbar::OnCloseTool();
}
