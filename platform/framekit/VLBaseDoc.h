// Document base of the maker's library. The program's project document
// derives from it; framekit code reaches the open project through it.
//
// The base holds the four project objects that framekit code hands out
// (feature-code document, figures, point store, LandXML document). The
// derived document makes them on first use through its virtual getters and
// deletes them; the non-virtual *Base getters give the member as it is.
#pragma once

#include "DocView.h"
#include "WinString.h"

class CEdFcfDoc;
class CFigures;
class CSvPnts;
class LXDocVL;
class CgPointsVL;

class CVLBaseDoc : public CDocument {
    DECLARE_DYNCREATE(CVLBaseDoc)
public:
    CVLBaseDoc();
    ~CVLBaseDoc() override;

    // Name of the open project; empty while none is open.
    virtual CString GetProjectName() { return CString(); }
    // 1 while a project is open in the document, else 0.
    virtual int IsProjectOpen() { return 0; }

    // The project objects, made on first use by the derived document (the
    // base makes none: null). CreateLXDoc makes the LandXML document when
    // there is none.
    virtual CgPointsVL* GetCgPoints() { return nullptr; }
    virtual CEdFcfDoc* GetFeatDoc() { return m_pFeatDoc; }
    virtual CFigures* GetFigures() { return m_pFigures; }
    virtual CSvPnts* GetPnts() { return m_pPnts; }
    virtual void CreateLXDoc() {}

    // The members as they are (null when not made yet).
    CEdFcfDoc* GetFeatDocBase() const { return m_pFeatDoc; }
    CFigures* GetFiguresBase() const { return m_pFigures; }
    CSvPnts* GetPntsBase() const { return m_pPnts; }
    LXDocVL* GetLXDocBase() const { return m_pLXDoc; }

protected:
    // Owned by the derived document, which deletes them.
    CEdFcfDoc* m_pFeatDoc = nullptr;
    CFigures* m_pFigures = nullptr;
    CSvPnts* m_pPnts = nullptr;
    LXDocVL* m_pLXDoc = nullptr;
};
