#include "VLBaseApp.h"

#include "ImagingFactory.h"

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
    delete m_pImagingFactory;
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

CImagingFactory* CVLBaseApp::GetImagingFactory()
{
    if (!m_pImagingFactory)
        m_pImagingFactory = new CImagingFactory;
    return m_pImagingFactory;
}

CVLBaseApp* GetVLBaseApp()
{
    return g_current;
}
