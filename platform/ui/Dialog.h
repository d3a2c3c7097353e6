// Dialogs made from templates of the resource libraries, and data exchange
// between a dialog's controls and its members.
//
// A dialog's template is looked up by number in the current resource library
// (the language library), then in the base library. Its controls are made in
// template order with their ids, rectangles (pixels of the standard screen,
// scaled for the logical density), styles and texts; the template's font is
// set on the dialog and on every control.
//
// Modal: DoModal runs a nested message loop until EndDialog and returns its
// result (-1 when the template is missing or the window cannot be made); the
// window is destroyed before DoModal returns. Modeless: Create makes the
// window (shown when the template has WS_VISIBLE), ShowWindow shows and hides
// it, DestroyWindow ends it. Enter presses the default button (IDOK unless
// set with SetDefID), Escape presses IDCANCEL; commands 1 and 2 call the
// virtual OnOK and OnCancel. Closing the window is a Cancel.
#pragma once

#include "Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless creation from a template (the constructor's when 0).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();
    // Ends a modal dialog with nResult; hides a modeless one.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Focus movement as the Tab key does it.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    // Template units are pixels of the standard screen: scales for the density.
    void MapDialogRect(LPRECT lpRect) const;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT m_nIDTemplate = 0;
    UINT m_nDefID = IDOK;
    DECLARE_MESSAGE_MAP()
};

namespace vl::ui {
// Makes the window of a dialog or bar from a template: the window (child of
// parent with WS_CHILD, else a top-level window owned by parent), its font and
// its controls. FALSE when the template is missing.
// withControls false makes the window and its font alone: the controls come
// later from CreateTemplateControls.
BOOL CreateFromTemplate(CWnd* wnd, UINT templateId, CWnd* parent, DWORD extraStyle, DWORD removeStyle,
                        UINT childId = 0, bool withControls = true);
// The controls of template templateId in wnd, made from that template by
// CreateFromTemplate without them, in the template's font. FALSE when the
// template is missing or the window went while they were made.
BOOL CreateTemplateControls(CWnd* wnd, UINT templateId);
} // namespace vl::ui

// ---- Exceptions (data exchange failures) ---------------------------------------------------
class CException {
public:
    virtual ~CException() = default;
    void Delete() { delete this; }
};
class CUserException : public CException {};
void AfxThrowUserException();

// ---- Data exchange -------------------------------------------------------------------------
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control's handle (remembered for Fail); a missing control is a
    // programming error and fails the exchange.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus back on the last control and throws CUserException.
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// Text of an edit (or any window). Numbers are written and read in the C
// locale; a value that does not parse shows a message and fails the exchange.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
// Check box state: 0, 1 or 2.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Radio group starting at nIDC (to the next WS_GROUP control): index of
// the checked button, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Combo text: writing selects the first item starting with the text (or
// sets the edit text of a drop-down combo when none does).
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Subclasses the template control into rControl (once).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation on save; a value out of range shows a message and fails.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);
// Writing limits the edit to nChars; saving fails for a longer text.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
