#include "VLBaseApp.h"

namespace {
CVLBaseApp* g_current = nullptr;
}

CVLBaseApp::CVLBaseApp()
    : m_pPrevious(g_current)
{
    g_current = this;
}

CVLBaseApp::~CVLBaseApp()
{
    // The derived class deletes the objects it made through its hooks.
    if (g_current == this)
        g_current = m_pPrevious;
}

CSurveyUtilityBase* CVLBaseApp::UtilBase()
{
    if (!m_pUtil)
        CreateSurveyUtility();
    return m_pUtil;
}

StkManagerBase* CVLBaseApp::GetStakeManagerBase()
{
    if (!m_pStakeManager)
        CreateStakeManager();
    return m_pStakeManager;
}

TraverseCtrlBase* CVLBaseApp::GetTraverseCtrlBase()
{
    if (!m_pTraverseCtrl)
        CreateTraverseCtrl();
    return m_pTraverseCtrl;
}

CVLBaseApp* GetVLBaseApp()
{
    return g_current;
}
