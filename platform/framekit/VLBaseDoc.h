// Document base of the maker's library. The program's project document
// derives from it; framekit code reaches the open project through it.
#pragma once

#include "DocView.h"
#include "WinString.h"

class CVLBaseDoc : public CDocument {
    DECLARE_DYNCREATE(CVLBaseDoc)
public:
    CVLBaseDoc();
    ~CVLBaseDoc() override;

    // Name of the open project; empty while none is open.
    virtual CString GetProjectName() { return CString(); }
    // 1 while a project is open in the document, else 0.
    virtual int IsProjectOpen() { return 0; }
};
