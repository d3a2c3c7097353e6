// The program's own soft keyboard: a modal dialog with one edit box and an
// on-screen keypad (CKeypadControl) in an alphanumeric and a numeric layout;
// the numeric one has a small four-function calculator. The application's
// keypad launcher opens it for the focused edit box or grid cell:
//
//     CKeyPadDlg keypad;
//     keypad.m_strText = text;           // the control's text
//     keypad.m_bDigitsOnly = TRUE;       // only texts with a digit
//     if (keypad.DoModal() == IDOK)
//         text = keypad.m_strText;
//
// Numbers are read and written in the C locale, whatever the user's locale.
#pragma once

#include "ControlsEdit.h"
#include "KWDialog.h"
#include "KeypadControl.h"

#include <memory>

class CFont;

class CKeyPadDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2870 };
    enum : int { IDC_KEYPAD_EDIT = 2888, IDC_KEYPAD = 3498 };
    // Key codes of the layouts (7, 8 and 13 are the keypad control's own).
    enum : int {
        KEY_TEXT = 0, KEY_CALC = 1, KEY_SPACE = 2, KEY_BACKSPACE = 3, KEY_ENTER = 4, KEY_CANCEL = 5, KEY_OK = 6,
        KEY_CONTROL = 9, KEY_ALT = 10, KEY_ESCAPE = 11, KEY_NUMERIC = 256, KEY_ALPHA = 257, KEY_ADD = 258,
        KEY_SUBTRACT = 259, KEY_MULTIPLY = 260, KEY_DIVIDE = 261, KEY_EQUALS = 262,
    };
    // Calculator operations.
    enum : int { OP_NONE = 0, OP_ADD = 1, OP_SUBTRACT = 2, OP_MULTIPLY = 3, OP_DIVIDE = 4 };

    explicit CKeyPadDlg(CWnd* parent = nullptr);
    ~CKeyPadDlg() override;

    CString m_strText;           // in: the control's text; out after OK: the typed text
    BOOL m_bDigitsOnly = FALSE;  // only texts that contain a digit may be typed
    BOOL m_bPassword = FALSE;    // the edit box shows "*"
    int m_nMaxLength = -1;       // above 0: the edit box's length limit
    int m_nSelStart = 0;         // selection applied at start (all)
    int m_nSelEnd = -1;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Handler of the keypad's released-key message.
    void OnKeypadKey(int index);
    void ShowAlphaLayout();
    void ShowNumericLayout();
    void InsertText(const CString& text);
    void Backspace();
    // The edit box's text as a number: empty gives 0 and success; a text
    // that is not wholly a number gives 0 and failure.
    bool GetNumber(double& value);
    // Runs the pending operation; false (state kept) on an invalid number,
    // a division by 0 or a result that is not finite.
    bool Calculate();
    void SetOperation(int operation);

    int IsAlphaLayout() const { return m_bAlpha; }
    double GetOperand() const { return m_dOperand; }
    int GetPendingOperation() const { return m_nOperation; }
    CKeypadControl& GetKeypad() { return m_Keypad; }
    CEdit& GetEdit() { return m_Edit; }
    CString GetEditText() const;

private:
    void PlaceEditOnFiller();
    void Finish(int result);

    CEdit m_Edit;
    CKeypadControl m_Keypad;
    std::unique_ptr<CFont> m_pEditFont;
    int m_bAlpha = 0;
    double m_dOperand = 0.0;
    int m_nOperation = OP_NONE;
    CRect m_rcKeypad;
};
