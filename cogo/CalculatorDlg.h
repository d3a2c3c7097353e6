// The stack calculator: a modal reverse-Polish calculator for field use with
// a stack of 20 levels, each a number and a unit tag (metres, international
// and US survey feet, radians, degrees, grads), trigonometry in the unit a
// value carries, and packed degrees-minutes-seconds (dd.mmss). The stack
// survives between uses in "CalcStack.bin" in the program folder. The
// on-screen keypad hands the value in X back to its field with the unit
// suffix (12.5 in feet comes back as "12.5_ft").
#pragma once

#include "KWDialog.h"

#include <memory>
#include <string>

class CEdit;
class CFont;
class CKeypadControl;
class CListCtrl;

// The stack and every operation on it, without a window.
class CalcStack {
public:
    static constexpr int kLevels = 20;
    enum Tag : int { EMPTY = 0, PLAIN = 1, METRES = 2, FEET = 3, US_FEET = 4, RADIANS = 5, DEGREES = 6, GRADS = 7 };
    // Messages of a refused operation (text numbers).
    enum : int { MSG_TOO_FEW = 20684, MSG_INFINITE = 20685, MSG_NAN = 20686, MSG_UNITS = 20687 };
    // Key codes of the operations.
    enum : int {
        KEY_METER = 256, KEY_FEET = 257, KEY_FTUS = 258, KEY_DEG = 259, KEY_RAD = 260, KEY_GRAD = 261,
        KEY_P2R = 262, KEY_TO_DMS = 263, KEY_DMS_ADD = 264, KEY_EDIT = 265, KEY_SIN = 266, KEY_COS = 267,
        KEY_TAN = 268, KEY_DIV = 269, KEY_SWAP = 270, KEY_INV = 271, KEY_SQRT = 272, KEY_LOG = 273,
        KEY_MUL = 274, KEY_CLEAR = 275, KEY_NEG = 276, KEY_SQUARE = 277, KEY_LN = 278, KEY_SUB = 279,
        KEY_DROP = 280, KEY_EEX = 281, KEY_ADD = 282, KEY_ASIN = 283, KEY_ACOS = 284, KEY_ATAN = 285,
        KEY_PI = 286, KEY_ROOT = 287, KEY_TEN_POW = 288, KEY_POW = 289, KEY_EXP = 290, KEY_R2P = 291,
        KEY_FROM_DMS = 292, KEY_DMS_SUB = 293,
    };

    CalcStack() { Clear(); }

    double value[kLevels];
    int tag[kLevels];

    void Clear();
    // Every level one deeper (level 20 is lost), the value in X.
    void Push(double v, int t);
    // Every level one up; level 20 empties.
    void Drop();
    // 1 when levels 1..n hold values.
    bool Holds(int n) const;
    // An operation by key code on the stack (no entry keys): 0 when done,
    // else the message number (the stack then stays as it was).
    int Apply(int code);
    // Moves the value of a level (0-based) to X, the levels between one deeper.
    void Roll(int level);

    // Unit conversion through metres and degrees; false for a length into an
    // angle unit or the other way round.
    static bool ConvertUnit(double v, int from, int to, double* out);
    static double DmsToDecimal(double x);
    static double DecimalToDms(double x);
    static double FloorTolerant(double v);
    static CString FormatNumber(double v);
    static const wchar_t* UnitSuffix(int tag);
    // A level's row text: "%d:%s" and the suffix, padded after the colon
    // with no-break spaces to 22 characters.
    CString RowText(int level) const;

    // The file: 20 records of a little-endian double and a 32-bit tag. A
    // record whose tag is outside 0-7 or whose value is not finite reads as
    // an empty level; a short file fills the records it holds.
    bool Read(const CString& path);
    bool Write(const CString& path) const;
    static CString FilePath(const CString& folder);

private:
    static int CheckResult(double v);
    int ToRadians(int level, double* out) const;
};

class CCalculatorDlg : public CKWDialog {
public:
    enum : UINT { IDD = 2664 };
    enum : int { IDC_STACK = 2701, IDC_ENTRY = 2663 };
    enum : UINT { IDS_TITLE = 20639, IDS_ERROR_TITLE = 20688 };
    enum : int { KEY_TYPE = 0, KEY_BKSP = 3, KEY_ENTER = 4, KEY_CANCEL = 5, KEY_OK = 6 };
    // The face of the stack list and the entry line (fonts-dejavu-core, which
    // the program's packages install): fixed width, so that the no-break
    // spaces of a row right-align its number.
    static constexpr const wchar_t* kDisplayFace = L"DejaVu Sans Mono";

    explicit CCalculatorDlg(CWnd* parent = nullptr);
    ~CCalculatorDlg() override;

    void SetInitialValue(LPCTSTR text) { m_strInitial = text ? text : L""; }
    // 1: the caller wants the result text back.
    void SetResultFlag(int flag) { m_nResultFlag = flag; }
    // The folder of the stack file and whether it is used.
    void SetStackFile(int use, LPCTSTR folder);
    // X with its unit suffix when X holds a value and the result flag is 1.
    CString GetResultText() const;
    // The stack file is written when the calculator closes, never per key
    // (an atomic rewrite with its sync costs milliseconds). The device about
    // to suspend calls this: the open calculator's stack (without the open
    // entry) goes to its file now, so that a battery that runs out while
    // suspended loses none of it. Nothing when no calculator is open.
    static void SaveOpenStack();

    CalcStack& Stack() { return m_Stack; }
    CKeypadControl* GetKeypad() const { return m_pKeypad.get(); }
    int IsEditing() const { return m_bEditing; }
    // Runs the key of the grid's index as a tap on it would.
    void OnKey(int index);
    // Runs a key code (the grid's code of a key in its current state).
    void RunCode(int code, const CString& label);
    CString GetRowText(int row) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The grid's Cancel key (the dialog base's own cancel writes nothing).
    void CancelKey();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void BuildKeys();
    void RefreshStack();
    void SetEditing(bool on);
    // Enter: 1 when the entry was taken (or there was none).
    int Enter(bool showErrors, bool redraw);
    void TypeText(const CString& text);
    void Message(int id);
    void InitialValue();
    void WriteStackFile();

    CalcStack m_Stack;
    CString m_strInitial;
    CString m_strStackFolder;
    int m_nResultFlag = 1;
    int m_nStackFile = 0;
    int m_bEditing = 0;
    int m_nClosing = 0;
    std::unique_ptr<CKeypadControl> m_pKeypad;
    std::unique_ptr<CListCtrl> m_pList;
    std::unique_ptr<CEdit> m_pEntry;
    std::unique_ptr<CFont> m_pFont;
    CString m_Rows[CalcStack::kLevels];
};
