// The pages the instrument configuration sheet opens. The instrument
// dialogs (make and model, EDM, tolerances, search, the target manager)
// are not built yet: until they are, this stand-in opens nothing and
// answers as a page the user cancelled. The dialogs replace it through
// SetT2ConfigPages (tests install their own).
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
// Installs the pages (null: the stand-in); returns the previous ones.
T2ConfigPages* SetT2ConfigPages(T2ConfigPages* pages);
