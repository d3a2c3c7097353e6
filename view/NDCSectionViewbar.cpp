/*
 * Hosts a small map control in a toolbar and hands out the driver segment a cross section is drawn
 * into. Start runs through Activate, and OnLayout keeps the control filling the bar.
 */
#include "NDCSectionViewbar.h"

#include "VLBaseMainFrame.h"

IMPLEMENT_DYNAMIC(CNDCSectionViewbar, CKWToolbar)

CNDCSectionViewbar::CNDCSectionViewbar() = default;
CNDCSectionViewbar::~CNDCSectionViewbar() = default;

void CNDCSectionViewbar::OnBarCreated()
{
}

HC_KEY CNDCSectionViewbar::Activate()
{
    if (!GetSafeHwnd())
        return HC_NO_KEY;
    // A window can be attached to the control only once, so later calls skip this.
    if (!m_Control.GetSafeHwnd())
        m_Control.SubclassDlgItem(IDC_SECTION, this);
    SetStarted(1);
    RequestLayout();
    return m_Control.GetDriverKey();
}

int CNDCSectionViewbar::Start()
{
    Activate();
    SetStarted(GetSafeHwnd() ? 1 : 0);
    return IsStarted();
}

void CNDCSectionViewbar::OnCloseTool()
{
    if (auto* frame = dynamic_cast<CVLBaseMainFrame*>(GetParentFrame()))
        frame->ShowSectionViewBar(0);
    else
        CKWToolbar::OnCloseTool();
}

void CNDCSectionViewbar::OnLayout(const CRect& client)
{
    PlaceControl(IDC_SECTION, CRect(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1));
}
