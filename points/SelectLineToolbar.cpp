/*
 * Keeps the line the user picks in the map until the frame reads it. Start empties the choice,
 * Notify then fills the figure or the object by the kind of the pick, and SetChoice replaces all
 * three slots at once. The objects are held as plain pointers and not deleted here.
 */
#include "SelectLineToolbar.h"

#include "LoadStr.h"
#include "MainFrm.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CSelectLineToolbar, CKWToolbar)

namespace {

constexpr UINT IDS_PROMPT = 61026;
// Map picks reach a receiver as (kPickCode, thing, extra, kind).
constexpr int kPickCode = 2382;
constexpr int kPickPoint = 2;
constexpr int kPickFigure = 3;
constexpr int kPickObject = 10;

const CKWToolbar::BarButton kButtons[] = {
    {3961, 0, 61062},
    {CKWToolbar::kCloseCommand, CKWToolbar::kCloseIcon, CKWToolbar::kCloseText},
};

} // namespace

CSelectLineToolbar::CSelectLineToolbar() = default;
CSelectLineToolbar::~CSelectLineToolbar() = default;

void CSelectLineToolbar::OnBarCreated()
{
    SetupModeBar(IDS_PROMPT, kButtons, static_cast<int>(std::size(kButtons)));
}

void CSelectLineToolbar::Start(int option)
{
    m_Option = option;
    m_pFigure = m_pAlignment = m_pObject = nullptr;
    SetStarted(1);
}

void CSelectLineToolbar::SetChoice(Object* figure, Object* alignment, Object* object)
{
    m_pFigure = figure;
    m_pAlignment = alignment;
    m_pObject = object;
}

int CSelectLineToolbar::Notify(int code, void* thing, void*, int kind)
{
    // A pick without an object is refused, so the earlier choice stays.
    if (code != kPickCode || !thing)
        return 0;
    // A figure pick leaves a held object in place, and the other way round.
    if (kind == kPickFigure) {
        m_pFigure = static_cast<Object*>(thing);
        return 1;
    }
    if (kind == kPickObject) {
        m_pObject = static_cast<Object*>(thing);
        return 1;
    }
    return 0;
}

void CSelectLineToolbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame()))
        frame->ShowSelectLineToolbar(0);
    else
        CKWToolbar::OnCloseTool();
}
