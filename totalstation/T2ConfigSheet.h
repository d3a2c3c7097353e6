// The pages the instrument configuration sheet (and the instrument menu)
// opens: make, model and connection, EDM settings, tolerances, search
// settings and the target manager. The default pages are the program's
// dialogs; tests install their own through SetT2ConfigPages.
#pragma once

class CWnd;
class T2;

class T2ConfigPages {
public:
    virtual ~T2ConfigPages() = default;
    // Each page runs modally; the result is the dialog's (IDOK or IDCANCEL).
    virtual int OpenMakePage(T2& driver, CWnd* parent);
    virtual int OpenEdmPage(T2& driver, CWnd* parent);
    virtual int OpenTolerancePage(T2& driver, CWnd* parent);
    virtual int OpenSearchPage(T2& driver, CWnd* parent);
    // The target manager: 1 when the targets changed.
    virtual int OpenTargetManager(T2& driver, CWnd* parent);
    // The measuring bar applies the target of its measuring mode again.
    virtual void ReapplyMeasuringTarget(T2& driver);
};

T2ConfigPages* GetT2ConfigPages();
// Installs the pages (null: the program's own); returns the previous ones.
T2ConfigPages* SetT2ConfigPages(T2ConfigPages* pages);
