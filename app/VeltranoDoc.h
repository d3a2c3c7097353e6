// The project document. The framework's new-document command makes it at
// start-up together with the main frame and the map view; it holds the open
// project. Until projects can be opened it is the empty document: no project
// name, no project open.
#pragma once

#include "VLBaseDoc.h"

class CVeltranoDoc : public CVLBaseDoc {
    DECLARE_DYNCREATE(CVeltranoDoc)
public:
    CVeltranoDoc();
    ~CVeltranoDoc() override;

    // Name of the open project (empty: none).
    CString GetProjectName() override { return m_ProjectName; }
    // 1 while a project is open.
    int IsProjectOpen() override { return m_ProjectName.IsEmpty() ? 0 : 1; }

    BOOL OnNewDocument() override;

private:
    CString m_ProjectName;
};
