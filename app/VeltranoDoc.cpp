#include "VeltranoDoc.h"

IMPLEMENT_DYNCREATE(CVeltranoDoc, CVLBaseDoc)

CVeltranoDoc::CVeltranoDoc() = default;

CVeltranoDoc::~CVeltranoDoc() = default;

BOOL CVeltranoDoc::OnNewDocument()
{
    // A new document is empty: no project is open in it.
    if (!CVLBaseDoc::OnNewDocument())
        return FALSE;
    m_ProjectName.Empty();
    return TRUE;
}
