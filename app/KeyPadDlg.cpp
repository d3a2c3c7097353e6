/*
 * Shows an on-screen keyboard with an edit box and hands the typed text back in m_strText when it
 * closes with OK. The keypad control reports a pressed key by index; OnWndMsg passes it to
 * OnKeypadKey, which acts on the key's code. There is an alphabetic and a numeric layout, each of
 * which reserves a filler cell that the edit box is moved onto. The numeric layout also
 * calculates: SetOperation stores the first number and the operator, and Calculate combines them
 * with the number in the box. Hardware keys come in through PreTranslateMessage instead.
 */
#include "KeyPadDlg.h"

#include "Dc.h"
#include "Gdi.h"
#include "HiDpi.h"
#include "LoadStr.h"
#include "VeltranoApp.h"
#include "WinNumber.h"

#include <cmath>

namespace {

enum : UINT { IDS_TITLE = 15035 };
constexpr COLORREF kLatchedFill = 0x00505050;
constexpr COLORREF kBackground = 0x00141414;
// A COLORREF is stored as 0x00BBGGRR, so this is red 0x30, green 0x2F and blue 0x37.
constexpr COLORREF kDefaultKeyFill = 0x00372F30;
constexpr int kEditFontSize = 110;   // tenths of a point

CHiDpi Dpi()
{
    CVeltranoApp* app = GetVeltranoApp();
    return app ? *app->GetHiDpi() : CHiDpi();
}

// The key face colour of the program settings; both keypad colours 0 mean
// the defaults.
COLORREF KeyFill()
{
    CVeltranoApp* app = GetVeltranoApp();
    // One colour of 0 beside a non-zero one is taken as real black; only both at 0 select the
    // default. The colour is read while keys are built, so a changed setting shows when a layout
    // is built again.
    if (!app || (app->m_KeyPadTextColor == 0 && app->m_KeyPadBackGroundColor == 0))
        return kDefaultKeyFill;
    return static_cast<COLORREF>(app->m_KeyPadBackGroundColor);
}

// A key of one label and code in every layer.
KeypadKey Key(const wchar_t* label, int code, int column, int row, int columnSpan = 1, int rowSpan = 1,
              int font = 80)
{
    KeypadKey k;
    // The layers are 0 plain, 1 with Shift and 2 with symbols. Filling them alike keeps a key's
    // face and action the same whatever modifier is on.
    for (int i = 0; i < 3; ++i) {
        k.labels[i] = label;
        k.codes[i] = code;
    }
    k.column = column;
    k.row = row;
    k.columnSpan = columnSpan;
    k.rowSpan = rowSpan;
    k.fontSize = font;
    k.fill = KeyFill();
    k.latchedFill = kLatchedFill;
    return k;
}

// A letter key: lower case, upper case and a symbol (with its own code).
KeypadKey Letter(const wchar_t* lower, const wchar_t* upper, const wchar_t* symbol, int column, int row,
                 int symbolCode = CKeyPadDlg::KEY_TEXT)
{
    // The upper-case layer keeps KEY_TEXT from Key. The symbol layer can carry another code, as on
    // the z key, whose third face is Esc and closes the keypad.
    KeypadKey k = Key(lower, CKeyPadDlg::KEY_TEXT, column, row);
    k.labels[1] = upper;
    k.labels[2] = symbol;
    k.codes[2] = symbolCode;
    return k;
}

// Lays the keys on the 10 by 8 grid set by ShowAlphaLayout. A KEY_TEXT key types its own label, so
// a label change alters what is entered, and keys with a word on them, such as Space, need a code
// of their own.
std::vector<KeypadKey> AlphaLayout()
{
    std::vector<KeypadKey> keys;
    keys.push_back(Key(L"EDIT_FILLER", CKeypadControl::CODE_FILLER, 0, 0, 9));
    keys.push_back(Key(L"Bksp", CKeyPadDlg::KEY_BACKSPACE, 9, 0, 1, 1, 70));
    const wchar_t* digits[] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"0"};
    for (int c = 0; c < 10; ++c)
        keys.push_back(Key(digits[c], CKeyPadDlg::KEY_TEXT, c, 1));
    const wchar_t* row2[][3] = {{L"q", L"Q", L"~"}, {L"w", L"W", L"`"}, {L"e", L"E", L"$"}, {L"r", L"R", L"%"},
                                {L"t", L"T", L"^"}, {L"y", L"Y", L"&"}, {L"u", L"U", L"|"}, {L"i", L"I", L"_"},
                                {L"o", L"O", L"("}, {L"p", L"P", L")"}};
    for (int c = 0; c < 10; ++c)
        keys.push_back(Letter(row2[c][0], row2[c][1], row2[c][2], c, 2));
    const wchar_t* row3[][3] = {{L"a", L"A", L":"}, {L"s", L"S", L"'"}, {L"d", L"D", L"{"},
                                {L"f", L"F", L"}"}, {L"g", L"G", L"["}, {L"h", L"H", L"]"},
                                {L"j", L"J", L"<"}, {L"k", L"K", L">"}, {L"l", L"L", L"\\"}};
    for (int c = 0; c < 9; ++c)
        keys.push_back(Letter(row3[c][0], row3[c][1], row3[c][2], c, 3));
    // Two rows high, so it fills column 9 of rows 3 and 4; the other keys of those rows must stay
    // within columns 0 to 8.
    keys.push_back(Key(L"Enter", CKeyPadDlg::KEY_ENTER, 9, 3, 1, 2, 70));
    KeypadKey shift = Key(L"Shift", CKeypadControl::CODE_SHIFT, 0, 4, 1, 1, 70);
    // Drawn as pressed from the start, to agree with the SetShift(1) in ShowAlphaLayout.
    shift.latched = 1;
    keys.push_back(shift);
    keys.push_back(Letter(L"z", L"Z", L"Esc", 1, 4, CKeyPadDlg::KEY_ESCAPE));
    keys.push_back(Letter(L"x", L"X", L"Ctrl", 2, 4, CKeyPadDlg::KEY_CONTROL));
    keys.push_back(Letter(L"c", L"C", L"Alt", 3, 4, CKeyPadDlg::KEY_ALT));
    keys.push_back(Letter(L"v", L"V", L"\u00A5", 4, 4));
    keys.push_back(Letter(L"b", L"B", L"\u00B1", 5, 4));
    keys.push_back(Letter(L"n", L"N", L"!", 6, 4));
    keys.push_back(Letter(L"m", L"M", L"?", 7, 4));
    keys.push_back(Key(L"=", CKeyPadDlg::KEY_TEXT, 8, 4));
    keys.push_back(Key(L"Sym", CKeypadControl::CODE_SYMBOLS, 0, 5, 1, 1, 70));
    const wchar_t* row5[] = {L"+", L"-", L"*", L"/", L"\u00B0", L"'", L"\"", L"#"};
    for (int c = 0; c < 8; ++c)
        keys.push_back(Key(row5[c], CKeyPadDlg::KEY_TEXT, c + 1, 5));
    keys.push_back(Key(L"Num", CKeyPadDlg::KEY_NUMERIC, 9, 5, 1, 1, 70));
    keys.push_back(Key(L"Calc", CKeyPadDlg::KEY_CALC, 0, 6, 1, 1, 70));
    keys.push_back(Key(L",", CKeyPadDlg::KEY_TEXT, 1, 6));
    keys.push_back(Key(L"Space", CKeyPadDlg::KEY_SPACE, 2, 6, 6));
    keys.push_back(Key(L".", CKeyPadDlg::KEY_TEXT, 8, 6));
    keys.push_back(Key(L"@", CKeyPadDlg::KEY_TEXT, 9, 6));
    keys.push_back(Key(L"OK", CKeyPadDlg::KEY_OK, 0, 7, 5));
    keys.push_back(Key(L"Cancel", CKeyPadDlg::KEY_CANCEL, 5, 7, 5));
    return keys;
}

// Uses 12 columns because they divide into thirds and quarters alike: portrait digits span 4
// columns and operators 3. Landscape puts the operators beside the digits and so needs 7 rows
// instead of 8; ShowNumericLayout must set the matching grid.
std::vector<KeypadKey> NumericLayout(bool landscape)
{
    std::vector<KeypadKey> keys;
    const int font = landscape ? 120 : 80;
    auto add = [&](const wchar_t* label, int code, int column, int row, int span) {
        keys.push_back(Key(label, code, column, row, span, 1, font));
    };
    constexpr int T = CKeyPadDlg::KEY_TEXT;
    if (landscape) {
        add(L"EDIT_FILLER", CKeypadControl::CODE_FILLER, 0, 0, 9);
        add(L"Bksp", CKeyPadDlg::KEY_BACKSPACE, 9, 0, 3);
        const wchar_t* digits[4][3] = {{L"1", L"2", L"3"}, {L"4", L"5", L"6"}, {L"7", L"8", L"9"}, {L",", L"0", L"."}};
        const wchar_t* ops[] = {L"+", L"-", L"\u00D7", L"\u00F7"};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c)
                add(digits[r][c], T, c * 3, r + 1, 3);
            // Relies on the codes for add, subtract, multiply and divide being consecutive in the
            // order of ops: r = 2 is the multiplication sign. The portrait branch and
            // SetOperation's caller depend on the same order.
            add(ops[r], CKeyPadDlg::KEY_ADD + r, 9, r + 1, 3);
        }
        add(L"\u00B0", T, 0, 5, 3);
        add(L"'", T, 3, 5, 3);
        add(L"\"", T, 6, 5, 3);
        add(L"=", CKeyPadDlg::KEY_EQUALS, 9, 5, 3);
        add(L"OK", CKeyPadDlg::KEY_OK, 0, 6, 4);
        add(L"Alpha", CKeyPadDlg::KEY_ALPHA, 4, 6, 4);
        add(L"Cancel", CKeyPadDlg::KEY_CANCEL, 8, 6, 4);
    } else {
        add(L"EDIT_FILLER", CKeypadControl::CODE_FILLER, 0, 0, 10);
        add(L"Bksp", CKeyPadDlg::KEY_BACKSPACE, 10, 0, 2);
        const wchar_t* digits[4][3] = {{L"1", L"2", L"3"}, {L"4", L"5", L"6"}, {L"7", L"8", L"9"}, {L",", L"0", L"."}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                add(digits[r][c], T, c * 4, r + 1, 4);
        const wchar_t* ops[] = {L"+", L"-", L"\u00D7", L"\u00F7"};
        for (int c = 0; c < 4; ++c)
            add(ops[c], CKeyPadDlg::KEY_ADD + c, c * 3, 5, 3);
        add(L"\u00B0", T, 0, 6, 3);
        add(L"'", T, 3, 6, 3);
        add(L"\"", T, 6, 6, 3);
        add(L"=", CKeyPadDlg::KEY_EQUALS, 9, 6, 3);
        add(L"OK", CKeyPadDlg::KEY_OK, 0, 7, 4);
        add(L"Alpha", CKeyPadDlg::KEY_ALPHA, 4, 7, 4);
        add(L"Cancel", CKeyPadDlg::KEY_CANCEL, 8, 7, 4);
    }
    return keys;
}

// The character a key types, for the digits-only filter (0: none).
wchar_t KeyCharacter(UINT vk)
{
    // Digit and letter key codes equal the character codes of '0' to '9' and 'A' to 'Z'. A key
    // that ends up with 0, such as an arrow key, is not held back by the filter.
    if (vk >= '0' && vk <= '9')
        return static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0));
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<wchar_t>(vk + (L'a' - L'A'));
    switch (vk) {
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_SPACE: return L' ';
    case VK_DECIMAL:
    case 0xBE: return L'.';
    case VK_SUBTRACT:
    case 0xBD: return L'-';
    case VK_ADD:
    case 0xBB: return L'+';
    case VK_MULTIPLY: return L'*';
    case VK_DIVIDE:
    case 0xBF: return L'/';
    case 0xBC: return L',';
    default: return 0;
    }
}

} // namespace

CKeyPadDlg::CKeyPadDlg(CWnd* parent)
    : CKWDialog(IDD, parent)
{
}

CKeyPadDlg::~CKeyPadDlg() = default;

void CKeyPadDlg::DoDataExchange(CDataExchange* pDX)
{
    CKWDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_KEYPAD_EDIT, m_Edit);
}

BOOL CKeyPadDlg::OnInitDialog()
{
    const CHiDpi dpi = Dpi();
    if (!m_pEditFont) {
        m_pEditFont = std::make_unique<CFont>();
        // Without the font the box keeps the one it has; the keypad still opens.
        if (!m_pEditFont->CreatePointFont(dpi.ScaleY2(kEditFontSize), L"Arial Unicode MS"))
            m_pEditFont.reset();
    }
    SetTitle(CLoadStr(IDS_TITLE));
    SetButtonMode(0);
    // The keypad's header has no keyboard and no calculator item of its own
    // (the keypad is the keyboard; its Calc key is the calculator).
    SetHeaderImages(1, 0, 0, 0, 0);
    SetHelpTopic(L"Keypad.htm");
    CKWDialog::OnInitDialog();

    // The box can be used from here on, because the base class has run the data exchange that
    // attaches m_Edit to its control.
    m_Edit.SetWindowText(m_strText);
    if (m_bPassword)
        m_Edit.SetPasswordChar(L'*');
    m_Edit.SetFocus();
    m_Edit.SetSel(m_nSelStart, m_nSelEnd);
    if (m_nMaxLength > 0)
        m_Edit.SetLimitText(static_cast<UINT>(m_nMaxLength));
    // The control does not copy the font, so m_pEditFont has to live as long as the box uses it.
    if (m_pEditFont)
        m_Edit.SetFont(m_pEditFont.get());

    CRect client;
    GetClientRect(&client);
    // Leaves a scaled strip of 20 at the top free for the dialog's header.
    m_rcKeypad = CRect(0, dpi.ScaleY(20), client.right, client.bottom);
    // The keypad colours of the program settings; both 0 mean the defaults.
    if (CVeltranoApp* app = GetVeltranoApp();
        app && (app->m_KeyPadTextColor != 0 || app->m_KeyPadBackGroundColor != 0))
        m_Keypad.SetTextColour(static_cast<COLORREF>(app->m_KeyPadTextColor));
    m_Keypad.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, m_rcKeypad, this, IDC_KEYPAD);
    ShowAlphaLayout();
    m_Edit.SetFocus();
    // FALSE tells Windows that the focus has been set here; TRUE would move it to the first
    // control.
    return FALSE;
}

// Key rectangles are relative to the keypad while the box is a child of the dialog, hence the
// offset by the keypad's corner: a filler top of 0 with the keypad at 20 puts the box at 20. The
// box is raised because it overlaps the keypad. Call it after UpdateLayout, when the rectangles
// fit the current keys.
void CKeyPadDlg::PlaceEditOnFiller()
{
    for (int i = 0; i < m_Keypad.GetKeyCount(); ++i) {
        if (m_Keypad.GetKey(i).codes[0] != CKeypadControl::CODE_FILLER)
            continue;
        CRect rc = m_Keypad.GetKey(i).rect;
        rc.OffsetRect(m_rcKeypad.left, m_rcKeypad.top);
        if (m_Edit.GetSafeHwnd()) {
            m_Edit.MoveWindow(&rc);
            m_Edit.BringWindowToTop();
        }
        return;
    }
}

void CKeyPadDlg::ShowAlphaLayout()
{
    m_bAlpha = 1;
    m_Keypad.SetGrid(10, 8);
    m_Keypad.ClearKeys();
    for (const KeypadKey& key : AlphaLayout())
        m_Keypad.AddKey(key);
    // Shift comes on with the layout; the symbol modifier stays as it was,
    // and its key shows that.
    m_Keypad.SetShift(1);
    m_Keypad.SetSymbols(m_Keypad.GetSymbols());
    m_Keypad.UpdateLayout();
    PlaceEditOnFiller();
    if (m_Keypad.GetSafeHwnd())
        m_Keypad.Invalidate(FALSE);
}

void CKeyPadDlg::ShowNumericLayout()
{
    CVeltranoApp* app = GetVeltranoApp();
    const bool landscape = app ? app->IsLandscape() != 0 : false;
    m_bAlpha = 0;
    m_Keypad.SetGrid(12, landscape ? 7 : 8);
    m_Keypad.ClearKeys();
    for (const KeypadKey& key : NumericLayout(landscape))
        m_Keypad.AddKey(key);
    m_Keypad.UpdateLayout();
    PlaceEditOnFiller();
    if (m_Keypad.GetSafeHwnd())
        m_Keypad.Invalidate(FALSE);
}

BOOL CKeyPadDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == CKeypadControl::WM_KEYPAD_KEY) {
        OnKeypadKey(static_cast<int>(wParam));
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    return CKWDialog::OnWndMsg(message, wParam, lParam, pResult);
}

CString CKeyPadDlg::GetEditText() const
{
    CString text;
    if (m_Edit.GetSafeHwnd())
        m_Edit.GetWindowText(text);
    return text;
}

// OK goes through OnOK, which stores the text. Cancel goes straight to the base class, so
// m_strText keeps its earlier value.
void CKeyPadDlg::Finish(int result)
{
    if (result == IDOK)
        OnOK();
    else
        CKWDialog::OnCancel();
}

// Every way to OK (the keys, the hardware Enter, the Positive shortcut's
// command) hands the edit box's text back.
void CKeyPadDlg::OnOK()
{
    m_strText = GetEditText();
    CKWDialog::OnOK();
}

void CKeyPadDlg::OnKeypadKey(int index)
{
    if (index < 0)
        return;
    const int code = m_Keypad.GetKeyCode(index);
    switch (code) {
    case KEY_TEXT: InsertText(m_Keypad.GetKeyLabel(index)); break;
    case KEY_CALC: {
        CVeltranoApp* app = GetVeltranoApp();
        // The calculator starts with the text in the box. An empty result, also when there is no
        // application object, closes the keypad as cancelled; otherwise the result replaces the
        // text and is accepted at once.
        const CString result = app ? app->RunCalculator(nullptr, GetEditText(), 1) : CString();
        if (result.IsEmpty()) {
            Finish(IDCANCEL);
        } else {
            m_Edit.SetWindowText(result);
            Finish(IDOK);
        }
        break;
    }
    case KEY_SPACE: InsertText(L" "); break;
    case KEY_BACKSPACE: Backspace(); break;
    case KEY_ENTER:
    case KEY_OK:
        // A pending operation is worked out first, so "2 + 3 OK" returns 5. If that fails, the
        // keypad stays open with the entry unchanged.
        if (!m_bAlpha && m_nOperation != OP_NONE && !Calculate())
            break;
        Finish(IDOK);
        break;
    case KEY_CANCEL:
    case KEY_ESCAPE: Finish(IDCANCEL); break;
    case KEY_NUMERIC: ShowNumericLayout(); break;
    case KEY_ALPHA:
        if (!m_bAlpha && m_nOperation != OP_NONE && !Calculate())
            break;
        ShowAlphaLayout();
        break;
    case KEY_ADD:
    case KEY_SUBTRACT:
    case KEY_MULTIPLY:
    // Maps the key code to the operation by its distance from the first one, so both sets of
    // constants must run in the same order.
    case KEY_DIVIDE: SetOperation(code - KEY_ADD + OP_ADD); break;
    case KEY_EQUALS: Calculate(); break;
    default: break;   // shift and symbols were handled by the keypad
    }
}

// Replaces the selection, or inserts at the caret when nothing is selected. With "1234" and 1 to 3
// selected, typing 5 deletes "23" and gives "154" with the caret at 2. With digits only, a text
// without a digit is ignored, which includes the space.
void CKeyPadDlg::InsertText(const CString& text)
{
    if (m_bDigitsOnly && text.FindOneOf(L"0123456789") < 0)
        return;
    CString current = GetEditText();
    int start = 0;
    int end = 0;
    m_Edit.GetSel(start, end);
    if (end > start)
        current.Delete(start, end - start);
    // Tested after the selection has been removed, so a full box still accepts a character that
    // replaces others.
    if (static_cast<UINT>(current.GetLength()) < m_Edit.GetLimitText())
        current.Insert(start, text);
    m_Edit.SetWindowText(current);
    // Setting the text loses the caret position, so it is set again. The + 1 relies on
    // one-character texts, which the KEY_TEXT labels and the space are.
    m_Edit.SetSel(start + 1, start + 1);
    m_Edit.SetFocus();
}

void CKeyPadDlg::Backspace()
{
    CString current = GetEditText();
    int start = 0;
    int end = 0;
    m_Edit.GetSel(start, end);
    if (end > start) {
        current.Delete(start, end - start);
        m_Edit.SetWindowText(current);
        m_Edit.SetSel(start, start);
    } else if (start > 0) {
        // The caret stands after the character to delete: "123" with the caret at 2 becomes "13"
        // with the caret at 1. At position 0 nothing is removed.
        current.Delete(start - 1, 1);
        m_Edit.SetWindowText(current);
        m_Edit.SetSel(start - 1, start - 1);
    }
    m_Edit.SetFocus();
}

// An empty box counts as 0 and succeeds. Otherwise the whole text has to be a number: "12a" parses
// as far as 12 but fails on the length test. On failure value is 0.
bool CKeyPadDlg::GetNumber(double& value)
{
    value = 0.0;
    const CString text = GetEditText();
    if (text.IsEmpty())
        return true;
    std::size_t consumed = 0;
    double parsed = 0.0;
    if (!vl::num::ParseDouble(text.wstr(), parsed, &consumed) || consumed != static_cast<std::size_t>(text.GetLength()))
        return false;
    value = parsed;
    return true;
}

// Returns true when nothing is pending, so callers can use false to mean a failed calculation. On
// failure the box and the operation are kept, and the user can correct the number and try again.
bool CKeyPadDlg::Calculate()
{
    if (m_nOperation == OP_NONE)
        return true;
    double number = 0.0;
    if (!GetNumber(number))
        return false;
    double result = 0.0;
    switch (m_nOperation) {
    case OP_ADD: result = m_dOperand + number; break;
    case OP_SUBTRACT: result = m_dOperand - number; break;
    case OP_MULTIPLY: result = m_dOperand * number; break;
    case OP_DIVIDE:
        if (number == 0.0)
            return false;
        result = m_dOperand / number;
        break;
    default: return false;
    }
    // An overflow fails like a division by 0: "inf" never reaches the box.
    if (!std::isfinite(result))
        return false;
    CString text;
    text.Format(L"%f", result);
    // %f gives six decimals: 3.5 arrives as "3.500000" and becomes "3.5", while 8 goes from
    // "8.000000" through "8." to "8". The test for a point protects whole numbers, since trimming
    // "100" would leave "1".
    if (text.Find(L'.') >= 0) {
        text.TrimRight(L'0');
        text.TrimRight(L'.');
    }
    m_Edit.SetWindowText(text);
    m_Edit.SetSel(text.GetLength(), text.GetLength());
    m_nOperation = OP_NONE;
    return true;
}

// Finishes a pending operation first, so a chain runs from left to right without precedence: 12 +
// 3 × 2 gives 15, then 30. The next operand is read back from the box, so it has the rounded six
// decimals: 1 ÷ 3 × 3 gives 0.999999.
void CKeyPadDlg::SetOperation(int operation)
{
    if (m_nOperation != OP_NONE && !Calculate())
        return;
    double number = 0.0;
    if (!GetNumber(number))
        return;
    m_dOperand = number;
    m_nOperation = operation;
    // The box is emptied for the second number; the first lives on in m_dOperand.
    m_Edit.SetWindowText(L"");
}

BOOL CKeyPadDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(pMsg->wParam);
        bool swallow = false;
        if (m_bDigitsOnly) {
            const wchar_t c = KeyCharacter(vk);
            // Holds back keys that would type something other than a digit. Escape and Enter have
            // no character in KeyCharacter, so they still close the keypad below.
            swallow = c != 0 && (c < L'0' || c > L'9');
        }
        if (vk == VK_ESCAPE) {
            Finish(IDCANCEL);
            return TRUE;
        }
        if (vk == VK_RETURN) {
            // A pending calculation is not finished by the hardware key.
            Finish(IDOK);
            return TRUE;
        }
        if (swallow)
            return TRUE;
    }
    return CKWDialog::PreTranslateMessage(pMsg);
}

BOOL CKeyPadDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kBackground);
    // TRUE reports the background as erased, so Windows does not paint its own over it.
    return TRUE;
}
